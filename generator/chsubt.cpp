/*
 * Maps a CH row onto the column arrays of CVoData and supplies the SQL that finds, renames and
 * sorts its codes. GetTableDef, SizeArrays and FieldSpecs depend on one column order, so a new
 * column has to be entered in step. Statements that reach below a code share the pattern from
 * Descendants.
 */
#include "generator/chsubt.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"

using vo::db::Database;
using vo::db::Value;

namespace {

std::string Descendants(const std::string& code)
{
    return CVoData::LikeLiteral(code) + "-*";
}

} // namespace

CChSubt::CChSubt()
{
    SizeArrays();
}

void CChSubt::GetTableDef(std::string& table, std::vector<std::string>& names) const
{
    table = "CH";
    names = {"|CLAS", "BEN", "TAXRATE", "#-#KNO", "?NA", "ISGOODS"};
    for (int i = 0; i < 10; ++i)
        names.push_back("NT" + std::to_string(i));
}

void CChSubt::SizeArrays()
{
    m_Longs.resize(1);
    m_Doubles.resize(2);
    // KNO, NA and ISGOODS, then NT0 to NT9.
    m_Texts.resize(13);
}

void CChSubt::FieldSpecs(CFieldSpecArray& specs) const
{
    specs[3].Set("代码", "CLASSNOSTRING", 7, 14, false);
    specs[4].Set("名称", "MDBSTRING", 50, 0, false);
}

void CChSubt::ReferenceClauses(std::vector<CVoSql>& clauses) const
{
    const std::string c = RightTrimmed(m_Texts[kKno]);
    for (const char* table : {"P3", "GdPrice", "GdNum"})
        clauses.push_back({std::string(table) + " Where (KNO=? Or KNO Like ?)", {c, Descendants(c)}});
}

void CChSubt::RenameStatements(Database* db, const CVoData& oldRow) const
{
    const std::string n = RightTrimmed(m_Texts[kKno]);
    const std::string o = RightTrimmed(oldRow.m_Texts[kKno]);
    // Renaming 01 to 05 gives position 3: 01-02 keeps "-02" and becomes 05-02, while 01 itself
    // keeps nothing and becomes 05.
    const std::vector<Value> values{n, static_cast<long long>(o.size() + 1), o, Descendants(o)};
    for (const char* table : {"P3", "GdPrice", "GdNum"})
        db->Execute(std::string("Update ") + table + " Set KNO=?&Mid(KNO,?) Where KNO=? Or KNO Like ?",
                    vo::db::kFailOnError, values);
}

std::string CChSubt::BuildOrderBy(const CVoTableInfo& info, int mode) const
{
    // Groups first, then items, each by the value of its own last level.
    std::string order = CVoData::BuildOrderBy(info, mode);
    // 9 is the length of "Order By ", so ISGOODS becomes the first sort key.
    if (mode == 2 && order.rfind("Order By ", 0) == 0)
        order.insert(9, "ISGOODS,");
    return order;
}

// The group's own row is not touched, as the pattern needs a "-" after the code.
void CChSubt::UpdateGroupTaxRate(Database* db) const
{
    db->Execute("Update CH Set TAXRATE=? Where KNO Like ?", vo::db::kFailOnError,
                std::vector<Value>{m_Doubles[kTaxRate], Descendants(RightTrimmed(m_Texts[kKno]))});
}
