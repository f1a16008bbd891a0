/*
 * Shows the voucher and keeps it in step with the second view, CYkKjView, which holds the
 * sub-ledger lines of the current entry. Both work on the same CYkDoc. Entering a cell shows the
 * lines of its row and settles the entry's side, and an amount typed for a sub-ledger entry gives
 * way to the total of its lines. While template rows go in, m_bInsertingTemplate suspends these
 * rules: RunEntryTemplate sets it and InsertSubLedgerTemplateLines clears it.
 */
#include "subledger/widgets/ykview.h"

#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/widgets/childframe.h"
#include "subledger/widgets/ykchild.h"
#include "subledger/widgets/ykkjview.h"
#include "subledger/widgets/yktemplatevoucherdlg.h"
#include "subledger/yktemplaterun.h"
#include "ledger/vouchers/entrytemplate.h"
#include "subledger/ykdoc.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QSplitter>

#include <cmath>
#include <string>

CYkView::CYkView()
{
    for (int id : {kCmdSwitchPane, kCmdNextPane})
        AddCommand(id, [this] { SwitchPane(); });
    AddCommand(kCmdPrevious, [this] { StepVoucher(false); });
    AddCommand(kCmdNext, [this] { StepVoucher(true); });
    AddCommand(kCmdEntryTemplates, [this] { InsertSubLedgerTemplateLines(); });
}

CYkView::~CYkView() = default;

CYkDoc* CYkView::YkDoc() const
{
    return dynamic_cast<CYkDoc*>(GetDocument());
}

// Finds the lines view among the document's views and returns null if there is none, so each
// caller tests the result.
CYkKjView* CYkView::LinesView() const
{
    if (vo::fw::Document* doc = GetDocument())
        for (vo::fw::View* view : doc->Views())
            if (auto* lines = dynamic_cast<CYkKjView*>(view))
                return lines;
    return nullptr;
}

QComboBox* CYkView::MarkCombo() const
{
    auto* frame = dynamic_cast<CYkpzChild*>(Frame());
    return frame ? frame->MarkCombo() : nullptr;
}

void CYkView::InitLayout()
{
    CVozwpzView::InitLayout();
    ShowMarkDigit();
}

// Only a mark of exactly one digit is shown as such: "7" selects entry 7, while an empty mark or
// "12" selects 0.
void CYkView::ShowMarkDigit()
{
    QComboBox* combo = MarkCombo();
    CYkDoc* doc = YkDoc();
    if (!combo || !doc)
        return;
    const int digit = doc->m_head.bz.size() == 1 && std::isdigit(static_cast<unsigned char>(doc->m_head.bz[0]))
                          ? doc->m_head.bz[0] - '0'
                          : 0;
    combo->setCurrentIndex(digit);
    combo->setEnabled(!doc->ReadOnly());
}

void CYkView::TakeMarkDigit()
{
    QComboBox* combo = MarkCombo();
    CYkDoc* doc = YkDoc();
    if (!combo || !doc)
        return;
    // The read-only state is brought up to date first; if the voucher may not be changed, the
    // combo goes back to the stored mark.
    doc->UpdateReadOnly();
    if (doc->ReadOnly()) {
        ShowMarkDigit();
        return;
    }
    int digit = combo->currentIndex();
    if (digit < 0) {
        combo->setCurrentIndex(0);
        digit = 0;
    }
    const std::string mark = std::to_string(digit);
    // Only a different digit marks the voucher as modified; choosing the same one again does not.
    if (mark != doc->m_head.bz) {
        doc->m_head.bz = mark;
        m_bModified = 1;
        doc->SetModified(true);
    }
}

