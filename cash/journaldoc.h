#pragma once

// What the two entry sheets of the cash journals share (by account, template
// 120, and by date, template 121): the column codes of a journal row, the
// cells of a row by code, the amounts linked by quantity and rate, the
// direction a row's figures give, the year's date range, the read-only
// parameter and the refusal of a read-only save. Engine code: the views only
// draw, beep and ask.

#include "cash/journalrow.h"
#include "sheet/vodoc.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CJournalDoc : public CVoDoc {
public:
    enum ColumnCode : int {
        kQuantity = 10,
        kRate = 14,
        kDebit = 20,
        kCredit = 22,
    };
    // The parameter text that holds "1" for a read-only opening.
    static constexpr int kParamReadOnly = 3;

    // Read-only when the sheet was opened so.
    int IsReadOnly() override;
    // The base's empty row, then the head and foot fields.
    void OnNewDoc() override;
    // Whether a view holds unsaved edits.
    int IsChanged(std::string& prompt) override;
    // The debit and credit columns.
    bool IsAmountColumn(int dataColumn) const override;
    // The state items are kept under the first layout.
    void OnCloseDocument() override;
    // A row being typed shows the mark it is stored with when the mark is left empty ("0").
    void SetCell(int row, int col, const std::string& area, const std::string& text) override;
    // The column code of the 对账 mark in this sheet; -1 without one.
    virtual int MarkCode() const { return -1; }

    // ---- cells by column code ----

    // (ColumnCodeOf, CodeCell and SetCodeCell are the sheet document's.)
    // The row's cells after the shown ones.
    std::string Extra(int row, int index) const;
    void SetExtra(int row, int index, const std::string& text);
    // The row-state mark of the cell of that code ('0' valid, '1' shown blue).
    char CellMark(int row, int code) const;
    void SetCellMark(int row, int code, char mark);

    // The linked cells after the cell of that code took the text: a debit
    // empties the credit and back, the rate follows an amount or quantity,
    // the amount follows the rate and quantity. Returns the codes of the
    // cells it wrote.
    std::vector<int> RecalcAmounts(int row, int code, const std::string& text);
    // Whether the row counts in the account's balances as it would be
    // stored: every row but one marked 对方达.
    bool CountsInBalance(int row) const;
    // The sum in fen of the cells of that code (debit or credit) in rows
    // first to end - 1; nullopt when it is no amount (passes the bound).
    std::optional<long long> ColumnFen(int code, int first, int end) const;

    // ---- rows ----

    // F and MY of a row from its debit, credit and quantity: false for a row
    // with nothing to store.
    static bool TakeDirection(double debit, double credit, CJournalRow& row);
    // A sheet row's summary (the column of summaryCode), quantity and
    // amount into the record, rounded as stored: false for a row with
    // nothing to store.
    bool TakeRowFigures(int row, int summaryCode, CJournalRow& record) const;
    // A figure as a cell shows it: up to maxDecimals, no grouping.
    static std::string Figure(double value, int maxDecimals);
    // Puts a row's quantity, rate and amount into the cells; the quantity
    // text also into the extra cell quantityExtra.
    void PutFigures(CStrArray& cells, const CJournalRow& record, int quantityExtra) const;

    // ---- the year ----

    // Whether the date YYYYMMDD lies between the start of month 1 and the
    // end of month 12.
    bool InYear(const std::string& date);
    // The logged-in operator's number.
    static std::string Operator();

protected:
    // The opening's set-up both sheets share: the first opening starts in
    // layout 0 and each row carries extraCells texts after the shown ones.
    // Gives the year of the year file.
    int InitJournalSheet(int extraCells);
    // The figure columns of a layout: the quantity and the rate when asked
    // for, then the debit and the credit.
    static void AddFigureColumns(CFormStruct& layout, bool withQuantity);
    // The save of both sheets: a read-only sheet refuses (and counts as
    // saved); otherwise the rows the sheet collects (reporting its
    // problems) replace the operator's stored rows of the account and month
    // (byAccount) or of the date, and the save is logged. 0 when the store
    // refused or failed; nothing is stored when store is false.
    int SaveCollected(const std::function<int(CJournalRowArray&)>& collect, bool store,
                      const std::string& account, const std::string& period, bool byAccount,
                      const std::string& logText);
    vo::db::Database& Db() const;
    bool m_bFirstInit = true;
    // The operator's stored rows of the sheet's account and month (or date)
    // as loaded or last saved: the save replaces them only while they are
    // still what is stored.
    CJournalRowArray m_readRows;
};
