/*
 * Reads and writes the asset card rows of table AST, keyed by account code, and fetches from the
 * ledger the figures shown beside a card. Load fills a record from one row and, on request, adds
 * account name paths and reviewed balances; those extras are never written back, and StoredPart
 * strips them before a comparison. Both saves replace a row by deleting and inserting it inside
 * one transaction. The save that takes `asRead` first compares the row with the one its caller
 * read and refuses when they differ.
 */
#include "assets/assetcard.h"

#include "foundation/dbset.h"
#include "foundation/stalecopy.h"
#include "foundation/strhelp.h"
#include "foundation/vosql.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"

#include <cmath>

namespace {

// Amounts differ by at least 0.01 when they truly differ, far above this limit, so only rounding
// noise of doubles counts as equal.
constexpr double kSame = 0.000001;

bool Near(double a, double b)
{
    return std::fabs(a - b) < kSame;
}

// The reviewed balance of an account over every month of the file, debit positive.
double ReviewedBalance(vo::db::Database& db, const std::string& code)
{
    // The code is matched exactly, so lines booked on accounts below it are not added in. The sum
    // comes back in fen and is handed on in yuan.
    CVoSql where;
    where.text = "KNO=? And MK='4'";
    where.params.push_back(code);
    return FenToYuan(zw::SumBookRows(db, "P0", where).netFen);
}

} // namespace

std::string AccountNamePath(const std::string& code, vo::db::Database& db)
{
    if (code.empty())
        return {};
    // BuildCondition looks the account up and fills the path on the way; its result 0 is taken as
    // no such account. The codes and names it also collects are not needed here.
    CZwSubt account(1);
    account.Kno() = code;
    std::string path;
    std::vector<std::string> codes, names;
    if (account.BuildCondition(&db, path, codes, names) == 0)
        return {};
    return path;
}

bool CAssetCardRecord::Load(bool withBookValues, const std::string& code, vo::db::Database& db)
{
    // Clearing first keeps values of an earlier card out of the record when the code has no row,
    // and leaves names and book values empty when they are not asked for.
    Clear();
    // The reads below go by position: columns 0 to 6 are the numbers, 7 the method, 8 to 17 the
    // ten texts. A column added or moved here must be moved in those reads too.
    auto rs = db.Query("Select uy,nu,mmy,Amy,zy,zt,my,RTrim(K),RTrim(KNO),RTrim(ggtz),RTrim(cfdd),RTrim(sybm),"
                       "RTrim(dw),RTrim(MO),RTrim(ZO),RTrim(BT),RTrim(gb),RTrim(bz) From AST Where KNO=?",
                       std::vector<vo::db::Value>{code});
    if (rs.IsEOF())
        return false;
    m_dLife = rs.GetDouble(0);
    m_dQuantity = rs.GetDouble(1);
    m_dPrice = rs.GetDouble(2);
    m_dInstallation = rs.GetDouble(3);
    m_dResidual = rs.GetDouble(4);
    m_dPeriod = rs.GetDouble(5);
    m_dMy = rs.GetDouble(6);
    m_nMethod = StrToInt(rs.GetText(7));
    // Same order as the columns from KNO on: entry 0 takes column 8, entry 9 takes column 17.
    std::string* texts[] = {&m_sCode,       &m_sSpec,        &m_sLocation, &m_sDepartment, &m_sUnit,
                            &m_sAccumulated, &m_sExpense,     &m_sPurchased, &m_sWorkUnit, &m_sNote};
    for (int i = 0; i < 10; ++i)
        *texts[i] = rs.GetText(8 + i);
    if (withBookValues) {
        m_sCodeName = AccountNamePath(m_sCode, db);
        m_sAccumulatedName = AccountNamePath(m_sAccumulated, db);
        m_sExpenseName = AccountNamePath(m_sExpense, db);
        if (!m_sCode.empty())
            m_dGrossValue = ReviewedBalance(db, m_sCode);
        // Depreciation stands on the credit side, so a debit-positive balance of -1200 becomes
        // 1200 here.
        if (!m_sAccumulated.empty())
            m_dDepreciated = -ReviewedBalance(db, m_sAccumulated);
    }
    return true;
}

bool CAssetCardRecord::operator==(const CAssetCardRecord& o) const
{
    // Names and book values take part too, so a card loaded with them does not equal the same row
    // loaded without them; compare through StoredPart in that case.
    return m_nMethod == o.m_nMethod && Near(m_dLife, o.m_dLife) && Near(m_dQuantity, o.m_dQuantity) &&
           Near(m_dPrice, o.m_dPrice) && Near(m_dInstallation, o.m_dInstallation) &&
           Near(m_dResidual, o.m_dResidual) && Near(m_dPeriod, o.m_dPeriod) && Near(m_dMy, o.m_dMy) &&
           Near(m_dGrossValue, o.m_dGrossValue) && Near(m_dDepreciated, o.m_dDepreciated) &&
           m_sCode == o.m_sCode && m_sSpec == o.m_sSpec && m_sLocation == o.m_sLocation &&
           m_sDepartment == o.m_sDepartment && m_sUnit == o.m_sUnit && m_sAccumulated == o.m_sAccumulated &&
           m_sExpense == o.m_sExpense && m_sPurchased == o.m_sPurchased && m_sWorkUnit == o.m_sWorkUnit &&
           m_sNote == o.m_sNote && m_sCodeName == o.m_sCodeName && m_sAccumulatedName == o.m_sAccumulatedName &&
           m_sExpenseName == o.m_sExpenseName;
}