// ShowEntryLines comes before the other steps because the direction, account and line count asked
// of the document afterwards are those of the entry it has made current.
void CYkView::OnEnterCell(int row, int col, const std::string& area)
{
    CVozwpzView::OnEnterCell(row, col, area);
    CYkDoc* doc = YkDoc();
    CYkKjView* lines = LinesView();
    if (area != "TEXT" || !doc || !lines)
        return;
    try {
        lines->ShowEntryLines(row);
        if (doc->ReadOnly())
            return;
        // Switched off before the early returns, so that it cannot stay on from the cell entered
        // before.
        lines->m_bEditThrough = false;
        const int code = doc->ColumnCodeOf(col);
        if (!doc->IsSubLedgerEntry() || code % 100 < 20 || doc->FindDataColumn(CVozwpzDoc::kDebit) < 0 ||
            doc->FindDataColumn(CVozwpzDoc::kCredit) < 0)
            return;
        if (doc->m_nDirection == 0 && (code == CVozwpzDoc::kDebit || code == CVozwpzDoc::kCredit)) {
            // The account's other rows decide the side: lines of one account
            // stand on one side per row, and an account on both sides has two rows.
            bool debit = false, credit = false, none = false;
            doc->GetEntryDirections(doc->EntryAccount(), debit, credit, none);
            // 1 is debit, -1 credit. If another row has the account on debit, this one becomes
            // credit, whichever column the caret is in; if one has it on credit, this becomes
            // debit. With neither, the column entered decides.
            const int direction = debit ? -1 : credit ? 1 : code == CVozwpzDoc::kDebit ? 1 : -1;
            doc->SetEntryDirection(direction);
            if (doc->CountEntryLines() == 0)
                doc->AddEmptyLine();
            lines->Refresh();
        }
        // Typing goes through to the lines only in the column of the entry's own side.
        lines->m_bEditThrough = (doc->m_nDirection == 1 && code == CVozwpzDoc::kDebit) ||
                                (doc->m_nDirection == -1 && code == CVozwpzDoc::kCredit);
        // Lines typed before the caret came to the amount: the empty cell takes their total.
        if (lines->m_bEditThrough && std::fabs(zw::FigureValue(doc->CodeCell(row, code))) <= 0.00001 &&
            doc->SumEntryLines(0, doc->CountEntryLines()).value_or(0) != 0)
            lines->PushEntryAmount(row, col);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// Takes three ways: amounts are stored and then compared with the lines, accounts kept by project
// or unit are set through SetLineAccount, and everything else is left to the ledger's view.
void CYkView::AfterCellEdit(const std::string& text, int row, int col, const std::string& area)
{
    CYkDoc* doc = YkDoc();
    if (doc && area == "TEXT" &&
        (doc->ColumnCodeOf(col) == CVozwpzDoc::kDebit || doc->ColumnCodeOf(col) == CVozwpzDoc::kCredit)) {
        // A refused figure is no amount for the lines to take over.
        if (RefuseAmountPastBound(text, row, col, area))
            return;
        CVozwpzView::AfterCellEdit(text, row, col, area);
        if (!m_bInsertingGenerated && !m_bInsertingTemplate)
            TakeAmountFromLines(text, row, col);
        return;
    }
    if (!doc || area != "TEXT" || doc->ColumnCodeOf(col) != CVozwpzDoc::kAccount) {
        CVozwpzView::AfterCellEdit(text, row, col, area);
        return;
    }
    try {
        if (doc->IsPlainAccount(text)) {
            CVozwpzView::AfterCellEdit(text, row, col, area);
            return;
        }
        // An account kept by project or unit stands on each side once at most.
        if (!m_bInsertingGenerated && !m_bInsertingTemplate) {
            bool debit = false, credit = false, none = false;
            doc->GetEntryDirections(text, debit, credit, none);
            if (debit && credit) {
                // The account already has a row on either side, so there is no side left for this
                // one and the cell is emptied.
                doc->SetCell(row, col, "TEXT", std::string());
                viewport()->update();
                return;
            }
        }
        doc->SetLineAccount(row, text);
        if (CYkKjView* lines = LinesView())
            lines->ShowEntryLines(row);
        viewport()->update();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// Replaces a typed amount by the total of the lines. With 100.00 typed and lines adding up to
// 80.00, the cell becomes 80.00, the row and voucher totals are worked out again, and the status
// pane names both figures.
void CYkView::TakeAmountFromLines(const std::string& typed, int row, int col)
{
    CYkDoc* doc = YkDoc();
    CYkKjView* lines = LinesView();
    if (!doc || !lines)
        return;
    try {
        const std::string account = TrimChars(doc->CodeCell(row, CVozwpzDoc::kAccount), " ");
        if (account.empty() || doc->IsPlainAccount(account))
            return;
        // The amount of an entry kept by project or unit is the total of its
        // valid lines, as it is stored; a figure typed over it gives way at once.
        lines->ShowEntryLines(row);
        const int code = doc->ColumnCodeOf(col);
        // A figure in the column opposite to the entry's side is not the lines' amount and is left
        // alone.
        if (doc->m_nDirection != (code == CVozwpzDoc::kDebit ? 1 : -1))
            return;
        // Comparing whole fen keeps rounding of floating-point figures from looking like a
        // difference.
        const long long typedFen = ToFen(zw::FigureValue(typed));
        // A sum past the bound is left to the save, which refuses it.
        const std::optional<long long> sum = doc->SumEntryLines(0, doc->CountEntryLines());
        if (!sum || typedFen == *sum)
            return;
        const long long total = *sum;
        const std::string text = FenPlainText(total, 0);
        SetCellText(row, col, "TEXT", text);
        doc->RecalcLineAmounts(row, code, text);
        RedrawTotals();
        viewport()->update();
        if (vo::fw::ChildFrame* frame = Frame())
            frame->SetPaneText(
                0,
                QStringLiteral("分项目、单位核算的分录金额取自附表各行的合计：键入的 %1 已改为 %2")
                    .arg(QString::fromStdString(FenText(typedFen)), QString::fromStdString(FenText(total))));
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// Explains why an amount cell takes no typing when its lines set the figure. Cells that are closed
// for another reason, and blank input, go on to the ledger's view. If the account cannot be looked
// up, the key is dropped after the error message.
void CYkView::OnChar(const QString& text)
{
    CYkDoc* doc = YkDoc();
    const int code = doc && m_sArea == "TEXT" ? doc->ColumnCodeOf(m_nCol) : 0;
    if (doc && m_bEditable && !text.trimmed().isEmpty() &&
        (code == CVozwpzDoc::kDebit || code == CVozwpzDoc::kCredit) && !CanEditCell(m_nRow, m_nCol, m_sArea)) {
        bool linesSetIt = false;
        try {
            const std::string account = TrimChars(doc->CodeCell(m_nRow, CVozwpzDoc::kAccount), " ");
            linesSetIt = !account.empty() && !doc->IsPlainAccount(account);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(nullptr, e);
            return;
        }
        if (linesSetIt) {
            RefuseInput("分项目、单位核算的分录金额取自附表各行的合计：请在附表中键入（F6 切换窗口）");
            return;
        }
    }
    CVozwpzView::OnChar(text);
}

void CYkView::AddContextMenuItems(QMenu* popup)
{
    CVozwpzView::AddContextMenuItems(popup);
    InsertContextItems(popup, vo::fw::cmd::EditCut, {{kCmdSwitchPane, "窗口切换\tF6"}, {0, {}}});
}

void CYkView::SwitchPane()
{
    CYkKjView* lines = LinesView();
    vo::fw::ChildFrame* frame = Frame();
    if (!lines || !frame)
        return;
    // The frame is told of the new active view, and the keyboard focus is moved separately.
    frame->SetActiveView(lines);
    lines->setFocus();
}

// After the move the lines view and the mark combo still show the former voucher, so both are
// refreshed, the lines from row 0.
void CYkView::StepVoucher(bool next)
{
    MoveToVoucher(next);
    if (CYkKjView* lines = LinesView())
        lines->ShowEntryLines(0);
    ShowMarkDigit();
}

// The flags are cleared again after the insertion, whether the run was accepted or cancelled; left
// set, they would switch off the rules for amounts and sides in later typing.
void CYkView::InsertSubLedgerTemplateLines()
{
    m_bInsertingTemplate = false;
    InsertTemplateLines();
    m_bInsertingTemplate = m_bInsertBypass = false;
    if (CYkKjView* lines = LinesView())
        lines->ShowEntryLines(m_nRow);
    ShowMarkDigit();
}

// The results go two ways: the sub-ledger lines straight into the document, the voucher rows back
// through the lines parameter for the caller to insert. A cancelled run changes neither and leaves
// the flags unset.
bool CYkView::RunEntryTemplate(vo::db::Database& db, const CAutDirRec& chosen, int year, int month, int day,
                               CVoucherLineArray& lines)
{
    CYkDoc* doc = YkDoc();
    if (!doc)
        return false;
    CYkTemplateVoucherDlg run(db, chosen.N, year, month, day, this);
    if (run.exec() != QDialog::Accepted)
        return false;
    doc->AddLines(run.SubLedgerRun().GeneratedPmLines());
    lines = run.GeneratedLines();
    // The generated rows go in whole: the amounts of sub-ledger entries, which
    // only the lines set otherwise, and the both-sides rule aside.
    m_bInsertingTemplate = m_bInsertBypass = true;
    return true;
}
