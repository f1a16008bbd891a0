/*
 * Adds quantity sums and unit prices to the totals of a sub-ledger balance table. AccumulateRow
 * adds one row's quantities to the running totals, and DrawTotalsRow derives each price from the
 * summed amount and quantity texts just before drawing. Both go beyond the base view only for a
 * CYkFseDoc in sub-ledger mode with quantity totals on; otherwise the base result stands alone.
 */
#include "subledger/books/widgets/ykfseview.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "sheet/formstruct.h"
#include "sheet/views/totalrow.h"
#include "subledger/books/ykfsedoc.h"
#include "subledger/books/ykheadtexts.h"

namespace {

// Null when the document is missing or of another class, so callers test the result before use.
const CYkFseDoc* YkDoc(CZwFaShengEDoc* doc)
{
    return dynamic_cast<const CYkFseDoc*>(doc);
}

} // namespace

void CYkFseView::AdjustFieldText(CHeadNoteItem& field)
{
    CZwFaShengEView::AdjustFieldText(field);
    if (const CYkFseDoc* doc = YkDoc(BalanceDoc()))
        HeadLimitText(doc->m_sHead, field.sNote, field.sWords);
}

void CYkFseView::AccumulateRow(int row, CTotalRow& totals)
{
    CZwFaShengEView::AccumulateRow(row, totals);
    const CYkFseDoc* doc = YkDoc(BalanceDoc());
    if (!doc || !doc->IsSubLedger() || !doc->m_bQuantityTotals || row < 0 || row >= doc->GetRowCount())
        return;
    const CStrArray& cells = doc->m_rows[static_cast<std::size_t>(row)];
    for (int col = 0; col < totals.Columns(); ++col) {
        if (!totals.TakesPart(col) || totals.TotalKind(col) != 1)
            continue;
        std::string value;
        // The type is taken modulo 100, so 100 plus a column kind counts as that kind. Opening and
        // closing quantities are read from hidden cells behind the m_nDataCols data cells, debit
        // and credit quantities from the column's own cell.
        switch (doc->m_form.m_formulas[static_cast<std::size_t>(doc->LayoutColumn(col))].nType % 100) {
        case CZwFaShengEDoc::ColOpeningQty:
            value = cells.GetAt(doc->m_nDataCols + CZwFaShengEDoc::HiddenOpeningQty);
            break;
        case CZwFaShengEDoc::ColClosingQty:
            value = cells.GetAt(doc->m_nDataCols + CZwFaShengEDoc::HiddenClosingQty);
            break;
        case CZwFaShengEDoc::ColDebitQty:
        case CZwFaShengEDoc::ColCreditQty:
            value = cells.GetAt(col);
            break;
        default:
            continue;
        }
        // The out-of-bounds mark is text, so it is passed on as it stands instead of being parsed
        // as a number.
        if (value == kSumOutOfBounds)
            totals.AddCell(col, value);
        else
            totals.Add(col, RoundTo(StrToDouble(value), 4));
    }
}

void CYkFseView::DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc)
{
    const CYkFseDoc* doc = YkDoc(BalanceDoc());
    if (!doc || !doc->IsSubLedger() || !doc->m_bQuantityTotals) {
        CZwFaShengEView::DrawTotalsRow(texts, dc);
        return;
    }
    // The unit price of a total: its amount over its quantity.
    CStrArray priced = texts;
    static const int kFigures[][3] = {
        {CZwFaShengEDoc::ColOpeningPrice, CZwFaShengEDoc::ColOpening, CZwFaShengEDoc::ColOpeningQty},
        {CZwFaShengEDoc::ColDebitPrice, CZwFaShengEDoc::ColDebit, CZwFaShengEDoc::ColDebitQty},
        {CZwFaShengEDoc::ColCreditPrice, CZwFaShengEDoc::ColCredit, CZwFaShengEDoc::ColCreditQty},
        {CZwFaShengEDoc::ColClosingPrice, CZwFaShengEDoc::ColClosing, CZwFaShengEDoc::ColClosingQty},
    };
    for (const auto& f : kFigures) {
        const int price = doc->FindDataColumn(f[0]), amount = doc->FindDataColumn(f[1]),
                  quantity = doc->FindDataColumn(f[2]);
        if (price < 0 || amount < 0 || quantity < 0 || price >= priced.GetSize())
            continue;
        // Thousands commas are removed before parsing: amount 1,200.00 over quantity 300 gives the
        // price 4.
        const double q = StrToDouble(RemoveChars(priced.GetAt(quantity), ","));
        // With a quantity of practically zero there is no meaningful quotient, and the price cell
        // keeps the text it came with.
        if (std::fabs(q) < 0.00001)
            continue;
        const double p = StrToDouble(RemoveChars(priced.GetAt(amount), ",")) / q;
        // A negative quotient is shown as 0.
        priced.SetAt(price, PlainNumber(p < 0 ? 0.0 : p, 0, 4));
    }
    CZwFaShengEView::DrawTotalsRow(priced, dc);
}
