#pragma once

// The voucher document of the ledger module with project and unit
// sub-ledgers: the ledger's voucher (CVozwpzDoc) and the sub-ledger lines
// (PM) of its entries on accounts kept by project or unit. The lines of an
// entry are those of its account and direction; the attachment grid under
// the voucher edits the lines of the entry under the caret through the cell
// model here (one grid row per line).
//
// Saving completes the lines first (a hidden project or unit dimension
// takes the only subject or unit there is, an empty summary the entry's)
// and sets every sub-ledger entry's amount to the sum of its lines in whole
// fen; a line that cannot be completed refuses the save with its voucher row
// and line. The voucher's base checks and balance then run on those
// amounts, and the lines are written inside the save's transaction under
// the saved head.

#include "ledger/accounts/zwsubt.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "subledger/ykpmrecord.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CYkDoc : public CVozwpzDoc {
public:
    // The columns of the attachment grid, left to right; each but the
    // amount is shown only while its switch is on.
    enum LineColumn : int {
        kLineSummary = 0,
        kLineProject0 = 1,
        kLineProject1 = 2,
        kLineUnit = 3,
        kLineQuantity = 4,
        kLinePrice = 5,
        kLineAmount = 6,
    };
    // The grid's column widths in characters by kind: an amount of thirteen
    // digits fits its column drawn smaller, on the voucher's paper too, with
    // every other column shown.
    static constexpr std::array<int, 7> kLineWidths = {16, 26, 26, 18, 6, 7, 14};
    // The layout number the grid keeps its page set-up and widths under,
    // below the voucher's template number: one per set of column switches.
    static int LineLayoutNumber(bool summary, bool project0, bool project1, bool unit, bool quantity);
    // The state items that keep the display switches.
    static constexpr int kStateSummary = 12;
    static constexpr int kStateCodeFirst = 13;

    // What the grid shows of a line besides the record: whether each project
    // code and the unit name exactly one lowest subject or a unit, their
    // names, and the amount, quantity and price texts as typed.
    struct LineInfo {
        std::array<bool, 3> valid{};
        std::array<std::string, 3> names;
        std::string amount, quantity, price;
    };

    CYkDoc();
    ~CYkDoc() override;

    // ---- the sheet and voucher document's operations ----

    void OnInit() override;
    void OnNewDoc() override;
    void LoadVoucherLines() override;
    int SaveData(int saveAs) override;
    void OnCloseDocument() override;
    bool OnVoucherWritten(vo::db::Database& db, const CVoucherHead& head, const CVoucherLineArray& lines) override;
    bool StoredRowsAsRead(vo::db::Database& db, const CVoucherKey& key) override;

    // ---- the lines ----

    // Appends the records with what the grid shows of them.
    void AddLines(const CYkPmArray& records);
    // Makes the voucher row the current entry and sets the column switches;
    // 0 when the layout lacks the account, debit or credit column, else 2.
    int SelectEntry(int row);
    // Over the voucher's rows of the account: whether one has a debit, one
    // (without a debit) a credit, one neither.
    void GetEntryDirections(const std::string& account, bool& debit, bool& credit, bool& none) const;
    // The side a row of the account without an amount takes for its lines:
    // the side no other row of the account holds, where lines with something
    // typed in stand on it; 0 when there is none.
    int UnclaimedLineSide(const std::string& account) const;
    int CountEntryLines() const;
    // The index in m_lines of the n-th line of the current entry; the size of
    // m_lines when there is none.
    std::size_t FindEntryLine(int n) const;
    // The amounts of the entry's lines n to m-1 in fen, leaving out lines
    // with a code marked invalid in a shown dimension; nullopt when the sum
    // is no amount (passes the bound).
    std::optional<long long> SumEntryLines(int from, int to) const;
    // A line with the current account and direction, nothing else.
    void AddEmptyLine();
    // n > 0: n empty lines after the entry's last; n < 0: up to -n lines
    // removed from its end; the entry always keeps one line.
    void AddLinesAtEnd(int n);
    // Shifts the entry's lines first..last by shift places, the lines it
    // passes over dropped and empty ones filling the gap behind.
    void MoveLines(int first, int last, int shift);
    // The current direction given to every line of the entry still without one.
    void SetEntryDirection(int direction);

    // ---- the cell model of the attachment grid ----

    // The grid column's kind (LineColumn), -1 for none.
    int LineColumnOf(int col) const;
    // The grid column of a kind, -1 when it is not shown.
    int GridColumnOf(int kind) const;
    int GridColumnCount() const;
    int GetLineCell(int n, int col, const std::string& area, std::string& text, std::string& type, int& width,
                    int& decimals) const;
    void SetLineCell(int n, int col, const std::string& area, const std::string& text);
    // Looks the line's project (dimension 0, 1) or unit (2) up again after its
    // code changed: the mark and the name. False when the code is not valid.
    bool CheckLineCode(int n, int dimension);
    // The unit price of amount and quantity: 0 for no quantity or a negative quotient.
    static double UnitPrice(double amount, double quantity);

    // ---- state ----

    // The lines of every entry of the voucher, with what the grid shows of them.
    CYkPmArray m_lines;
    std::vector<LineInfo> m_lineInfo;
    // The current entry: its voucher row, account and direction.
    int m_nEntryRow = -1;
    CZwSubt m_account{1};
    int m_nDirection = 0;
    // The column switches of the current entry.
    bool m_bProject[2] = {false, false};
    bool m_bUnit = false;
    bool m_bQuantity = false;
    // The display switches kept in the state items.
    bool m_bShowSummary = true;
    bool m_bCodeFirst = true;

    // The current entry's account code, empty when it names no account.
    const std::string& EntryAccount() const { return m_sAccount; }
    // Whether the current entry's account is kept by project or unit.
    bool IsSubLedgerEntry() const;
    // The project type digit of a dimension on the current account, -1 for none.
    int ProjectType(int dimension) const;

private:
    void ClearEntry();
    std::string m_sAccount;
    bool m_bMarked = false;
    int m_nTypes[2] = {-1, -1};
    // The lines completed for the store, built by the save before the base checks.
    CYkPmArray m_toWrite;
    // The voucher's lines as last read from or written to the store: a save
    // replaces them only while the store still holds them so. A save reads
    // what it wrote into m_savedLines, kept once the save is done.
    CYkPmArray m_storedLines;
    CYkPmArray m_savedLines;
    // Completes the lines and sets the entries' amounts; the number of problems
    // (each in the information box).
    int CompleteLines();
    LineInfo MakeInfo(const CYkPmRecord& record);
    CYkPmRecord EmptyLine() const;
    void InsertLinesAt(std::size_t at, int count);
    void EraseLines(std::size_t at, int count);
};