CAssetCardRecord CAssetCardRecord::StoredPart() const
{
    CAssetCardRecord stored = *this;
    stored.m_sCodeName.clear();
    stored.m_sAccumulatedName.clear();
    stored.m_sExpenseName.clear();
    stored.m_dGrossValue = 0;
    stored.m_dDepreciated = 0;
    return stored;
}

int LoadAssetCardCodes(const std::string& parent, CStrArray& codes, CStrArray& names, vo::db::Database& db)
{
    codes.clear();
    names.clear();
    std::vector<vo::db::Value> params;
    std::string where;
    if (!parent.empty()) {
        // Only codes below the parent: "171-*" takes neither 171 nor 1711-01.
        where = " Where KNO Like ?";
        params.push_back(CVoData::LikeLiteral(parent) + "-*");
    }
    // The cards alone decide what is listed; the second query only adds names, and accounts
    // without a card are passed over.
    for (auto rs = db.Query("Select RTrim(KNO) From AST" + where + " Order By KNO", params); !rs.IsEOF();
         rs.MoveNext())
        codes.push_back(rs.GetText(0));
    // Sized like the codes before any name is found, so both arrays share one index and a card
    // without an account keeps an empty name.
    names.assign(codes.size(), std::string());
    for (auto rs = db.Query("Select RTrim(KNO),NA From SUBT" + where + " Order By KNO", params); !rs.IsEOF();
         rs.MoveNext()) {
        const std::string code = rs.GetText(0);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] == code) {
                names[i] = RightTrimmed(rs.GetText(1));
                break;
            }
        }
    }
    return static_cast<int>(codes.size());
}

void DeleteAssetCard(const std::string& code, vo::db::Database& db)
{
    db.Execute("Delete From AST Where KNO=?", vo::db::kFailOnError, std::vector<vo::db::Value>{code});
}

void InsertAssetCard(const CAssetCardRecord& c, vo::db::Database& db)
{
    // Values follow the column list one by one. The method goes in as text, as Load reads it back
    // through StrToInt.
    db.Execute("Insert Into AST(uy,nu,mmy,Amy,zy,zt,my,K,KNO,ggtz,cfdd,sybm,dw,MO,ZO,BT,gb,bz) "
               "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               vo::db::kFailOnError,
               std::vector<vo::db::Value>{c.m_dLife,       c.m_dQuantity,   c.m_dPrice,      c.m_dInstallation,
                                          c.m_dResidual,   c.m_dPeriod,     c.m_dMy,         std::to_string(c.m_nMethod),
                                          c.m_sCode,       c.m_sSpec,       c.m_sLocation,   c.m_sDepartment,
                                          c.m_sUnit,       c.m_sAccumulated, c.m_sExpense,   c.m_sPurchased,
                                          c.m_sWorkUnit,   c.m_sNote});
}

// Writes without looking at what is stored, so a change made by someone else meanwhile is
// overwritten; the overload with `asRead` guards against that.
void SaveAssetCard(const CAssetCardRecord& card, vo::db::Database& db)
{
    vo::db::Transaction tx(db);
    DeleteAssetCard(card.m_sCode, db);
    InsertAssetCard(card, db);
    tx.Commit();
}

bool AssetCardExists(const std::string& code, vo::db::Database& db)
{
    return QueryLong(&db, "Select Count(*) From AST Where KNO=?", {code}) > 0;
}

std::string SaveAssetCard(const CAssetCardRecord& card, std::optional<CAssetCardRecord>& asRead,
                          vo::db::Database& db)
{
    const std::string what = "固定资产卡片“" + card.m_sCode + "”";
    // The comparison and the replacement share this transaction; a refusal returns before Commit
    // and before anything was written.
    vo::db::Transaction tx(db);
    CAssetCardRecord now;
    const bool stored = now.Load(false, card.m_sCode, db);
    if (asRead && !stored)
        return DeletedElsewhereText(what);
    // Covers a card made meanwhile (a row, but none was read) and one changed meanwhile: read with
    // price 5000, now stored with 5200, it is refused. With neither a row nor a card read, the
    // save is a plain insert.
    if (stored && (!asRead || now != asRead->StoredPart()))
        return ChangedElsewhereText(what);
    DeleteAssetCard(card.m_sCode, db);
    InsertAssetCard(card, db);
    // Read back because the stored form can differ from the one sent: a note with trailing blanks
    // returns without them, and comparing the untrimmed text at the next save would look like a
    // foreign change.
    now.Load(false, card.m_sCode, db);
    tx.Commit();
    // Set only after Commit, so a failing write leaves the caller's copy as it was.
    asRead = now;
    return {};
}
