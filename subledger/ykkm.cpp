/*
 * Maintains the project subjects in table PRG and keeps the project codes of the PM lines (KNO0,
 * KNO1) in step with them. A code is a type digit followed by segments whose lengths come from the
 * shared code structure, so a subtree is found by its code prefix. BuildWhere turns the object's
 * code into the condition that the reading, deleting and renaming methods share. Changes to PRG
 * run in transactions, and where a code changes, the PM lines are updated in the same one.
 * ChangeLevelLength alters the structure itself and reloads the shared copy afterwards.
 */
#include "subledger/ykkm.h"

#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "foundation/vodata.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "subledger/ykcodestructure.h"

#include <QString>

using Values = std::vector<vo::db::Value>;

namespace {

void Tell(bool show, const std::string& text)
{
    if (show)
        vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

std::string Trimmed(const std::string& text)
{
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    std::size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

// The pattern matches the code itself as well as the codes that start with it, so a subtree
// includes its root.
std::string Prefix(const std::string& code)
{
    return CVoData::LikeLiteral(code) + "*";
}

} // namespace

void CYkKm::Clear()
{
    KNO.clear();
    NA.clear();
    UN.clear();
}

// The result is -1 for an empty code or one that does not start with a digit.
int CYkKm::Type() const
{
    return !KNO.empty() && KNO[0] >= '0' && KNO[0] <= '9' ? KNO[0] - '0' : -1;
}

// Mode 0 selects the code itself, mode 1 the code with its descendants, any other mode its direct
// children. "Where 1<>1" gives a valid condition that matches no row.
CVoSql CYkKm::BuildWhere(int mode) const
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    CVoSql where;
    if (mode == 0)
        return where.Bind("Where KNO=?", KNO);
    const int level = cs.GetCodeLevel(KNO);
    if (mode == 1) {
        // An empty code in mode 1 yields no condition at all, which selects the whole table.
        if (KNO.empty())
            return where;
        if (level == -3)
            return where += "Where 1<>1";
        return where.Bind("Where KNO LIKE ?", Prefix(KNO));
    }
    if (KNO.empty() || level == -3 || level >= 5)
        return where += "Where 1<>1";
    // The structure's lengths leave out the type digit, hence the + 1. With levels of 3 and 2
    // digits, a child of "1001" has 3 + 2 + 1 = 6 characters.
    const int childLength = cs.GetCodeLengthToLevel(Type(), level + 1) + 1;
    // A next level that adds no digits would make the length condition match the code itself
    // instead of children.
    if (childLength <= static_cast<int>(KNO.size()))
        return where += "Where 1<>1";
    where.Bind("Where KNO LIKE ?", Prefix(KNO));
    return where.Bind(" And Len(Rtrim(KNO))=?", static_cast<long long>(childLength));
}

// Loads the first matching row into this object and returns the number of matches. In modes 1 and
// 2 this can replace KNO by another code, so callers that still need their code use a probe
// object.
long CYkKm::SelectPrg(vo::db::Database& db, int mode)
{
    // The condition is built before KNO is overwritten, because the count below must use the same
    // one.
    const CVoSql where = BuildWhere(mode);
    const std::string sql = "Select Rtrim(KNO),Rtrim(NA),Rtrim(UN) From PRG " + where.text + " Order By KNO";
    try {
        auto rs = db.Query(sql, where.params);
        if (rs.IsEOF())
            return 0;
        KNO = rs.GetText(0);
        NA = rs.GetText(1);
        UN = rs.GetText(2);
        return QueryLong(&db, "Select Count(*) From PRG " + where.text, where.params);
    } catch (const vo::db::DbError&) {
        Tell(true, "执行SQL查询语句出错:\n" + sql);
        // A failed query returns 0 like an empty result; only the message tells them apart.
        return 0;
    }
}

// Appends to rows and returns their total number, including rows that were there before. A
// non-empty where takes the place of the mode.
int CYkKm::LoadPrgArray(vo::db::Database& db, CYkKmArray& rows, int mode, const CVoSql& where) const
{
    const CVoSql w = where.empty() ? BuildWhere(mode) : where;
    const std::string sql = "Select Rtrim(KNO),Rtrim(NA),Rtrim(UN) From PRG " + w.text + " Order By KNO";
    try {
        for (auto rs = db.Query(sql, w.params); !rs.IsEOF(); rs.MoveNext())
            rows.emplace_back(rs.GetText(0), rs.GetText(1), rs.GetText(2));
    } catch (const vo::db::DbError&) {
        Tell(true, "执行SQL查询语句出错:\n" + sql);
        return 0;
    }
    return static_cast<int>(rows.size());
}

bool CYkKm::IsReferenced(vo::db::Database& db) const
{
    // The prefix match makes a subject count as referenced when a PM line uses one of its
    // descendants.
    return QueryLong(&db, "Select Count(*) From PM Where KNO0 Like ? Or KNO1 Like ?",
                     Values{Prefix(KNO), Prefix(KNO)}) > 0;
}

bool CYkKm::CanDelete(vo::db::Database& db, std::string& message) const
{
    if (!IsReferenced(db))
        return true;
    message = "“" + KNO + "”已被引用，不能删除！";
    return false;
}

int CYkKm::CodeWidth() const
{
    if (KNO.empty() || Type() < 0)
        return 16;
    // All levels through 5 plus the type digit. ChangeLevelLength refuses totals above 15, which
    // fits the 16 used for an unknown type.
    return GetYkCodeStructure().GetCodeLengthToLevel(Type(), 5) + 1;
}

// Stops at the first unsuitable field and puts its message into out even when nothing is shown.
// The trimmed text is checked but the fields stay as they are, so Insert and Rename trim them
// again before storing.
bool CYkKm::Validate(bool showMessages, std::string* out) const
{
    struct Field {
        const char* caption;
        const std::string* text;
        const char* type;
        int width;
        bool required;
    };
    const Field fields[] = {{"科目代码", &KNO, "STRING DIGIT", CodeWidth(), true},
                            {"科目名称", &NA, "MDBSTRING", 40, true},
                            {"数量单位", &UN, "MDBSTRING", 10, false}};
    for (const Field& f : fields) {
        const std::string text = Trimmed(*f.text);
        std::string message;
        if (text.empty() && f.required)
            message = std::string("“") + f.caption + "”不能为空！";
        else if (!text.empty() && !CheckTypedText(text, "", 0, f.type, f.width, 0))
            message = std::string(f.caption) + " ：“" + text + "”不合适！";
        // A code must end at a level of its type's structure.
        else if (f.text == &KNO && !IsProjectCode(text))
            message = std::string(f.caption) + " ：“" + text + "”不合适！";
        if (!message.empty()) {
            Tell(showMessages, message);
            if (out)
                *out = message;
            return false;
        }
    }
    return true;
}

// Replaces the old code at the start of a line's project code and keeps the rest. From "1001" to
// "1002", "100105" becomes "1002" & Mid("100105",5) = "100205". It opens no transaction, so the
// caller must hold one.
void CYkKm::RenameInLines(vo::db::Database& db, const CYkKm& old) const
{
    for (const char* column : {"KNO0", "KNO1"}) {
        const std::string c = column;
        db.Execute("Update PM Set " + c + "=?&Mid(" + c + ",?) Where " + c + " Like ?", vo::db::kFailOnError,
                   Values{KNO, static_cast<long long>(old.KNO.size() + 1), Prefix(old.KNO)});
    }
}

bool CYkKm::Insert(vo::db::Database& db, bool showMessages)
{
    if (!Validate(showMessages))
        return false;
    KNO = Trimmed(KNO);
    NA = Trimmed(NA);
    UN = Trimmed(UN);
    vo::db::Transaction tx(db);
    db.Execute("Insert Into PRG(KNO,NA,UN) Values(?,?,?)", vo::db::kFailOnError, Values{KNO, NA, UN});
    CYkKm probe(KNO, "");
    const long count = probe.SelectPrg(db, 0);
    // Counting after the insert covers both failures: 2 or more means the code was there already,
    // 0 that no row was stored.
    if (count != 1) {
        tx.Rollback();
        Tell(showMessages, count >= 2 ? "产生重码，不能插入！" : "插入失败，可能是某些字段不合要求！");
        return false;
    }
    const std::string parentCode = GetPrgParentCode(KNO);
    if (!parentCode.empty()) {
        CYkKm parent(parentCode, "");
        // SelectPrg in mode 2 puts the first child into parent.KNO, so this holds when the new
        // subject is the parent's only child. The parent has then just stopped being a lowest
        // subject, and its PM lines move down: "1001" becomes "100101" when that code was
        // inserted.
        if (parent.SelectPrg(db, 2) == 1 && parent.KNO == KNO)
            RenameInLines(db, CYkKm(parentCode, ""));
    }
    tx.Commit();
    return true;
}

bool CYkKm::Rename(vo::db::Database& db, const CYkKm& old, bool showMessages)
{
    if (!Validate(showMessages))
        return false;
    KNO = Trimmed(KNO);
    NA = Trimmed(NA);
    UN = Trimmed(UN);
    // SelectPrg writes into the object it is called on, so it works on a copy of old.
    CYkKm stored = old;
    if (stored.SelectPrg(db, 0) != 1) {
        Tell(showMessages, "源对象“" + old.KNO + "”已不存在，不能修改！");
        return false;
    }
    const int grown = static_cast<int>(KNO.size()) - static_cast<int>(old.KNO.size());
    // Descendants keep their tails and grow by the same amount. If the code grows by 2 and the
    // longest descendant has 10 characters, the width must be at least 12.
    if (CodeWidth() < old.GetMaxCodeLength(db) + grown) {
        Tell(showMessages, "源对象“" + old.KNO + "”修改成“" + KNO + "”后代码超长，不能修改！");
        return false;
    }
    vo::db::Transaction tx(db);
    // The row is deleted and inserted again further down, also when only the name or unit changes.
    db.Execute("Delete From PRG Where KNO=?", vo::db::kFailOnError, Values{old.KNO});
    // With an unchanged key the descendants and PM lines already carry the right code.
    if (!IsSameKey(old)) {
        CYkKm probe(KNO, "");
        if (probe.SelectPrg(db, 0) > 0) {
            tx.Rollback();
            Tell(showMessages, "目标代码“" + KNO + "”产生重码，不能修改！");
            return false;
        }
        // The descendants first, while the old code stands in no row.
        const CVoSql where = old.BuildWhere(1);
        // Parameters follow the question marks from left to right, so those of Set come before
        // those of Where.
        Values params{KNO, static_cast<long long>(old.KNO.size() + 1)};
        params.insert(params.end(), where.params.begin(), where.params.end());
        db.Execute("Update PRG Set KNO=?&Mid(KNO,?) " + where.text, vo::db::kFailOnError, params);
        RenameInLines(db, old);
    }
    db.Execute("Insert Into PRG(KNO,NA,UN) Values(?,?,?)", vo::db::kFailOnError, Values{KNO, NA, UN});
    CYkKm probe(KNO, "");
    const long count = probe.SelectPrg(db, 0);
    if (count != 1) {
        tx.Rollback();
        Tell(showMessages, count < 2 ? "修改失败，可能是某些字段不合要求！"
                                     : "目标代码“" + KNO + "”产生重码，不能修改！");
        return false;
    }
    tx.Commit();
    return true;
}

// Removes the subject together with its descendants; one PM line that uses any of them blocks the
// whole deletion.
bool CYkKm::Delete(vo::db::Database& db, bool showMessages)
{
    // An empty code would give no where clause and take every subject.
    if (Trimmed(KNO).empty())
        return false;
    std::string message;
    if (!CanDelete(db, message)) {
        Tell(showMessages, message);
        return false;
    }
    const CVoSql where = BuildWhere(1);
    vo::db::Transaction tx(db);
    db.Execute("Delete From PRG " + where.text, vo::db::kFailOnError, where.params);
    tx.Commit();
    return true;
}

// Returns the own code unchanged when no child level is available.
std::string CYkKm::NextChildCode(vo::db::Database& db) const
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    const int level = cs.GetCodeLevel(KNO);
    if (KNO.empty() || level == -3 || level >= 5)
        return KNO;
    const int childLength = cs.GetLevelLength(Type(), level + 1);
    if (childLength <= 0)
        return KNO;
    const CVoSql where = BuildWhere(2);
    Values params{static_cast<long long>(KNO.size() + 1)};
    params.insert(params.end(), where.params.begin(), where.params.end());
    // Takes the highest child segment, or 0 without children. With children "100101" and "100107"
    // under "1001", it is 7 and the next code is "100108"; gaps are not filled.
    const long used =
        QueryLong(&db, "Select iif(Count(*)>0,Max(val(Mid(RTrim(KNO),?))),0) From PRG " + where.text, params);
    return KNO + IntToPaddedStr(static_cast<int>(used + 1), childLength);
}

