#pragma once

// The document windows of the ledger module with project and unit
// sub-ledgers. CYkChild is the sheet window of its books and tables: it
// shows the module's settings popup (menu 316, "设置(&S)" with the
// sub-ledger commands) in its menu bar. CYkpzChild is the voucher window:
// the voucher form (CYkView) over the attachment grid of the entry under
// its caret (CYkKjView), and in the status bar the voucher mark digit bz
// (combo 1100, "0" to "9").

#include "sheet/widgets/formchildfrm.h"

class QComboBox;
class QSplitter;

class CYkChild : public CFormChildFrm {
    Q_OBJECT
public:
    // Puts menu 316's settings popup at place 1 of the bar unless the bar's
    // second popup is the main window's (its first command 43100) or the
    // settings popup is there already; then the sheet window's menus.
    void BuildMenu(QMenuBar* bar) override;
};

class CYkpzChild : public CYkChild {
    Q_OBJECT
public:
    static constexpr int kMarkCombo = 1100;

    QComboBox* MarkCombo() const { return m_pMarkCombo; }
    QSplitter* Splitter() const { return m_pSplitter; }

protected:
    bool OnCreate() override;
    vo::fw::View* CreateView(const vo::fw::CreateContext& context) override;

private:
    QComboBox* m_pMarkCombo = nullptr;
    QSplitter* m_pSplitter = nullptr;
};
