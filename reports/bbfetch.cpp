/*
 * Evaluates the formula functions that read reports: EvalFetchFunction gets a function name and
 * its argument text, which the helpers evaluate through the calculator they are handed. That
 * calculator also carries the shared state: the default report, the working report that
 * SelectReport sets, and the row and column of a running group function. A helper that returns
 * false leaves the error to the calculator, either by SetError or through the calculator call that
 * failed. Rows and columns count from 0 in the code and from 1 in formulas.
 */
#include "reports/bbfetch.h"

#include "foundation/caculatechild.h"
#include "foundation/exactunits.h"
#include "foundation/fieldhelp.h"
#include "foundation/helper.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace bb {

namespace {

// Testing single bytes is enough for texts held as UTF-8, where a longer character contains no
// ASCII byte. In GBK the backslash byte can be the second half of a character.
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string TrimmedBlanks(std::string_view s)
{
    return TrimChars(s, " \t\r\n");
}

// A count of levels or a column number: the argument must give a number.
bool NumberArgument(CCaculateChild& calc, const std::string& args, int index, long long& value)
{
    std::string text;
    int type = kCalcNumber;
    if (!calc.EvaluateArgument(args, index, text, type))
        return false;
    if (type != kCalcNumber) {
        calc.SetError(-14);
        return false;
    }
    const double v = CCaculate::ReadNumber(text);
    // Fractions are cut toward zero (2.9 gives 2, -2.9 gives -2), and the bound of 1e9 keeps the
    // callers' later casts to int in range.
    value = static_cast<long long>(std::clamp(std::trunc(v), -1e9, 1e9));
    return true;
}

// The name dir(), dirt() and dirn() work on, and the levels to go up.
bool DirName(CCaculateChild& calc, const std::string& args, std::string& name)
{
    const int count = CCaculate::CountArguments(args);
    if (count >= 3) {
        calc.SetError(-12);
        return false;
    }
    // A blank first argument leaves 0 levels, so the name stays whole. A blank second argument
    // leaves the default report's name.
    long long levels = 0;
    if (count >= 1 && CCaculate::IsNotBlank(CCaculate::GetArgument(args, 0)) &&
        !NumberArgument(calc, args, 0, levels))
        return false;
    name = calc.m_refDefault.sRefName;
    if (count == 2 && CCaculate::IsNotBlank(CCaculate::GetArgument(args, 1))) {
        int type = kCalcText;
        if (!calc.EvaluateArgument(args, 1, name, type))
            return false;
    }
    // Negative levels count as 0. The name is cut only after the second argument has replaced it,
    // so the levels apply to a given name too.
    name = ReportNameUp(std::move(name), static_cast<int>(std::max(0LL, levels)));
    return true;
}

// The plain value of a cell of the working report, as sum and get read it.
std::string WorkingCellValue(CCaculateChild& calc, int row, int col)
{
    std::string text = calc.m_refWorking.GetCell(row, col);
    calc.m_refWorking.CleanCellText(text);
    return text;
}

// Sums in millionths, so that the figures of many cells add exactly; a
// figure beyond the bound of amounts is refused rather than rounded.
bool AddMillionths(CCaculateChild& calc, const std::string& value, ExactUnits& total)
{
    const std::string t = TrimmedBlanks(value);
    // Text that is no plain number adds nothing and is no error, so headings and empty cells may
    // lie inside a summed region. "+5" and "1e3" are passed over as well.
    if (!IsPlainNumber(t))
        return true;
    ExactUnits units = 0;
    if (!DecimalTextToUnits(t, 0, 6, units)) {
        calc.SetError(kCalcAmountOutOfBounds);
        return false;
    }
    if (!AddUnitsInBounds(total, units, 6)) {
        calc.SetError(kCalcSumOutOfBounds);
        return false;
    }
    return true;
}

// A sum in millionths as the group functions give it: six decimals.
std::string MillionthsText(ExactUnits total)
{
    std::string text = UnitsText(total, 6);
    const std::size_t dot = text.find('.');
    const std::size_t decimals = dot == std::string::npos ? 0 : text.size() - dot - 1;
    if (dot == std::string::npos)
        text += '.';
    // Pads with zeros: "12.5" has one decimal and becomes "12.500000", "3" becomes "3.000000". The
    // text must not have more than six decimals, since the subtraction is unsigned.
    text.append(6 - decimals, '0');
    return text;
}

// Walks each region in each report and sums the cells that meet the condition, or counts them when
// sum is false. Nothing remembers the cells already visited, so a cell covered by two regions of
// the list enters twice.
bool GroupFunction(CCaculateChild& calc, bool sum, const std::string& args, std::string& result, int& type)
{
    if (!calc.CheckArgRange(args, 1, 3))
        return false;
    const int count = CCaculate::CountArguments(args);
    const std::string regionList = CCaculate::GetArgument(args, 0);
    const std::string reportList = count >= 2 ? CCaculate::GetArgument(args, 1) : std::string();
    // The condition is kept as unevaluated text because it has to be worked out anew for each
    // cell. A missing one becomes "1", which the walk recognises as text and does not evaluate at
    // all.
    std::string condition = count >= 3 ? TrimmedBlanks(CCaculate::GetArgument(args, 2)) : std::string();
    if (condition.empty())
        condition = "1";
    ExactUnits total = 0;
    for (std::string_view reportExpr : SplitOutsideQuotes(reportList, ';')) {
        // Stays empty for a blank piece of the list, which stands for the default report.
        std::string report;
        if (CCaculate::IsNotBlank(reportExpr)) {
            int t = kCalcText;
            if (!calc.EvaluateNested(reportExpr, report, t))
                return false;
            report = TrimmedBlanks(report);
        }
        for (std::string_view regionExpr : SplitOutsideQuotes(regionList, ';')) {
            std::string region;
            int t = kCalcText;
            if (!calc.EvaluateNested(regionExpr, region, t))
                return false;
            region = TrimmedBlanks(region);
            int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
            if (!calc.EvalRange(region, c1, r1, c2, r2))
                return false;
            if (report.empty() && !calc.m_refDefault.bLoaded) {
                calc.SetError(-201);
                return false;
            }
            // The report is selected after the region has been evaluated, because a nested
            // evaluation can itself change the working report.
            if (!calc.SelectReport(report.empty() ? calc.m_refDefault.sRefName : report))
                return false;
            // The corners may come in either order and are clipped to the report: columns 7 and 2
            // in a report of 5 columns give left 2 and right 4. A region wholly outside gives an
            // empty walk and adds nothing.
            const int left = std::max(0, std::min(c1, c2));
            const int top = std::max(0, std::min(r1, r2));
            const int right = std::min(calc.m_refWorking.nRefCols - 1, std::max(c1, c2));
            const int bottom = std::min(calc.m_refWorking.nRefRows - 1, std::max(r1, r2));
            // The condition may select other reports; the walk keeps this one.
            const CReportFileRef walked = calc.m_refWorking;
            for (int row = top; row <= bottom; ++row) {
                for (int col = left; col <= right; ++col) {
                    // Set before the condition is evaluated, since vert() and horz() in it read
                    // the current cell from these two fields.
                    calc.m_nGroupCol = col;
                    calc.m_nGroupRow = row;
                    if (condition != "1") {
                        std::string value;
                        int ct = kCalcNumber;
                        if (!calc.EvaluateNested(condition, value, ct))
                            return false;
                        if (ct != kCalcNumber) {
                            calc.SetError(-14);
                            return false;
                        }
                        // The condition is cut to a whole number first, so 0.5 counts as false
                        // while 1.5 and -1 count as true.
                        if (std::trunc(CCaculate::ReadNumber(value)) == 0)
                            continue;
                    }
                    if (!sum) {
                        // One cell is 1000000 millionths, so a count goes through the same text
                        // form as a sum: three cells give "3.000000". The cell itself is not read,
                        // so empty ones count too.
                        total += 1000000;
                        continue;
                    }
                    std::string text = walked.GetCell(row, col);
                    walked.CleanCellText(text);
                    if (!AddMillionths(calc, text, total))
                        return false;
                }
            }
            calc.m_refWorking = walked;
        }
    }
    result = MillionthsText(total);
    type = kCalcNumber;
    return true;
}

// Reads one cell and lets its content decide the type of the result. Lists with ";" are refused on
// the argument text, before anything is evaluated, and a range passes only when both its corners
// are the same cell.
bool GetFunction(CCaculateChild& calc, const std::string& args, std::string& result, int& type)
{
    if (!calc.CheckArgRange(args, 1, 2))
        return false;
    const std::string cellArg = CCaculate::GetArgument(args, 0);
    if (SplitOutsideQuotes(cellArg, ';').size() > 1) {
        calc.SetError(-200);
        return false;
    }
    std::string cell;
    int t = kCalcText;
    if (!calc.EvaluateArgument(args, 0, cell, t))
        return false;
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!calc.EvalRange(TrimmedBlanks(cell), c1, r1, c2, r2))
        return false;
    if (c1 != c2 || r1 != r2) {
        calc.SetError(-200);
        return false;
    }
    std::string report = calc.m_refDefault.sRefName;
    if (CCaculate::CountArguments(args) == 2) {
        const std::string nameArg = CCaculate::GetArgument(args, 1);
        if (SplitOutsideQuotes(nameArg, ';').size() > 1) {
            calc.SetError(-203);
            return false;
        }
        if (CCaculate::IsNotBlank(nameArg) && !calc.EvaluateArgument(args, 1, report, t))
            return false;
    }
    // An empty name goes on to SelectReport only while the default report is loaded.
    if (report.empty() && !calc.m_refDefault.bLoaded) {
        calc.SetError(-201);
        return false;
    }
    if (!calc.SelectReport(report))
        return false;
    if (c1 >= calc.m_refWorking.nRefCols || r1 >= calc.m_refWorking.nRefRows) {
        // A cell beyond the report: the region is wrong.
        calc.SetError(-200);
        return false;
    }
    const std::string value = WorkingCellValue(calc, r1, c1);
    // "12.50" gives a number in its canonical form, while an empty cell or "1e3" is returned as
    // text.
    if (IsPlainNumber(value)) {
        CCaculate::CanonicalNumber(std::strtod(value.c_str(), nullptr), result);
        type = kCalcNumber;
    } else {
        result = value;
        type = kCalcText;
    }
    return true;
}

