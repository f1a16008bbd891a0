/*
 * Supplies what the cash journal sheets share, from cell colours and the total row to filling in a
 * rate that can be undone. Column codes tie it together: a derived view names the codes of its
 * mark and caption columns, and ColumnOf turns a code into a column where one is drawn or checked.
 * A figure edited in a derived view comes to RecalcFigures, which has the document recompute the
 * row and then redraws the totals. FillRate and TakeCurrentCell send their texts through
 * AfterCellEdit, so they are treated like typed ones.
 */
#include "cash/widgets/journalview.h"

#include "admin/rootapp.h"
#include "cash/journaldoc.h"
#include "foundation/strhelp.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/drawcontext.h"
#include "sheet/formdatatype.h"
#include "ui/widgets/uienv.h"

#include <algorithm>
#include <cmath>
#include <vector>

CJournalView::CJournalView()
{
    // Both lambdas end in virtual methods, so the derived sheet's version answers when the command
    // arrives; OnCheckBook has no body in this class.
    AddCommand(kCmdCheckBook, [this] { OnCheckBook(); });
    AddUpdate(kCmdCheckBook, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
}

CJournalDoc* CJournalView::JournalDoc() const
{
    return dynamic_cast<CJournalDoc*>(GetDocument());
}

vo::fw::ColorRef CJournalView::GetCellTextColor(int row, int col, const std::string& area)
{
    const CJournalDoc* doc = JournalDoc();
    // A row state holds one character per column: '0' leaves the colour to the base, anything else
    // means blue, so "010" colours column 1. A column past its end counts as unmarked.
    if (doc && area == "TEXT" && row >= 0 && row < doc->GetRowCount() && col >= 0 &&
        static_cast<std::size_t>(col) < doc->m_rowStates[static_cast<std::size_t>(row)].size() &&
        doc->m_rowStates[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] != '0')
        return vo::fw::Rgb(0, 0, 255);
    return CForthView::GetCellTextColor(row, col, area);
}

bool CJournalView::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CJournalDoc* doc = JournalDoc();
    if (!doc || area != "TEXT" || doc->ColumnCodeOf(col) != MarkCode())
        return false;
    // A mark other than 0, 1 or 2 is drawn as an empty text, and true is still returned so that
    // the raw code is not painted instead.
    const std::string mark = doc->CodeCell(row, MarkCode());
    const char* word = mark == "0" ? "本账达" : mark == "1" ? "对方达" : mark == "2" ? "双方达" : "";
    DrawCellAt(row, col, dc, word, doc->m_aligns.GetAt(doc->LayoutColumn(col)), "TEXT", 0);
    return true;
}

void CJournalView::DrawTotalsCaption(vo::fw::DrawContext& dc)
{
    DrawTotalsCaptionAt(dc, CaptionCode());
}

void CJournalView::DrawTotalColumnLines(vo::fw::DrawContext& dc)
{
    for (int code : {CaptionCode(), static_cast<int>(CJournalDoc::kDebit), static_cast<int>(CJournalDoc::kCredit)})
        DrawTotalColumnLine(ColumnOf(code), dc);
}

void CJournalView::DrawTotals(vo::fw::DrawContext& dc)
{
    CJournalDoc* doc = JournalDoc();
    if (!doc)
        return;
    const auto [first, end] = TotalRowRange(dc);
    for (int code : {static_cast<int>(CJournalDoc::kDebit), static_cast<int>(CJournalDoc::kCredit)})
        DrawFenTotal(dc, code, doc->ColumnFen(code, first, end));
}

void CJournalView::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    std::string text;
    if (DocumentFieldText(field.sNote, text))
        field.sWords = text;
    else
        CForthView::ResolveSystemField(dc, field);
}

void CJournalView::RecalcFigures(int row, int code, const std::string& text)
{
    // A refused amount leaves before the linked cells are computed from it. Other figures, such as
    // a rate, skip this test. The caller must already have checked that there is a document.
    if ((code == CJournalDoc::kDebit || code == CJournalDoc::kCredit) &&
        RefuseAmountPastBound(text, row, ColumnOf(code), "TEXT"))
        return;
    JournalDoc()->RecalcAmounts(row, code, text);
    RedrawTotals();
    viewport()->update();
}

void CJournalView::FillRate(int row, int col, double rate)
{
    // An undone rate stays undone while the caret lands on its cell.
    if (std::fabs(rate) < 0.000001 || m_bRestoringCell || col < 0 || col >= m_nColumns)
        return;
    const std::string text = CJournalDoc::Figure(rate, 6);
    const auto rowTexts = [&] {
        std::vector<std::string> texts(static_cast<std::size_t>(std::max(m_nColumns, 0)));
        std::string type;
        int width = 0, decimals = 0;
        for (int c = 0; c < m_nColumns; ++c)
            GetCellValue(row, c, "TEXT", texts[static_cast<std::size_t>(c)], type, width, decimals, 0);
        return texts;
    };
    // The row is read before and after the edit to find which other cells it changed. If the rate
    // turns an empty amount in column 5 into 710, the state before links column 5 with an empty
    // text and the state after links it with 710, so one undo takes back both.
    const std::vector<std::string> was = rowTexts();
    SetCellText(row, col, "TEXT", text);
    AfterCellEdit(text, row, col, "TEXT");
    // A rate filled in is undone like one typed, together with the amount it gave.
    CCellState before{m_nCaret, row, col, "TEXT", was[static_cast<std::size_t>(col)]};
    const std::vector<std::string> now = rowTexts();
    for (int c = 0; c < m_nColumns; ++c)
        if (c != col && now[static_cast<std::size_t>(c)] != was[static_cast<std::size_t>(c)])
            before.linked.push_back({row, c, "TEXT", was[static_cast<std::size_t>(c)]});
    CCellState after{m_nCaret, row, col, "TEXT", text};
    for (const CCellText& c : before.linked)
        after.linked.push_back({c.row, c.col, c.area, now[static_cast<std::size_t>(c.col)]});
    m_undo.Push(before, after);
    if (row == m_nHeldRow && col == m_nHeldCol && m_sHeldArea == "TEXT")
        m_sEntryText = text;
    viewport()->update();
}

void CJournalView::TakeCurrentCell(const std::string& text)
{
    // The row is brought up to date before the cell is entered again, so OnEnterCell works from
    // the new text and not the old one.
    SetCellText(m_nRow, m_nCol, m_sArea, text);
    AfterCellEdit(text, m_nRow, m_nCol, m_sArea);
    m_sEntryText = text;
    OnEnterCell(m_nRow, m_nCol, m_sArea);
    // The caret goes to the end, counted in QString units and not in UTF-8 bytes: "利息" gives 2,
    // not 6.
    m_nCaret = static_cast<int>(QString::fromStdString(text).size());
    MarkModified();
    Redraw();
}

void CJournalView::OpenBook(const std::string& account)
{
    CJournalDoc* doc = JournalDoc();
    auto* module = doc ? dynamic_cast<CFormDataType*>(FindModuleType(doc->m_nModule)) : nullptr;
    if (account.empty() || !module)
        return;
    CStrArray params;
    params.assign({"01", "12", account});
    module->OpenEntry(kBookTemplate, 0, params);
}
