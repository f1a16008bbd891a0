/*
 * Ties a document to its views, frames and template and carries it through saving and closing.
 * Views join and leave through AddView and RemoveView, which keep the view's own link in step;
 * frames are not stored but found through the views. With auto-delete on, the last view leaving
 * closes the document, and closing removes views in turn, so m_closing stops that circle.
 */
#include "platform/fw/document.h"

#include "platform/fw/commands.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/message.h"
#include "platform/fw/windowlink.h"

#include <algorithm>

namespace vo::fw {

Document::Document()
{
    AddCommand(cmd::FileSave, [this] { DoFileSave(); });
    AddCommand(cmd::FileClose, [this] {
        if (SaveModified())
            OnCloseDocument();
    });
}

Document::~Document()
{
    // RemoveView is not used here, since removing the last view could start OnCloseDocument inside
    // the destructor.
    for (View* view : m_views)
        WindowLink::Instance().SetDocumentOf(view, nullptr);
    if (m_template)
        m_template->RemoveDocument(this);
}

void Document::SetTitle(const QString& title)
{
    m_title = title;
    for (ChildFrame* frame : Frames())
        WindowLink::Instance().UpdateFrameTitle(frame);
}

void Document::AddView(View* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    WindowLink& link = WindowLink::Instance();
    // If this was the other document's last view and its auto-delete is on, that document closes
    // itself here.
    if (Document* other = link.DocumentOf(view); other && other != this)
        other->RemoveView(view);
    m_views.push_back(view);
    link.SetDocumentOf(view, this);
}

void Document::RemoveView(View* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    WindowLink::Instance().SetDocumentOf(view, nullptr);
    if (m_views.empty() && m_autoDelete && !m_closing)
        OnCloseDocument();
}

std::vector<ChildFrame*> Document::Frames() const
{
    std::vector<ChildFrame*> frames;
    // Views that sit in frames A, A and B give A, B.
    for (View* view : m_views) {
        ChildFrame* frame = WindowLink::Instance().FrameOf(view);
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    return frames;
}

void Document::UpdateAllViews(View* sender, long hint, QObject* hintObject)
{
    const std::vector<View*> views = m_views;
    for (View* view : views) {
        if (view != sender)
            WindowLink::Instance().UpdateView(view, sender, hint, hintObject);
    }
}

bool Document::OnNewDocument()
{
    DeleteContents();
    m_modified = false;
    return true;
}

void Document::OnCloseDocument()
{
    if (m_closing)
        return;
    m_closing = true;
    for (ChildFrame* frame : Frames())
        WindowLink::Instance().DestroyFrame(frame);
    // Views outside any frame let go of the document too.
    while (!m_views.empty())
        RemoveView(m_views.back());
    DeleteContents();
    if (m_template)
        m_template->RemoveDocument(this);
    m_template = nullptr;
    // Without auto-delete the object lives on, and resetting m_closing lets it be closed again
    // later.
    if (m_autoDelete)
        deleteLater();
    else
        m_closing = false;
}

void Document::DeleteContents() {}

bool Document::SaveModified()
{
    if (!m_modified)
        return true;
    switch (ShowMessage(SaveModifiedPrompt(), msg::YesNoCancel | msg::IconQuestion)) {
    case msg::IdYes:
        // A failed save returns false, so it stops the close just as Cancel does.
        return DoFileSave();
    case msg::IdNo:
        return true;
    default:
        return false;
    }
}

bool Document::DoFileSave()
{
    if (!OnSaveDocument())
        return false;
    m_modified = false;
    return true;
}

bool Document::OnSaveDocument()
{
    return true;
}

QString Document::SaveModifiedPrompt() const
{
    return QString::fromUtf8("是否保存对“%1”的修改？").arg(m_title);
}

bool Document::CanCloseFrame(ChildFrame* frame)
{
    // With two frames open, the first closes without a question because the document still shows
    // in the other; only the remaining one leads to SaveModified.
    for (ChildFrame* other : Frames()) {
        if (other != frame)
            return true;
    }
    return SaveModified();
}

} // namespace vo::fw
