// The expression evaluator and the formula evaluator: any formula text
// evaluates or fails with one of the evaluators' error codes. The input is
// evaluated as a plain expression, as a stored formula (comments, notes and
// pass prefixes) and as a report formula with a few variables, one of which
// refers to itself.

#include "foundation/caculate.h"
#include "foundation/caculatechild.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void Evaluate(CCaculate& calc, const std::string& text)
{
    std::string result;
    int type = 0;
    if (calc.Evaluate(text, result, type)) {
        Check(type == kCalcNumber || type == kCalcText);
    } else {
        int code = 0, position = 0;
        std::string message;
        calc.GetError(code, message, position);
        Check(code < 0 || !calc.m_strMessage.empty() || code == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    CCaculate plain;
    Evaluate(plain, text);
    plain.m_bPrePass = true;
    Evaluate(plain, text);

    CCaculateChild child;
    child.m_varTable.Add(CFormulaVar("#a", "1+2", CFormulaVar::kNumber, ""));
    child.m_varTable.Add(CFormulaVar("#t", "\"本期\"", CFormulaVar::kText, ""));
    child.m_varTable.Add(CFormulaVar("#self", "#self+1", CFormulaVar::kAuto, ""));
    child.m_varTable.Add(CFormulaVar("#z", "\"/nonexistent/2005.ykd\"", CFormulaVar::kText, ""));
    child.m_nCellRow = 3;
    child.m_nCellCol = 2;
    child.m_bPrePass = true;
    Evaluate(child, text);
    return 0;
}
