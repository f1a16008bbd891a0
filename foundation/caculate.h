#pragma once

// The expression evaluator behind every formula of the system: arithmetic,
// comparison and logic over numbers and texts, quoted texts, brackets, "#"
// variables and function calls. A value is a text with a type code
// (kCalcNumber or kCalcText); numbers travel as texts, zero as the empty text.
//
// Reports and pay sheets evaluate the same few formula texts thousands of
// times, so a text is tokenised and parsed once into a small program that is
// cached (shared with the nested evaluators a call creates) and replayed.
// The program performs the hooks, operators and syntax errors in exactly the
// order a reading of the text from left to right meets them, so caching
// changes nothing a formula can observe.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kCalcNumber = 4;
inline constexpr int kCalcText = 5;

namespace calc_detail {
struct Program;
struct Call;
class ProgramCache;
struct Value {
    std::string text;
    double num = 0;
    int type = kCalcNumber;
    bool hasNum = false;
};
} // namespace calc_detail

class CCaculate {
public:
    CCaculate();
    virtual ~CCaculate();
    CCaculate(const CCaculate&) = delete;
    CCaculate& operator=(const CCaculate&) = delete;

    // ---- hooks for subclasses ----

    // TRUE when the last error code is negative; the text is the fixed text
    // of the code (m_strMessage for code 0), the position the byte offset of
    // the work text at which the error was raised.
    virtual bool GetError(int& code, std::string& text, int& position) const;
    // `name` carries its "#". The base knows no variable: error -6.
    virtual bool GetVariable(const std::string& name, std::string& result, int& type);
    // A function name outside the built-in set. The base fails with -7.
    virtual bool CallFunction(const std::string& name, const std::string& args, std::string& result,
                              int& type);
    // Hands the evaluation context to a nested evaluator of the same class.
    virtual void CopySettingsTo(CCaculate& nested) const;
    // Takes over another evaluator's error code, and its message and note
    // where they are not empty.
    virtual void CopyError(const CCaculate& other);
    // Called once before a batch of evaluations.
    virtual bool Prepare();
    // A new evaluator of this object's own class (every subclass overrides it
    // so that nested evaluations see the same variables and functions).
    virtual std::unique_ptr<CCaculate> NewInstance() const;

    // ---- evaluation ----

    bool Evaluate(std::string_view expression, std::string& result, int& type);
    // Fails with -14 when the result is not a number.
    bool EvaluateNumber(std::string_view expression, double& value);
    std::string GetNoteText() const { return m_strNote; }

    // The pre-pass steps; formula stores also call them to clean texts.
    bool StripLineComments(std::string& text);
    bool StripBlockComments(std::string& text, int mode);
    int TakeOrderPrefix(std::string& text);

    // ---- helpers for function implementations ----

    static int CountArguments(std::string_view args);
    // The raw text of argument `index` (0-based); start is its first byte,
    // end the byte of the comma that ends it (or the text's length). An index
    // beyond the last gives an empty text and start -1.
    static std::string GetArgument(std::string_view args, int index, int& start, int& end);
    static std::string GetArgument(std::string_view args, int index);
    bool CheckArgCount(std::string_view args, int n);
    bool CheckArgRange(std::string_view args, int min, int max);
    static bool IsNotBlank(std::string_view text);

    // Evaluates argument `index` of `args` in a nested evaluator of this
    // object's class; a failure is taken over with CopyError.
    bool EvaluateArgument(std::string_view args, int index, std::string& result, int& type);
    // Evaluates any text in a nested evaluator (taking over its failure).
    bool EvaluateNested(std::string_view text, std::string& result, int& type, bool prePass = false);

    // The fixed text of the base error codes -1 to -15; empty for others.
    static const char* BaseErrorText(int code);
    // The number text every operator writes: at most six decimals, no
    // trailing zeros, zero as the empty text.
    static std::string CanonicalNumber(double value);
    static void CanonicalNumber(double value, std::string& out);
    // The number a value text reads as ("%lf": a leading number, else 0).
    static double ReadNumber(std::string_view text);

    void SetError(int code) { m_nError = code; }
    // Replaces the system clock that date() reads (nullptr: the real one).
    static void SetClockForTesting(std::time_t (*clock)());

    int m_nError = 0;
    std::string m_strMessage;
    std::string m_strNote;
    bool m_bPrePass = false;
    bool m_bPassMode = false;
    int m_nPass = 0;
    int m_nOrder = 0;

protected:
    // How many evaluators made this one (0 for the owner's): nesting is
    // bounded so that a variable defined through itself fails instead of
    // exhausting the stack.
    int NestingDepth() const { return m_nDepth; }
    static constexpr int kMaxNesting = 200;

    // A nested evaluator, reused between the calls of this object; a lease
    // hands it back when it goes out of scope.
    class NestedLease {
    public:
        NestedLease(CCaculate& owner);
        ~NestedLease();
        NestedLease(const NestedLease&) = delete;
        NestedLease& operator=(const NestedLease&) = delete;
        CCaculate& operator*() const { return *m_p; }
        CCaculate* operator->() const { return m_p; }

    private:
        CCaculate& m_owner;
        CCaculate* m_p = nullptr;
        std::unique_ptr<CCaculate> m_extra;
    };

private:
    friend class NestedLease;
    bool Run(const calc_detail::Program& prog, std::string& result, int& type);
    bool CallBuiltin(const calc_detail::Program& prog, std::uint32_t callIndex, calc_detail::Value& out);
    bool EvaluateParsed(const calc_detail::Program& prog, std::string& result, int& type);
    bool Builtin(int id, const calc_detail::Call& call, calc_detail::Value& out);
    static std::string_view ArgOf(const calc_detail::Call& call, int index);
    bool Fail(int code)
    {
        m_nError = code;
        return false;
    }
    bool CheckCount(int count, int min, int max);
    bool CheckCount(const calc_detail::Call& call, int min, int max);
    // Fails with -11 when argument `index` is written blank.
    bool RequireArg(const calc_detail::Call& call, int index);
    bool EvalArgIn(CCaculate& nested, const calc_detail::Call& call, int index, calc_detail::Value& out);
    // EvalArgIn that fails with -14 on a text.
    bool NumberValue(CCaculate& nested, const calc_detail::Call& call, int index, calc_detail::Value& out);
    bool NumberArg(CCaculate& nested, const calc_detail::Call& call, int index, double& value);
    // EvalArgIn whose number comes back as its canonical text.
    bool TextArg(CCaculate& nested, const calc_detail::Call& call, int index, calc_detail::Value& out);
    // The one argument of a function of one number.
    bool SoleNumber(const calc_detail::Call& call, double& value);
    bool ApplyBinary(int op, calc_detail::Value& a, calc_detail::Value& b);
    void ResetForReuse();

    std::shared_ptr<calc_detail::ProgramCache> m_cache;
    std::vector<calc_detail::Value> m_stack;
    std::vector<double> m_scratch;
    calc_detail::Value m_argValue;
    std::unique_ptr<CCaculate> m_nested;
    bool m_nestedBusy = false;
    bool m_running = false;
    int m_nErrorPos = 0;
    int m_nDepth = 0;
};
