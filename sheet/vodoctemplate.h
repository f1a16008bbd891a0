#pragma once

// The document template of a sheet-based module: its template number (the
// layouts' nFlag), the owning module, whether the user may add copies, and
// its document entries in registration order.

#include "foundation/strarray.h"
#include "platform/fw/doctemplate.h"
#include "sheet/docentry.h"

class CVoDocTemplate : public vo::fw::DocTemplate {
public:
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
    // shows it; null when nothing was opened. With properties set the entry's
    // properties are shown instead of a window.
    virtual vo::fw::Document* OpenEntry(const CDocEntry& entry, int open = 1, bool visible = true,
                                        bool properties = false);

    int m_nCopies = 0;
    CEntryArray m_entries;
    // Texts shared by the template's documents for the whole run, never stored.
    CStrArray m_params;
};
