#pragma once

// 利息计算表: the interest of the accounts below an account, of the cash
// journals (template 128, journal rows PX) or of the ledger (template 108,
// voucher lines P0). Its parameters come from dialog 866 and are kept for
// the next opening; the view's option commands change the fields and
// compute the table again. In the cash journals the interest can be posted
// back as journal rows.

#include "cash/interest.h"
#include "sheet/vodoc.h"

#include <functional>

class CVoxmDoc3 : public CVoDoc {
public:
    static constexpr int kCashTemplate = 128;
    static constexpr int kLedgerTemplate = 108;
    enum Param : int {
        kStartYear,
        kStartMonth,
        kStartDay,
        kStopYear,
        kStopMonth,
        kStopDay,
        kAccount,
        kRate,
        kDebitSide,
        kThirtyDays,
        kRateType,
        kAllSub,
        kOptionA,
        kOptionB,
        kDropZero,
        kParamCount
    };
    // Column codes.
    enum Code : int { kCode = 2, kName = 3, kJishu = 20, kInterest = 21 };
    // Extra cells: the name, the 积数 and the interest texts.
    static constexpr int kExtraName = 0;

    using ParamDialog = std::function<bool(CVoxmDoc3& document)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);
    // The progress window of a computation over more than two accounts: the
    // widgets put its maker in place; it is made with the number of accounts,
    // stepped once per account and goes with the returned step.
    using ProgressStep = std::function<void()>;
    using ProgressMaker = std::function<ProgressStep(int count)>;
    static ProgressMaker SetProgressMaker(ProgressMaker maker);

    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;
    // The figures keep their column's least decimals once scaled.
    void ComputeTotals() override;

    bool IsLedger() const { return m_nModule == 1; }
    // The fields from the parameter texts, and back.
    void TakeParamTexts();
    void StoreParamTexts();
    // The text of a field the document fills; false for the others.
    bool FieldText(const std::string& name, std::string& text) const;
    // The code of a row (its code cell), empty without the column.
    std::string RowCode(int row) const;
    // 子目: whether the row's account has sub-accounts; then the table of them.
    bool HasSubAccounts(int row);
    // 后退 from a row: the account becomes the level above, and left the code
    // of the account left, to find once the table is computed again; false
    // when the table is the whole chart already.
    bool StepUp(int row, std::string& left);
    // The first row that shows the code, else 0.
    int RowOf(const std::string& code) const;
    // The codes and interest texts of the rows that have a code, for posting.
    void PostingLists(std::vector<std::string>& codes, std::vector<std::string>& interests) const;

    CInterestQuery m_query;
    int m_nRateType = 0;
    std::string m_sAccountName;
};