// The own length is the fallback when the condition matches no row.
int CYkKm::GetMaxCodeLength(vo::db::Database& db) const
{
    const CVoSql where = BuildWhere(1);
    Values params{static_cast<long long>(KNO.size())};
    params.insert(params.end(), where.params.begin(), where.params.end());
    return static_cast<int>(
        QueryLong(&db, "Select iif(Count(*)>0,Max(Len(RTrim(KNO))),?) From PRG " + where.text, params));
}

// The code must not be empty, because BuildWhere(1) would then give no Where for the added And to
// follow.
int CYkKm::LoadSubtreeUpTo(vo::db::Database& db, CYkKmArray& rows, int level) const
{
    CVoSql where = BuildWhere(1);
    where.Bind(" And Len(RTrim(KNO))<=?",
               static_cast<long long>(GetYkCodeStructure().GetCodeLengthToLevel(Type(), level) + 1));
    const std::size_t first = rows.size();
    LoadPrgArray(db, rows, 1, where);
    // Sorting by KNO puts the subject ahead of its descendants, so its own row can only be the
    // first one appended. A bare type digit is not a subject and has no row to remove.
    if (KNO.size() > 1 && rows.size() > first && rows[first].KNO == KNO)
        rows.erase(rows.begin() + static_cast<long>(first));
    return static_cast<int>(rows.size());
}

