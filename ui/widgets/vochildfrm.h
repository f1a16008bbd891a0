#pragma once

// The base of every document window of the system: it always opens
// maximised and carries the resource number of its tool bar and accelerators.

#include "platform/fw/widgets/childframe.h"

class CVoChildFrm : public vo::fw::ChildFrame {
    Q_OBJECT
public:
    // Maximised first, so every document window activated after one is maximised too.
    void ActivateFrame() override;

    // Appends the 剪切, 复制, 粘贴 and 撤消 buttons, the group every document
    // tool bar shows between its file and its print buttons.
    static void AddEditButtons(std::vector<vo::fw::ToolButton>& buttons);
};
