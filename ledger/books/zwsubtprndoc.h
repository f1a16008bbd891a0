#pragma once

// The account directory table (账户目录表): the chart of accounts below a
// parent code (empty: the whole chart), depth first, with each account's
// level and its auxiliary settings, for browsing and printing. The ledger's
// template 109 reads SUBT, the cash journals' template 130 reads XM. The
// user moves down into an account's sub-accounts and back up; the template
// remembers the parent code for the rest of the run. Nothing is written.

#include "sheet/vodoc.h"

#include <string>

class CZwSubtPrnDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 109;
    static constexpr int kCashTemplate = 130;

    // Column identities (the column code modulo 100).
    enum Column { ColCode = 2, ColName, ColLevel, ColMultiColumn, ColSide, ColAuxiliary };

    bool IsGeneralLedger() const { return m_nModule == 1; }
    const char* AccountTable() const { return IsGeneralLedger() ? "Subt" : "XM"; }

    // Rebuilds the rows from the chart.
    void FillDirectoryRows();
    // Whether the chart holds accounts below the code.
    bool HasSubAccounts(const std::string& code) const;
    // The code of a row's code cell; empty without the code column.
    std::string CodeOfRow(int row) const;
    // Lists the accounts below the code and remembers it; false (nothing
    // changed) when it has none.
    bool MoveDown(const std::string& code);
    // Lists the level of the parent's parent and remembers it; returns the
    // code left (empty at the top, where nothing changes).
    std::string MoveUp();

    // ---- CVoDoc ----

    bool StoresState() const override { return false; }
    // No hidden cells; the remembered parent code.
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    // Code, name and level always shown; the others keep their stored state.
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // Refused, with "本年度尚未建立账户目录", when the chart is empty.
    int AskParams(int open) override;
    void LoadRows() override { FillDirectoryRows(); }
    void BuildVisibleColumns(CFormStruct& layout) override;

    std::string m_sParentCode;
};
