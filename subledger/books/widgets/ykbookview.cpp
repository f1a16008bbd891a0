/*
 * Asks the sub-ledger book for a head field's text first and falls back on the ledger's view.
 */
#include "subledger/books/widgets/ykbookview.h"

#include "sheet/formstruct.h"
#include "subledger/books/ykbookdoc.h"

void CYkBookView::AdjustFieldText(CHeadNoteItem& field)
{
    if (const auto* book = dynamic_cast<const CYkBookDoc*>(Book()))
        if (book->GetYkFieldText(field.sNote, field.sWords))
            return;
    CZwSanLView::AdjustFieldText(field);
}
