#pragma once

// The document of 记账凭证 (template 100, entry 0 of the ledger): one voucher
// per window, typed as a grid of entry lines between a head and a foot of
// named fields. It turns the grid into a voucher head and lines, checks them
// and writes them through the voucher store; it opens the vouchers chosen
// in the voucher directory, alone or as a list stepped through with previous
// and next; and it keeps two layouts of the grid, the plain one (entry 0) and
// one with the columns 外币或数量 and 汇率或单价 (entry 1), taken whenever a
// line's account keeps a foreign currency or a quantity.
//
// What the form view does to a line (which cells may be typed, the account
// of a typed code, the amounts linked by quantity and rate, the voucher
// number, review) is worked out here too, so that it runs without a window;
// the view only draws, beeps and asks. The project and unit sub-ledger
// derives its voucher document from this class.

#include "ledger/vouchers/voucher.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>
#include <vector>

class IVoucherSourceRefs;

class CVozwpzDoc : public CVoDoc {
public:
    // Column codes of a voucher line (a stored layout may put them anywhere
    // or hide the account name).
    enum ColumnCode : int {
        kSummary = 1,
        kAccount = 2,
        kAccountName = 3,
        kQuantity = 10,
        kRate = 14,
        kDebit = 20,
        kCredit = 22,
    };
    // The template parameters of the document (the voucher directory keeps
    // its filters and choice in 0 to 10).
    enum Param : int {
        kParamMonth = 0,
        kParamNumber = 1,
        kParamDate = 2,
        kParamCanReview = 3,
        kParamCanCancel = 4,
        kParamClass = 5,
        kParamMaker = 6,
        kParamReviewer = 7,
        kParamSelection = 8,
        kParamNotReviewed = 9,
        kParamReviewed = 10,
        kParamLastDate = 11,
        kParamCount = 14,
    };
    static constexpr int kTemplate = 100;
    // The ledger's operation 5 记账凭证操作.
    static constexpr int kLogOperation = 5;
    // Hidden cells after the shown ones: the account's path name, its FZ
    // flag and the quantity as text.
    static constexpr int kHiddenCells = 3;

    // The voucher directory (dialog 878) run for a document asking which
    // vouchers to open: true when the user chose some (template parameter
    // 8 holds them), with browse set when he chose 逐张浏览.
    using DirectoryDialog = std::function<bool(CVozwpzDoc& document, bool& browse)>;
    // Returns the dialog put in place before.
    static DirectoryDialog SetDirectoryDialog(DirectoryDialog dialog);

    CVozwpzDoc();
    ~CVozwpzDoc() override;

    // ---- the sheet document's operations ----

    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // Read-only without the right 0116, while browsing, once reviewed, and
    // for a voucher of another maker.
    int IsReadOnly() override;
    // One parameter TT_CER opens that voucher.
    int TakeParams(CStrArray params) override;
    // New: the right 0116. Open: the voucher directory.
    int AskParams(int open) override;
    void OnNewDoc() override;
    void LoadRows() override;
    void GetHeadFootText(int field, std::string& text, int direction) override;
    // Checks and stores the voucher; a refusal shows its reason and leaves
    // the store and the document's stored state as they were.
    int SaveData(int saveAs) override;
    int IsChanged(std::string& prompt) override;
    // The debit and credit columns.
    bool IsAmountColumn(int dataColumn) const override;
    // The plain layout's state items are the ones kept.
    void OnCloseDocument() override;

    // ---- what a derived voucher document adds ----

    // Reads the voucher's P0 lines into rows.
    virtual void LoadVoucherLines();
    // Runs inside the save's transaction after the head and lines are
    // written; false undoes the save, which then fails without a message of
    // its own.
    virtual bool OnVoucherWritten(vo::db::Database& db, const CVoucherHead& head,
                                  const CVoucherLineArray& lines);
    // Runs inside the save's transaction before the stored voucher of the
    // key is replaced: whether the rows the document keeps beside the
    // voucher are still stored as it read (or last saved) them. False
    // refuses the save as a voucher changed by another window or program.
    virtual bool StoredRowsAsRead(vo::db::Database& db, const CVoucherKey& key);

    // ---- the voucher ----

    // Stores the field texts into the head and checks its date: the refusal
    // text, or empty (the head's month set).
    std::string CheckHeaderDate();
    // The rows as voucher lines, each problem reported in the information
    // box; returns the number of rows with a problem.
    int CollectLines(CVoucherLineArray& lines);
    // Whether the code is empty or its account is not kept by project or unit.
    bool IsPlainAccount(const std::string& code);
    bool IsStored() const { return m_nOpen != 0; }

    // ---- browsing the directory's list ----

    bool IsBrowsing() const { return m_nBrowseIndex >= 0; }
    // Steps through the list (back or on, wrapping) to the next voucher that
    // still exists; false when there is none or the list holds one.
    bool StepBrowse(bool back, CVoucherHead& found);
    // The voucher stepped to, shown in the layout it needs.
    bool ShowBrowsedVoucher(bool back);

