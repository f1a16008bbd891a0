#pragma once

// The formula evaluator lives below the modules, yet formulas call the fetch
// functions the modules define (kj(), bb cell fetches, payroll columns...).
// The evaluator therefore hands every function name it does not know itself to
// an IModuleFetch that the application registers at start-up; the application
// answers by asking each registered module in turn. Through the same object
// formulas read the open year data file and the module's default variables.

#include <string>
#include <vector>

class CCaculateChild;
class CFormulaVarTable;
namespace vo::db {
class Database;
}

class IModuleFetch {
public:
    virtual ~IModuleFetch() = default;

    // Evaluates the fetch function `name` with its raw argument text (the text
    // between the brackets, not yet evaluated) on behalf of `calc`.
    // Returns 0 when the name is not known here, 1 when it was evaluated into
    // result/type (type 4 number, 5 text), any other value when the name was
    // recognised but failed; the error code is then set on `calc`.
    //
    // A fetch reads through the services of `calc`, which never turn an
    // evaluated text into SQL: CCaculateChild::BuildCodeCondition and
    // BuildMonthCondition give a CVoSql whose codes, patterns and months are
    // bound values, and UseYearFileOrFail opens only the open year file or a
    // year data file under the data root, read-only, as calc.m_pFetchDb.
    virtual int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                                  std::string& result, int& type) = 0;

    // What formulas read of the application itself. The defaults describe an
    // application without an open year data file.

    // The full path of the open year data file; empty when none is open.
    virtual std::string OpenYearFilePath() { return {}; }
    // The open year data file's database; nullptr when none is open.
    virtual vo::db::Database* OpenYearDatabase() { return nullptr; }
    // The name of the operator logged in to the open year data file.
    virtual std::string LoggedOperatorName() { return {}; }
    // Appends the default formula variables of module number `moduleNo`
    // (the module's CVoDataType::AddFormulaVariables); nothing when no module
    // has that number.
    virtual void AddFormulaVariables(int moduleNo, CFormulaVarTable& table)
    {
        (void)moduleNo;
        (void)table;
    }
};

// Asks each handler in order until one answers nonzero and returns that
// answer; 0 when none knows the name. Null entries are skipped.
inline int DispatchFetchFunction(const std::vector<IModuleFetch*>& handlers, CCaculateChild& calc,
                                 const std::string& name, const std::string& args, std::string& result,
                                 int& type)
{
    for (IModuleFetch* h : handlers) {
        if (!h)
            continue;
        if (const int answer = h->EvalFetchFunction(calc, name, args, result, type))
            return answer;
    }
    return 0;
}

// The one handler the evaluator consults (the application object, which walks
// its module list). Not owned; pass nullptr to unregister. Without one, every
// unknown function name fails with "函数名出错！".
inline IModuleFetch*& ModuleFetchSlot()
{
    static IModuleFetch* handler = nullptr;
    return handler;
}
inline void SetModuleFetch(IModuleFetch* handler)
{
    ModuleFetchSlot() = handler;
}
inline IModuleFetch* GetModuleFetch()
{
    return ModuleFetchSlot();
}
