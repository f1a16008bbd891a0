// The voucher form's lines made elsewhere: an entry template (43505), the
// exchange gain and loss carry-forward (43706), and the insertion they end in.

#include "ledger/vouchers/widgets/vozwpzview.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "ledger/vouchers/entrytemplate.h"
#include "ledger/periods/exchangecarry.h"
#include "ledger/vouchers/generatedlines.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/vouchers/widgets/entrytemplatedlg.h"
#include "ledger/vouchers/widgets/templatevoucherdlg.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/widgets/progressdlg.h"
#include "ui/widgets/uienv.h"

#include <algorithm>
#include <memory>

namespace {

// The log's operation 结转汇兑损益 of the ledger.
constexpr int kExchangeCarryOperation = 6;

void Show(const std::string& text, int flags = vo::fw::msg::Ok)
{
    vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

} // namespace

// Writes generated lines into the body as if each cell had been typed: room is made at the cursor
// row, then each cell passes the edit permission, the typed-text check and the after-edit step. It
// needs the cursor in the TEXT area and returns silently otherwise; an empty array gets a message
// and changes nothing.
void CVozwpzView::InsertEntryLines(const CVoucherLineArray& lines)
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || m_sArea != "TEXT")
        return;
    const int n = static_cast<int>(lines.size());
    if (n < 1) {
        Show("没有有效的凭证分录行！");
        return;
    }
    m_nCol = 0;
    // The inner max keeps the upper bound from falling below the lower one: with no body rows it
    // gives 0, where clamp with a bound of -1 would be undefined.
    const int top = std::clamp(m_nRow, 0, std::max(0, m_nBodyRows - 1));
    // The old last index is taken before the body grows, because the move needs the range as it
    // was. With 5 rows, the cursor on row 2 and 3 lines, the body grows to 8 and the call is
    // MoveRows(2, 4, 3), which leaves rows 2 to 4 for the new lines.
    const int formerLast = m_nBodyRows - 1;
    AddRowsAtEnd(n);
    m_nBodyRows += n;
    MoveRows(top, formerLast, n);
    for (int i = 0; i < n; ++i) {
        const int row = top + i;
        // A foreign line switches the layout on the way: the columns are read afresh each time.
        for (int col = 0; col < m_nColumns; ++col) {
            if (!m_bInsertBypass && !CanEditCell(row, col, "TEXT"))
                continue;
            const int code = doc->ColumnCodeOf(col);
            if (code == CVozwpzDoc::kAccountName)
                continue;
            std::string current, type;
            int width = 0, decimals = 0;
            GetCellValue(row, col, "TEXT", current, type, width, decimals, 0);
            const std::string text = GeneratedCellText(lines[static_cast<std::size_t>(i)], code);
            // An empty text skips the check and is still written, so a cell is cleared where the
            // line has no value. A text the check refuses leaves its cell as it stands, and the
            // loop goes on with the next column.
            if (!text.empty() && !CheckTypedText(text, "", 0, type, width, decimals))
                continue;
            SetCellText(row, col, "TEXT", text);
            AfterCellEdit(text, row, col, "TEXT");
            if (code == CVozwpzDoc::kAccount)
                CheckForeignLayout();
        }
    }
    // The cursor lands on the row after the last new one: from row 2 with 3 lines, row 5. In a
    // body that was empty before, 3 lines would give row 3 of 0 to 2, so it is clamped to 2.
    SettleOnRow(std::clamp(top + n, 0, std::max(0, m_nBodyRows - 1)));
    MarkModified();
    Redraw();
}

// Asks for a template, loads its record, runs it for the voucher's date and hands the lines to
// InsertEntryLines. Leaving either dialog without accepting ends it before the head or the body is
// touched.
void CVozwpzView::InsertTemplateLines()
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || !doc->m_pDatabase || m_sArea != "TEXT" || doc->ReadOnly())
        return;
    vo::db::Database& db = *doc->m_pDatabase;
    try {
        CEntryTemplateDlg choose(&db, true, this);
        if (choose.exec() != QDialog::Accepted)
            return;
        CAutDirRec chosen;
        if (chosen.Load(choose.ChosenNumber(), db).empty())
            return;
        // The date is checked before it is cut by position: 20240315 gives 2024, 3 and 15. The
        // year, month and day go to the template's dialog as numbers.
        if (const std::string refusal = doc->CheckHeaderDate(); !refusal.empty()) {
            Show(refusal);
            return;
        }
        const std::string& date = doc->m_head.T;
        CVoucherLineArray lines;
        if (!RunEntryTemplate(db, chosen, StrToInt(date.substr(0, 4)), StrToInt(date.substr(4, 2)),
                              StrToInt(date.substr(6, 2)), lines))
            return;
        // The voucher carries the template's fetch flag.
        doc->m_head.bz = std::to_string(chosen.bz);
        InsertEntryLines(lines);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// The dialog lives just for this call, so its lines are taken over before it goes. On cancel the
// answer is false and lines keeps what it held.
bool CVozwpzView::RunEntryTemplate(vo::db::Database& db, const CAutDirRec& chosen, int year, int month, int day,
                                   CVoucherLineArray& lines)
{
    CTemplateVoucherDlg run(db, chosen.N, year, month, day, this);
    if (run.exec() != QDialog::Accepted)
        return false;
    lines = run.GeneratedLines();
    return true;
}

void CVozwpzView::InsertExchangeCarryLines()
{
    CVozwpzDoc* doc = VoucherDoc();
    if (!doc || !doc->m_pDatabase)
        return;
    try {
        if (const std::string refusal = doc->CheckHeaderDate(); !refusal.empty()) {
            Show(refusal);
            return;
        }
        CVoucherLineArray lines;
        {
            // The progress window is made at the first step, since the count arrives with the
            // callback; when there is nothing to step through, no window appears. The inner block
            // destroys it before InsertEntryLines, which may show a message of its own.
            std::unique_ptr<CProgressDlg> progress;
            CollectExchangeLines(doc->m_head.TT, lines, *doc->m_pDatabase, [&](int, int count) {
                if (!progress) {
                    progress = std::make_unique<CProgressDlg>(this);
                    progress->Create(count, this);
                    progress->Show();
                }
                progress->StepIt();
            });
        }
        InsertEntryLines(lines);
        CLogEntry(zw::kModuleNumber, kExchangeCarryOperation, "结转汇兑损益");
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}
