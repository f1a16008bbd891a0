#pragma once

// The form of 记账凭证: the view of the voucher document (CVozwpzDoc) in
// which the user types the lines, gives the voucher its number, picks
// accounts (F2), reviews it or cancels the review (F11), steps through the
// vouchers chosen for browsing and prints them, one or all, plain or onto
// pre-printed forms. What a typed cell does to its line the document works
// out; the view shows it, beeps at a code that names no single account and
// switches to the layout with quantity and rate columns when a line needs it.
// The project and unit sub-ledger derives its voucher view from this class.

#include "ledger/vouchers/voucher.h"
#include "sheet/views/widgets/entrysheetview.h"

#include <functional>
#include <string>

class CAutDirRec;
class CVozwpzDoc;
namespace vo::db {
class Database;
}

class CVozwpzView : public CEntrySheetView {
    Q_OBJECT
public:
    static constexpr int kCmdNumberOrAccount = 43201; // F2
    static constexpr int kCmdLargestNumber = 43202;   // Ctrl+F2
    static constexpr int kCmdFirstFreeNumber = 43704;
    static constexpr int kCmdAccounts = 43502;
    static constexpr int kCmdEntryTemplates = 43505;
    static constexpr int kCmdGenerator = 43710;
    static constexpr int kCmdLedgerBook = 43111;
    static constexpr int kCmdPrevious = 43012; // Ctrl+PageUp
    static constexpr int kCmdNext = 43013;     // Ctrl+PageDown
    static constexpr int kCmdReview = 43701;
    static constexpr int kCmdCancelReview = 43702;
    static constexpr int kCmdToggleReview = 43705; // F11
    static constexpr int kCmdExchangeCarry = 43706;
    static constexpr int kCmdPrintList = 43711;
    static constexpr int kCmdOverlayPrintList = 43712;
    // The account books, opened for the line's account.
    static constexpr int kBookTemplate = 102;

    // The chart of accounts in its pick mode: true after OK with the chosen
    // code; it starts on the code given.
    using AccountPicker = std::function<bool(vo::db::Database& db, std::string& code, QWidget* parent)>;
    // Returns the picker put in place before.
    static AccountPicker SetAccountPicker(AccountPicker picker);
    // 43710, put in place by the voucher generator: runs a generation for
    // the view's voucher and inserts its lines. Without it the command stays off.
    using GeneratorCommand = std::function<void(CVozwpzView& view)>;
    static GeneratorCommand SetGeneratorCommand(GeneratorCommand command);

    CVozwpzView();
    ~CVozwpzView() override;

    CVozwpzDoc* VoucherDoc() const;

    // ---- the chain's operations ----

    // A total row; a voucher not yet stored starts at its number field.
    void InitLayout() override;
    // Head and foot fields take no bars, brackets or quotes; the date and
    // attachment fields digits only.
    int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                     int& width, int& decimals, int flag) override;
    bool CanEditCell(int row, int col, const std::string& area) override;
    void AfterCellEdit(const std::string& text, int row, int col, const std::string& area) override;
    void OnEnterCell(int row, int col, const std::string& area) override;
    void OnLeaveCell(int row, int col, const std::string& area) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    bool OnEnterKey() override;
    // The head and foot texts; on paper the number goes into 凭证号前导
    // with the page of a voucher of several pages.
    void DrawHeadFootFields(vo::fw::DrawContext& dc) override;
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    void DrawTotalsCaption(vo::fw::DrawContext& dc) override;
    void DrawTotalColumnLines(vo::fw::DrawContext& dc) override;
    void DrawTotals(vo::fw::DrawContext& dc) override;

    // ---- the voucher's commands ----

    void PickAccount();
    void GenerateVoucherNumber(bool largest);
    void ToggleReview();
    void MoveToVoucher(bool next);
    void PrintBrowseList(bool overlay);
    void OpenLedgerBook();

    // ---- lines made elsewhere ----

    // Puts the lines in at the current row, every cell as if typed (an
    // account gets its name, amounts their rate, a foreign line the layout
    // it needs); the rows below move down and the caret goes below the block.
    void InsertEntryLines(const CVoucherLineArray& lines);
    // 43505: the lines of an entry template chosen in dialog 872 and run in dialog 877.
    void InsertTemplateLines();
    // 43706: the exchange gain and loss carry-forward of the voucher's month.
    void InsertExchangeCarryLines();

    // The field's text as shown: the maker and reviewer come from the document.
    std::string HeadFootFieldText(const CHeadNoteItem& field) const;
    // The prompt of the head or foot cell, empty for a body cell.
    std::string FieldPrompt(int row, int col, const std::string& area) const;
    // 凭证生成器... wherever the caret is: the rule of 43710 but for the grid.
    bool MayGenerate();

    // Set while lines of the voucher generator go in: every cell may be typed.
    bool m_bInsertingGenerated = false;
    bool m_bInsertBypass = false;

protected:
    // The date fields of the head are typed over (TypeOverDate); the rest as the grid types.
    void OnChar(const QString& text) override;
    // Runs dialog 877 for the chosen template at the voucher's date; true on
    // OK with the lines it made. The sub-ledger runs its own with its lines.
    virtual bool RunEntryTemplate(vo::db::Database& db, const CAutDirRec& chosen, int year, int month, int day,
                                  CVoucherLineArray& lines);

private:
    void ShowAccountInfo(int row, const std::string& code);
    void FillExchangeRate(int row, int col);
    void CheckForeignLayout();
    void SetNumberNote(const std::string& text, int row, int col, const std::string& area);
    // Digits typed into a full date field of the head take the place of
    // those at the caret, as in a masked field; at the end of the field the
    // digits shift left and the new one comes in last. A digit cleared by
    // Backspace leaves room, which the next digit fills where it stood.
    // False when the typing is not such (no date field, text selected, not
    // digits, or room enough for the digits as typed).
    bool TypeOverDate(const QString& typed);
    // The current cell took a text from a command: the line follows, the cell is entered again.
    void TakeCurrentCell(const std::string& text);
};
