#pragma once

// The personal annual pay sheet (template 173) on screen and paper, stepping
// with 上一人 (43012, Ctrl+PageUp) and 下一人 (43013, Ctrl+PageDown), and
// dialog 951 "打开个人年度工资表" that picks a department's employees.

#include "sheet/views/widgets/forthview.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"

#include <memory>
#include <vector>

class CGzSignalSheetDoc;
class CVoDocTemplate;
class QComboBox;

class CGzSignalSheetView : public CForthView {
    Q_OBJECT
public:
    static constexpr int kCmdPrevious = 43012;
    static constexpr int kCmdNext = 43013;

    CGzSignalSheetView();
    CGzSignalSheetDoc* YearDoc() const;

    void InitLayout() override;
    void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    bool WantsChoiceList() override { return false; }
    void OnStep(int direction);
};

// The employees of the chosen department: picking only.
class CPayPickList : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CPayPickList(QWidget* parent = nullptr);

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
};

class CPayStaffPickDlg : public CVoDlg {
    Q_OBJECT
public:
    CPayStaffPickDlg(vo::db::Database& db, const std::string& deptCode, QWidget* parent = nullptr);

    CGzDwRec m_dept;
    std::vector<CGzMenRec> m_staff;
    QComboBox* m_pDept;
    CPayPickList m_list;

    void OnDeptCloseUp();

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void FillStaff();
    vo::db::Database& m_db;
    std::string m_startCode;
};

// Template 173 with its entry, the parameter dialog put in place.
std::unique_ptr<CVoDocTemplate> MakeAnnualSheetTemplate();
