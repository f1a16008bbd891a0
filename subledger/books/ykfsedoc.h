#pragma once

// The balance and turnover table of the sub-ledger module (template 106):
// for an account kept by project or unit, one row per sub-item of the
// chosen dimension (first project, second project or unit) with opening
// balance, turnover and closing balance, in amounts and, where the project
// type keeps them, quantities (sums of pmbooks.h, whole fen); for any other
// account the ledger's table of sub-accounts. Step down and up move through
// the project levels.

#include "ledger/accounts/zwsubt.h"
#include "ledger/books/zwfashengedoc.h"

#include <functional>
#include <string>

class CYkFseDoc : public CZwFaShengEDoc {
public:
    enum YkParam { AccountCodeParam = ParamCount, Project0Param, Project1Param, UnitParam, DimensionParam, YkParamCount };

    // Dialog 964 on the document; true on OK (the document's fields then
    // hold the choice). Returns the dialog set before.
    using OpenDialog = std::function<bool(CYkFseDoc& doc)>;
    static OpenDialog SetOpenDialog(OpenDialog dialog);

    // The last choices are kept with the document state, from run to run.
    bool StoresState() const override { return true; }
    void OnInit() override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;
    int GetCurrentAccount(std::string& code, int up) override;
    int SetCurrentAccount(const std::string& code, int set) override;

    // Writes the fields into the 14 parameter texts.
    void StoreParams();
    // Whether the current account is kept by project or unit (after LoadRows).
    bool IsSubLedger() const { return m_bSubLedger; }

    // Project codes with their type digit; the unit code; the dimension.
    std::string m_sProject[2];
    std::string m_sUnit;
    int m_nDimension = 0;
    std::string m_sHead[3];
    int m_nQuantity = 0;
    // Whether the quantity columns take part in the totals.
    bool m_bQuantityTotals = false;
    CZwSubt m_accountRow{1};

private:
    bool m_bSubLedger = false;
};
