#include "ui/widgets/vochildfrm.h"

#include <QMdiSubWindow>
#include <QWhatsThis>

CVoChildFrm::CVoChildFrm()
{
    AddCommand(kCmdContextHelp, [] { QWhatsThis::enterWhatsThisMode(); });
    // No help file exists on this platform: the help commands are accepted and do nothing.
    for (int id : {kCmdHelpFinder, kCmdHelp, kCmdDefaultHelp})
        AddCommand(id, [] {});
}

void CVoChildFrm::ActivateFrame()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->showMaximized();
    vo::fw::ChildFrame::ActivateFrame();
}
