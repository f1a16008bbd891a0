#pragma once

// The pay sheet (templates 145, 177 to 179 editable, 146 and 170 to 172 read
// only) on screen and paper, F5 (44104) computing the column formulas, and
// dialog 910 "选择部门和月份" that the pay sheets and the pay slips ask
// their departments, format and month with.

#include "payroll/widgets/paydeptstaffdlg.h"
#include "sheet/views/widgets/forthview.h"
#include "ui/widgets/vodlg.h"

#include <memory>
#include <string>
#include <vector>

class CGzEditDoc;
class CVoDocTemplate;
class QComboBox;

class CGzEditView : public CForthView {
    Q_OBJECT
public:
    static constexpr int kCmdRunFormulas = 44104;

    CGzEditView();
    CGzEditDoc* SheetDoc() const;

    void InitLayout() override;
    bool CanEditCell(int row, int col, const std::string& area) override;
    void AfterCellEdit(const std::string& text, int row, int col, const std::string& area) override;
    bool CanInsertRows() override { return false; }
    void MoveRows(int /*first*/, int /*last*/, int /*count*/) override {}
    void AddRowsAtEnd(int /*count*/) override {}
    void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    void DrawTotalsCaption(vo::fw::DrawContext& dc) override;
    void DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc) override;
    bool WantsChoiceList() override { return false; }

    // F5: the column formulas computed, the sheet marked changed.
    void OnRunFormulas();
};

class CPayDeptMonthDlg : public CVoDlg {
    Q_OBJECT
public:
    CPayDeptMonthDlg(vo::db::Database& db, QWidget* parent = nullptr);

    std::vector<std::string> m_depts;
    std::string m_month;
    std::string m_format;
    // Several departments may be chosen.
    bool m_bMulti = true;
    // An empty month may be started from the latest month.
    bool m_bOfferCopy = true;

    CPayDeptList m_deptList;
    QComboBox* m_pFormat;
    QComboBox* m_pMonth;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    vo::db::Database& m_db;
};

// The eight pay sheet templates with their entries, the parameter dialog put in place.
std::vector<std::unique_ptr<CVoDocTemplate>> MakePaySheetTemplates();