// Looks up the catalogue name of a report, by default the one a level above the default report.
// The name must split into a year file, a number and a sub path, and the year file has to be in
// use before m_pFetchDb is queried.
bool CatalogName(CCaculateChild& calc, const std::string& args, std::string& result, int& type)
{
    if (!calc.CheckArgRange(args, 0, 1))
        return false;
    std::string name;
    if (CCaculate::CountArguments(args) == 1 && CCaculate::IsNotBlank(CCaculate::GetArgument(args, 0))) {
        int t = kCalcText;
        if (!calc.EvaluateArgument(args, 0, name, t))
            return false;
    } else {
        name = ReportNameUp(calc.m_refDefault.sRefName, 1);
    }
    std::string yearFile, subPath;
    int number = 0;
    if (!SplitDatabaseReportName(TrimmedBlanks(name), yearFile, number, subPath)) {
        calc.SetError(-202);
        return false;
    }
    if (!calc.UseYearFileOrFail(yearFile))
        return false;
    // An aggregate without grouping gives one row even when nothing matches; the iif then yields
    // an empty text in place of a null.
    vo::db::Recordset rs = calc.m_pFetchDb->Query(
        "Select iif(Count(*)>0,Max(sNa),'') From bbinfo7 Where nNo=? And sSubNo=?",
        std::vector<vo::db::Value>{static_cast<long long>(number), subPath});
    result = rs.IsEOF() ? std::string() : RightTrimmed(rs.GetText(0));
    type = kCalcText;
    return true;
}

