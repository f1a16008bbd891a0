#pragma once

// The pay sheet (templates 145, 177 to 179 editable, 146 and 170 to 172 read
// only) on screen and paper, F5 (44104) computing the column formulas, and
// dialog 910 "选择部门和月份" that the pay sheets and the pay slips ask
// their departments, format and month with.

#include "payroll/widgets/paydeptstaffdlg.h"
#include "sheet/formstruct.h"
#include "sheet/views/widgets/forthview.h"
#include "ui/widgets/vodlg.h"

#include <memory>
#include <string>
#include <vector>

class CGzEditDoc;
class CVoDoc;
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
    // A code column standing in for the hidden name column holds the names, also under the caret.
    int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type, int& width,
                     int& decimals, int flag) override;
    // A figure beyond the bound of amounts is refused where it was typed or
    // pasted: the cell gets back what it held.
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

protected:
    // Enter on the last row commits the cell, as moving down does on the others.
    bool OnKeyDown(QKeyEvent& event) override;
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

// A head or foot field the payroll sheet document fills takes its text;
// false for the fields the view's base resolves.
template <class Document> bool TakeDocumentField(const Document* doc, CHeadNoteItem& field)
{
    std::string text;
    if (!doc || !doc->FieldText(field.sNote, text))
        return false;
    field.sWords = text;
    return true;
}

// Runs a payroll sheet's dialog on the document's month, format and
// departments; true after OK with the choice set back into the document.
template <class Dialog, class Document> bool RunOnSheetChoice(Dialog& dlg, Document& doc)
{
    dlg.m_month = doc.m_month;
    dlg.m_format = doc.m_format;
    dlg.m_depts = doc.m_depts;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    doc.m_month = dlg.m_month;
    doc.m_format = dlg.m_format;
    doc.m_depts = dlg.m_depts;
    return true;
}

// A code column that shows the rows' names in place of the hidden name
// column is headed with the name column's caption (the layout's own stays).
void HeadCodeColumnAsNames(CForthView& view, const CVoDoc& doc, int codeCode, int nameCode);

// The eight pay sheet templates with their entries, the parameter dialog put in place.
std::vector<std::unique_ptr<CVoDocTemplate>> MakePaySheetTemplates();
