#pragma once

// What the pay sheets' column formulas are evaluated with: the formula made
// ready (comments, order prefix, item ranges) and an evaluator whose item
// and total variables hold their values as they are, never as formula text,
// so that a cell's quote or a fetch call typed into it stays a text.

#include "foundation/caculatechild.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace gz {

// Comments removed, the order prefix taken, zero-led item numbers cut
// ("#c05" is "#c5", ":05" is ":5") and the ranges of "#c" and then of "#s"
// expanded, up to the format's last item. False when the comments cannot be
// removed or a range ends beyond lastItem (text then holds what was made so
// far).
bool PrepareColumnFormula(CCaculate& calc, std::string& text, int& order, int lastItem);
// The first name of a formula made ready that is not a column reference
// ("#c" or "#s" with an item number, "#y", "#n", "#dw"), outside quoted
// texts and the arguments of function calls: the evaluator would take it
// for a text ("基本工资+奖金" gives "基本工资奖金"). Empty when there is none.
std::string StrayName(std::string_view text);
// The refusal of an item's formula: "栏公式：“…”出错！" naming the item,
// with the reason on a second line when there is one.
std::string FormulaRefusal(const std::string& item, const std::string& formula, const std::string& reason);
// The reason of a stray name, with the form a column reference takes.
std::string StrayNameReason(const std::string& name);
// An item's formula as it is saved: made ready as a run makes it (any item
// number allowed) and free of stray names. False with the refusal's text.
bool CheckItemFormula(const std::string& item, const std::string& formula, std::string& refusal);
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

class CFormulaCalc : public CCaculateChild {
public:
    void SetNumber(const std::string& name, const std::string& text) { m_values[name] = {text, kCalcNumber}; }
    void SetText(const std::string& name, const std::string& text) { m_values[name] = {text, kCalcText}; }

    bool GetVariable(const std::string& name, std::string& result, int& type) override;
    std::unique_ptr<CCaculate> NewInstance() const override;
    void CopySettingsTo(CCaculate& nested) const override;
    // The text of the last failure.
    std::string ErrorText() const;

private:
    using Values = std::map<std::string, std::pair<std::string, int>>;
    Values m_values;
    // A nested evaluator reads the values of the one that made it.
    const Values* m_pValues = nullptr;
};

} // namespace gz
