#include "payroll/gzformula.h"

#include "sheet/vodoc.h"

namespace gz {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool PrepareColumnFormula(CCaculate& calc, std::string& text, int& order, int lastItem)
{
    if (!calc.StripLineComments(text) || !calc.StripBlockComments(text, 0) || !calc.StripBlockComments(text, 1))
        return false;
    order = calc.TakeOrderPrefix(text);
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
    ReplaceAll(text, "#c", "#tmpgzb");
    ReplaceAll(text, "#s", "#c");
    const bool totalsInFormat = CVoDoc::BuildFormulaText(text, lastItem, expanded);
    text = std::move(expanded);
    ReplaceAll(text, "#c", "#s");
    ReplaceAll(text, "#tmpgzb", "#c");
    return totalsInFormat;
}

bool CFormulaCalc::GetVariable(const std::string& name, std::string& result, int& type)
{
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
