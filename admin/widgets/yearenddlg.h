#pragma once

// Dialog 809 "年末转账": the carry items of every module, carried from the
// latest earlier year file into the open one while a busy bar cycles.

#include "admin/yearend.h"
#include "ui/widgets/posdialog.h"
#include "ui/widgets/volistctrl.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CCarryItemList : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CCarryItemList(QWidget* parent);
    void Fill(const std::vector<CarryItem>& items);

signals:
    void CarryRequested();

protected:
    void InitPopupMenu(QMenu& menu) override;
    void OnOpen() override { emit CarryRequested(); }
};

class CYearEndDlg : public CPosDialog {
    Q_OBJECT
public:
    CYearEndDlg(CRootApp& app, QWidget* parent = nullptr);
    ~CYearEndDlg() override;

    // Finds and opens the previous year's file; shows the refusal and
    // answers false when there is none (the dialog is then not run).
    bool Prepare();
    void Carry();
    CCarryItemList* List() const { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override { Carry(); }

private:
    CYearEnd m_carry;
    CCarryItemList* m_list = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_source = nullptr;
    QLabel* m_arrow = nullptr;
    QLabel* m_target = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_carryButton = nullptr;
    QTimer* m_timer = nullptr;
};
