#pragma once

// The asset card: one row of AST per fixed asset, keyed by the asset's own
// lowest-level account. The card keeps what the ledger does not (location,
// department, purchase data, the depreciation method and the two accounts
// its depreciation posts to); the value of the asset is the posted balance
// of its account and the depreciation so far the posted credit balance of
// its accumulated-depreciation account, both read from the reviewed lines.

#include "foundation/strarray.h"

#include <optional>
#include <string>

namespace vo::db {
class Database;
}

class CAssetCardRecord {
public:
    // Depreciation methods as the card form offers them.
    enum Method : int { kStraightLine = 0, kWorkload = 1, kSumOfYears = 2, kDoubleDeclining = 3 };

    CAssetCardRecord() = default;

    void Clear() { *this = CAssetCardRecord(); }
    // Reads the card of the code; false, with the record cleared, when there
    // is none. With book values the name paths of the three accounts and the
    // reviewed gross value and accumulated depreciation are read too.
    bool Load(bool withBookValues, const std::string& code, vo::db::Database& db);

    // Numbers equal within 0.000001, texts equal as texts.
    bool operator==(const CAssetCardRecord& other) const;
    bool operator!=(const CAssetCardRecord& other) const { return !(*this == other); }
    // The card as the year file keeps it: without the names and book values read beside it.
    CAssetCardRecord StoredPart() const;

    int m_nMethod = 0;         // K
    double m_dLife = 0;        // uy: life in years, or the total workload
    double m_dQuantity = 0;    // nu
    double m_dPrice = 0;       // mmy
    double m_dInstallation = 0; // Amy
    double m_dResidual = 0;    // zy
    double m_dPeriod = 0;      // zt: months of one run, or the workload of the period
    double m_dMy = 0;          // my: no field on the card, kept as read

    std::string m_sCode;       // KNO
    std::string m_sSpec;       // ggtz
    std::string m_sLocation;   // cfdd
    std::string m_sDepartment; // sybm
    std::string m_sUnit;       // dw
    std::string m_sAccumulated; // MO
    std::string m_sExpense;    // ZO
    std::string m_sPurchased;  // BT: year and month, six digits
    std::string m_sWorkUnit;   // gb
    std::string m_sNote;       // bz

    // Filled on request: the accounts' names from the top level down, joined by "/".
    std::string m_sCodeName;
    std::string m_sAccumulatedName;
    std::string m_sExpenseName;
    // Filled on request: reviewed balances of the card's account and of MO (credit positive).
    double m_dGrossValue = 0;
    double m_dDepreciated = 0;
};

// The cards below the parent account (every card with an empty parent) and
// their account names, in code order; a card without an account has an
// empty name. Returns the number of cards.
int LoadAssetCardCodes(const std::string& parent, CStrArray& codes, CStrArray& names, vo::db::Database& db);
void DeleteAssetCard(const std::string& code, vo::db::Database& db);
void InsertAssetCard(const CAssetCardRecord& card, vo::db::Database& db);
// Replaces the stored card of the card's code in one transaction: a failing
// insert leaves the stored card as it was.
void SaveAssetCard(const CAssetCardRecord& card, vo::db::Database& db);
// The same for a window, over the card it read: `asRead` is the stored card
// of the code as the window read or last saved it (none when the code had no
// card). Where the stored card is no longer that one (changed, deleted, or
// made meanwhile), nothing is written and the refusal is answered; else
// empty, with `asRead` now the card as stored.
std::string SaveAssetCard(const CAssetCardRecord& card, std::optional<CAssetCardRecord>& asRead,
                          vo::db::Database& db);
bool AssetCardExists(const std::string& code, vo::db::Database& db);

// The account's name path ("固定资产/办公设备/电脑"); empty when the account does not exist.
std::string AccountNamePath(const std::string& code, vo::db::Database& db);
