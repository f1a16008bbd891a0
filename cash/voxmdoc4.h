#pragma once

// 余额调节表 (template 129): the bank reconciliation statement of one
// journal account for a period beside the balance the bank reports, read
// only. Its parameters come from dialog 882 and are kept for the next
// opening; 刷新 computes it again from the same fields.

#include "cash/reconcile.h"
#include "sheet/vodoc.h"

#include <functional>

class CVoxmDoc4 : public CVoDoc {
public:
    static constexpr int kTemplate = 129;
    // Parameter texts: start year, month, day, stop year, month, day, account, the bank's balance.
    enum Param : int { kStartYear, kStartMonth, kStartDay, kStopYear, kStopMonth, kStopDay, kAccount, kBalance };

    using ParamDialog = std::function<bool(CVoxmDoc4& document)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);

    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;
    void BuildVisibleColumns(CFormStruct& layout) override;

    // The fields from the parameter texts.
    void TakeParamTexts();
    // The text of a field the document fills; false for the others.
    bool FieldText(const std::string& name, std::string& text) const;

    std::string m_sAccount;
    std::string m_sAccountName;
    std::string m_sPeriod;
    std::string m_sStart;
    std::string m_sStop;
    double m_dOtherBalance = 0;
};
