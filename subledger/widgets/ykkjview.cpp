/*
 * Shows and edits the sub-ledger lines of the voucher entry selected in CYkDoc. The lines stay in
 * the document, and the voucher form is looked up among the document's views when needed.
 * ShowEntryLines selects an entry and rebuilds the columns and rows for it. An edit goes through
 * SetCellText, which writes the cell, and then AfterCellEdit, which checks codes and works out
 * price or amount; PushEntryAmount carries the sum of the lines into the form's current cell while
 * m_bEditThrough is on.
 */
#include "subledger/widgets/ykkjview.h"

#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/widgets/childframe.h"
#include "subledger/books/widgets/ykbookwindows.h"
#include "subledger/widgets/ykdwlistdlg.h"
#include "subledger/widgets/ykprglistdlg.h"
#include "subledger/widgets/ykview.h"
#include "subledger/ykdoc.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using Kind = CYkDoc::LineColumn;

// A Kai face of the system for the banner, else the default face.
QString KaiFace()
{
    // The first family that matches wins. An empty result tells OnDraw to keep the painter's own
    // font.
    for (const QString& family : QFontDatabase::families())
        if (family.contains(QStringLiteral("Kai"), Qt::CaseInsensitive) ||
            family.contains(QStringLiteral("楷")))
            return family;
    return {};
}

// Blue, for codes whose valid flag in the line info is off.
constexpr vo::fw::ColorRef kInvalidCode = vo::fw::Rgb(0, 0, 255);

} // namespace

CYkKjView::CYkKjView()
{
    AddCommand(kCmdShowSummary, [this] { ToggleSwitch(true); });
    AddCommand(kCmdCodeFirst, [this] { ToggleSwitch(false); });
    // The document is tested at each update, since the view may have none when the state is asked
    // for.
    AddUpdate(kCmdShowSummary, [this](vo::fw::CommandState& state) {
        state.SetCheck(Doc() && Doc()->m_bShowSummary ? 1 : 0);
    });
    AddUpdate(kCmdCodeFirst,
              [this](vo::fw::CommandState& state) { state.SetCheck(Doc() && Doc()->m_bCodeFirst ? 1 : 0); });
    // Both pane commands do the same here: they activate the voucher form and give it the focus.
    // Without a form or a frame nothing happens.
    for (int id : {CYkView::kCmdSwitchPane, CYkView::kCmdNextPane})
        AddCommand(id, [this] {
            CYkView* form = VoucherView();
            if (form && Frame()) {
                Frame()->SetActiveView(form);
                form->setFocus();
            }
        });
    AddCommand(kCmdProjectPicker, [this] { PickCode(false); });
    AddCommand(kCmdUnitPicker, [this] { PickCode(true); });
    // The current column has one kind, so at most one of the two pickers is enabled and the order
    // of the tests does not matter.
    AddCommand(kCmdPick, [this] {
        if (IsCommandEnabled(kCmdProjectPicker))
            PickCode(false);
        else if (IsCommandEnabled(kCmdUnitPicker))
            PickCode(true);
    });
    for (int id : {kCmdProjectPicker, kCmdUnitPicker, kCmdPick})
        AddUpdate(id, [this, id](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(id)); });
    AddCommand(kCmdDetailBook, [this] { OpenDetailBook(); });
    AddUpdate(kCmdDetailBook,
              [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(kCmdDetailBook)); });
}

// Gives four entries in fixed order: account, first project, second project, unit. A dimension
// without a code is an empty string, so the places do not shift; without a document or database
// the whole array is empty.
CStrArray CYkKjView::DetailBookCodes()
{
    CYkDoc* doc = Doc();
    if (!doc || !doc->m_pDatabase)
        return {};
    vo::db::Database& db = *doc->m_pDatabase;
    const std::size_t at = doc->FindEntryLine(m_nRow);
    // FindEntryLine may give an index past the end for a row without a line; the shown dimensions
    // then stay empty.
    const CYkPmRecord* line = at < doc->m_lines.size() ? &doc->m_lines[at] : nullptr;
    CStrArray codes{doc->EntryAccount()};
    // A shown dimension gives the line's code; a hidden one with a type the
    // only lowest subject (or unit) there is, else nothing.
    for (int d = 0; d < 2; ++d) {
        std::string code;
        if (doc->m_bProject[d]) {
            if (line)
                code = line->KNOS[d];
        } else if (const int type = doc->ProjectType(d); type >= 0) {
            CYkKm only;
            // A result of 1 means there is exactly one, so the code is certain although its column
            // is hidden.
            if (only.GetOnlyLeaf(type, db) == 1)
                code = only.KNO;
        }
        codes.push_back(code);
    }
    std::string unit;
    if (doc->m_bUnit) {
        if (line)
            unit = line->DW;
    } else if (doc->IsSubLedgerEntry() && !CZwSubt::IsFreeMark(TrimChars(doc->m_account.Dw(), " "))) {
        CYkDw only;
        if (only.GetOnlyYkDw(db) == 1)
            unit = only.KNO;
    }
    codes.push_back(unit);
    return codes;
}

