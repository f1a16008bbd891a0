#include "ui/widgets/vochildfrm.h"

#include "platform/fw/commands.h"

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

void CVoChildFrm::AddEditButtons(std::vector<vo::fw::ToolButton>& buttons)
{
    namespace cmd = vo::fw::cmd;
    buttons.insert(buttons.end(), {{cmd::EditCut, QStringLiteral("剪切"), {}},
                                   {cmd::EditCopy, QStringLiteral("复制"), {}},
                                   {cmd::EditPaste, QStringLiteral("粘贴"), {}},
                                   {cmd::EditUndo, QStringLiteral("撤消"), {}}});
}