// Returns 0 when the type has no subjects, 1 when there is one lowest subject, which is copied
// into this object, and 2 when there are several, leaving the object unchanged.
int CYkKm::GetOnlyLeaf(int type, vo::db::Database& db)
{
    CYkKmArray all;
    CYkKm(std::to_string(type), "").LoadPrgArray(db, all, 1);
    const CYkKm* leaf = nullptr;
    for (const CYkKm& k : all) {
        bool lowest = true;
        for (const CYkKm& other : all)
            if (&other != &k && other.KNO.size() > k.KNO.size() && other.KNO.compare(0, k.KNO.size(), k.KNO) == 0) {
                lowest = false;
                break;
            }
        if (!lowest)
            continue;
        if (leaf)
            return 2;
        leaf = &k;
    }
    if (!leaf)
        return 0;
    *this = *leaf;
    return 1;
}

namespace {

// Pastes one source subject under parent in the target, then its children
// level by level; false at the first failure (the caller rolls back).
bool CopySubtree(vo::db::Database& target, vo::db::Database& source, const std::string& parent,
                 const std::string& sourceCode)
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    // Finds the length of the nearest existing ancestor. Ancestors are prefixes of one another, so
    // Max picks the longest; without one the type digit counts, length 1. For "100102" below
    // "1001" the result is 4, which leaves the segment "02".
    const long ancestor = QueryLong(
        &source, "Select iif(Count(*)>0,Len(Rtrim(Max(KNO))),1) From PRG Where KNO<>? And ? Like RTrim(KNO)&'*'",
        Values{sourceCode, sourceCode});
    // A code sorts before its own descendants, so Min gives a topmost descendant, whose length
    // selects the children to copy; 0 means there are none.
    const long shortest = QueryLong(
        &source, "Select iif(Count(*)>0,Len(Rtrim(Min(KNO))),0) From PRG Where KNO<>? And KNO Like ?",
        Values{sourceCode, Prefix(sourceCode)});
    const int level = cs.GetCodeLevel(parent) + 1;
    if (level < 0 || level > 5 || parent.empty() || ancestor >= static_cast<long>(sourceCode.size()))
        return false;
    std::string segment = sourceCode.substr(static_cast<std::size_t>(ancestor));
    const int width = cs.GetLevelLength(parent[0] - '0', level);
    // The segment has to fit the width of its new level, which can differ from that of the source.
    if (width <= 0 || !PaddedStrFromStr(segment, width, true))
        return false;
    CYkKm src(sourceCode, "");
    if (src.SelectPrg(source, 0) != 1)
        return false;
    CYkKm made(parent + segment, src.NA, src.UN);
    CYkKm probe(made.KNO, "");
    if (probe.SelectPrg(target, 0) > 0) {
        // A taken code ends a copy between two databases. Within one database the copy gets the
        // next free child code and a name prefix, which is not added twice.
        if (&target != &source)
            return false;
        made.KNO = CYkKm(parent, "").NextChildCode(target);
        if (made.NA.rfind("复件：", 0) != 0)
            made.NA = "复件：" + made.NA;
    }
    if (!made.Insert(target, false))
        return false;
    if (shortest <= 0)
        return true;
    // The child codes are collected before the recursion, since it inserts into PRG and may be
    // working on this very database.
    std::vector<std::string> children;
    for (auto rs = source.Query("Select Rtrim(KNO) From PRG Where KNO Like ? And Len(Rtrim(KNO))=? Order By KNO",
                                Values{Prefix(sourceCode), static_cast<long long>(shortest)});
         !rs.IsEOF(); rs.MoveNext())
        children.push_back(rs.GetText(0));
    for (const std::string& child : children)
        if (!CopySubtree(target, source, made.KNO, child))
            return false;
    return true;
}

} // namespace

