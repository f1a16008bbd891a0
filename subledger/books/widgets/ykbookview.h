#pragma once

// The view of the project and unit detail book: the ledger's book view with
// the sub-ledger book's head texts.

#include "ledger/books/widgets/zwsanlview.h"

class CYkBookView : public CZwSanLView {
    Q_OBJECT
public:
    void AdjustFieldText(CHeadNoteItem& field) override;
};
