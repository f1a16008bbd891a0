#pragma once

#include "platform/fw/commandtarget.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vo::fw {

class ChildFrame;
class Document;
class View;

// What a frame needs to make its view for a document.
struct CreateContext {
    std::function<View*()> makeView;
    Document* document = nullptr;
    class DocTemplate* docTemplate = nullptr;
};

// A kind of document with the frame and view that show it. Built from a
// resource number (which names the menu, tool bar and accelerators of its
// windows) and three factories. Owned by the application's template list for
// the whole run; it keeps the list of its open documents.
class DocTemplate : public CommandTarget {
public:
    using DocumentFactory = std::function<Document*()>;
    using FrameFactory = std::function<ChildFrame*()>;
    using ViewFactory = std::function<View*()>;

    DocTemplate(int resourceId, DocumentFactory makeDocument, FrameFactory makeFrame, ViewFactory makeView);
    // From class names registered with the class registries, looked up when
    // an object is made; a name nobody registered by then makes nothing, so creating fails.
    DocTemplate(int resourceId, const QString& documentClass, const QString& frameClass,
                const QString& viewClass);
    ~DocTemplate() override;

    template <class D, class F, class V> static std::unique_ptr<DocTemplate> Make(int resourceId)
    {
        return std::make_unique<DocTemplate>(
            resourceId, [] { return static_cast<Document*>(new D); },
            [] { return static_cast<ChildFrame*>(new F); }, [] { return static_cast<View*>(new V); });
    }

    int ResourceId() const { return m_resourceId; }
    int ModuleNumber() const { return m_moduleNumber; }
    void SetModuleNumber(int number) { m_moduleNumber = number; }
    int TemplateNumber() const { return m_templateNumber; }
    void SetTemplateNumber(int number) { m_templateNumber = number; }
    // A module that derives the template's document class makes its own documents.
    void SetDocumentFactory(DocumentFactory makeDocument) { m_makeDocument = std::move(makeDocument); }
    // Likewise a module with its own frame or view.
    void SetFrameFactory(FrameFactory makeFrame) { m_makeFrame = std::move(makeFrame); }
    void SetViewFactory(ViewFactory makeView) { m_makeView = std::move(makeView); }

    // The name of new documents ("无标题" unless set) and the untitled counter.
    const QString& DocumentName() const { return m_documentName; }
    void SetDocumentName(const QString& name) { m_documentName = name; }
    int UntitledCount() const { return m_untitledCount; }
    void CountUntitled() { ++m_untitledCount; }

    const std::vector<Document*>& Documents() const { return m_documents; }
    void AddDocument(Document* document);
    void RemoveDocument(Document* document);

    // Makes a document and adds it to this template's list; null when the
    // document class cannot be made.
    virtual Document* CreateNewDocument();
    // Makes and loads the frame with its view; null on failure.
    virtual ChildFrame* CreateNewFrame(Document* document, ChildFrame* other);
    virtual void SetDefaultTitle(Document* document);
    // Initial update of the frame's views, then shows it when asked.
    virtual void InitialUpdateFrame(ChildFrame* frame, Document* document, bool visible = true);

    // The path of a new document: makes it, then ShowDocument. Failures show
    // "建立空文档失败。" and leave nothing open.
    virtual Document* OpenNewDocument(bool visible = true);

    // The one path every document of a template takes once it exists and
    // belongs to the template: frame, default title (an invisible document
    // is embedded), OnNewDocument, the untitled count, OnDocumentReady, the
    // initial update of the frame (shown when visible), OnDocumentShown.
    // Null when a step failed; nothing is left open then (a document without
    // a frame is deleted here, one with a frame goes with it).
    Document* ShowDocument(Document* document, bool visible);

    // Message 61700 ("建立空文档失败。") under the error icon.
    static void ReportCreateFailed();

    // Closes every open document (asking to save each); false when one refused.
    bool SaveAllModified();
    void CloseAllDocuments();

protected:
    // After OnNewDocument, before the frame is updated and shown: a template
    // fills the document here. False gives the open up (the frame goes).
    virtual bool OnDocumentReady(Document* /*document*/, ChildFrame* /*frame*/) { return true; }
    // After the frame was updated (and shown when visible).
    virtual void OnDocumentShown(Document* /*document*/, ChildFrame* /*frame*/) {}
    // Takes a document that never got a frame out of the list and deletes it.
    void DiscardDocument(Document* document);

private:
    int m_resourceId;
    int m_moduleNumber = 0;
    int m_templateNumber = 0;
    int m_untitledCount = 0;
    QString m_documentName;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::vector<Document*> m_documents;
};

} // namespace vo::fw