bool CYkKm::CopyFromOtherFile(vo::db::Database& target, vo::db::Database& source, const std::string& parent,
                              const std::string& sourceCode)
{
    // The parent may be a bare type digit, to paste at the top level, or a complete project code.
    if (!IsProjectCode(sourceCode) || (parent.size() != 1 && !IsProjectCode(parent)))
        return false;
    vo::db::Transaction tx(target);
    if (!CopySubtree(target, source, parent, sourceCode))
        return false;
    tx.Commit();
    return true;
}

// Changes level l of type t from c to b digits in PRG and PM. The caller must pass the present
// length as c: the total and the cut positions are calculated from it.
bool CYkKm::ChangeLevelLength(vo::db::Database& db, int t, int l, int c, int b, bool showMessages)
{
    if (b < 0 || t < 0 || t > 9 || l < 0 || l > 5)
        return false;
    if (b == c)
        return true;
    CYkCodeStructure& cs = GetYkCodeStructure();
    if (cs.GetCodeLengthToLevel(t, 5) + b - c > 15) {
        Tell(showMessages, "代码长度超界！");
        return false;
    }
    // p is the number of characters before the level, type digit included. With 3 digits at level
    // 0, level 1 gives p = 4.
    const int p = l == 0 ? 1 : cs.GetCodeLengthToLevel(t, l - 1) + 1;
    const std::string typePrefix = std::to_string(t) + "*";
    std::string set;
    Values setParams;
    if (b < c) {
        // Highest segment among the codes that end at this level, -1 if there are none. It decides
        // whether shortening would cut off significant digits.
        const long m = QueryLong(&db,
                                 "Select iif(Count(*)>0,val(Max(Mid(KNO,?,?))),-1) From PRG Where KNO Like ? And "
                                 "Len(RTrim(KNO))=?",
                                 Values{static_cast<long long>(p + 1), static_cast<long long>(c), typePrefix,
                                        static_cast<long long>(cs.GetCodeLengthToLevel(t, l) + 1)});
        if (m >= 0) {
            if (b == 0)
                return false;
            // A highest segment of 12 needs two digits and rules out b = 1, while 7 would fit.
            const int digits = m == 0 ? 0 : static_cast<int>(std::to_string(m).size());
            if (digits > b) {
                Tell(showMessages, "本级代码长度过小！");
                return false;
            }
        }
        // Drops the first c - b characters of the segment. With p = 4, c = 3 and b = 2, "1001007"
        // becomes "1001" & Mid(code,6) = "100107". The # stands for the column name.
        set = "Left(#,?)&Mid(#,?)";
        setParams = {static_cast<long long>(p), static_cast<long long>(p + c - b + 1)};
    } else {
        // Puts zeros in front of the segment. With p = 4, c = 2 and b = 3, "100107" becomes
        // "1001007".
        set = "Left(#,?)&?&Mid(#,?)";
        setParams = {static_cast<long long>(p), std::string(static_cast<std::size_t>(b - c), '0'),
                     static_cast<long long>(p + 1)};
    }
    vo::db::Transaction tx(db);
    // The three columns hold the same codes and must change together, or PM lines would no longer
    // match their subjects. The length condition passes over codes that end above the level.
    for (const auto& [table, column] : {std::pair{"PRG", "KNO"}, std::pair{"PM", "KNO0"}, std::pair{"PM", "KNO1"}}) {
        Values params = setParams;
        params.push_back(typePrefix);
        params.push_back(static_cast<long long>(p));
        const std::string col = column;
        db.Execute(std::string("Update ") + table + " Set " + col + "=" + StrReplaceAll(set, "#", col) + " Where " +
                       col + " Like ? And Len(Rtrim(" + col + "))>?",
                   vo::db::kFailOnError, params);
    }
    WriteCodeStructureRow(db, t * CYkCodeStructure::kLevels + l, b);
    tx.Commit();
    // The shared structure is reloaded only after the commit, so that it follows what was stored.
    cs.LoadCodeStructure(db);
    return true;
}

