#pragma once

// The document window of every sheet document: a maximised document window
// with its own tool bar, its own status bar showing the logged-in operator,
// the keys of its template, and the document menus (文件, 编辑, 查看, 窗口,
// 帮助) around the template's own menus. Templates name it by its class
// name "CFormChildFrm"; the asset-card and sub-ledger frames derive from it.

#include "ui/widgets/vochildfrm.h"

class CFormChildFrm : public CVoChildFrm {
    Q_OBJECT
public:
    static constexpr int kDocumentMenus = 307;
    static constexpr int kMainMenus = 128;
    static constexpr int kCmdReLogin = 43100;
    static constexpr int kCmdMainToolBar = 43120;
    static constexpr int kCmdMainStatusBar = 43121;
    // The status-bar pane that shows the operator.
    static constexpr int kOperatorPane = 1;

    CFormChildFrm();

    // Completes the menu bar: 文件 and 编辑 in front of the template's menus,
    // 查看 (whose bar commands switch this window's own bars), 窗口 and 帮助
    // after them. A template menu that is only a placeholder item is replaced.
    void BuildMenu(QMenuBar* bar) override;

    // "操作：" + number + "," + name of the operator logged in now.
    void ShowOperator();

    // The buttons and keys of a sheet template that has none of its own.
    static const std::vector<vo::fw::ToolButton>& StandardToolBar();
    static const std::vector<vo::fw::Accelerator>& StandardAccelerators();

protected:
    bool OnCreate() override;
    // Four panes: the message pane, the operator, Caps Lock and Num Lock.
    bool CreateStatusBar() override;
    const std::vector<vo::fw::ToolButton>* ToolBarButtons() const override;
    const std::vector<vo::fw::Accelerator>* AcceleratorTable() const override;
};
