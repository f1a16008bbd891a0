/*
 * Turns the account text of a template line into concrete accounts and, for sub-ledger accounts,
 * into the project and unit combinations to post, and compares code lists for an exchange.
 * ExpandTemplateLine finds the accounts first, then hands an account with OP "a" to one of two
 * expanders: the balance flag picks the one reading posted PM lines, otherwise the one reading the
 * code tables is used. Both append to the line's combinations and return how many they added.
 * Patterns become SQL through CCaculateChild, with their values bound as parameters.
 */
#include "subledger/ykexpand.h"

#include "foundation/caculatechild.h"
#include "foundation/dbset.h"
#include "foundation/vodata.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "subledger/ykkm.h"

using Values = std::vector<vo::db::Value>;

namespace {

bool Blank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The pattern as a bound condition on the column; false when unusable.
bool Condition(CCaculateChild& calc, const std::string& pattern, const std::string& column, CVoSql& out)
{
    // An empty fragment counts as a failure too, since the callers place the text directly after
    // "Where" or "And".
    return calc.BuildCodeCondition(pattern, column, "-", out) && !out.empty();
}

} // namespace

CYkPatterns CYkPatterns::Split(const std::string& text)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        // The quotes stay in the field text and only switch the separator off, so 101\"a\b"\2
        // gives the fields 101, "a\b", 2 and a blank fourth.
        if (c == '\\' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    // Pads short input so that the four accesses below are valid; fields after the fourth are
    // dropped.
    fields.resize(std::max<std::size_t>(fields.size(), 4));
    return {fields[0], fields[1], fields[2], fields[3]};
}

int ExpandTemplateLine(std::vector<CYkExpandedLine>& lines, std::vector<std::pair<int, int>>& pairs,
                       const CYkPatterns& patterns, bool balance, CCaculateChild& calc, vo::db::Database& db)
{
    if (Blank(patterns.account))
        return 0;
    CVoSql where;
    if (!Condition(calc, patterns.account, "KNO", where))
        return 0;
    // With the balance flag the codes come from P0, so a code can turn up here that Subt does not
    // hold; the count in the loop drops it.
    const std::string sql = balance ? "Select Distinct Rtrim(KNO) From P0 Where " + where.text + " And Mk='4' Order By 1"
                                    : "Select Distinct Rtrim(KNO) From Subt Where " + where.text + " Order By 1";
    std::vector<std::string> codes;
    for (auto rs = db.Query(sql, where.params); !rs.IsEOF(); rs.MoveNext())
        codes.push_back(rs.GetText(0));
    for (const std::string& code : codes) {
        if (QueryLong(&db, "Select Count(*) From Subt Where KNO=?", Values{code}) != 1)
            continue;
        // Accounts with another OP value get neither a line nor a pair. An "a" account without
        // combinations still gets both, with the count 0.
        const std::string op = QueryText(&db, "Select Rtrim(OP) From Subt Where KNO=?", Values{code});
        if (op != "0" && op != "a")
            continue;
        CYkExpandedLine line{code, {}};
        int combinations = 0;
        if (op == "a")
            combinations = balance ? ExpandCombinationsFromLines(line, patterns, calc, db)
                                   : ExpandCombinationsFromCodes(line, patterns, calc, db);
        // The pair must be added before the line, because lines.size() is then the index the line
        // is about to take.
        pairs.emplace_back(static_cast<int>(lines.size()), combinations);
        lines.push_back(std::move(line));
    }
    // Skipped codes are counted as well, so the result can exceed the number of lines appended.
    return static_cast<int>(codes.size());
}

