#pragma once

// The view of the account books (CZwSanLDoc): the sheet view with the
// book's head fields, its commands in the context menu (the voucher of a
// line, output mode, record-status options, refresh, printing the books of
// several accounts) and the ruled look of a printed book: red rules under
// the totals, and the carried-forward lines "  过  次  页" and "  承  前  页"
// that the document inserts while a book of detail lines is printed or
// previewed and takes out again when the print or the preview ends.

#include "sheet/views/widgets/forthview.h"

#include <vector>

class CZwSanLDoc;

class CZwSanLView : public CForthView {
    Q_OBJECT
public:
    enum Command : int {
        kCmdVoucher = 43111,
        kCmdRefresh = 43112,
        kCmdAutoOutput = 43509,
        kCmdDetailOutput = 43510,
        kCmdMonthOutput = 43511,
        kCmdStatusA = 43512,
        kCmdStatusB = 43513,
        kCmdPrintAccounts = 43521,
        kCmdOverlayAccounts = 43522,
    };
    // The voucher document the book opens a line's voucher in.
    static constexpr int kVoucherTemplate = 100;

    CZwSanLView();
    ~CZwSanLView() override;

    CZwSanLDoc* Book() const;

    // ---- the chain's operations ----

    // The sheet, then on paper the red rules of a book of detail lines.
    void OnDraw(vo::fw::DrawContext& dc) override;
    // A failed or cancelled preparation takes the carried-forward lines out again.
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    // The carried-forward lines go when the print ends; a preview keeps
    // them until it closes, since it draws its pages again and again.
    void OnEndPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override;
    void OnEndPrintPreview(vo::fw::PrintInfo& info) override;
    // The sheet's layout; the multi-column book takes the column widths kept
    // for its number of columns.
    void InitLayout() override;
    // The carried-forward lines of a book of detail lines, for the printer's rows per page.
    void PreparePrintRows() override;
    void AdjustFieldText(CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;

    // ---- commands ----

    // 43112: the book chosen and filled again.
    void OnRefresh();
    // 43509 to 43511.
    void OnOutputMode(int mode);
    // 43512 (statusA) and 43513.
    void OnToggleStatus(bool statusA);
    // 43111: the line's voucher in the voucher document.
    void OnOpenVoucher();
    // 43521 and 43522: the books of the accounts chosen in the query form,
    // one after another without the print dialog.
    void OnPrintAccounts(bool overlay);

    // The rows the current print or preview put in, in order of insertion.
    const std::vector<int>& InsertedRows() const { return m_naInsertedRows; }

protected:
    // The items' check marks and which of them the book shows.
    void OnContextMenu(const QPoint& globalPos) override;

private:
    void TakeOutInsertedRows();
    // The layout again after the rows changed; the current row stays inside them.
    void AfterRequery(int previousKind);
    // The page settings and column widths of the book kind.
    void LoadBookSettings();
    // The multi-column book's widths kept for its number of columns.
    void ApplyColumnBookWidths();

    std::vector<int> m_naInsertedRows;
};