bool NoArguments(CCaculateChild& calc, const std::string& args)
{
    return calc.CheckArgCount(args, 0);
}

void Number(int value, std::string& result, int& type)
{
    result = std::to_string(value);
    type = kCalcNumber;
}

} // namespace

// Accepts an optional minus, digits and at most one point, with at least one digit: "5." and "-.5"
// pass, "", "-" and "." do not. Blanks fail as well, so callers trim first where they may occur.
bool IsPlainNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    bool digit = false;
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            if (++dots > 1)
                return false;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

// Each round drops a trailing separator and then the last level with the separator before it:
// "books\12\3" becomes "books\12", then "books", then empty. With 0 levels the name stays as it
// is, trailing separator included.
std::string ReportNameUp(std::string name, int levels)
{
    for (int i = 0; i < levels; ++i) {
        if (!name.empty() && IsSeparator(name.back()))
            name.pop_back();
        const auto at = std::find_if(name.rbegin(), name.rend(), IsSeparator);
        if (at == name.rend())
            name.clear();
        else
            name.erase(static_cast<std::size_t>(name.rend() - at) - 1);
    }
    return name;
}

// A name without a separator is its own last level; one that ends in a separator gives an empty
// text.
std::string LastReportLevel(const std::string& name)
{
    const auto at = std::find_if(name.rbegin(), name.rend(), IsSeparator);
    return at == name.rend() ? name : name.substr(static_cast<std::size_t>(name.rend() - at));
}

