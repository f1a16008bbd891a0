#pragma once

// 按户录入数据 (template 120): the journal of one account for one calendar
// month. The operator types the month's rows (day, summary, quantity or
// foreign amount and rate on such accounts, debit or credit, reconciliation
// mark), sees the opening and closing balance, and saves his rows; the rows
// of other operators are shown and counted but not his to edit. The layout
// (entry number) is the account's kind: 0 plain, 1 quantity, 2 foreign
// currency.

#include "cash/journaldoc.h"

#include <functional>
#include <optional>

class CVoxmDoc1 : public CJournalDoc {
public:
    enum Code : int {
        kDay = 1,
        kSummary = 2,
        kMark = 3,
    };
    // Parameter texts: year, month "MM", account code, read-only.
    enum Param : int { kParamYear = 0, kParamMonth = 1, kParamAccount = 2 };
    static constexpr int kTemplate = 120;
    // Extra cells: the quantity as loaded, another operator's number.
    static constexpr int kExtraQuantity = 0;
    static constexpr int kExtraOperator = 1;

    // Dialog 880 run for a document being opened: true after OK, the
    // parameter texts set.
    using ParamDialog = std::function<bool(CVoxmDoc1& document)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);

    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;
    int SaveData(int saveAs) override;
    int MarkCode() const override { return kMark; }

    // Takes the parameter texts: the month YYYYMM and the account.
    void TakeParamTexts();
    // The sheet's rows as journal rows of the logged-in operator, each
    // problem reported in the information box; the number of problems.
    int CollectRows(CJournalRowArray& rows);
    // Whether the row is another operator's.
    bool IsOthersRow(int row) const { return !Extra(row, kExtraOperator).empty(); }
    // Whether the day cell holds a day of the sheet's month inside the year.
    bool IsValidDay(const std::string& day);
    // The date of a day of the sheet's month: month + two digits.
    std::string DateOfDay(const std::string& day) const;
    // The exchange rate of the account on a day of the month; 0 when none.
    double RateOnDay(const std::string& day);
    // The closing balance over the rows of the sheet that count in it, saved
    // or not, in fen; nullopt when it is no amount (passes the bound).
    std::optional<long long> ClosingFen() const;
    // The text of a free head or foot field the document fills; false for others.
    bool FieldText(const std::string& name, std::string& text) const;
    // "(借)" / "(贷)" after the absolute amount.
    static std::string BalanceText(const char* lead, long long fen);

    std::string m_sMonth;
    std::string m_sAuxText;
    std::string m_sAccount;
    std::string m_sAccountName;
    long long m_nOpeningFen = 0; // the balance at the start of the month
    int m_nSignCheck = 0;

private:
    void FillJournalRows(const CJournalRowArray& records);
};