// Sums the PM lines with JC '0' and an empty Cer per direct child of this subject; the three
// vectors run parallel by index. With a column other than 0 or 1 the children are loaded but the
// sums stay empty.
int CYkKm::LoadChildBalances(const std::string& account, const std::string& otherProject, const std::string& unit,
                             int column, vo::db::Database& db, CYkKmArray& children, std::vector<double>& amounts,
                             std::vector<double>& quantities, int& quantityFlag) const
{
    children.clear();
    amounts.clear();
    quantities.clear();
    std::string name;
    GetPrgTypeInfo(Type(), quantityFlag, name, db);
    LoadPrgArray(db, children, 2);
    if (children.empty() || (column != 0 && column != 1))
        return static_cast<int>(children.size());
    const std::string mine = column == 0 ? "KNO0" : "KNO1";
    const std::string other = column == 0 ? "KNO1" : "KNO0";
    CVoSql sql;
    sql.Bind("Select F,MY,NU,Rtrim(" + mine + ") From PM Where JC='0' And Cer='' And KNO=?", account);
    if (!unit.empty())
        sql.Bind(" And DW=?", unit);
    if (!otherProject.empty())
        sql.Bind(" And " + other + "=?", otherProject);
    sql.Bind(" And " + mine + " Like ?", Prefix(KNO));
    // Sums are kept as whole fen and ten-thousandths of a unit, so that adding many lines builds
    // up no floating-point error; a quantity of 2.5 is held as 25000.
    std::vector<long long> fen(children.size(), 0), units(children.size(), 0);
    for (auto rs = db.Query(sql.text, sql.params); !rs.IsEOF(); rs.MoveNext()) {
        const std::string code = rs.GetText(3);
        for (std::size_t i = 0; i < children.size(); ++i)
            if (code.compare(0, children[i].KNO.size(), children[i].KNO) == 0) {
                AddOrThrow(fen[i], ToFen(rs.GetDouble(1)), rs.GetLong(0));
                AddOrThrow(units[i], ToUnits(rs.GetDouble(2), 4), rs.GetLong(0));
                break;
            }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        amounts.push_back(FenToYuan(AmountFenOrThrow(fen[i])));
        quantities.push_back(static_cast<double>(units[i]) / 10000.0);
    }
    return static_cast<int>(children.size());
}

