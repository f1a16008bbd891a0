/*
 * Maps the partner table Frd onto the generic row class CVoData and offers a few lookups on the
 * linked data set. The overrides supply the table layout, field checks, sort order and the SQL
 * that guards or follows a code used elsewhere. Load fills a row by kind and code, and PartnerName
 * builds on it.
 */
#include "generator/frd.h"

#include "admin/paramtable.h"
#include "foundation/strhelp.h"
#include "generator/pickerfilters.h"
#include "platform/db/database.h"

using vo::db::Database;
using vo::db::Value;

namespace {

// ReferenceClauses and RenameStatements both walk this list, so a table added here needs the
// columns FNO and YW and is then covered by both.
constexpr const char* kReferringTables[] = {"P3", "GdDir", "MoneySheetDir", "MoneySheet"};

std::string Descendants(const std::string& code)
{
    // The dash before the wildcard keeps siblings out: for 01 the pattern takes 01-02 but not 011.
    return CVoData::LikeLiteral(code) + "-*";
}

} // namespace

CFrd::CFrd()
{
    SizeArrays();
}

CFrd::CFrd(int kind, const std::string& code) : CFrd()
{
    // The delegated constructor has already sized the text array, without which these references
    // would point past its end.
    Yw() = std::to_string(kind);
    Kno() = code;
}

void CFrd::GetTableDef(std::string& table, std::vector<std::string>& names) const
{
    table = "Frd";
    // The names after CLAS stand in the order of the enum Text, with the notes last from kNt0 on.
    // A new text column must be added at the same place in both.
    names = {"|CLAS", "#YW", "#-#KNO", "?NA", "ISGOODS", "FNO"};
    for (int i = 0; i < kNoteCount; ++i)
        names.push_back("NT" + std::to_string(i));
}

void CFrd::SizeArrays()
{
    m_Longs.resize(1);
    m_Doubles.resize(0);
    // Five named texts and ten notes; a change of kNoteCount has to be followed here.
    m_Texts.resize(15);
}

void CFrd::FieldSpecs(CFieldSpecArray& specs) const
{
    // The index is the column's position in GetTableDef, counted from 0 with CLAS included, and
    // not a value of the enum Text.
    specs[0].Set("级次", "NUMBER 1 9", 1, 0, true);
    specs[2].Set("客户代码", "CLASSNOSTRING", 7, 14, false);
    specs[3].Set("客户名称", "MDBSTRING", 50, 0, false);
}

void CFrd::ReferenceClauses(std::vector<CVoSql>& clauses) const
{
    const std::string c = RightTrimmed(m_Texts[kKno]);
    const std::string yw = RightTrimmed(m_Texts[kYw]);
    for (const char* table : kReferringTables)
        clauses.push_back(
            {std::string(table) + " Where (FNO=? Or FNO Like ?) And YW=?", {c, Descendants(c), yw}});
}

void CFrd::RenameStatements(Database* db, const CVoData& oldRow) const
{
    const std::string n = RightTrimmed(m_Texts[kKno]);
    const std::string o = RightTrimmed(oldRow.m_Texts[kKno]);
    // Renaming 01 to 05 binds 3 as the start for Mid: 01-02 keeps "-02" and becomes 05-02, while
    // 01 itself keeps nothing and becomes 05.
    const std::vector<Value> values{n, static_cast<long long>(o.size() + 1), o, Descendants(o),
                                    RightTrimmed(oldRow.m_Texts[kYw])};
    for (const char* table : kReferringTables)
        db->Execute(std::string("Update ") + table +
                        " Set FNO=?&Mid(FNO,?) Where (FNO=? Or FNO Like ?) And YW=?",
                    vo::db::kFailOnError, values);
}

std::string CFrd::BuildOrderBy(const CVoTableInfo& info, int mode) const
{
    // Groups first, then partners, each by the value of its own last level.
    std::string order = CVoData::BuildOrderBy(info, mode);
    // Position 9 is just behind "Order By ", so "Order By X" turns into "Order By ISGOODS,X".
    // Other modes and an order without that start pass unchanged.
    if (mode == 2 && order.rfind("Order By ", 0) == 0)
        order.insert(9, "ISGOODS,");
    return order;
}

bool CFrd::Load(Database* db, int kind, const std::string& code)
{
    // Clear must come before the two key texts are set, as Select is given no key and has to find
    // it in the row.
    Clear();
    Yw() = std::to_string(kind);
    Kno() = code;
    return !code.empty() && Select(db, 0, 0) > 0;
}

bool CFrd::IsPartner() const
{
    return RightTrimmed(m_Texts[kIsGoods]) == "1";
}

std::vector<std::string> PartnerNoteCaptions(Database& db, int kind)
{
    std::vector<std::string> captions;
    CParamTable(&db).ReadValueList(20 + kind, captions);
    // A CFrd has room for ten notes, so a caller may pass the index of any caption returned here
    // to Note.
    if (captions.size() > CFrd::kNoteCount)
        captions.resize(CFrd::kNoteCount);
    return captions;
}

std::string PartnerName(Database& db, int kind, const std::string& code, bool* found)
{
    CFrd row;
    // A malformed code is turned away before any query, and found then reports false just as for a
    // missing row.
    const bool ok = IsClientCode(code) && row.Load(&db, kind, code);
    if (found)
        *found = ok;
    return ok ? RightTrimmed(row.Na()) : std::string();
}

std::vector<std::string> LinkedOperatorItems(Database& db)
{
    std::vector<std::string> items;
    for (auto rs = db.Query("Select Trim(Opno),Trim(Na) From Opr Where Opno<>'101' Order By Opno");
         !rs.IsEOF(); rs.MoveNext())
        items.push_back((rs.IsNull(0) ? std::string() : rs.GetText(0)) + "_" +
                        (rs.IsNull(1) ? std::string() : rs.GetText(1)));
    return items;
}
