#pragma once

// The pay summary (template 147) on screen and paper, and its dialog 913
// "工资汇总": the months that have employees, the format and the
// departments to total (the department list in picking use).

#include "ledger/widgets/yearfilelist.h"
#include "payroll/widgets/paydeptstaffdlg.h"
#include "sheet/views/widgets/forthview.h"
#include "ui/widgets/vodlg.h"

#include <memory>
#include <string>
#include <vector>

class CSumGzDoc;
class CVoDocTemplate;
class QComboBox;

class CSumGzView : public CForthView {
    Q_OBJECT
public:
    CSumGzView();
    CSumGzDoc* SumDoc() const;

    void InitLayout() override;
    void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field) override;
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
};

// The months that have employees; nothing to edit, copy or open.
class CPayMonthList : public CYearFileList {
    Q_OBJECT
public:
    explicit CPayMonthList(QWidget* parent = nullptr);
    void Refill();

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void GetIcons(QList<QIcon>& icons) override;
};

class CPaySumOpenDlg : public CVoDlg {
    Q_OBJECT
public:
    CPaySumOpenDlg(vo::db::Database& db, QWidget* parent = nullptr);

    std::string m_month;
    std::string m_format;
    std::vector<std::string> m_depts;

    CPayMonthList m_months;
    QComboBox* m_pFormat;
    CPayDeptList m_deptList;

    void OnMonthSelChanged();
    void OnFormatCloseUp();

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
};

// Template 147 with its entry, the parameter dialog put in place.
std::unique_ptr<CVoDocTemplate> MakePaySummaryTemplate();
