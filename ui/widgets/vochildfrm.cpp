/*
 * Shows a document window maximised before the base class activates it, and appends the shared
 * editing buttons to a tool bar's list.
 */
#include "ui/widgets/vochildfrm.h"

#include "platform/fw/commands.h"

#include <QMdiSubWindow>

void CVoChildFrm::ActivateFrame()
{
    // A frame without a sub-window skips this and is just activated.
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