void CYkKjView::OpenDetailBook()
{
    if (!IsCommandEnabled(kCmdDetailBook))
        return;
    try {
        OpenYkDetailBook(DetailBookCodes());
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
}

CYkKjView::~CYkKjView() = default;

// Null when no document is attached or it is of another class, which is why the callers test it.
CYkDoc* CYkKjView::Doc() const
{
    return dynamic_cast<CYkDoc*>(GetDocument());
}

// The first CYkView among the document's views, or null; this view can be at work without a form.
CYkView* CYkKjView::VoucherView() const
{
    if (vo::fw::Document* doc = GetDocument())
        for (vo::fw::View* view : doc->Views())
            if (auto* form = dynamic_cast<CYkView*>(view))
                return form;
    return nullptr;
}

// ---- layout ----------------------------------------------------------------------------

void CYkKjView::ShowEntryLines(int row)
{
    CYkDoc* doc = Doc();
    if (!doc)
        return;
    try {
        // 0 means there is nothing to rebuild, and the view keeps its present layout.
        if (doc->SelectEntry(row) == 0)
            return;
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    Refresh();
}

void CYkKjView::Refresh()
{
    // InitLayout switches m_bEditThrough off, so the value is carried over the reset; otherwise a
    // refresh during editing would stop the sum from reaching the form.
    const bool through = m_bEditThrough;
    ResetViewState();
    m_bEditThrough = through;
    UpdateScrollSizes(true);
    ScrollToCurrentCell();
    viewport()->update();
}

int CYkKjView::GetColumnStart(int dimension) const
{
    // The place in this table is the dimension number: 0 and 1 are the projects, 2 the unit, 3
    // quantity, 4 price and 5 amount. Reordering it changes what the callers get. Numbers outside
    // 0 to 5 give -1.
    static const Kind kinds[] = {CYkDoc::kLineProject0, CYkDoc::kLineProject1, CYkDoc::kLineUnit,
                                 CYkDoc::kLineQuantity, CYkDoc::kLinePrice,    CYkDoc::kLineAmount};
    const CYkDoc* doc = Doc();
    if (!doc || dimension < 0 || dimension > 5)
        return -1;
    return doc->GridColumnOf(kinds[dimension]);
}

void CYkKjView::BuildColumns()
{
    CYkDoc* doc = Doc();
    // Reset before the document is tested, so a view without one has a form without columns rather
    // than the previous entry's.
    m_kjForm = CFormStruct();
    m_kjForm.sFna = "记账凭证附表";
    m_kjForm.nTopNum = 1;
    if (!doc)
        return;
    // An entry not kept by project or unit takes no mouse or keyboard input in this pane.
    setEnabled(doc->IsSubLedgerEntry());
    m_kjForm.nFlag = doc->m_nTemplate;
    m_kjForm.nForm = CYkDoc::LineLayoutNumber(doc->m_bShowSummary, doc->m_bProject[0], doc->m_bProject[1],
                                              doc->m_bUnit, doc->m_bQuantity);
    struct Head {
        Kind kind;
        const char* caption;
    };
    // m_widths is filled by appending in this order, so the order has to agree with the column
    // numbers from GridColumnOf. Otherwise a column would get its neighbour's width.
    static const Head heads[] = {{CYkDoc::kLineSummary, "摘要"},  {CYkDoc::kLineProject0, "科目"},
                                 {CYkDoc::kLineProject1, "科目"}, {CYkDoc::kLineUnit, "单位"},
                                 {CYkDoc::kLineQuantity, "数量"}, {CYkDoc::kLinePrice, "单价"},
                                 {CYkDoc::kLineAmount, "金额"}};
    m_widths.clear();
    for (const Head& head : heads) {
        // Negative for a column the entry does not show, which then gets neither heading nor
        // width.
        const int col = doc->GridColumnOf(head.kind);
        if (col < 0)
            continue;
        std::string caption = head.caption;
        // The subtraction below gives 0 or 1 only while kLineProject1 directly follows
        // kLineProject0 in the enumeration.
        if (head.kind == CYkDoc::kLineProject0 || head.kind == CYkDoc::kLineProject1) {
            // The type's name heads its column.
            const int type = doc->ProjectType(head.kind - CYkDoc::kLineProject0);
            std::string name;
            int quantity = 0;
            if (type >= 0 && doc->m_pDatabase) {
                // A failed lookup is not reported, as this runs while the layout is built; the
                // column keeps its general caption.
                try {
                    CYkKm::GetPrgTypeInfo(type, quantity, name, *doc->m_pDatabase);
                } catch (const vo::db::DbError&) {
                    name.clear();
                }
            }
            if (!name.empty())
                caption = name;
        }
        // The form counts columns from 1, the document from 0: grid column 2 gets its heading at
        // 3.
        m_kjForm.m_topWords.push_back({col + 1, 1, col + 1, 1, caption});
        m_widths.push_back(CYkDoc::kLineWidths[static_cast<std::size_t>(head.kind)]);
    }
    // An entry without lines gets an empty one, so there is a row to type into.
    if (doc->CountEntryLines() == 0)
        doc->AddEmptyLine();
    m_nBodyRows = std::max(1, doc->CountEntryLines());
    SetColumnWidths(m_widths);
}

void CYkKjView::InitLayout()
{
    // One row under the body for the total that DrawHeadFoot draws; with none it draws no total.
    m_nBodyFootRows = 1;
    m_bEditThrough = false;
    BuildColumns();
    LayoutHeadRows();
    m_nBodyRows = std::max(1, Doc() ? Doc()->CountEntryLines() : 1);
    SetColumnWidths(m_widths);
    // Typing is allowed only in a document that is not read-only and for an entry kept by project
    // or unit.
    m_bEditable = Doc() && !Doc()->ReadOnly() && Doc()->IsSubLedgerEntry() ? 1 : 0;
}

void CYkKjView::AddRowsAtEnd(int count)
{
    if (CYkDoc* doc = Doc()) {
        doc->AddLinesAtEnd(count);
        MarkChanged();
    }
}

void CYkKjView::MoveRows(int first, int last, int count)
{
    if (CYkDoc* doc = Doc()) {
        doc->MoveLines(first, last, count);
        MarkChanged();
        PushEntryAmount();
    }
}

void CYkKjView::MarkChanged()
{
    // The view has its own flag beside the document's; both are raised for a change in the lines.
    m_bModified = 1;
    if (CYkDoc* doc = Doc())
        doc->SetModified(true);
}

// ---- cells ---------------------------------------------------------------------------------

int CYkKjView::GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                            int& width, int& decimals, int /*flag*/)
{
    const CYkDoc* doc = Doc();
    if (!doc)
        return 0;
    return doc->GetLineCell(row, col, area, text, type, width, decimals);
}

void CYkKjView::SetCellText(int row, int col, const std::string& area, const std::string& text)
{
    CYkDoc* doc = Doc();
    if (!doc || area != "TEXT")
        return;
    std::string replaced, type;
    int width = 0, decimals = 0;
    // The old text is handed to NoteReplacedText before SetLineCell overwrites it.
    if (doc->GetLineCell(row, col, area, replaced, type, width, decimals))
        NoteReplacedText(row, col, area, std::move(replaced));
    const std::size_t i = doc->FindEntryLine(row);
    // A row that has no line yet counts as 0.
    const double before = i < doc->m_lines.size() ? doc->m_lines[i].MY : 0.0;
    doc->SetLineCell(row, col, area, text);
    MarkChanged();
    if (doc->LineColumnOf(col) == CYkDoc::kLineAmount) {
        // Looked up again, because writing the cell may have changed which line belongs to the
        // row.
        const std::size_t now = doc->FindEntryLine(row);
        // Half cents of rounding noise aside, only a real change is pushed: 100.00 to 100.01
        // differs by 0.01 and goes on, retyping 100.00 does not.
        if (now < doc->m_lines.size() && std::fabs(doc->m_lines[now].MY - before) >= 0.001)
            PushEntryAmount();
    }
}

void CYkKjView::AfterCellEdit(const std::string& text, int row, int col, const std::string& area)
{
    CYkDoc* doc = Doc();
    if (!doc || area != "TEXT")
        return;
    const std::size_t i = doc->FindEntryLine(row);
    if (i >= doc->m_lines.size())
        return;
    try {
        const int kind = doc->LineColumnOf(col);
        const CYkPmRecord& line = doc->m_lines[i];
        const int priceCol = doc->GridColumnOf(CYkDoc::kLinePrice);
        const int amountCol = doc->GridColumnOf(CYkDoc::kLineAmount);
        // Taken from the text kept in the line info, not from the line record, which supplies
        // quantity and amount.
        const double price = StrToDouble(doc->m_lineInfo[i].price);
        switch (kind) {
        case CYkDoc::kLineAmount:
            // A refused amount ends the work here, before the price is recalculated or the sum
            // pushed.
            if (RefuseAmountPastBound(text, row, col, area))
                return;
            // A typed amount rules the price, while a typed price or quantity rules the amount.
            // SetCellText does not call AfterCellEdit, so the two do not set each other off in a
            // circle.
            if (doc->m_bQuantity)
                SetCellText(row, priceCol, area, PlainNumber(CYkDoc::UnitPrice(line.MY, line.NU), 0, 4));
            break;
        case CYkDoc::kLinePrice:
        case CYkDoc::kLineQuantity:
            // Quantity 3 at price 12.5 gives the amount 37.5, rounded to two decimals. A negative
            // price leaves the amount alone.
            if (doc->m_bQuantity && price >= -0.00001)
                SetCellText(row, amountCol, area, PlainNumber(RoundTo(line.NU * price, 2), 0, 2));
            break;
        case CYkDoc::kLineUnit:
            // The check comes first in the condition so that it runs for an emptied cell too; only
            // the beep is left out there. Index 2 is the unit in the line's valid flags and names.
            if (!doc->CheckLineCode(row, 2) && !text.empty())
                vo::ui::Beep();
            break;
        case CYkDoc::kLineProject0:
        case CYkDoc::kLineProject1: {
            const int d = kind - CYkDoc::kLineProject0;
            // One digit is no code of any level: marked, without a beep.
            if (text.size() < 2) {
                // The old name is cleared too, otherwise the cell would go on showing it for the
                // shortened code.
                doc->m_lineInfo[i].valid[d] = false;
                doc->m_lineInfo[i].names[d].clear();
            } else if (!doc->CheckLineCode(row, d)) {
                vo::ui::Beep();
            }
            break;
        }
        default:
            break;
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    // Also reached after a database error, since the edited text is already in the line by then.
    PushEntryAmount();
    viewport()->update();
}

void CYkKjView::PushEntryAmount()
{
    CYkView* form = VoucherView();
    // The sum goes only to the cell the form stands on, and only when that cell is in the body.
    if (form && form->m_sArea == "TEXT")
        PushEntryAmount(form->m_nRow, form->m_nCol);
}

void CYkKjView::PushEntryAmount(int row, int col)
{
    CYkDoc* doc = Doc();
    CYkView* form = VoucherView();
    if (!m_bEditThrough || !doc || !form)
        return;
    // A sum past the bound is not pushed: the save refuses it.
    const std::optional<long long> sum = doc->SumEntryLines(0, doc->CountEntryLines());
    if (!sum)
        return;
    const long long total = *sum;
    const int code = doc->ColumnCodeOf(col);
    // An entry without a side takes it from the form's column: -1 in the credit column, 1 in
    // another. A total of 0 leaves the side open, and a side already set is not changed.
    if (doc->m_nDirection == 0 && total != 0)
        doc->SetEntryDirection(code == CVozwpzDoc::kCredit ? -1 : 1);
    const std::string text = FenPlainText(total, 0);
    form->SetCellText(row, col, "TEXT", text);
    // The form's own entry text gets the same value, so it does not differ from the cell just
    // written.
    form->m_sEntryText = text;
    // Runs after the direction and the cell are set, and before the totals are redrawn from the
    // result.
    doc->RecalcLineAmounts(row, code, text);
    form->RedrawTotals();
    form->viewport()->update();
}

std::string CYkKjView::ShownText(int row, int col) const
{
    const CYkDoc* doc = Doc();
    if (!doc)
        return {};
    std::string text, type;
    int width = 0, decimals = 0;
    if (!doc->GetLineCell(row, col, "TEXT", text, type, width, decimals))
        return {};
    const std::size_t i = doc->FindEntryLine(row);
    const CYkDoc::LineInfo* info = i < doc->m_lineInfo.size() ? &doc->m_lineInfo[i] : nullptr;
    switch (doc->LineColumnOf(col)) {
    case CYkDoc::kLineAmount:
        return CellFigureText(text, 2, 2);
    case CYkDoc::kLinePrice:
        return FormatNumber(StrToDouble(text), 0, 2, 4);
    case CYkDoc::kLineQuantity:
        return FormatNumber(StrToDouble(text), 0, 0, 4);
    case CYkDoc::kLineUnit:
    case CYkDoc::kLineProject0:
    case CYkDoc::kLineProject1: {
        // Places in the line's names: 0 and 1 for the projects, 2 for the unit.
        const int d =
            doc->LineColumnOf(col) == CYkDoc::kLineUnit ? 2 : doc->LineColumnOf(col) - CYkDoc::kLineProject0;
        const std::string name = info ? info->names[static_cast<std::size_t>(d)] : std::string();
        // Code 101 with the name 北京 shows as "(101)北京" when codes come first, else as 北京. A code
        // without a name shows as itself, so an unknown code stays readable.
        if (doc->m_bCodeFirst && !text.empty())
            return "(" + text + ")" + name;
        return name.empty() ? text : name;
    }
    default:
        return text;
    }
}

void CYkKjView::PaintCell(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CYkDoc* doc = Doc();
    if (!doc || area != "TEXT")
        return;
    const int kind = doc->LineColumnOf(col);
    const bool right =
        kind == CYkDoc::kLineAmount || kind == CYkDoc::kLinePrice || kind == CYkDoc::kLineQuantity;
    DrawCellAt(row, col, dc, ShownText(row, col), right ? "RIGHT" : "LEFT", area, 0);
}

vo::fw::ColorRef CYkKjView::GetCellTextColor(int row, int col, const std::string& area)
{
    const CYkDoc* doc = Doc();
    if (doc && area == "TEXT") {
        const int kind = doc->LineColumnOf(col);
        const std::size_t i = doc->FindEntryLine(row);
        if (i < doc->m_lineInfo.size()) {
            const auto& valid = doc->m_lineInfo[i].valid;
            // Only the cell of the wrong code is coloured, not its row; valid flags 0 and 1 are
            // the projects and 2 the unit.
            if ((kind == CYkDoc::kLineProject0 && !valid[0]) ||
                (kind == CYkDoc::kLineProject1 && !valid[1]) || (kind == CYkDoc::kLineUnit && !valid[2]))
                return kInvalidCode;
        }
    }
    return CThirdView::GetCellTextColor(row, col, area);
}

// ---- the total row and the banner --------------------------------------------------------

std::optional<long long> CYkKjView::TotalOf(int first, int end) const
{
    const CYkDoc* doc = Doc();
    // 0 without a document. An empty result is passed on as it is and means the sum passed the
    // bound, which is not the same as a total of 0.
    return doc ? doc->SumEntryLines(first, end) : 0;
}

void CYkKjView::DrawHeadFoot(vo::fw::DrawContext& dc)
{
    CThirdView::DrawHeadFoot(dc);
    const CYkDoc* doc = Doc();
    if (!doc || m_nBodyFootRows < 1)
        return;
    // The caption goes into the first of these columns that is shown, in this order; with none
    // shown it is left out and only the amount is drawn.
    int captionCol = -1;
    for (Kind kind : {CYkDoc::kLineSummary, CYkDoc::kLineProject0, CYkDoc::kLineProject1, CYkDoc::kLineUnit})
        if (captionCol < 0)
            captionCol = doc->GridColumnOf(kind);
    const int amountCol = doc->GridColumnOf(CYkDoc::kLineAmount);
    const int top = GetAreaLineY(0, dc, "FORMFOOT");
    const int bottom = GetAreaLineY(1, dc, "FORMFOOT");
    const auto color = static_cast<vo::fw::ColorRef>(m_settings.FormLine);
    const int w = dc.PrinterScale();
    for (int col : {captionCol, amountCol}) {
        if (col < 0)
            continue;
        // Line k is the left edge of column k, so col and col + 1 frame the cell on both sides.
        for (int k : {col, col + 1}) {
            const int x = GetColumnLineX(k, dc, "TEXT", 0);
            dc.Line(x, top, x, bottom, color, w);
        }
    }
    if (captionCol >= 0)
        DrawCellAt(0, captionCol, dc, "合      计", "LEFT", "FORMFOOT", 0);
    const int lines = doc->CountEntryLines();
    int first = 0, end = lines;
    if (dc.IsPrinting()) {
        // Up to the page's last line.
        const int perPage = std::max(1, GetRowsPerPage(dc));
        end = std::min(lines, GetScrollTop(dc) + perPage);
    }
    const std::optional<long long> total = TotalOf(first, end);
    DrawCellAt(0, amountCol, dc, FenText(total), "RIGHT", "FORMFOOT", 0);
}

void CYkKjView::OnDraw(vo::fw::DrawContext& dc)
{
    CYkDoc* doc = Doc();
    // On paper such an entry goes the usual way through CThirdView; the banner is for the screen
    // only.
    if (doc && !doc->IsSubLedgerEntry() && !dc.IsPrinting()) {
        // An entry not kept by project or unit has no lines to show.
        const QRect client(QPoint(0, 0), viewport()->size());
        dc.FillRect(client, vo::fw::Rgb(192, 192, 192));
        QPainter& painter = dc.Painter();
        painter.save();
        // The rectangle is in viewport pixels, so the transform is dropped while the banner is
        // drawn; restore brings it back along with font and pen.
        painter.resetTransform();
        QFont font = painter.font();
        if (const QString kai = KaiFace(); !kai.isEmpty())
            font.setFamily(kai);
        const int topic = std::abs(GetAreaLogFont("TOPIC", dc).height);
        // One and a half times the topic height, at least 12 pixels: a height of 20 gives 30, one
        // of 6 gives 9 and is raised to 12. The height may be negative, hence the abs above.
        font.setPixelSize(std::max(12, topic * 3 / 2));
        font.setUnderline(false);
        painter.setFont(font);
        const vo::fw::ColorRef c = GetAreaColor("TOPIC");
        // The colour has red in the low byte, then green, then blue: 0xFF0000 is pure blue.
        painter.setPen(QColor(static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff),
                              static_cast<int>((c >> 16) & 0xff)));
        // The box is two font heights tall and its middle lies at a third of the pane: with height
        // 300 and font 30 it runs from 70 to 130.
        painter.drawText(
            QRect(0, client.height() / 3 - font.pixelSize(), client.width(), font.pixelSize() * 2),
            Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("欢迎您使用岚衡软件"));
        painter.restore();
        return;
    }
    CThirdView::OnDraw(dc);
}

// ---- commands -------------------------------------------------------------------------------

void CYkKjView::ToggleSwitch(bool summary)
{
    CYkDoc* doc = Doc();
    CYkView* form = VoucherView();
    if (!doc)
        return;
    bool& flag = summary ? doc->m_bShowSummary : doc->m_bCodeFirst;
    flag = !flag;
    // The whole entry is shown again, because the summary switch changes the number of columns.
    // The form's row is used if there is a form, else the entry row the document remembers.
    ShowEntryLines(form ? form->m_nRow : doc->m_nEntryRow);
}

void CYkKjView::AddContextMenuItems(QMenu* popup)
{
    // Both pickers can carry F2, as a column enables no more than one of them.
    InsertContextItems(popup, vo::fw::cmd::EditCut,
                       {{CYkView::kCmdSwitchPane, "窗口切换\tF6"},
                        {0, {}},
                        {kCmdUnitPicker, "单位或部门...\tF2"},
                        {kCmdProjectPicker, "项目科目...\tF2"},
                        {kCmdDetailBook, "查明细账"},
                        {kCmdShowSummary, "显示摘要栏"},
                        {kCmdCodeFirst, "名称前显示代码"},
                        {0, {}}});
}

bool CYkKjView::IsCommandEnabled(int id)
{
    switch (id) {
    case kCmdProjectPicker:
    case kCmdUnitPicker:
    case kCmdPick: {
        const CYkDoc* doc = Doc();
        // Picking writes into the line, so a read-only document rules it out, as does a position
        // outside the body.
        if (m_sArea != "TEXT" || !doc || doc->ReadOnly() || !doc->IsSubLedgerEntry())
            return false;
        const int kind = doc->LineColumnOf(m_nCol);
        const bool project = kind == CYkDoc::kLineProject0 || kind == CYkDoc::kLineProject1;
        const bool unit = kind == CYkDoc::kLineUnit;
        return id == kCmdProjectPicker ? project : id == kCmdUnitPicker ? unit : project || unit;
    }
    case kCmdDetailBook:
        // Looking up the book changes nothing in the voucher, so a read-only document does not
        // matter here; an account and the right are needed.
        return m_sArea == "TEXT" && Doc() && !Doc()->EntryAccount().empty() && HasRightCode("0101");
    default:
        return CThirdView::IsCommandEnabled(id);
    }
}

bool CYkKjView::OnEnterKey()
{
    // Enter on a code that names no lowest subject or no unit opens the picker.
    CYkDoc* doc = Doc();
    // False leaves the Enter key to the caller; true means that the picker has dealt with it.
    if (m_sArea != "TEXT" || !doc || !doc->m_pDatabase)
        return false;
    const std::size_t i = doc->FindEntryLine(m_nRow);
    if (i >= doc->m_lines.size())
        return false;
    const CYkPmRecord& line = doc->m_lines[i];
    const int kind = doc->LineColumnOf(m_nCol);
    try {
        if (kind == CYkDoc::kLineProject0 || kind == CYkDoc::kLineProject1) {
            CYkKm km(line.KNOS[kind - CYkDoc::kLineProject0], "");
            // A code of one character, such as "1", is not even looked up and goes straight to the
            // picker. A code that SelectPrg confirms lets Enter pass.
            if (km.KNO.size() >= 2 && km.SelectPrg(*doc->m_pDatabase, 1) == 1)
                return false;
            return PickCode(false);
        }
        if (kind == CYkDoc::kLineUnit) {
            CYkDw unit;
            // An empty unit code opens the picker without a lookup, like a code that is not found.
            if (!line.DW.empty() && unit.LoadByCode(line.DW, *doc->m_pDatabase))
                return false;
            return PickCode(true);
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    return false;
}

bool CYkKjView::PickCode(bool unit)
{
    CYkDoc* doc = Doc();
    // The document is not tested on its own: IsCommandEnabled is false without one, and the order
    // of the condition keeps doc from being used then.
    if (!IsCommandEnabled(unit ? kCmdUnitPicker : kCmdProjectPicker) || !doc->m_pDatabase)
        return false;
    // Kept before the modal dialog runs, so the choice goes into the cell from which the picker
    // was opened.
    const int row = m_nRow, col = m_nCol;
    const std::size_t i = doc->FindEntryLine(row);
    if (i >= doc->m_lines.size())
        return false;
    std::string picked;
    try {
        if (unit) {
            CYkDwListDlg dlg(true, doc->m_lines[i].DW, doc->m_pDatabase, this);
            // A cancelled dialog returns true as well: the key was used, although the cell is
            // unchanged.
            if (dlg.exec() != QDialog::Accepted)
                return true;
            picked = dlg.m_unit.KNO;
        } else {
            const int d = doc->LineColumnOf(col) - CYkDoc::kLineProject0;
            const int type = doc->ProjectType(d);
            if (type < 0)
                return false;
            const std::string& code = doc->m_lines[i].KNOS[d];
            // The picker starts at the line's code, or at the number of the column's type when the
            // cell is empty.
            CYkPrgListDlg dlg(code.empty() ? std::to_string(type) : code, 1, doc->m_pDatabase, this);
            // The type is fixed, since a code of another type would not belong in this column.
            dlg.AllowTypeChange(false);
            if (dlg.exec() != QDialog::Accepted)
                return true;
            picked = dlg.PickedCode();
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return true;
    }
    // The picked code takes the same two steps as a typed one, so it is also checked and the entry
    // amount pushed.
    SetCellText(row, col, "TEXT", picked);
    AfterCellEdit(picked, row, col, "TEXT");
    m_bModified = 1;
    viewport()->update();
    return true;
}
