#pragma once

// Dialog 859 "操作日志": the tasks of the operation log narrowed by date,
// computer, operator, software module and operation, from which the user
// opens one in the log viewer or deletes tasks. The filters and the lists
// are those of COpLogQuery; the dialog shows them and hands on the choices.

#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include <QComboBox>

#include <map>
#include <string>
#include <vector>

class COpLogQuery;
class COpLogQueryDlg;

// A drop-down list that acts when its list closes up, never while the
// selection moves; Up and Down open the list (the extended keyboard interface).
class CCloseUpCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void closedUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class COpLogTaskList : public CVoListCtrl {
    Q_OBJECT
public:
    COpLogTaskList(COpLogQueryDlg& dlg, QWidget* pParent);
    // The context menu as InitList made it.
    using CVoListCtrl::ContextMenu;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void GetIcons(QList<QIcon>& icons) override;
    // Presses the dialog's OK.
    void OnOpen() override;
    void OnDelete() override;

private:
    COpLogQueryDlg& m_dlg;
};

class COpLogQueryDlg : public CVoDlg {
    Q_OBJECT
public:
    // Control numbers.
    static constexpr int kTaskList = 1000;
    static constexpr int kYear = 1065;
    static constexpr int kMonth = 1001;
    static constexpr int kDay = 1066;
    static constexpr int kComputer = 1067;
    static constexpr int kOperator = 1068;
    static constexpr int kOperation = 1069;
    static constexpr int kModule = 1070;

    explicit COpLogQueryDlg(COpLogQuery& query, QWidget* pParent = nullptr);
    ~COpLogQueryDlg() override;

    COpLogQuery& Query() { return m_query; }
    COpLogTaskList* TaskList() const { return m_pList; }
    CCloseUpCombo* Combo(int nId) const;

    // The tasks again from the filters; the rows that were selected stay selected.
    void FillTaskList();
    // A combo box closed up with its current text.
    void OnComboCloseUp(int nId);
    // Deletes the selected tasks but the current one.
    void DeleteSelectedTasks();

protected:
    bool OnInitDialog() override;
    // Exactly one task must be selected; it becomes the chosen one.
    bool Validate() override;

private:
    void FillDays();
    void FillOperations();
    static void Fill(QComboBox* combo, const std::vector<std::string>& items, const std::string& current);

    COpLogQuery& m_query;
    COpLogTaskList* m_pList = nullptr;
    std::map<int, CCloseUpCombo*> m_combos;
};