// Builds the cross product of three lists. With two first projects, no second dimension and three
// units it appends 2 x 1 x 3 = 6 combinations.
int ExpandCombinationsFromCodes(CYkExpandedLine& line, const CYkPatterns& patterns, CCaculateChild& calc,
                                vo::db::Database& db)
{
    CZwSubt account(1);
    if (!account.LoadSubLedgerAccount(line.account, &db))
        return 0;
    const std::string* filters[3] = {&patterns.project0, &patterns.project1, &patterns.unit};
    const std::string types[2] = {account.K0(), account.K1()};
    std::vector<std::string> lists[3];
    for (int d = 0; d < 3; ++d) {
        const bool used = d < 2 ? !types[d].empty() : account.Dw() == "1";
        if (!used) {
            // An unused dimension contributes one empty part, as an empty list would bring the
            // whole product to nothing. That is what happens when a used dimension finds no code.
            lists[d].emplace_back();
            continue;
        }
        CVoSql where;
        if (d < 2)
            where.Bind("Where KNO Like ?", types[d] + "*");
        if (!Blank(*filters[d])) {
            CVoSql fragment;
            if (!Condition(calc, *filters[d], "KNO", fragment))
                return 0;
            where += d < 2 ? " And " : "Where ";
            where += fragment;
        }
        for (auto rs = db.Query(std::string("Select Rtrim(KNO) From ") + (d < 2 ? "PRG " : "YKDW ") + where.text +
                                    " Order By KNO",
                                where.params);
             !rs.IsEOF(); rs.MoveNext()) {
            const std::string code = rs.GetText(0);
            // Mode 1 counts the code together with its descendants, so a result of 1 means that
            // nothing lies below it.
            if (d < 2 && CYkKm(code, "").SelectPrg(db, 1) != 1)
                continue;
            lists[d].push_back(code);
        }
    }
    const std::size_t before = line.combinations.size();
    for (const std::string& p0 : lists[0])
        for (const std::string& p1 : lists[1])
            for (const std::string& unit : lists[2])
                line.combinations.push_back(line.account + "\\" + p0 + "\\" + p1 + "\\" + unit);
    return static_cast<int>(line.combinations.size() - before);
}

int ExpandCombinationsFromLines(CYkExpandedLine& line, const CYkPatterns& patterns, CCaculateChild& calc,
                                vo::db::Database& db)
{
    CZwSubt account(1);
    if (!account.LoadSubLedgerAccount(line.account, &db))
        return 0;
    CVoSql where;
    where.Bind("Where KNO=?", line.account);
    where += " And Mk='4' And Jc='0'";
    const char* columns[3] = {"KNO0", "KNO1", "DW"};
    const std::string* filters[3] = {&patterns.project0, &patterns.project1, &patterns.unit};
    const bool used[3] = {!account.K0().empty(), !account.K1().empty(), account.Dw() == "1"};
    std::string list;
    for (int d = 0; d < 3; ++d) {
        if (!used[d])
            continue;
        // Only used dimensions enter the select list, which also serves as the sort order.
        list += std::string(list.empty() ? "" : ",") + "Rtrim(" + columns[d] + ")";
        if (!Blank(*filters[d])) {
            CVoSql fragment;
            if (!Condition(calc, *filters[d], columns[d], fragment))
                return 0;
            where += " And ";
            where += fragment;
        }
    }
    // Without a dimension there is no column to select.
    if (list.empty())
        return 0;
    const std::size_t before = line.combinations.size();
    for (auto rs = db.Query("Select Distinct " + list + " From PM " + where.text + " Order By " + list,
                            where.params);
         !rs.IsEOF(); rs.MoveNext()) {
        std::string parts[3];
        // The result columns are numbered without gaps, so c advances only on used dimensions.
        // With the first project and the unit in use, column 1 goes to parts[2].
        for (int d = 0, c = 0; d < 3; ++d)
            if (used[d])
                parts[d] = rs.GetText(c++);
        line.combinations.push_back(line.account + "\\" + parts[0] + "\\" + parts[1] + "\\" + parts[2]);
    }
    return static_cast<int>(line.combinations.size() - before);
}

int ListDistinctCodes(const std::string& table, const std::string& column, std::vector<std::string>& codes,
                      vo::db::Database& db)
{
    codes.clear();
    // Table and column names cannot be bound as parameters and are joined into the SQL text, hence
    // the check. A refused name leaves codes empty.
    if (!IsPlainSqlName(table) || !IsPlainSqlName(column))
        return 0;
    for (auto rs = db.Query("Select distinct Rtrim(" + column + ") From " + table + " Where " + column + "<>''");
         !rs.IsEOF(); rs.MoveNext())
        codes.push_back(rs.GetText(0));
    return static_cast<int>(codes.size());
}

bool CheckCodesKnown(const std::vector<std::string>& fileCodes, const std::vector<std::string>& localCodes,
                     std::string& message, int kind)
{
    int reported = 0;
    for (const std::string& code : fileCodes) {
        bool known = false;
        bool lowest = true;
        for (const std::string& local : localCodes) {
            // Account levels are set off by "-", so "101-01" lies below "101" but "1011" does not.
            // Project codes have no separator, and a longer code with the same start is a
            // descendant.
            if (local == code)
                known = true;
            else if (kind == 0 ? local.rfind(code + "-", 0) == 0 : local.rfind(code, 0) == 0)
                lowest = false;
        }
        if (known && lowest)
            continue;
        // Project codes are shown with the type digit set apart, "1001" as "1-001".
        message += kind == 1 && !code.empty() ? code.substr(0, 1) + "-" + code.substr(1) : code;
        message += ++reported % 4 == 0 ? "\n" : "\t";
    }
    return reported == 0;
}
