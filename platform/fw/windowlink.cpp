/*
 * Holds the one link in place for the whole program, starting with a base object whose answers are
 * null, false or nothing.
 */
#include "platform/fw/windowlink.h"

namespace vo::fw {
namespace {

WindowLink*& Installed()
{
    // Local statics are built on first use, so Instance works even during static initialisation.
    static WindowLink none;
    static WindowLink* link = &none;
    return link;
}

} // namespace

Document* WindowLink::DocumentOf(const View*)
{
    return nullptr;
}

void WindowLink::SetDocumentOf(View*, Document*) {}

ChildFrame* WindowLink::FrameOf(const View*)
{
    return nullptr;
}

void WindowLink::UpdateView(View*, View*, long, QObject*) {}

bool WindowLink::LoadFrame(ChildFrame*, int, const CreateContext&)
{
    // Without widgets no frame can be loaded, so callers see a failed step.
    return false;
}

void WindowLink::InitialUpdateFrame(ChildFrame*, Document*, bool) {}

void WindowLink::UpdateFrameTitle(ChildFrame*) {}

void WindowLink::DestroyFrame(ChildFrame*) {}

void WindowLink::DeleteFrame(ChildFrame*) {}

WindowLink& WindowLink::Instance()
{
    return *Installed();
}

void WindowLink::Install(WindowLink* link)
{
    // Ignoring null keeps Instance dereferenceable.
    if (link)
        Installed() = link;
}

} // namespace vo::fw
