#pragma once

// What the views of the cash journals' entry sheets share: the total row
// with the debit and credit sums, figures linked by quantity and rate, the
// exchange rate filled into an empty rate cell, invalid cells in blue, the
// reconciliation mark drawn as words, the fields the document fills, and
// 查账, the account book of an account.

#include "sheet/views/widgets/entrysheetview.h"

#include <string>

class CJournalDoc;

class CJournalView : public CEntrySheetView {
    Q_OBJECT
public:
    static constexpr int kCmdCheckBook = 43111;
    // The account books of the cash journals.
    static constexpr int kBookTemplate = 122;

    CJournalView();

    CJournalDoc* JournalDoc() const;

    // ---- the chain's operations ----

    vo::fw::ColorRef GetCellTextColor(int row, int col, const std::string& area) override;
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    void DrawTotalsCaption(vo::fw::DrawContext& dc) override;
    void DrawTotalColumnLines(vo::fw::DrawContext& dc) override;
    void DrawTotals(vo::fw::DrawContext& dc) override;
    // The information box is shown only when the operator shows it.
    bool WantsChoiceList() override { return false; }
    void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field) override;

    // ---- what each sheet says ----

    // The code of the reconciliation-mark column and of the column the total caption stands in.
    virtual int MarkCode() const = 0;
    virtual int CaptionCode() const = 0;
    // The text of a field the document fills; false for the base's fields.
    virtual bool DocumentFieldText(const std::string& name, std::string& text) const = 0;
    // 查账: the account book of the sheet's (or the row's) account.
    virtual void OnCheckBook() = 0;

protected:
    // After an edit of a figure: the linked cells, then the totals; an amount
    // past the bound is refused instead (RefuseAmountPastBound).
    void RecalcFigures(int row, int code, const std::string& text);
    // An empty rate cell of a foreign-currency row takes the rate of the date.
    void FillRate(int row, int col, double rate);
    // The cell took a text from a command: the row follows, the cell is entered again.
    void TakeCurrentCell(const std::string& text);
    // Opens the account book of the account for the whole year.
    void OpenBook(const std::string& account);
};
