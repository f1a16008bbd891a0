/*
 * Makes a column formula ready, checks it and evaluates it. PrepareColumnFormula turns the typed
 * text into one without comments, order prefix or ranges; StrayName then scans that result, so it
 * has to run second. CheckItemFormula chains the two and words a refusal through FormulaRefusal.
 * CFormulaCalc resolves variables from a map of values, which nested evaluators reach through a
 * pointer instead of a copy.
 */
#include "payroll/gzformula.h"

#include "foundation/strhelp.h"
#include "sheet/vodoc.h"

#include <algorithm>

namespace gz {

namespace {

// "#c12", "#s3", or a range of either ("#c1:3") as a formula holds it before it is made ready.
bool IsItemReference(std::string_view name)
{
    // Digits are required on both sides of a colon: "#c1:3" passes, while "#c", "#c1:" and
    // "#c1:2:3" do not.
    if (name.size() < 3 || name[0] != '#' || (name[1] != 'c' && name[1] != 's'))
        return false;
    const std::string_view number = name.substr(2);
    const std::size_t colon = number.find(':');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (colon == std::string_view::npos)
        return digits(number);
    return digits(number.substr(0, colon)) && digits(number.substr(colon + 1));
}

bool IsColumnReference(std::string_view name)
{
    return name == "#y" || name == "#n" || name == "#dw" || IsItemReference(name);
}

} // namespace

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool PrepareColumnFormula(CCaculate& calc, std::string& text, int& order, int lastItem)
{
    if (!calc.StripLineComments(text) || !calc.StripBlockComments(text, 0) || !calc.StripBlockComments(text, 1))
        return false;
    order = calc.TakeOrderPrefix(text);
    // A zero goes only when a digit follows it, so "#c05:09" becomes "#c5:9" while "#c10" stays.
    // GetVariable looks names up as exact text, where "#c05" and "#c5" would be two different
    // names.
    for (char d = '0'; d <= '9'; ++d) {
        ReplaceAll(text, std::string("#c0") + d, std::string("#c") + d);
        ReplaceAll(text, std::string(":0") + d, std::string(":") + d);
    }
    // A range is never longer than the format: "#c1:999999" is refused
    // rather than written out item by item.
    std::string expanded;
    const bool inFormat = CVoDoc::BuildFormulaText(text, lastItem, expanded);
    text = std::move(expanded);
    if (!inFormat)
        return false;
    for (char d = '0'; d <= '9'; ++d)
        ReplaceAll(text, std::string("#s0") + d, std::string("#s") + d);
    // The expansion works on "#c" references, so the totals borrow that mark for a second pass.
    // The item references are parked as "#tmpgzb" first; otherwise both kinds would read "#c" and
    // could not be told apart again. "#c1+#s2:3" goes into the second pass as "#tmpgzb1+#c2:3",
    // and afterwards the marks are put back in reverse order.
    ReplaceAll(text, "#c", "#tmpgzb");
    ReplaceAll(text, "#s", "#c");
    const bool totalsInFormat = CVoDoc::BuildFormulaText(text, lastItem, expanded);
    text = std::move(expanded);
    ReplaceAll(text, "#c", "#s");
    ReplaceAll(text, "#tmpgzb", "#c");
    return totalsInFormat;
}

std::string StrayName(std::string_view text)
{
    // The evaluator's own reading of a formula: operators, quoted texts,
    // numbers, calls (a name directly followed by a bracket) and names.
    constexpr std::string_view kOperators = "+-/*()[]^&|!=<>";
    constexpr std::string_view kNumberEnds = " \t+-*/()[]^!<&|>=";
    constexpr std::string_view kNameEnds = " \t+-*/)]^!=<&|>\"";
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (IsBlankChar(c) || kOperators.find(c) != std::string_view::npos) {
            ++i;
            continue;
        }
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos)
                return {}; // the evaluator reports the open quote
            i = close + 1;
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            // The whole run up to an operator or blank is tested, so "12" is passed over and "12a"
            // is returned as stray.
            const std::size_t end = std::min(text.find_first_of(kNumberEnds, i), n);
            const std::string_view token = text.substr(i, end - i);
            if (!IsNumericString(token))
                return std::string(token);
            i = end;
            continue;
        }
        std::size_t end = i;
        while (end < n && text[end] != '(' && text[end] != '[' &&
               kNameEnds.find(text[end]) == std::string_view::npos)
            ++end;
        if (end < n && (text[end] == '(' || text[end] == '[')) {
            // A call: its arguments are the function's to read.
            int depth = 0;
            // Brackets inside a quoted text do not count: in F(")",#c1) the scan ends at the last
            // bracket. Round and square brackets share one depth.
            bool quoted = false;
            for (; end < n; ++end) {
                const char k = text[end];
                if (k == '"')
                    quoted = !quoted;
                else if (quoted)
                    continue;
                else if (k == '(' || k == '[')
                    ++depth;
                else if ((k == ')' || k == ']') && --depth == 0)
                    break;
            }
            if (end >= n)
                return {}; // the evaluator reports the open bracket
            i = end + 1;
            continue;
        }
        const std::string_view name = text.substr(i, end - i);
        if (!IsColumnReference(name))
            return std::string(name);
        i = end;
    }
    return {};
}

std::string FormulaRefusal(const std::string& item, const std::string& formula, const std::string& reason)
{
    std::string text = "工资项目“" + item + "”的栏公式：“" + formula + "”出错！";
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}

std::string StrayNameReason(const std::string& name)
{
    return "“" + name + "”不是栏目引用：栏目写作#c加序号（如#c1+#c2），栏目合计写作#s加序号。";
}

bool CheckItemFormula(const std::string& item, const std::string& formula, std::string& refusal)
{
    CCaculate calc;
    std::string text = formula;
    int order = 0;
    // Item numbers end at 96 because the column codes from 97 on belong to the employee columns. A
    // range may therefore run up to 96 here, whatever items the format holds.
    if (!PrepareColumnFormula(calc, text, order, 96)) {
        refusal = FormulaRefusal(item, formula, {});
        return false;
    }
    const std::string stray = StrayName(text);
    if (stray.empty())
        return true;
    refusal = FormulaRefusal(item, formula, StrayNameReason(stray));
    return false;
}

bool CFormulaCalc::GetVariable(const std::string& name, std::string& result, int& type)
{
    // A nested evaluator has m_pValues set and then ignores its own map. Names not found in the
    // map go on to the base class.
    const Values& values = m_pValues ? *m_pValues : m_values;
    const auto found = values.find(name);
    if (found == values.end())
        return CCaculateChild::GetVariable(name, result, type);
    result = found->second.first;
    type = found->second.second;
    return true;
}

std::unique_ptr<CCaculate> CFormulaCalc::NewInstance() const
{
    return std::make_unique<CFormulaCalc>();
}

void CFormulaCalc::CopySettingsTo(CCaculate& nested) const
{
    CCaculateChild::CopySettingsTo(nested);
    // Through several levels of nesting the pointer stays that of the outermost map. It is not
    // owned, so the evaluator holding the values must outlive the nested ones.
    if (auto* own = dynamic_cast<CFormulaCalc*>(&nested))
        own->m_pValues = m_pValues ? m_pValues : &m_values;
}

std::string CFormulaCalc::ErrorText() const
{
    int code = 0, position = 0;
    std::string text;
    GetError(code, text, position);
    return text;
}

} // namespace gz
