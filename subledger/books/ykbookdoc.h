#pragma once

// The project and unit detail book (项目、单位明细账, template 260 of the
// sub-ledger module): the sub-ledger lines of one account for a chosen
// first project, second project and unit, month by month, as detail lines
// with amounts (entry 0), a summary by month, detail lines with quantities
// and amounts (entry 1), or one column per sub-item of a dimension (entry
// 9). It is the ledger's account book with the rows taken from the
// sub-ledger queries (pmbooks.h), its own parameters and head texts.
//
// The parameters are asked in dialog 959, which the widgets put in place;
// they stay in the template's 14 texts, so the book reopens on the last
// choices.

#include "ledger/accounts/zwsubt.h"
#include "ledger/books/zwsanldoc.h"
#include "subledger/books/ykbookquery.h"

#include <functional>
#include <string>

class CYkBookDoc : public CZwSanLDoc {
public:
    static constexpr int kTemplate = 260;

    enum Param {
        FromMonthParam,
        ToMonthParam,
        AccountTextParam,
        OutputModeParam,
        DetailParam,
        UnreviewedParam,
        StatusBParam,
        AccountParam,
        Project0Param,
        Project1Param,
        UnitParam,
        MultiColumnParam,
        ColumnModeParam,
        HideEmptyParam,
        ParamCount
    };

    // Dialog 959 on the query; true on OK. Returns the dialog set before.
    using OpenDialog = std::function<bool(CYkBookQuery& query)>;
    static OpenDialog SetOpenDialog(OpenDialog dialog);

    // The last choices are kept with the document state, from run to run.
    bool StoresState() const override { return true; }
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // Account, first project, second project and unit (project codes with
    // their type digit), as the voucher's attachment grid gives them.
    int TakeParams(CStrArray params) override;
    int AskParams(int open) override;
    // The head texts, the form and the detail flag (see the class comment).
    void SelectBookKind() override;
    int QueryBookRows() override;

    // "日期" and "限制1" to "限制3"; false for any other field.
    bool GetYkFieldText(const std::string& field, std::string& text) const;

    // The selection of the rows.
    std::string m_sProject[2];
    std::string m_sUnit;
    int m_nColumnMode = 0;
    std::string m_sHead[3];
    std::string m_sDate;
    CZwSubt m_accountRow{1};

private:
    void StoreParams();
    // Whether dimension d is open (the book shows more than one sub-item of it).
    bool m_open[3] = {false, false, false};
};
