#pragma once

// 按日期录入数据 (template 121): the day journal of one operator, all the
// rows he enters on one date over any accounts, the account typed per row,
// stepping from day to day. The layout (entry number) is 1, with the
// quantity and rate columns, while a row's account keeps a quantity or a
// foreign currency, else 0.

#include "cash/journaldoc.h"

#include <functional>

class CVoxmDoc2 : public CJournalDoc {
public:
    enum Code : int {
        kSummary = 1,
        kAccount = 2,
        kAccountName = 3,
        kMark = 4,
    };
    // Parameter texts: year, month "MM", day "DD", read-only.
    enum Param : int { kParamYear = 0, kParamMonth = 1, kParamDay = 2 };
    static constexpr int kTemplate = 121;
    // Extra cells: the account's name, its kind FZ, the quantity as loaded.
    static constexpr int kExtraName = 0;
    static constexpr int kExtraKind = 1;
    static constexpr int kExtraQuantity = 2;

    // Dialog 881 run for a document being opened: true after OK, the
    // parameter texts set.
    using ParamDialog = std::function<bool(CVoxmDoc2& document)>;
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
    int IsChanged(std::string& prompt) override;

    // The date from the parameter texts, and the title text from it.
    void TakeParamTexts();
    // Shows another date: the parameter texts follow, the rows are read
    // again in the layout they need.
    void SetDate(const std::string& date);
    // The next (or previous) day inside the year; empty at the year's edge.
    std::string SteppedDate(bool next);

    // The account of a typed code into the row (name, kind, the cell's
    // mark); the number of accounts the code names (1: a lowest-level one).
    long CheckAccountCell(int row, const std::string& code);
    // What the information box shows of a code; beep when it names no
    // single account.
    std::vector<std::string> AccountInfo(const std::string& code, bool& beep);
    // Switches the layout when the rows need the other one; true when it did.
    bool ApplyLayoutChange();

    // The sheet's rows as journal rows, each problem reported; the number of problems.
    int CollectRows(CJournalRowArray& rows);

    std::string m_sDate;
    std::string m_sTitle;

private:
    void ReadRows();
    struct KeptRow {
        CJournalRow record;
        std::string name;
        std::string kind;
        char mark = '0';
    };
    std::vector<KeptRow> ExtractRows() const;
    void RefillRows(const std::vector<KeptRow>& rows);
    void AppendRow(const CJournalRow& record, const std::string& name, const std::string& kind, char mark);
};