std::string CYkKm::TypeText(int type, const std::string& name)
{
    return std::to_string(type) + name;
}

// The position in the list equals the type digit; a type without a parameter row shows the digit
// alone.
std::vector<std::string> CYkKm::GetPrgTypeNames(vo::db::Database& db)
{
    std::vector<std::string> names;
    for (int t = 0; t < 10; ++t) {
        int flag = 0;
        std::string name;
        GetPrgTypeInfo(t, flag, name, db);
        names.push_back(TypeText(t, name));
    }
    return names;
}

bool CYkKm::KeepsQuantities(int type, vo::db::Database& db)
{
    int flag = 0;
    std::string name;
    GetPrgTypeInfo(type, flag, name, db);
    return flag != 0;
}

// Without a parameter row the flag is 0 and the name empty; a flag text that is not a number also
// reads as 0.
void CYkKm::GetPrgTypeInfo(int type, int& quantityFlag, std::string& name, vo::db::Database& db)
{
    CParamRow row;
    quantityFlag = 0;
    name.clear();
    if (CParamTable().ReadRow(kTypeCs, type, row, &db) > 0) {
        name = row.CsNa;
        quantityFlag = std::atoi(row.CsVal.c_str());
    }
}

void CYkKm::SetProjectType(int type, int quantityFlag, const std::string& name, vo::db::Database& db)
{
    vo::db::Transaction tx(db);
    CParamTable table;
    // Deleting first lets the insert serve new and existing types alike, and the transaction keeps
    // both steps together.
    table.DeleteRow(kTypeCs, type, &db);
    CParamRow row;
    row.Set(kTypeCs, type, name, std::to_string(quantityFlag));
    table.InsertRow(row, &db);
    tx.Commit();
}

// With levels of 3 and 2 digits, "100102" gives "1001" and "1001" gives the type digit "1". A code
// without a valid level has no parent and gives an empty text.
std::string GetPrgParentCode(const std::string& code)
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    const int level = cs.GetCodeLevel(code);
    if (level < 0)
        return {};
    if (level == 0)
        return code.substr(0, 1);
    return code.substr(0, static_cast<std::size_t>(cs.GetCodeLengthToLevel(code[0] - '0', level - 1) + 1));
}
