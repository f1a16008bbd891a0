#pragma once

// The document template of a sheet-based module: its template number (the
// layouts' nFlag), the owning module, whether the user may add copies, and
// its document entries in registration order. Every sheet document is made
// here, by entry: the document binds itself to its stored layout, asks for
// its parameters, builds its columns, gets its frame and view, fills its
// rows and is shown, and the open is written to the operation log.

#include "foundation/strarray.h"
#include "platform/fw/doctemplate.h"
#include "sheet/docentry.h"

#include <functional>

class CVoDoc;

class CVoDocTemplate : public vo::fw::DocTemplate {
public:
    // Operation-log codes of the application (module 0).
    static constexpr int kLogNewDocument = 12;
    static constexpr int kLogOpenDocument = 13;

    CVoDocTemplate(int resourceId, DocumentFactory makeDocument, FrameFactory makeFrame, ViewFactory makeView,
                   int templateNumber, int copies);
    CVoDocTemplate(int resourceId, const QString& documentClass, const QString& frameClass,
                   const QString& viewClass, int templateNumber, int copies);

    int GetTemplateNumber() const { return TemplateNumber(); }
    int GetModuleNumber() const { return ModuleNumber(); }
    bool AllowsCopies() const { return m_nCopies != 0; }

    // Appends an entry; an empty description takes the name. Returns its index.
    int AddEntry(int entry, const std::string& name, const std::string& description, int noNew,
                 const std::string& right, int icon, int stored = 0);
    // The index of the entry with that number, or -1.
    int FindEntryIndex(int entry) const;

    // Makes a document of the entry (open 1 opens, 0 makes a new one) and
    // shows it; null when nothing was opened. With properties set the
    // entry's properties sheet is shown instead of a window, and the
    // document is deleted afterwards (the result is null then too).
    virtual vo::fw::Document* OpenEntry(const CDocEntry& entry, int open = 1, bool visible = true,
                                        bool properties = false);
    // Opens the entry, offering the parameter texts first: only when the
    // document does not take them is it asked for its parameters.
    virtual vo::fw::Document* OpenEntryWithParams(const CDocEntry& entry, const CStrArray& params,
                                                  bool visible = true);

    int m_nCopies = 0;
    CEntryArray m_entries;
    // Texts shared by the template's documents, reloaded and stored per entry by each document.
    CStrArray m_params;

protected:
    // Fills the rows; the first document window hides the main bars.
    bool OnDocumentReady(vo::fw::Document* document, vo::fw::ChildFrame* frame) override;
    // Writes the open to the operation log.
    void OnDocumentShown(vo::fw::Document* document, vo::fw::ChildFrame* frame) override;

private:
    // The document of the entry, bound to this template and initialised from
    // its module; null (after message 61700) when it cannot be made.
    CVoDoc* MakeDocument(const CDocEntry& entry, int open);
    // The path of both: the document is made, takes or asks for its
    // parameters (false cancels), builds its layout, then shows its
    // properties sheet or is shown.
    vo::fw::Document* Open(const CDocEntry& entry, int open, bool visible, bool properties,
                           const std::function<bool(CVoDoc&)>& takeParams);
};