// Peels levels made of digits off the end of the name. The first of them is the number, the later
// ones form the sub path, and what is left is the year file: "books\12\3\4" gives "books", 12 and
// "3\4".
bool SplitDatabaseReportName(const std::string& name, std::string& yearFile, int& number, std::string& subPath)
{
    if (!CHelper().GetFileExt(name).empty())
        return false;
    std::string rest = name;
    if (!rest.empty() && IsSeparator(rest.back()))
        rest.pop_back();
    std::vector<std::string> levels;
    for (;;) {
        const std::string level = LastReportLevel(rest);
        // A rest without a separator is not taken as a level even if it is all digits, so "12\3"
        // gives year file "12" and number 3.
        if (level.empty() || level.size() == rest.size() || !IsAllDigits(level))
            break;
        levels.insert(levels.begin(), level);
        rest.erase(rest.size() - level.size() - 1);
    }
    // Nine digits at most keep std::stoi within an int. The later levels stay text, so their
    // length and leading zeros do not matter.
    if (levels.empty() || levels.front().size() > 9)
        return false;
    yearFile = rest;
    number = std::stoi(levels.front());
    subPath.clear();
    for (std::size_t i = 1; i < levels.size(); ++i)
        subPath += (i > 1 ? "\\" : "") + levels[i];
    return true;
}

// Returns 1 with result and type set, -1 after a failure, and 0 for a name that is not handled
// here, with result and type untouched. Names are compared exactly, in lower case.
int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type)
{
    auto answer = [](bool ok) { return ok ? 1 : -1; };
    if (name == "dir" || name == "dirt" || name == "dirn") {
        std::string dir;
        if (!DirName(calc, args, dir))
            return -1;
        if (name == "dir") {
            result = dir;
            type = kCalcText;
            return 1;
        }
        std::string last = LastReportLevel(dir);
        if (name == "dirt") {
            result = last;
            type = kCalcText;
            return 1;
        }
        // dirn() needs a last level of one to nine digits: "books\007" gives 7, while "books" is a
        // type error.
        if (last.empty() || !IsAllDigits(last) || last.size() > 9) {
            calc.SetError(-14);
            return -1;
        }
        Number(std::stoi(last), result, type);
        return 1;
    }
    if (name == "bbna")
        return answer(CatalogName(calc, args, result, type));
    if (name == "vert" || name == "horz" || name == "row" || name == "col") {
        if (!NoArguments(calc, args))
            return -1;
        // vert and horz follow the cell a group function is visiting; row and col stay with the
        // cell of the default report.
        const int value = name == "vert"   ? calc.m_nGroupRow
                          : name == "horz" ? calc.m_nGroupCol
                          : name == "row"  ? calc.m_refDefault.nRefRow
                                           : calc.m_refDefault.nRefCol;
        Number(value + 1, result, type);
        return 1;
    }
    if (name == "char") {
        if (!calc.CheckArgCount(args, 1))
            return -1;
        long long n = 0;
        if (!NumberArgument(calc, args, 0, n))
            return -1;
        // Column 1 is index 0. A number of 0 or less gives an empty text and no error.
        result = n <= 0 ? std::string() : ColumnIndexToLetters(static_cast<int>(n - 1));
        type = kCalcText;
        return 1;
    }
    if (name == "sum" || name == "count")
        return answer(GroupFunction(calc, name == "sum", args, result, type));
    if (name == "get")
        return answer(GetFunction(calc, args, result, type));
    if (name == "page" || name == "totalpage") {
        if (!NoArguments(calc, args))
            return -1;
        // No page number is worked out here: the result is a single marker character, typed as
        // text.
        result.assign(1, name == "page" ? kPageMarker : kPageCountMarker);
        type = kCalcText;
        return 1;
    }
    return 0;
}

} // namespace bb
