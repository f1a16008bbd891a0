#pragma once

// The base of every document window of the system: it always opens
// maximised, carries the resource number of its tool bar and accelerators,
// and sends context help (Shift+F1) to the main window.

#include "platform/fw/widgets/childframe.h"

class CVoChildFrm : public vo::fw::ChildFrame {
    Q_OBJECT
public:
    static constexpr int kCmdContextHelp = 57669;

    CVoChildFrm();

    // Maximised first, so every document window activated after one is maximised too.
    void ActivateFrame() override;

    // Appends the 剪切, 复制, 粘贴 and 撤消 buttons, the group every document
    // tool bar shows between its file and its print buttons.
    static void AddEditButtons(std::vector<vo::fw::ToolButton>& buttons);
};