    // ---- the lines while the layout changes ----

    struct KeptRow {
        CVoucherLine line;
        std::string name; // the account's path name
        std::string fz;   // "1", "2" or "0"
        char mark = '0';  // the account cell's mark
        std::string rate; // the rate or price cell as typed
    };
    void RowsToLines(std::vector<KeptRow>& rows) const;
    void LinesToRows(const std::vector<KeptRow>& rows);
    // Whether the lines need the other layout than the one shown.
    bool NeedsOtherLayout() const;
    // Takes the other layout, keeping the field texts and the lines.
    void SwitchLayout();

    // ---- a line as the form edits it ----

    // (ColumnCodeOf, CodeCell and SetCodeCell are the sheet document's.)
    // The hidden cells.
    std::string HiddenName(int row) const;
    std::string HiddenFz(int row) const;
    std::string HiddenQuantity(int row) const;
    // Whether one of the line's quantity, rate or amount cells holds a number.
    bool LineHasAmount(int row) const;
    // Whether the user may type into the cell; generated lifts the rules
    // while lines of the voucher generator go in.
    bool CanEditCell(int row, int dataColumn, const std::string& area, bool generated);
    // Resolves a typed account code into the line (name, FZ flag, the cell's
    // mark); returns the number of accounts the code names (1: a lowest-level one).
    long SetLineAccount(int row, const std::string& code);
    // The line's linked cells after the cell of that code took the text: a
    // debit empties the credit and back, the rate follows the amount and
    // quantity, the amount the rate and quantity. Returns the codes of the
    // cells it changed.
    std::vector<int> RecalcLineAmounts(int row, int code, const std::string& text);
    // The lines the information box shows for an account code; beep set when
    // the code names no single account.
    std::vector<std::string> AccountInfo(const std::string& code, bool& beep);
    // The exchange rate of the line's foreign-currency account on the
    // voucher's date, or a refusal of the date; 0 when there is none.
    double LineExchangeRate(int row, std::string& refusal);
    // A number for the voucher: the first free one or (largest) the largest
    // plus one, of its class and month. Returns the refusal text, empty when
    // the head and its field took the number.
    std::string GenerateVoucherNumber(bool largest);

    // ---- review from the form ----

    // Whether the logged-in operator may review (another maker, not yet
    // reviewed, right 0117) or cancel (his review, the month open, right 0118).
    bool MayReview();
    bool MayCancelReview();
    // Reviews a voucher of another maker not yet reviewed, else cancels the
    // review. False with the store's refusal in message; true when it changed.
    bool ToggleReview(std::string& message);

    // Debit and credit of the rows [first, end) in fen.
    void SumDebitCredit(int first, int end, long long& debit, long long& credit) const;

    // ---- state ----

    CVoucherHead m_head;
    // The voucher as last read from or written to the store, head and lines:
    // a save replaces it only while the store still holds it so.
    CVoucherHead m_storedHead;
    CVoucherLineArray m_storedLines;
    std::string m_sMaker;
    std::string m_sReviewer;
    // The voucher generator's source documents and document kind of lines it put in.
    std::string m_sGeneratorSources;
    int m_nGeneratorKind = 0;
    // The business month the number was given for (proposed, found with F2
    // or stored): a voucher saved into another month takes the first free
    // number there. A number the user typed is kept whatever the month, and
    // refused when taken instead of giving way to a free one.
    std::string m_sNumberMonth;
    bool m_bNumberTyped = false;
    bool m_bBrowseMode = false;
    int m_nBrowseIndex = -1;
    std::string m_sBrowseList;

protected:
    // "name(number)" of the operator, empty for a number that names none.
    std::string OperatorText(const std::string& number);
    // Reads the head of the key into m_head and shows nothing yet.
    bool ReadHeadOfKey(const std::string& key);
    // The number of months closed, read afresh.
    long ClosedMonths();
    // The save refused for the rows the information box lists ("第%d行："):
    // their count, "存盘失败！" and a message box with them.
    void RefuseLineProblems(int problems);

private:
    // One row of a stored line.
    void AppendLineRow(const CVoucherLine& line);
    // A refusal of the save: the text to the information box, "存盘失败！"
    // after it and the text in a message box.
    void RefuseSave(const std::string& text);
    // The save after the document's checks; false when refused.
    // The head gets the number it was stored under; filled is the voucher
    // of the month left behind that took the vacated number, if any, and
    // kept the voucher as the store holds it after the save.
    bool WriteVoucher(CVoucherHead& head, const CVoucherLineArray& lines, bool stored, int& written,
                      CVoucherKey& filled, CVoucher& kept);
    // The generator's hook while the sources of the voucher being saved are
    // open: they take its key inside the save's transaction.
    IVoucherSourceRefs* m_pOpenSources = nullptr;
    vo::db::Database& Db() const;
    // The number is now the one of the head's month and nobody typed it.
    void KeepNumberOfMonth();
};
