/*
 * Makes documents with their frames and views from three factories and tracks the open ones.
 * OpenNewDocument makes and lists a document, then ShowDocument gives it a frame and title, lets
 * it and the template fill it, and updates the frame; a failed step discards what was made. The
 * list and a document's m_template pointer change together in AddDocument and RemoveDocument.
 * Window work goes through WindowLink.
 */
#include "platform/fw/doctemplate.h"

#include "platform/fw/classregistry.h"
#include "platform/fw/document.h"
#include "platform/fw/message.h"
#include "platform/fw/resources.h"
#include "platform/fw/windowlink.h"

#include <algorithm>

namespace vo::fw {
namespace {

const char* const kCreateFailed = "建立空文档失败。";
// The string that message is kept under.
constexpr int kFailedToCreateDocument = 61700;

// Looked up when an object is made, so that a class may be registered after
// the templates that name it (the windows' classes join once the main window is made).
template <class Base> std::function<Base*()> ByName(const QString& name)
{
    // This factory is never empty, even for an unknown name, so the checks on the factories pass
    // and failure shows as a null object. MakerOf returns an empty function then, and calling that
    // would throw.
    return [name]() -> Base* {
        const auto make = ClassRegistry<Base>::Instance().MakerOf(name);
        return make ? make() : nullptr;
    };
}

} // namespace

DocTemplate::DocTemplate(int resourceId, DocumentFactory makeDocument, FrameFactory makeFrame,
                         ViewFactory makeView)
    : m_resourceId(resourceId), m_documentName(QString::fromUtf8("无标题")),
      m_makeDocument(std::move(makeDocument)), m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView))
{
}

DocTemplate::DocTemplate(int resourceId, const QString& documentClass, const QString& frameClass,
                         const QString& viewClass)
    : DocTemplate(resourceId, ByName<Document>(documentClass), ByName<ChildFrame>(frameClass),
                  ByName<View>(viewClass))
{
}

DocTemplate::~DocTemplate()
{
    // Clearing m_template first keeps ~Document from calling RemoveDocument on a template that is
    // being destroyed.
    const std::vector<Document*> documents = m_documents;
    for (Document* document : documents) {
        document->m_template = nullptr;
        delete document;
    }
}

void DocTemplate::AddDocument(Document* document)
{
    if (!document || std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end())
        return;
    // The old template goes first because its RemoveDocument sets m_template to null, which would
    // otherwise wipe the pointer set below.
    if (document->m_template && document->m_template != this)
        document->m_template->RemoveDocument(document);
    m_documents.push_back(document);
    document->m_template = this;
}

void DocTemplate::RemoveDocument(Document* document)
{
    auto it = std::find(m_documents.begin(), m_documents.end(), document);
    if (it == m_documents.end())
        return;
    m_documents.erase(it);
    document->m_template = nullptr;
}

Document* DocTemplate::CreateNewDocument()
{
    if (!m_makeDocument)
        return nullptr;
    Document* document = m_makeDocument();
    if (document)
        AddDocument(document);
    return document;
}

ChildFrame* DocTemplate::CreateNewFrame(Document* document, ChildFrame* /*other*/)
{
    if (!m_makeFrame)
        return nullptr;
    ChildFrame* frame = m_makeFrame();
    if (!frame)
        return nullptr;
    CreateContext context{m_makeView, document, this};
    if (!WindowLink::Instance().LoadFrame(frame, m_resourceId, context)) {
        WindowLink::Instance().DeleteFrame(frame);
        return nullptr;
    }
    return frame;
}

void DocTemplate::SetDefaultTitle(Document* document)
{
    // ShowDocument raises the counter only after the document is ready: at 2 the title ends in 3,
    // and if that open fails the next title ends in 3 again.
    document->SetTitle(m_documentName + QString::number(m_untitledCount + 1));
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document* document, bool visible)
{
    WindowLink::Instance().InitialUpdateFrame(frame, document, visible);
}

Document* DocTemplate::OpenNewDocument(bool visible)
{
    Document* document = CreateNewDocument();
    if (!document) {
        ReportCreateFailed();
        return nullptr;
    }
    return ShowDocument(document, visible);
}

Document* DocTemplate::ShowDocument(Document* document, bool visible)
{
    // The frame's views attach and detach while it is made; the document must outlive that.
    const bool autoDelete = document->AutoDelete();
    // With auto-delete on, losing the last view would close the document and schedule its
    // deletion, and DiscardDocument below would delete it a second time.
    document->SetAutoDelete(false);
    ChildFrame* frame = CreateNewFrame(document, nullptr);
    document->SetAutoDelete(autoDelete);
    if (!frame) {
        ReportCreateFailed();
        DiscardDocument(document);
        return nullptr;
    }
    // The title waits for the frame, because SetTitle finds the frames to update through the
    // document's views.
    SetDefaultTitle(document);
    if (!visible)
        document->SetEmbedded();
    if (!document->OnNewDocument() || !OnDocumentReady(document, frame)) {
        // The frame takes the document with it.
        WindowLink::Instance().DestroyFrame(frame);
        return nullptr;
    }
    CountUntitled();
    InitialUpdateFrame(frame, document, visible);
    OnDocumentShown(document, frame);
    return document;
}

void DocTemplate::ReportCreateFailed()
{
    QString text = ResourceTable::Instance().String(kFailedToCreateDocument);
    if (text.isEmpty())
        text = QString::fromUtf8(kCreateFailed);
    ShowMessage(text, msg::Ok | msg::IconError);
}

void DocTemplate::DiscardDocument(Document* document)
{
    RemoveDocument(document);
    delete document;
}

bool DocTemplate::SaveAllModified()
{
    // Stops at the first refusal; documents saved before it stay saved.
    for (Document* document : m_documents) {
        if (!document->SaveModified())
            return false;
    }
    return true;
}

void DocTemplate::CloseAllDocuments()
{
    // Closing takes a document out of m_documents, which would invalidate a loop over the member
    // itself. The base OnCloseDocument does not ask about unsaved changes; SaveAllModified does.
    const std::vector<Document*> documents = m_documents;
    for (Document* document : documents)
        document->OnCloseDocument();
}

} // namespace vo::fw
