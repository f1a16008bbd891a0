#pragma once

// Dialog 905 "工资部门员工表": the departments on the left, the employees of
// the chosen department, month and format on the right; new, modify and
// delete of both, clearing a month's values (44105) and copying employees
// between months and year files (clipboard 534). The department list also
// serves the payroll sheets' dialogs for picking departments: then New,
// Modify and Delete need right 0602, and clearing 0602 and 0604.

#include "ledger/widgets/yearfilelist.h"
#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"
#include "ui/widgets/vodlg.h"

#include <functional>
#include <vector>

class QComboBox;

// The list of departments or employees shown for a month and format.
class CPayMonthCodeList : public CYearFileList {
    Q_OBJECT
public:
    static constexpr int ID_CLEAR_VALUES = 44105;
    explicit CPayMonthCodeList(QWidget* parent = nullptr) : CYearFileList(parent) {}
    std::string m_month;
    std::string m_fmt;

protected:
    // 44105 on the chosen codes: asked first, then the month's values of
    // the format cleared (clear, per code) in one transaction and logged
    // (logKind); noun names the rows in the question and the log.
    using ClearOne = void (*)(const std::string& code, const std::string& fmt, const std::string& month,
                              vo::db::Database& db);
    void ClearMonthValuesOf(const QStringList& codes, const char* noun, ClearOne clear, int logKind);
};

class CPayDeptList : public CPayMonthCodeList {
    Q_OBJECT
public:
    explicit CPayDeptList(QWidget* parent = nullptr);
    std::vector<CGzDwRec> m_recs;
    // Picking use: in the payroll sheets' dialogs.
    bool m_bPicker = false;
    // Told by Open (the dialog's OK).
    std::function<void()> m_onOpen;

    void Refill();
    void SelectCode(const std::string& code);
    bool OnCommand(int nId) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnClearMonthValues();

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;

private:
    bool MayEdit() const;
};

class CPayStaffList : public CPayMonthCodeList {
    Q_OBJECT
public:
    explicit CPayStaffList(QWidget* parent = nullptr);
    std::string m_dept;
    // Told after an employee's department or format changed in his edit.
    std::function<void(const CGzMenRec& old, const CGzMenRec& now)> m_onMoved;

    void Refill();
    bool OnCommand(int nId) override;
    void OnNew() override;
    void OnOpen() override { OnModify(); }
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;
    void OnClearMonthValues();

protected:
    int CollectSelectedTexts(QStringList& texts) override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override { return 534; }

private:
    void ShowEmployee(const CGzMenRec& old, const CGzMenRec& now);
};

class CPayDeptStaffDlg : public CVoDlg {
    Q_OBJECT
public:
    // The buttons under the lists.
    static constexpr int kDeptNew = 1017, kDeptModify = 1018, kDeptDelete = 1019;
    static constexpr int kStaffNew = 1020, kStaffModify = 1021, kStaffDelete = 1022;

    explicit CPayDeptStaffDlg(vo::db::Database& db, QWidget* parent = nullptr);
    static void Run(vo::db::Database& db);

    CPayDeptList m_depts;
    CPayStaffList m_staff;
    QComboBox* m_pMonth;
    QComboBox* m_pFmt;

    void OnMonthCloseUp();
    void OnFormatCloseUp();
    void OnDeptSelChanged();

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
    std::function<void()> m_updateStaffButtons;
};
