/*
 * Passes the requests of documents and templates on to real frames and views, mostly as a direct
 * call to the matching member. It holds no state of its own, and views and frames are used as
 * given, so callers must pass live objects.
 */
#include "platform/fw/widgets/widgetwindowlink.h"

#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/view.h"

namespace vo::fw {

void WidgetWindowLink::Install()
{
    // Static because WindowLink keeps only the pointer; installing again sets the same one.
    static WidgetWindowLink link;
    WindowLink::Install(&link);
}

Document* WidgetWindowLink::DocumentOf(const View* view)
{
    return view->GetDocument();
}

void WidgetWindowLink::SetDocumentOf(View* view, Document* document)
{
    // Only records the pointer; the document's own list of views is not touched here.
    view->m_document = document;
}

ChildFrame* WidgetWindowLink::FrameOf(const View* view)
{
    return view->Frame();
}

void WidgetWindowLink::UpdateView(View* view, View* sender, long hint, QObject* hintObject)
{
    view->OnUpdate(sender, hint, hintObject);
}

bool WidgetWindowLink::LoadFrame(ChildFrame* frame, int resourceId, const CreateContext& context)
{
    return frame->LoadFrame(resourceId, context);
}

void WidgetWindowLink::InitialUpdateFrame(ChildFrame* frame, Document* document, bool visible)
{
    frame->InitialUpdateFrame(document, visible);
}

void WidgetWindowLink::UpdateFrameTitle(ChildFrame* frame)
{
    frame->OnUpdateFrameTitle();
}

void WidgetWindowLink::DestroyFrame(ChildFrame* frame)
{
    frame->DestroyFrame();
}

void WidgetWindowLink::DeleteFrame(ChildFrame* frame)
{
    // Deletes at once, so the pointer is invalid on return.
    delete frame;
}

} // namespace vo::fw
