/*
 * Checks account lists, codes, months and table names, and builds the SQL conditions the books use
 * on a code column. Text that does not fit is refused by throwing CBookFilterError. Account codes
 * and months reach the SQL as bound values, while column names are put into the text as given, so
 * they must come from the calling code.
 */
#include "ledger/books/bookfilter.h"

#include "foundation/codehelp.h"
#include "foundation/vodata.h"
#include "platform/db/jetfunctions.h"

#include <algorithm>

namespace {

constexpr std::string_view kPatternChars = "0123456789-*?";

// Empty text passes, so callers that need content test for it themselves.
bool OnlyOf(const std::string& text, std::string_view set)
{
    return text.find_first_not_of(set) == std::string::npos;
}

} // namespace

std::vector<std::string> SplitAccountList(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        // When no ";" is left, the minimum turns npos into the list's length, which marks the last
        // item. "1001;;1002-*" gives "1001" and "1002-*", and a trailing ";" just ends in one more
        // empty item.
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string item = list.substr(start, end - start);
        if (!OnlyOf(item, kPatternChars))
            throw CBookFilterError("科目“" + list + "”出错！");
        if (!item.empty())
            items.push_back(std::move(item));
        if (end == list.size())
            break;
        start = end + 1;
    }
    if (items.empty())
        throw CBookFilterError("科目“" + list + "”出错！");
    return items;
}

const std::string& CheckBookTable(const std::string& table)
{
    if (table.empty() || !OnlyOf(table, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"))
        throw CBookFilterError("“" + table + "”不是账簿表。");
    return table;
}

void CheckAccountCode(const std::string& code)
{
    if (code.empty() || !CheckCodeSeparators(code, -1, '-'))
        throw CBookFilterError("科目“" + code + "”出错！");
}

std::string CheckMonthText(const std::string& month, bool last)
{
    // The length limit comes before stoi, so a long digit string cannot overflow it. Text that is
    // not one or two digits becomes 0 and fails the range test.
    const bool digits = !month.empty() && month.size() <= 2 && OnlyOf(month, "0123456789");
    const int value = digits ? std::stoi(month) : 0;
    if (value < 1 || value > 12)
        throw CBookFilterError(last ? "终止月份必须在1～12之内，请重输！"
                                    : "起始月份必须在1～12之内，请重输！");
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

CVoSql MonthsBetween(const std::string& first, const std::string& last)
{
    CVoSql sql;
    // Bound as numbers, so a stored "3" and "03" compare alike.
    sql.Bind("Val(TT)>=?", static_cast<long long>(std::stoi(first)));
    sql.Bind(" And Val(TT)<=?", static_cast<long long>(std::stoi(last)));
    return sql;
}

// "1002;11*" gives the low bound "1002" and a high bound made of "11" and the range end. The range
// also covers 1050, which neither item selects, so the exact test must still follow. After false
// the bounds may be half set and must not be used.
bool CodeListRange(const std::vector<std::string>& items, std::string& low, std::string& high)
{
    low.clear();
    high.clear();
    for (const std::string& item : items) {
        const std::size_t wild = item.find_first_of("*?");
        const std::string prefix = item.substr(0, wild);
        if (prefix.empty())
            return false;
        // A plain code reaches its descendants "code-..."; a pattern every
        // code that begins with the text before its first wildcard.
        const std::string top = prefix + (wild == std::string::npos ? "-" : "") + vo::db::kLikeRangeEnd;
        if (low.empty() || prefix < low)
            low = prefix;
        if (high.empty() || top > high)
            high = top;
    }
    return !items.empty();
}

CVoSql AccountAndBelow(const std::string& column, const std::string& code)
{
    CVoSql sql;
    // The first two comparisons narrow the range; the equality and the Like then decide which rows
    // belong.
    sql.Bind("(" + column + ">=?", code);
    sql.Bind(" And " + column + "<?", code + "-" + vo::db::kLikeRangeEnd);
    sql.Bind(" And (" + column + "=?", code);
    sql.Bind(" Or " + column + " Like ?))", CVoData::LikeLiteral(code) + "-*");
    return sql;
}

std::string NextLevelCodeOf(const std::string& column, const std::string& account)
{
    // For account "1002" from is 6, just past the dash. In "1002-1-2" the rest is "1-2", its dash
    // is at 2, and Left takes 5+1 characters: "1002-1". The account's own row has an empty rest
    // and yields "1002". With no account, "1002-1" is cut to "1002".
    const std::size_t from = account.empty() ? 1 : account.size() + 2;
    const std::string f = std::to_string(from);
    const std::string rest = "MId(" + column + "," + f + ")";
    return "RTrim(Left(" + column + "," + std::to_string(from - 1) + "+Iif(Instr(" + rest + ",'-')>0,Instr(" +
           rest + ",'-')-1,Len(" + rest + "))))";
}
