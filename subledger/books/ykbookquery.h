#pragma once

// What dialog 959 "打开" asks before the project and unit detail book
// opens: a sub-ledger account, the first and second project (typed without
// the type digit), the unit, the months, the unreviewed lines and the
// multi-column mode with its column dimension. The dialog shows and edits
// these fields; the rules live here so that they hold without a window.

#include "ledger/accounts/zwsubt.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CYkBookQuery {
public:
    enum Control : int {
        kAccount = 1017,
        kAccountName = 1018,
        kAccountPick = 1019,
        kProject0Name = 1020,
        kProject0 = 1021,
        kProject0Pick = 1022,
        kProject1Name = 1023,
        kProject1 = 1024,
        kProject1Pick = 1025,
        kUnitName = 1026,
        kUnit = 1027,
        kUnitPick = 1028,
        kUnreviewed = 1029,
        kFromMonth = 1069,
        kToMonth = 1070,
        kMultiColumn = 1086,
        kColumnMode = 1087,
        kHideEmpty = 1088,
    };
    struct Refusal {
        std::string text;
        int control = 0;
    };

    explicit CYkBookQuery(vo::db::Database& db) : m_db(&db) {}
    vo::db::Database& Database() const { return *m_db; }

    // The account typed: loaded as a sub-ledger account (else cleared); the
    // codes of the dimensions it does not keep are emptied. True when it loads.
    bool OnAccountChanged();
    // Whether the account keeps dimension 0, 1 (projects) or 2 (unit).
    bool Keeps(int dimension) const { return m_keeps[dimension]; }
    // The project type digit of dimension 0 or 1 ("" when not kept).
    std::string TypeOf(int dimension) const;
    // A project code as the lines hold it: the type digit and the typed code.
    std::string ProjectCode(int dimension) const;
    // The name of the typed project, or of the unit; empty when none is found.
    std::string ProjectName(int dimension) const;
    std::string UnitName() const;
    // The entries of the column combo: "(%d)%s.%s" per project dimension
    // kept, "(2)单位" when units are kept.
    std::vector<std::string> ColumnItems() const;
    // The mode an entry of the combo names (the digit in the parentheses); -1 for none.
    static int ColumnModeOf(const std::string& item);
    // Checks the fields on OK; on success the months are two digits.
    bool Validate(Refusal& refusal);
    // Checks the fields for entering opening balances of dimension entered
    // (0, 1 the projects, 2 the units): the account keeps it, the other
    // projects it keeps name one lowest subject of a type without
    // quantities, and the unit, when kept and not entered, exists. The code
    // of the entered dimension is emptied.
    bool ValidateOpening(int entered, Refusal& refusal);

    std::string m_sAccount;
    std::string m_sProject[2];
    std::string m_sUnit;
    std::string m_sFromMonth = "01";
    std::string m_sToMonth = "12";
    int m_nWithUnreviewed = 0;
    int m_nMultiColumn = 0;
    int m_nColumnMode = 0;
    int m_nHideEmpty = 1;
    // The column combo's chosen entry ("" none); Validate reads the mode from it.
    std::string m_sColumnItem;

    CZwSubt m_accountRow{1};

private:
    vo::db::Database* m_db;
    bool m_keeps[3] = {false, false, false};
};
