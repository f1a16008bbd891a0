#include "ui/widgets/vochildfrm.h"

#include <QMdiSubWindow>
#include <QWhatsThis>

CVoChildFrm::CVoChildFrm()
{
    // No help file exists on this platform, so the help commands have no
    // handler and stay disabled wherever a module's menu names them.
    AddCommand(kCmdContextHelp, [] { QWhatsThis::enterWhatsThisMode(); });
}

void CVoChildFrm::ActivateFrame()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->showMaximized();
    vo::fw::ChildFrame::ActivateFrame();
}
