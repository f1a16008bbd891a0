/*
 * Evaluates formula texts made of numbers, texts, #variables, operators and function calls.
 * Compile reads a text once and lays down its steps in postfix order as a Program, and Run replays
 * those steps on a stack of values. The arguments of a call stay raw text; a built-in function has
 * them parsed and evaluated by a nested evaluator borrowed through NestedLease, while other calls
 * and the variables go to the hooks CallFunction and GetVariable. The owner and its nested
 * evaluators share one ProgramCache, so a repeated text is not parsed again. Failures travel as
 * negative codes in m_nError, with the method returning false.
 */
#include "foundation/caculate.h"

#include "foundation/caculatecalls.h"

#include "foundation/chinesenum.h"
#include "foundation/strhelp.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>

namespace calc_detail {

// Const, Var and Call push one value, Unary changes the top value in place, Binary folds the top
// two into one, and Error ends the run. Compiler::Emit counts the stack depth by these rules, so a
// new step kind has to be added there as well as in Run.
enum class Op : std::uint8_t { Const, Var, Call, Unary, Binary, Error };
enum BinOp { kOr, kAnd, kGt, kLt, kGe, kLe, kEq, kNe, kAdd, kSub, kMul, kDiv, kPow };

struct Instr {
    Op op;
    int arg;           // constant, name or call index; operator; error code
    std::uint32_t pos; // read cursor when the step was met, for error positions
};

// One function call as it stands in the text. The arguments are kept unevaluated because a
// function such as iif must be able to leave one of them alone.
struct Call {
    std::string name;
    std::string args;
    // Index into kBuiltinNames, or -1 for a name that CallFunction has to answer.
    int builtin = -1;
    // The arguments as CountArguments counts them, and where each raw
    // argument lies in `args`.
    int argCount = 0;
    // Pairs of start and length, not views, so moving the Call into its Program cannot leave them
    // pointing at an old buffer. A blank argument text has argCount 0 but still one span.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    // Each argument parsed when first evaluated; arguments are texts of their own.
    mutable std::vector<std::shared_ptr<const Program>> parsed;
};

// One expression text, parsed: the steps of a left-to-right reading.
struct Program {
    std::vector<Instr> code;
    std::vector<Value> consts;
    std::vector<std::string> names;
    std::vector<Call> calls;
    // The highest number of values alive at once, counted while compiling, so that Run can size
    // its stack before the first step.
    int maxStack = 0;
};

// A text evaluated with the pre-pass: what the comment stripping and the
// pass prefix left of it.
struct PrePass {
    // 0 or a negative code; with a code set, `program` stays null. It is also null when `empty` is
    // set, so both have to be tested before it is used.
    int error = 0;
    int order = 0;
    bool empty = false;
    std::string note;
    std::shared_ptr<const Program> program;
};

// Parsed texts by their text, shared by an evaluator and its nested ones.
class ProgramCache {
public:
    std::shared_ptr<const Program> Get(std::string_view text);
    std::shared_ptr<const PrePass> GetPrePass(std::string_view text);

private:
    // A full map is emptied as a whole. A program that is still running survives this because its
    // user holds a shared_ptr of its own.
    static constexpr std::size_t kLimit = 20000;
    // The transparent hash lets find take a string_view, so a hit builds no std::string.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const Program>, Hash, std::equal_to<>> m_plain;
    std::unordered_map<std::string, std::shared_ptr<const PrePass>, Hash, std::equal_to<>> m_pre;
};

} // namespace calc_detail

using calc_detail::Op;
using calc_detail::Program;
using calc_detail::Value;

namespace {

// Tolerance for truth values, for equality and for a zero divisor: 0.00000005 counts as zero and
// as false.
constexpr double kTiny = 1e-7;

// Indexed by -code - 1, so code -2 takes entry 1, the division by zero. The order is therefore
// tied to the codes used throughout the evaluator.
const char* const kErrorTexts[15] = {
    "括号出错！",
    "除数为零！",
    "数字出错！",
    "函数名或变量名中有非法字符！",
    "函数无右括号！",
    "变量名出错！",
    "函数名出错！",
    "符号出错！",
    "运算符号出错！",
    "幂运算出错！",
    "函数参数数目过少！",
    "函数参数数目过多！",
    "引号不配对！",
    "数据类型不匹配！",
    "数学函数的定义域出错！",
};

// Walks an argument text with the quote and bracket rules of a call: a comma
// counts only outside double quotes and at bracket depth 0.
template <typename F> void ForEachTopComma(std::string_view args, F&& f)
{
    // In `a,f(b,c),"x,y"` the callback sees two commas, the one after `a` and the one after
    // `f(b,c)`. It returns false to stop the walk. Round and square brackets share one depth and
    // are not matched by kind.
    bool inQuote = false;
    int depth = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char c = args[i];
        if (c == '"')
            inQuote = !inQuote;
        else if (inQuote)
            continue;
        else if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        else if (c == ',' && depth == 0) {
            if (!f(i))
                return;
        }
    }
}

// The raw span of argument `index`, or start -1.
void ArgumentSpan(std::string_view args, int index, int& start, int& end)
{
    // With `a,bc` and index 1 the walk passes the comma at 1, sets `from` to 2 and ends with the
    // span 2 to 4. An index past the last argument leaves both at -1, whereas index 0 of an empty
    // text gives the empty span 0 to 0.
    start = -1;
    end = -1;
    if (index < 0)
        return;
    int current = 0;
    std::size_t from = 0;
    bool found = false;
    ForEachTopComma(args, [&](std::size_t comma) {
        if (current == index) {
            start = static_cast<int>(from);
            end = static_cast<int>(comma);
            found = true;
            return false;
        }
        ++current;
        from = comma + 1;
        return true;
    });
    // `current` still equals `index` after a hit, so without this return the block below would
    // stretch the span to the end of the text.
    if (found)
        return;
    // No comma follows the last argument, so the walk cannot report it and it is closed here.
    if (current == index) {
        start = static_cast<int>(from);
        end = static_cast<int>(args.size());
    }
}

// The result points into `args` and lives no longer than that text. A missing argument and an
// empty one both come back empty.
std::string_view ArgumentView(std::string_view args, int index)
{
    int start = 0, end = 0;
    ArgumentSpan(args, index, start, end);
    if (start < 0)
        return {};
    return args.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%lf": always six decimals.
void WriteLf(double v, std::string& out)
{
    // Large enough for any finite double: the greatest has 309 digits before the point, and sign,
    // point and six decimals bring it to 317.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
        out.assign(v != v ? "nan" : (v < 0 ? "-inf" : "inf"));
        return;
    }
    out.assign(buf, end);
}

// The figure formatting with width 0 and without group commas.
void FormatPlain(double value, int least, int most, std::string& out)
{
    FormatNumber(out, value, 0, least, most);
    out.erase(std::remove(out.begin(), out.end(), ','), out.end());
}

void AppendDigits(std::uint64_t v, std::string& out)
{
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out.append(buf, end);
}

// The canonical number text without any decimal string round trip for the
// common magnitudes; exact ties and large values take the general path.
bool CanonicalFast(double value, std::string& out, double& back)
{
    // The nudge of 1e-10 away from zero lifts values such as 0.0000005 that binary storage may
    // hold a shade too low. The limit of 1e9 keeps x * 1e6 below 1e15, where doubles still
    // represent whole numbers exactly; a NaN fails the comparison too and takes the general path.
    const double x = std::fabs(value >= 0 ? value + 1e-10 : value - 1e-10);
    if (!(x < 1e9))
        return false;
    // The product is itself rounded, so its exact error is fetched with fma and added to the
    // fraction. Otherwise a value close to a half could be rounded to the wrong side.
    const double t = x * 1e6;
    const double err = std::fma(x, 1e6, -t); // x * 1e6 == t + err exactly
    const double fl = std::floor(t);
    const double frac = (t - fl) + err;
    // Too close to a tie to decide here, so the caller formats through FormatPlain.
    if (std::fabs(frac - 0.5) < 1e-6)
        return false;
    const double k = frac > 0.5 ? fl + 1 : fl;
    out.clear();
    // Zero has the empty text, not "0", and so has everything that rounds to it, such as
    // 0.0000004. Leaving before the sign is written also keeps a tiny negative value from becoming
    // "-0".
    if (k == 0) {
        back = 0;
        return true;
    }
    const auto ik = static_cast<std::uint64_t>(k);
    if (value < 0)
        out += '-';
    AppendDigits(ik / 1000000, out);
    std::uint64_t f = ik % 1000000;
    if (f != 0) {
        // The digits are filled from the right so that leading zeros survive: 1.05 gives ik
        // 1050000 and f 50000, hence "050000", cut to "05" and written as "1.05". The trimming
        // loop stops because f is not zero.
        char d[7];
        for (int i = 5; i >= 0; --i) {
            d[i] = static_cast<char>('0' + f % 10);
            f /= 10;
        }
        int n = 6;
        while (d[n - 1] == '0')
            --n;
        out += '.';
        out.append(d, static_cast<std::size_t>(n));
    }
    // Both k and 1e6 are exact, so this one division yields the double nearest to the written
    // text, the same as reading the text back.
    back = (value < 0 ? -k : k) / 1e6;
    return true;
}

// Stores the rounded number along with its text, so every operator result carries six decimals at
// most into the next step: 1/3*3 becomes 0.333333*3 and ends as 0.999999.
void SetCanonical(Value& v, double r)
{
    v.type = kCalcNumber;
    if (!CanonicalFast(r, v.text, v.num)) {
        FormatPlain(r, 0, 6, v.text);
        v.num = CCaculate::ReadNumber(v.text);
    }
    v.hasNum = true;
}

// Reads the number from the text at first need and remembers it. Code that changes `text`
// afterwards must clear `hasNum` or set `num` itself, or the old number is used again.
double Num(Value& v)
{
    if (!v.hasNum) {
        v.num = CCaculate::ReadNumber(v.text);
        v.hasNum = true;
    }
    return v.num;
}

// A number written "%lf"-wise.
void SetLf(Value& v, double r)
{
    // The number is left to be read back from the text, so later arithmetic sees the rounded
    // figure: sqrt(2) goes on as 1.414214. The trailing zeros stay in the text, as in "2.000000"
    // for abs(-2).
    WriteLf(r, v.text);
    v.type = kCalcNumber;
    v.hasNum = false;
}

void SetText(Value& v)
{
    v.type = kCalcText;
    v.hasNum = false;
}

// Part of a text by GBK byte positions: the characters lying wholly inside
// [from, to), so a cut never leaves half a double-byte character.
std::string_view GbkWindow(std::string_view t, std::size_t from, std::size_t to)
{
    // In pure ASCII each character is one GBK byte, so the positions are plain indexes and the
    // slower walk is spared.
    bool ascii = true;
    for (char c : t) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        if (from >= t.size() || to <= from)
            return {};
        return t.substr(from, std::min(to, t.size()) - from);
    }
    // `pos` runs through the text as stored and `g` counts the GBK bytes passed so far. For "中a"
    // and the window 1 to 3, 中 covers bytes 0 to 2 and starts too early, so it is dropped, while
    // `a` covers 2 to 3 and is kept.
    std::size_t pos = 0, g = 0, begin = std::string_view::npos, finish = 0;
    while (pos < t.size()) {
        std::size_t next = pos;
        vo::text::NextCodePoint(t, next);
        const std::size_t w = vo::text::GbkLength(t.substr(pos, next - pos));
        if (g >= from && g + w <= to) {
            if (begin == std::string_view::npos)
                begin = pos;
            finish = next;
        } else if (g >= to) {
            break;
        }
        g += w;
        pos = next;
    }
    if (begin == std::string_view::npos)
        return {};
    return t.substr(begin, finish - begin);
}

// Limits the value to the 32-bit range, so 3000000000 becomes 2147483647 and sums of two such
// values cannot overflow a long long.
long long ReadInt(std::string_view text)
{
    long long v = vo::text::LeadingLong(text);
    return std::clamp(v, -2147483648LL, 2147483647LL);
}

// The values index kBuiltinNames, and those below kMathCount also index kMathFunctions, so the
// three lists must keep one order. kIif takes the value of kMathCount itself and leaves no gap. A
// new function of one number belongs before kMathCount.
enum Builtin {
    kAbs,
    kAbsz,
    kAbsf,
    kSign,
    kSqrt,
    kExp,
    kLn,
    kLog,
    kSin,
    kCos,
    kTg,
    kCtg,
    kArcsin,
    kArccos,
    kArctg,
    kMathCount,
    kIif = kMathCount,
    kCaseif,
    kCaseone,
    kStrrepl,
    kFormatcode,
    kRound,
    kLen,
    kVal,
    kStr,
    kLeft,
    kRight,
    kTrim,
    kTriml,
    kTrimr,
    kDate,
    kMoney,
    kNum,
    kBuiltinCount
};

// The functions of one number, in the order above.
constexpr double (*kMathFunctions[kMathCount])(double) = {
    [](double x) { return std::fabs(x); },
    [](double x) { return (x + std::fabs(x)) / 2; },
    [](double x) { return (std::fabs(x) - x) / 2; },
    [](double x) { return x > kTiny    ? 1.0
                          : x < -kTiny ? -1.0
                                       : 0.0; },
    [](double x) { return std::sqrt(x); },
    [](double x) { return std::exp(x); },
    [](double x) { return std::log(x); },
    [](double x) { return std::log10(x); },
    [](double x) { return std::sin(x); },
    [](double x) { return std::cos(x); },
    [](double x) { return std::tan(x); },
    [](double x) { return 1 / std::tan(x); },
    [](double x) { return std::asin(x); },
    [](double x) { return std::acos(x); },
    [](double x) { return std::atan(x); },
};

constexpr const char* kBuiltinNames[kBuiltinCount] = {
    "abs", "absz",   "absf",   "sign",  "sqrt", "exp",    "ln",      "log",     "sin",        "cos",   "tg",
    "ctg", "arcsin", "arccos", "arctg", "iif",  "caseif", "caseone", "strrepl", "formatcode", "round", "len",
    "val", "str",    "left",   "right", "trim", "triml",  "trimr",   "date",    "money",      "num"};

// Null means the system time. It is one setting for the whole process, not one for each evaluator.
std::time_t (*g_clock)() = nullptr;

} // namespace

// ---------------------------------------------------------------------------
// Compilation: the tokenizer and the recursive descent of the evaluator,
// emitting in reading order what a direct evaluation would do.

namespace calc_detail {

// The comparison is exact, so `Abs` is not `abs` and goes to CallFunction. The linear search is
// paid when a text is compiled, not when it is replayed.
int FindBuiltin(std::string_view name)
{
    for (int i = 0; i < kBuiltinCount; ++i)
        if (name == kBuiltinNames[i])
            return i;
    return -1;
}

// Letters, digits and underscore of ASCII only; the test for 0x80 comes first so that a locale
// cannot let other bytes through isalnum. An empty text passes.
bool IsNameChars(std::string_view s)
{
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (!(u < 0x80 && (std::isalnum(u) || c == '_')))
            return false;
    }
    return true;
}

namespace {

// Primary copies kTokNumber and kTokText straight into Value::type, so these two must stay equal
// to kCalcNumber and kCalcText.
enum TokType { kTokNone = 0, kTokOp = 1, kTokName = 2, kTokCall = 3, kTokNumber = 4, kTokText = 5 };

// Recursive descent with one token of look-ahead in m_type and m_tok. Each level expects its first
// token to be read already and leaves the token after its operand as the current one. A false
// return means that an Error step has been written, and the callers unwind without writing
// anything more.
class Compiler {
public:
    Compiler(std::string_view text, Program& prog) : m_s(text), m_p(prog) {}

    void Run()
    {
        if (!Next())
            return;
        Level1();
    }

private:
    // An error becomes a step instead of ending the work, so what stands before it is still
    // evaluated first: `1/0+)` reports the division, -2, and not the bracket, -1.
    bool Fail(int code)
    {
        Emit(Op::Error, code);
        return false;
    }
    void Emit(Op op, int arg)
    {
        m_p.code.push_back({op, arg, static_cast<std::uint32_t>(m_pos)});
        // Follows the stack as Run will use it. Unary and Error leave the depth as it is.
        if (op == Op::Const || op == Op::Var || op == Op::Call) {
            ++m_depthNow;
            m_p.maxStack = std::max(m_p.maxStack, m_depthNow);
        } else if (op == Op::Binary) {
            --m_depthNow;
        }
    }

    bool IsOp(std::string_view a) const { return m_type == kTokOp && m_tok == a; }

    bool Next()
    {
        const std::size_t n = m_s.size();
        while (m_pos < n && IsBlankChar(m_s[m_pos]))
            ++m_pos;
        // The end of the text counts as an empty name, which Primary turns into an empty value.
        // That is why `5+` gets an empty right operand instead of an error.
        if (m_pos >= n) {
            m_type = kTokName;
            m_tok = {};
            return true;
        }
        const char c = m_s[m_pos];
        if (std::strchr("+-/*()[]^&|!=<>", c)) {
            m_type = kTokOp;
            if (c == '(' || c == '[') {
                // Counts the brackets of grouping; those of a call are swallowed together with the
                // call further down. A closing one without a partner fails here with -1.
                ++m_brackets;
            } else if (c == ')' || c == ']') {
                m_tok = m_s.substr(m_pos++, 1);
                if (--m_brackets < 0)
                    return Fail(-1);
                return true;
            } else if (m_pos + 1 < n) {
                // Two-character operators are tried before single ones, or `>=` would be read as
                // `>` followed by `=`.
                const char d = m_s[m_pos + 1];
                if (((c == '!' || c == '<' || c == '>') && d == '=') || (c == '&' && d == '&') ||
                    (c == '|' && d == '|')) {
                    m_tok = m_s.substr(m_pos, 2);
                    m_pos += 2;
                    return true;
                }
            }
            if (c == '&' || c == '|') {
                ++m_pos;
                return Fail(-9);
            }
            m_tok = m_s.substr(m_pos++, 1);
            return true;
        }
        // Quoted content is a text even when it looks like a number, so `"12"` and `12` differ in
        // type. There is no escape for a quote inside.
        if (c == '"') {
            const std::size_t q = m_s.find('"', m_pos + 1);
            if (q == std::string_view::npos) {
                m_pos = n;
                return Fail(-13);
            }
            m_type = kTokText;
            m_tok = m_s.substr(m_pos + 1, q - m_pos - 1);
            m_pos = q + 1;
            return true;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            // The run is taken whole up to a blank or an operator and judged afterwards. If
            // IsNumericString refuses it, it becomes a text constant and no error is raised.
            std::size_t e = m_s.find_first_of(" \t+-*/()[]^!<&|>=", m_pos);
            if (e == std::string_view::npos)
                e = n;
            m_tok = m_s.substr(m_pos, e - m_pos);
            m_type = IsNumericString(m_tok) ? kTokNumber : kTokText;
            m_pos = e;
            return true;
        }
        // A name ends at a blank or an operator, but an opening bracket makes it a call, taken as
        // one token up to the matching bracket. In `f(a,(b))*2` the token is `f(a,(b))`. Brackets
        // inside quotes do not count.
        std::size_t i = m_pos;
        for (; i < n; ++i) {
            const char ch = m_s[i];
            if (ch == '(' || ch == '[') {
                int depth = 0;
                bool inQuote = false;
                for (std::size_t j = i; j < n; ++j) {
                    const char k = m_s[j];
                    if (k == '"')
                        inQuote = !inQuote;
                    else if (inQuote)
                        continue;
                    else if (k == '(' || k == '[')
                        ++depth;
                    else if ((k == ')' || k == ']') && --depth == 0) {
                        m_type = kTokCall;
                        m_tok = m_s.substr(m_pos, j + 1 - m_pos);
                        m_pos = j + 1;
                        return true;
                    }
                }
                // The cursor is moved to the end so that the reported position is the end of the
                // text, where the missing bracket was expected.
                m_pos = n;
                return Fail(-5);
            }
            if (std::strchr(" \t+-*/)]^!=<&|>\"", ch))
                break;
        }
        m_type = kTokName;
        m_tok = m_s.substr(m_pos, i - m_pos);
        m_pos = i;
        return true;
    }

    // One level of left-associative operators; the operator is written after both operands.
    // `8-3-2` becomes 8 3 - 2 - and gives 3. A token that is not in `ops` is left for the calling
    // level.
    template <typename Ops, typename Sub> bool BinaryLevel(const Ops& ops, Sub sub)
    {
        if (!(this->*sub)())
            return false;
        for (;;) {
            int op = -1;
            if (m_type == kTokOp) {
                for (const auto& [text, code] : ops)
                    if (m_tok == text)
                        op = code;
            }
            if (op < 0)
                return true;
            if (!Next() || !(this->*sub)())
                return false;
            Emit(Op::Binary, op);
        }
    }

    bool Level1()
    {
        // Brackets nested deeper than any formula would exhaust the stack.
        if (++m_nesting > kMaxBrackets)
            return Fail(-1);
        // Lowers the count on every way out, so the limit applies to depth and not to the number
        // of bracket pairs side by side.
        struct Leave {
            int& n;
            ~Leave() { --n; }
        } leave{m_nesting};
        // Both operators share one level and are read from the left: `1||0&&0` means (1||0)&&0 and
        // is false. Nothing is short-circuited, so `1||1/0` still fails with -2.
        static constexpr std::pair<std::string_view, int> ops[] = {{"||", kOr}, {"&&", kAnd}};
        return BinaryLevel(ops, &Compiler::Level2);
    }
    bool Level2()
    {
        // Comparisons chain from the left on their results: `3>2>1` compares 1 with 1 and is
        // false.
        static constexpr std::pair<std::string_view, int> ops[] = {{">", kGt},  {"<", kLt}, {">=", kGe},
                                                                   {"<=", kLe}, {"=", kEq}, {"!=", kNe}};
        return BinaryLevel(ops, &Compiler::Level3);
    }
    bool Level3()
    {
        static constexpr std::pair<std::string_view, int> ops[] = {{"+", kAdd}, {"-", kSub}};
        return BinaryLevel(ops, &Compiler::Level4);
    }
    bool Level4()
    {
        static constexpr std::pair<std::string_view, int> ops[] = {{"*", kMul}, {"/", kDiv}};
        return BinaryLevel(ops, &Compiler::Power);
    }
    // Calls itself for the right side, so powers group from the right: `2^3^2` is 2^9, or 512.
    // Since each `^` adds a recursion, m_powers counts them over the whole text and stops at
    // kMaxBrackets.
    bool Power()
    {
        if (!Unary())
            return false;
        if (IsOp("^")) {
            if (++m_powers > kMaxBrackets)
                return Fail(-10);
            if (!Next() || !Power())
                return false;
            Emit(Op::Binary, kPow);
        }
        return true;
    }
    // A sign binds tighter than `^`, because Power asks for a Unary operand first: `-2^2` is
    // (-2)^2, or 4. One sign is accepted per operand; in `--2` the second meets Primary and gives
    // -8.
    bool Unary()
    {
        if (IsOp("+") || IsOp("-") || IsOp("!")) {
            const char op = m_tok[0];
            if (!Next() || !Primary())
                return false;
            Emit(Op::Unary, op);
            return true;
        }
        return Primary();
    }
    bool Primary()
    {
        switch (m_type) {
        case kTokOp:
            // Either closing bracket ends either opening one, so `(1+2]` is accepted. Brackets
            // write no step of their own.
            if (IsOp("(") || IsOp("[")) {
                if (!Next() || !Level1())
                    return false;
                if (!IsOp(")") && !IsOp("]"))
                    return Fail(-1);
                return Next();
            }
            return Fail(-8);
        case kTokNumber:
        case kTokText: {
            Value v;
            v.text.assign(m_tok);
            v.type = m_type;
            // The number is read once here and copied by each run, which spares Run the
            // conversion.
            if (m_type == kTokNumber) {
                v.num = CCaculate::ReadNumber(v.text);
                v.hasNum = true;
            }
            m_p.consts.push_back(std::move(v));
            Emit(Op::Const, static_cast<int>(m_p.consts.size() - 1));
            return Next();
        }
        case kTokCall: {
            std::size_t open = m_tok.find_first_of("([");
            Call call;
            call.name.assign(m_tok.substr(0, open));
            std::string_view rest = m_tok.substr(open + 1);
            std::size_t close = rest.rfind(']');
            if (close == std::string_view::npos)
                close = rest.rfind(')');
            call.args.assign(rest.substr(0, close == std::string_view::npos ? rest.size() : close));
            if (!IsNameChars(call.name))
                return Fail(-4);
            // An unknown name is no error at this point; whether the function exists is decided by
            // CallFunction at run time.
            call.builtin = FindBuiltin(call.name);
            call.argCount = CCaculate::CountArguments(call.args);
            std::size_t from = 0;
            // Splits the arguments once so that runs need not search for commas: `a,bb` gives the
            // spans (0,1) and (2,2). The last one is added after the walk, as no comma ends it.
            ForEachTopComma(call.args, [&](std::size_t comma) {
                call.spans.emplace_back(static_cast<std::uint32_t>(from),
                                        static_cast<std::uint32_t>(comma - from));
                from = comma + 1;
                return true;
            });
            call.spans.emplace_back(static_cast<std::uint32_t>(from),
                                    static_cast<std::uint32_t>(call.args.size() - from));
            // One slot for each span, because EvalArgIn indexes this list by argument number.
            call.parsed.resize(call.spans.size());
            m_p.calls.push_back(std::move(call));
            Emit(Op::Call, static_cast<int>(m_p.calls.size() - 1));
            return Next();
        }
        default:
            break;
        }
        if (m_tok.empty()) {
            // No further token is read, since the text has already ended.
            m_p.consts.push_back(Value{});
            Emit(Op::Const, static_cast<int>(m_p.consts.size() - 1));
            return true;
        }
        if (m_tok.front() == '#') {
            if (!IsNameChars(m_tok.substr(1)))
                return Fail(-4);
            // The name keeps its `#`, and GetVariable receives it in that form.
            m_p.names.emplace_back(m_tok);
            Emit(Op::Var, static_cast<int>(m_p.names.size() - 1));
            return Next();
        }
        // A bare word without `#` or brackets is a text constant, so `abc` equals `"abc"`.
        Value v;
        v.text.assign(m_tok);
        v.type = kCalcText;
        m_p.consts.push_back(std::move(v));
        Emit(Op::Const, static_cast<int>(m_p.consts.size() - 1));
        return Next();
    }

    // A view of the caller's text, used while compiling; the Program keeps copies and does not
    // depend on it.
    std::string_view m_s;
    Program& m_p;
    // The first character not yet read, which lies past the current token. This is the position
    // that errors report.
    std::size_t m_pos = 0;
    int m_brackets = 0;
    int m_type = kTokNone;
    std::string_view m_tok;
    int m_depthNow = 0;
    int m_nesting = 0;
    int m_powers = 0;
    static constexpr int kMaxBrackets = 500;
};

} // namespace

// Does not report failure itself. A faulty text yields a program whose last step is Error, and
// that program can be cached and replayed like any other.
std::shared_ptr<const Program> Compile(std::string_view text)
{
    auto prog = std::make_shared<Program>();
    Compiler(text, *prog).Run();
    return prog;
}

namespace {

void ListCallsOf(const Program& prog, std::vector<CCalcCall>& calls, int depth)
{
    if (depth > 32) // deeper than any formula nests
        return;
    // Goes into the arguments of built-in and other calls alike, but lists just those that
    // CallFunction would answer, each pair of name and argument text once. `iif(#a,f(1),f(1))`
    // yields a single `f(1)`.
    for (const Call& call : prog.calls) {
        if (call.builtin < 0 && std::find(calls.begin(), calls.end(), CCalcCall{call.name, call.args}) == calls.end())
            calls.push_back({call.name, call.args});
        // The compiled argument is a temporary that lives to the end of the statement and so
        // outlasts the recursive call that reads it.
        for (const auto& [from, length] : call.spans)
            ListCallsOf(*Compile(std::string_view(call.args).substr(from, length)), calls, depth + 1);
    }
}

} // namespace

} // namespace calc_detail

void ListOwnCalls(std::string_view expression, std::vector<CCalcCall>& calls, bool& sole)
{
    calls.clear();
    const std::shared_ptr<const calc_detail::Program> prog = calc_detail::Compile(expression);
    // True when the whole text is one call to a function that is not built in. `(f(1))` qualifies,
    // since brackets add no step; `f(1)+0` has three steps and does not.
    sole = prog->code.size() == 1 && prog->code[0].op == calc_detail::Op::Call &&
           prog->calls[static_cast<std::size_t>(prog->code[0].arg)].builtin < 0;
    calc_detail::ListCallsOf(*prog, calls, 0);
}

namespace calc_detail {

// Pre-pass steps, shared by the members and the cache. Each returns 0 or the
// error code. A comment mark counts only outside double quotes; the text is
// read once from left to right, so a long formula costs its length.
int StripLine(std::string& text)
{
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            if (!quoted) {
                // The cut reaches to the end of the text, so lines after the comment mark go as
                // well.
                text.erase(i);
                return 0;
            }
            // A "//" inside a quoted text: the text must close.
            const std::size_t q = text.find('"', i + 2);
            if (q == std::string::npos)
                return -13;
            quoted = false;
            // Resumes after the closing quote, so the slashes in `"a//b"+1` are kept. A quote left
            // open without slashes is not noticed here; the tokenizer reports it.
            i = q;
        }
    }
    return 0;
}

int StripBlock(std::string& text, int mode, std::string* note)
{
    const std::string_view open = mode == 0 ? "/*" : "{";
    const std::string_view close = mode == 0 ? "*/" : "}";
    std::string out;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, open.size(), open) != 0) {
            if (text[i] == '"')
                quoted = !quoted;
            out += text[i++];
            continue;
        }
        if (quoted) {
            // An opening mark inside a quoted text: kept, and the text must close.
            const std::size_t q = text.find('"', i + open.size());
            if (q == std::string::npos)
                return -13;
            out.append(text, i, q + 1 - i);
            quoted = false;
            i = q + 1;
            continue;
        }
        // The comment runs to its closing mark or to the end; the last one is the note.
        const std::size_t c = text.find(close, i + open.size());
        const std::size_t contentEnd = c == std::string::npos ? text.size() : c;
        if (mode == 1 && note)
            note->assign(text, i + open.size(), contentEnd - i - open.size());
        i = c == std::string::npos ? text.size() : c + close.size();
    }
    text = std::move(out);
    return 0;
}

// Takes an order of one or two digits from the front: `12:#a+1` returns 12 and leaves `#a+1`,
// while `123:` is no prefix. Leading white space is removed in either case. Without a prefix the
// order is 0, the same as for `0:`.
int TakeOrder(std::string& text)
{
    std::size_t lead = 0;
    while (lead < text.size() && IsCSpace(text[lead]))
        ++lead;
    text.erase(0, lead);
    const std::size_t colon = text.find(':');
    if ((colon == 1 || colon == 2) && IsAllDigits(std::string_view(text).substr(0, colon))) {
        const int order = static_cast<int>(ReadInt(std::string_view(text).substr(0, colon)));
        text.erase(0, colon + 1);
        return order;
    }
    return 0;
}

std::shared_ptr<const Program> ProgramCache::Get(std::string_view text)
{
    auto it = m_plain.find(text);
    if (it != m_plain.end())
        return it->second;
    if (m_plain.size() >= kLimit)
        m_plain.clear();
    auto prog = Compile(text);
    m_plain.emplace(std::string(text), prog);
    return prog;
}

// The sequence of steps shapes the result. Line comments go first, so a `//` inside a block
// comment also cuts the rest. The prefix is read last, so `{note}3:#a` still has order 3. Errors
// are cached along with good results.
std::shared_ptr<const PrePass> ProgramCache::GetPrePass(std::string_view text)
{
    auto it = m_pre.find(text);
    if (it != m_pre.end())
        return it->second;
    if (m_pre.size() >= kLimit)
        m_pre.clear();
    auto entry = std::make_shared<PrePass>();
    std::string work(text);
    entry->error = StripLine(work);
    if (!entry->error)
        entry->error = StripBlock(work, 0, nullptr);
    if (!entry->error)
        entry->error = StripBlock(work, 1, &entry->note);
    if (!entry->error) {
        entry->order = TakeOrder(work);
        entry->empty = work.empty();
        // Fetched through Get, so texts that differ only in their comments or prefix share one
        // program.
        if (!entry->empty)
            entry->program = Get(work);
    }
    m_pre.emplace(std::string(text), entry);
    return entry;
}

} // namespace calc_detail

// ---------------------------------------------------------------------------

CCaculate::CCaculate() = default;
CCaculate::~CCaculate() = default;

// Codes outside -1 to -15 give an empty text.
const char* CCaculate::BaseErrorText(int code)
{
    if (code <= -1 && code >= -15)
        return kErrorTexts[-code - 1];
    return "";
}

double CCaculate::ReadNumber(std::string_view text)
{
    return vo::text::LeadingDouble(text);
}

void CCaculate::CanonicalNumber(double value, std::string& out)
{
    double back = 0;
    if (!CanonicalFast(value, out, back))
        FormatPlain(value, 0, 6, out);
}

std::string CCaculate::CanonicalNumber(double value)
{
    std::string out;
    CanonicalNumber(value, out);
    return out;
}

// Null brings back the system time. The setting reaches date() in every evaluator of the process.
void CCaculate::SetClockForTesting(std::time_t (*clock)())
{
    g_clock = clock;
}

// Returns true just for negative codes, which have a text of their own. Code 0 returns false but
// hands out m_strMessage, and a positive code returns false with an empty text.
bool CCaculate::GetError(int& code, std::string& text, int& position) const
{
    code = m_nError;
    position = m_nErrorPos;
    if (code == 0) {
        text = m_strMessage;
        return false;
    }
    text.clear();
    if (code > 0)
        return false;
    text = BaseErrorText(code);
    return true;
}

// The base evaluator knows no variables. An implementation that returns false has to set m_nError
// itself, since Run adds only the position. The result text arrives empty and the type as number.
bool CCaculate::GetVariable(const std::string&, std::string&, int&)
{
    m_nError = -6;
    return false;
}

// Same contract as GetVariable. The arguments come as raw text, to be split with GetArgument and
// evaluated with EvaluateArgument as needed.
bool CCaculate::CallFunction(const std::string&, const std::string&, std::string&, int&)
{
    m_nError = -7;
    return false;
}

// Called each time a nested evaluator is borrowed, because a reused one still carries what it was
// given before. An evaluator with settings that its hooks rely on has to pass them on here, or
// they are missing inside arguments.
void CCaculate::CopySettingsTo(CCaculate&) const {}

// Message and note are taken over only when they are not empty, so the outer ones are not wiped.
// The position copied here counts within the argument; Run then replaces it with that of the
// calling step in the outer text.
void CCaculate::CopyError(const CCaculate& other)
{
    m_nError = other.m_nError;
    m_nErrorPos = other.m_nErrorPos;
    if (!other.m_strMessage.empty())
        m_strMessage = other.m_strMessage;
    if (!other.m_strNote.empty())
        m_strNote = other.m_strNote;
}

bool CCaculate::Prepare()
{
    return true;
}

// Supplies the evaluators for arguments. A derived evaluator has to return its own kind, or the
// variables and functions it answers would be unknown inside a call.
std::unique_ptr<CCaculate> CCaculate::NewInstance() const
{
    return std::make_unique<CCaculate>();
}

// Clears what an evaluation leaves behind but keeps the stack, so its buffers serve again. Cache,
// depth and settings are not reset here because NestedLease sets them afresh.
void CCaculate::ResetForReuse()
{
    m_nError = 0;
    m_nErrorPos = 0;
    m_strMessage.clear();
    m_strNote.clear();
    m_bPrePass = false;
    m_bPassMode = false;
    m_nPass = 0;
    m_nOrder = 0;
}

// Lends out the one nested evaluator that the owner keeps. If that one is already on loan, a
// second lease gets a temporary instance, as resetting the first would destroy an evaluation in
// progress.
CCaculate::NestedLease::NestedLease(CCaculate& owner) : m_owner(owner)
{
    if (!owner.m_cache)
        owner.m_cache = std::make_shared<calc_detail::ProgramCache>();
    if (!owner.m_nestedBusy) {
        if (!owner.m_nested)
            owner.m_nested = owner.NewInstance();
        else
            owner.m_nested->ResetForReuse();
        owner.m_nestedBusy = true;
        m_p = owner.m_nested.get();
    } else {
        m_extra = owner.NewInstance();
        m_p = m_extra.get();
    }
    m_p->m_cache = owner.m_cache;
    // Passes the depth on, so the kMaxNesting test in Evaluate and EvaluateParsed ends runaway
    // nesting before the machine stack does.
    m_p->m_nDepth = owner.m_nDepth + 1;
    owner.CopySettingsTo(*m_p);
}

// A lease with its own extra instance must not clear the flag, since the kept one still belongs to
// another lease.
CCaculate::NestedLease::~NestedLease()
{
    if (!m_extra)
        m_owner.m_nestedBusy = false;
}

bool CCaculate::StripLineComments(std::string& text)
{
    if (const int e = calc_detail::StripLine(text)) {
        m_nError = e;
        return false;
    }
    return true;
}

bool CCaculate::StripBlockComments(std::string& text, int mode)
{
    if (const int e = calc_detail::StripBlock(text, mode, &m_strNote)) {
        m_nError = e;
        return false;
    }
    return true;
}

int CCaculate::TakeOrderPrefix(std::string& text)
{
    return calc_detail::TakeOrder(text);
}

// Without the pre-pass the text is compiled as it stands. An empty text succeeds with an empty
// number.
bool CCaculate::Evaluate(std::string_view expression, std::string& result, int& type)
{
    type = kCalcNumber;
    result.clear();
    m_strNote.clear();
    m_nOrder = 0;
    if (expression.empty())
        return true;
    if (m_nDepth > kMaxNesting) {
        m_nError = -1; // calls nested beyond any real formula
        return false;
    }
    if (!m_cache)
        m_cache = std::make_shared<calc_detail::ProgramCache>();
    std::shared_ptr<const Program> prog;
    if (m_bPrePass) {
        const auto entry = m_cache->GetPrePass(expression);
        m_strNote = entry->note;
        if (entry->error) {
            m_nError = entry->error;
            m_nErrorPos = 0;
            return false;
        }
        m_nOrder = entry->order;
        // In pass mode a text of another order is skipped, not failed: with m_nPass 1, `2:#a`
        // returns true with an empty result and leaves 2 in m_nOrder.
        if (m_bPassMode && m_nOrder != m_nPass)
            return true;
        if (entry->empty)
            return true;
        prog = entry->program;
    } else {
        prog = m_cache->Get(expression);
    }
    m_nError = 0;
    m_nErrorPos = 0;
    return Run(*prog, result, type);
}

// Evaluate without look-up and pre-pass, for arguments whose program is kept with the call. It
// needs its own depth test because nested arguments mostly come this way.
bool CCaculate::EvaluateParsed(const Program& prog, std::string& result, int& type)
{
    type = kCalcNumber;
    result.clear();
    m_strNote.clear();
    m_nOrder = 0;
    if (m_nDepth > kMaxNesting) {
        m_nError = -1;
        return false;
    }
    m_nError = 0;
    m_nErrorPos = 0;
    return Run(prog, result, type);
}

// A text result fails with -14 even if it looks like a number. `value` is 0 after any failure.
bool CCaculate::EvaluateNumber(std::string_view expression, double& value)
{
    value = 0;
    std::string text;
    int type = kCalcNumber;
    if (!Evaluate(expression, text, type))
        return false;
    if (type != kCalcNumber) {
        m_nError = -14;
        return false;
    }
    value = ReadNumber(text);
    return true;
}

bool CCaculate::Run(const Program& prog, std::string& result, int& type)
{
    // An object is never re-entered; should a hook do it anyway, the inner
    // evaluation gets a stack of its own.
    std::vector<Value> own;
    // CallBuiltin and the hooks write through references into m_stack. If an inner run used and
    // enlarged the same vector, those references would dangle.
    const bool reentered = m_running;
    std::vector<Value>& stack = reentered ? own : m_stack;
    if (stack.size() < static_cast<std::size_t>(prog.maxStack))
        stack.resize(static_cast<std::size_t>(prog.maxStack));
    m_running = true;
    // Puts the flag back on every return, so a failed run does not leave the evaluator marked as
    // running.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_running, reentered};

    // The number of live values; stack[sp] is the next free slot. `1+2*3` runs through 1, 2, 3,
    // then 2 after the product and 1 after the sum, leaving 7 in slot 0.
    std::size_t sp = 0;
    for (const calc_detail::Instr& in : prog.code) {
        bool ok = true;
        switch (in.op) {
        case Op::Const: {
            const Value& c = prog.consts[static_cast<std::size_t>(in.arg)];
            Value& v = stack[sp++];
            v.text.assign(c.text);
            v.type = c.type;
            v.num = c.num;
            v.hasNum = c.hasNum;
            break;
        }
        case Op::Var: {
            // The slot still holds whatever an earlier step or run left, so text, type and number
            // flag are reset before the hook sees it.
            Value& v = stack[sp];
            v.text.clear();
            v.type = kCalcNumber;
            v.hasNum = false;
            ok = GetVariable(prog.names[static_cast<std::size_t>(in.arg)], v.text, v.type);
            ++sp;
            break;
        }
        case Op::Call:
            ok = CallBuiltin(prog, static_cast<std::uint32_t>(in.arg), stack[sp]);
            ++sp;
            break;
        case Op::Unary: {
            Value& v = stack[sp - 1];
            if (v.type != kCalcNumber) {
                m_nError = -14;
                ok = false;
                break;
            }
            const double x = Num(v);
            // `!` gives 1 for anything within kTiny of zero. `+` is not idle either: it passes
            // through SetCanonical, so `+1.50` turns into 1.5.
            const double r = in.arg == '-' ? -x : in.arg == '!' ? (std::fabs(x) <= kTiny ? 1.0 : 0.0) : x;
            SetCanonical(v, r);
            break;
        }
        case Op::Binary:
            // The result is written over the left operand, which becomes the new top of the stack.
            ok = ApplyBinary(in.arg, stack[sp - 2], stack[sp - 1]);
            --sp;
            break;
        case Op::Error:
            m_nError = in.arg;
            ok = false;
            break;
        }
        if (!ok) {
            m_nErrorPos = static_cast<int>(in.pos);
            return false;
        }
    }
    if (sp == 0)
        return true;
    // Swapping avoids a copy, and the slot inherits the caller's buffer for the next run.
    result.swap(stack[0].text);
    type = stack[0].type;
    return true;
}

bool CCaculate::ApplyBinary(int op, Value& a, Value& b)
{
    using namespace calc_detail;
    // The zero tests come before the type test, so a text divisor that reads as zero yields -2
    // rather than -14.
    if (op == kDiv && std::fabs(Num(b)) < kTiny) {
        m_nError = -2;
        return false;
    }
    if (op == kPow && std::fabs(Num(a)) < kTiny && std::fabs(Num(b)) < kTiny) {
        m_nError = -10;
        return false;
    }
    if (a.type == kCalcNumber && b.type == kCalcNumber) {
        const double x = Num(a), y = Num(b);
        double r = 0;
        switch (op) {
        case kAdd:
            r = x + y;
            break;
        case kSub:
            r = x - y;
            break;
        case kMul:
            r = x * y;
            break;
        case kDiv:
            r = x / y;
            break;
        case kPow:
            r = std::pow(x, y);
            break;
        case kAnd:
            r = (std::fabs(x) > kTiny && std::fabs(y) > kTiny) ? 1 : 0;
            break;
        case kOr:
            r = (std::fabs(x) > kTiny || std::fabs(y) > kTiny) ? 1 : 0;
            break;
        case kEq:
            r = std::fabs(x - y) < kTiny ? 1 : 0;
            break;
        case kNe:
            r = std::fabs(x - y) > kTiny ? 1 : 0;
            break;
        case kGt:
            r = x - y > kTiny ? 1 : 0;
            break;
        case kLt:
            r = x - y < -kTiny ? 1 : 0;
            break;
        case kGe:
            r = x - y >= 0 ? 1 : 0;
            break;
        case kLe:
            r = x - y <= 0 ? 1 : 0;
            break;
        }
        // Rounds to six decimals. A false comparison of numbers is the number 0 and thus has an
        // empty text, while the text comparison below writes "0".
        SetCanonical(a, r);
        return true;
    }
    // A number meeting a text takes part as its canonical text.
    for (Value* v : {&a, &b}) {
        // The canonical form drops trailing zeros: `"A"+1.50` gives "A1.5". Zero adds nothing,
        // because its canonical text is empty.
        if (v->type == kCalcNumber) {
            CanonicalNumber(Num(*v), v->text);
            v->type = kCalcText;
        }
    }
    switch (op) {
    // Texts are not converted for these operators, so `"3"*2` is a type error; val() is the
    // explicit way.
    case kMul:
    case kDiv:
    case kPow:
    case kAnd:
    case kOr:
        m_nError = -14;
        return false;
    case kAdd:
        a.text += b.text;
        SetText(a);
        return true;
    // A minus joins two texts with a hyphen, so `AB-CD` written without quotes comes out as
    // "AB-CD".
    case kSub:
        a.text += '-';
        a.text += b.text;
        SetText(a);
        return true;
    default:
        break;
    }
    const int c = vo::text::CompareGbk(a.text, b.text);
    bool r = false;
    switch (op) {
    case kGt:
        r = c > 0;
        break;
    case kLt:
        r = c < 0;
        break;
    case kGe:
        r = c >= 0;
        break;
    case kLe:
        r = c <= 0;
        break;
    case kEq:
        r = c == 0;
        break;
    case kNe:
        r = c != 0;
        break;
    default:
        break;
    }
    a.text.assign(r ? "1" : "0");
    a.type = kCalcNumber;
    a.num = r ? 1 : 0;
    a.hasNum = true;
    return true;
}

// ---------------------------------------------------------------------------
// Argument helpers

int CCaculate::CountArguments(std::string_view args)
{
    // A blank text has no arguments, but once a comma is present blank places count: `,` has two.
    if (!IsNotBlank(args))
        return 0;
    int n = 1;
    ForEachTopComma(args, [&](std::size_t) {
        ++n;
        return true;
    });
    return n;
}

std::string CCaculate::GetArgument(std::string_view args, int index, int& start, int& end)
{
    ArgumentSpan(args, index, start, end);
    if (start < 0)
        return {};
    return std::string(args.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::string CCaculate::GetArgument(std::string_view args, int index)
{
    return std::string(ArgumentView(args, index));
}

bool CCaculate::CheckArgCount(std::string_view args, int n)
{
    return CheckArgRange(args, n, n);
}

bool CCaculate::CheckArgRange(std::string_view args, int min, int max)
{
    return CheckCount(CountArguments(args), min, max);
}

bool CCaculate::IsNotBlank(std::string_view text)
{
    for (char c : text)
        if (!IsBlankChar(c))
            return true;
    return false;
}

// For callers that hold a plain text. With `prePass` the text may carry comments and an order
// prefix. A failure is copied out before the lease ends, as the nested evaluator is reset at its
// next use.
bool CCaculate::EvaluateNested(std::string_view text, std::string& result, int& type, bool prePass)
{
    NestedLease nested(*this);
    nested->m_bPrePass = prePass;
    if (!nested->Evaluate(text, result, type)) {
        CopyError(*nested);
        return false;
    }
    return true;
}

bool CCaculate::EvaluateArgument(std::string_view args, int index, std::string& result, int& type)
{
    return EvaluateNested(ArgumentView(args, index), result, type);
}

// A missing argument gives an empty view. The result points into the Call and is valid as long as
// its Program.
std::string_view CCaculate::ArgOf(const calc_detail::Call& call, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= call.spans.size())
        return {};
    const auto [start, length] = call.spans[static_cast<std::size_t>(index)];
    return std::string_view(call.args).substr(start, length);
}

bool CCaculate::CheckCount(int count, int min, int max)
{
    if (count < min)
        return Fail(-11);
    if (count > max)
        return Fail(-12);
    return true;
}

bool CCaculate::CheckCount(const calc_detail::Call& call, int min, int max)
{
    return CheckCount(call.argCount, min, max);
}

// Needed besides the count check, because an argument left blank between commas is counted:
// `iif(,1,2)` has three.
bool CCaculate::RequireArg(const calc_detail::Call& call, int index)
{
    return IsNotBlank(ArgOf(call, index)) || Fail(-11);
}

bool CCaculate::EvalArgIn(CCaculate& nested, const calc_detail::Call& call, int index, Value& out)
{
    out.hasNum = false;
    const std::string_view text = ArgOf(call, index);
    bool ok = false;
    // The test for an empty text also protects the index into `parsed`, since ArgOf answers a
    // number beyond the spans with an empty view.
    if (nested.m_bPrePass || text.empty()) {
        ok = nested.Evaluate(text, out.text, out.type);
    } else {
        // The argument's parsed text is kept with the call, so replaying a
        // formula looks nothing up.
        std::shared_ptr<const Program>& prog = call.parsed[static_cast<std::size_t>(index)];
        // Fills a slot of a shared, otherwise constant Program without a lock, so evaluators
        // sharing a cache have to stay in one thread.
        if (!prog)
            prog = calc_detail::Compile(text);
        ok = nested.EvaluateParsed(*prog, out.text, out.type);
    }
    if (!ok) {
        CopyError(nested);
        return false;
    }
    return true;
}

bool CCaculate::NumberValue(CCaculate& nested, const calc_detail::Call& call, int index, Value& out)
{
    if (!EvalArgIn(nested, call, index, out))
        return false;
    return out.type == kCalcNumber || Fail(-14);
}

bool CCaculate::NumberArg(CCaculate& nested, const calc_detail::Call& call, int index, double& value)
{
    // m_argValue is scratch space that the next call overwrites, hence the number is copied out.
    // The nested evaluator has its own and cannot disturb this one.
    if (!NumberValue(nested, call, index, m_argValue))
        return false;
    value = Num(m_argValue);
    return true;
}

bool CCaculate::TextArg(CCaculate& nested, const calc_detail::Call& call, int index, Value& out)
{
    if (!EvalArgIn(nested, call, index, out))
        return false;
    // A number is rewritten canonically before it counts as text, so len(1.50) measures "1.5" and
    // gives 3.
    if (out.type == kCalcNumber)
        CanonicalNumber(Num(out), out.text);
    SetText(out);
    return true;
}

// ---------------------------------------------------------------------------
// Built-in functions

bool CCaculate::CallBuiltin(const Program& prog, std::uint32_t callIndex, Value& out)
{
    const calc_detail::Call& call = prog.calls[callIndex];
    out.text.clear();
    out.type = kCalcNumber;
    out.hasNum = false;
    if (call.builtin >= 0)
        return Builtin(call.builtin, call, out);
    return CallFunction(call.name, call.args, out.text, out.type);
}

bool CCaculate::SoleNumber(const calc_detail::Call& call, double& value)
{
    if (!CheckCount(call, 1, 1))
        return false;
    NestedLease nested(*this);
    return NumberArg(*nested, call, 0, value);
}

bool CCaculate::Builtin(int id, const calc_detail::Call& call, Value& out)
{
    if (id < kMathCount) {
        double x = 0;
        if (!SoleNumber(call, x))
            return false;
        // Arguments down to -0.000001 are let through as rounding noise; anything lower is a
        // domain error.
        if ((id == kSqrt || id == kLn || id == kLog) && x < -0.000001)
            return Fail(-15);
        SetLf(out, kMathFunctions[id](x));
        return true;
    }

    switch (id) {
    case kIif: {
        if (!CheckCount(call, 3, 3) || !RequireArg(call, 0))
            return false;
        NestedLease nested(*this);
        double c = 0;
        if (!NumberArg(*nested, call, 0, c))
            return false;
        // Just the chosen branch is checked for blankness, parsed and evaluated.
        // `iif(#n=0,0,1/#n)` therefore does not divide when #n is 0.
        const int chosen = std::fabs(c) > kTiny ? 1 : 2;
        return RequireArg(call, chosen) && EvalArgIn(*nested, call, chosen, out);
    }
    case kCaseif:
    case kCaseone: {
        const int n = call.argCount;
        if (n == 0) {
            out.text.assign("0");
            return true;
        }
        // The value is followed by k limits and then k rates, so the count has to be odd. With the
        // value alone, it is returned as it is.
        if (n % 2 == 0)
            return Fail(-11);
        NestedLease nested(*this);
        if (!NumberValue(*nested, call, 0, out))
            return false;
        if (n == 1)
            return true;
        const double x = Num(out);
        const int k = (n - 1) / 2;
        std::vector<double>& tr = m_scratch;
        tr.resize(static_cast<std::size_t>(2 * k));
        for (int i = 1; i < n; ++i)
            if (!NumberArg(*nested, call, i, tr[static_cast<std::size_t>(i - 1)]))
                return false;
        const double* t = tr.data();
        const double* r = tr.data() + k;
        double v = 0;
        // caseif charges each slice at its own rate. For caseif(250,0,100,200,1,2,3) the limits
        // are 0, 100, 200 and the rates 1, 2, 3: 100*1 + 100*2 + 50*3 = 450. The limits are
        // expected in rising order.
        if (id == kCaseif) {
            for (int i = 0;; ++i) {
                if (i < k - 1 && x > t[i + 1]) {
                    v += (t[i + 1] - t[i]) * r[i];
                } else {
                    v += (x - t[i]) * r[i];
                    break;
                }
            }
        } else {
            // caseone picks one rate for the whole value: 250 with the same limits gives 3. A
            // value equal to a limit belongs to the lower slice, so 100 gives 1. The first limit
            // is not looked at.
            v = r[k - 1];
            for (int i = 0; i < k - 1; ++i) {
                if (x <= t[i + 1]) {
                    v = r[i];
                    break;
                }
            }
        }
        SetLf(out, v);
        return true;
    }
    case kStrrepl: {
        if (!CheckCount(call, 3, 3) || !RequireArg(call, 1))
            return false;
        NestedLease nested(*this);
        Value find, repl;
        if (!EvalArgIn(*nested, call, 0, out) || !EvalArgIn(*nested, call, 1, find) ||
            !EvalArgIn(*nested, call, 2, repl))
            return false;
        // An empty search text would be found again at the same place and the loop below would not
        // end.
        if (find.text.empty())
            return Fail(-11);
        std::string result;
        std::size_t from = 0;
        // The search goes on behind the piece just replaced, so inserted text is not searched
        // again: strrepl("aaa","aa","b") gives "ba".
        for (std::size_t p; (p = out.text.find(find.text, from)) != std::string::npos;
             from = p + find.text.size()) {
            result.append(out.text, from, p - from);
            result += repl.text;
        }
        result.append(out.text, from, std::string::npos);
        out.text.swap(result);
        SetText(out);
        return true;
    }
    case kFormatcode: {
        const int n = call.argCount;
        if (!CheckCount(call, (n == 2 ? 2 : 3), (n == 2 ? 2 : 3)))
            return false;
        for (int i = 1; i < n; ++i)
            if (!RequireArg(call, i))
                return false;
        NestedLease nested(*this);
        Value width, pad;
        if (!EvalArgIn(*nested, call, 0, out) || !NumberValue(*nested, call, 1, width))
            return false;
        pad.text.assign(1, '0');
        if (n == 3 && !EvalArgIn(*nested, call, 2, pad))
            return false;
        // The pad must be one GBK byte wide, or the padding could not hit the width exactly.
        if (vo::text::GbkLength(pad.text) != 1)
            return Fail(-14);
        const long long w = StrToInt(width.text);
        const auto len = static_cast<long long>(vo::text::GbkLength(out.text));
        // A width no code needs would only exhaust the memory.
        constexpr long long kMaxWidth = 1000000;
        // A code longer than the width is refused, not cut. formatcode(12,5) adds three zeros and
        // gives "00012".
        if (w < len || w > kMaxWidth)
            return Fail(-3);
        std::string padded;
        padded.reserve(static_cast<std::size_t>(w));
        for (long long i = len; i < w; ++i)
            padded += pad.text;
        padded += out.text;
        out.text.swap(padded);
        SetText(out);
        return true;
    }
    case kRound: {
        if (!CheckCount(call, 1, 3))
            return false;
        const int n = call.argCount;
        NestedLease nested(*this);
        double v[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i)
            if (!NumberArg(*nested, call, i, v[i]))
                return false;
        // Decimals beyond what a double holds add nothing but length.
        auto decimals = [](double d) { return static_cast<int>(std::clamp(std::trunc(d), -1000.0, 100.0)); };
        // One argument asks for no decimals, two for a fixed number, three for a least and a most.
        // The values are clamped before the cast because converting a double outside the range of
        // int is undefined.
        const int least = n >= 2 ? decimals(v[1]) : 0;
        const int most = n >= 3 ? decimals(v[2]) : least;
        FormatPlain(v[0], least, most, out.text);
        out.type = kCalcNumber;
        out.hasNum = false;
        return true;
    }
    case kLen:
    case kVal: {
        if (!CheckCount(call, 1, 1))
            return false;
        NestedLease nested(*this);
        if (!TextArg(*nested, call, 0, out))
            return false;
        const double r =
            id == kLen ? static_cast<double>(vo::text::GbkLength(out.text)) : ReadNumber(out.text);
        SetCanonical(out, r);
        return true;
    }
    case kStr:
    case kLeft:
    case kRight: {
        if (!CheckCount(call, 1, id == kStr ? 3 : 2))
            return false;
        const int n = call.argCount;
        NestedLease nested(*this);
        if (!TextArg(*nested, call, 0, out))
            return false;
        if (n == 1)
            return true;
        long long p[2] = {0, 0};
        for (int i = 1; i < n; ++i) {
            if (!NumberValue(*nested, call, i, m_argValue))
                return false;
            p[i - 1] = ReadInt(m_argValue.text);
        }
        const auto len = static_cast<long long>(vo::text::GbkLength(out.text));
        long long from = 0, to = 0;
        // Positions count GBK bytes from 0: str("abcdef",1,3) takes 1 to 4, "bcd", and without a
        // length it runs to the end. right("abcdef",2) starts at 4 and gives "ef". A negative
        // length gives an empty text.
        if (id == kStr) {
            from = std::max(0LL, p[0]);
            to = n == 3 ? (p[1] < 0 ? from : from + p[1]) : len;
        } else if (id == kLeft) {
            to = std::max(0LL, p[0]);
        } else {
            from = p[0] < 0 ? len : std::max(0LL, len - p[0]);
            to = len;
        }
        to = std::min(to, len);
        if (from >= len || to <= from) {
            out.text.clear();
            return true;
        }
        const std::string_view w =
            GbkWindow(out.text, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
        // `w` points into out.text itself, so it is copied before that buffer is overwritten.
        out.text.assign(std::string(w));
        return true;
    }
    case kTrim:
    case kTriml:
    case kTrimr: {
        if (!CheckCount(call, 1, 1))
            return false;
        NestedLease nested(*this);
        if (!EvalArgIn(*nested, call, 0, out))
            return false;
        std::string& t = out.text;
        // trim uses IsBlankChar, whereas triml and trimr also remove line breaks and the other
        // characters of IsCSpace. Keep this in mind before merging the cases.
        auto isWhite = id == kTrim ? IsBlankChar : IsCSpace;
        std::size_t b = 0, e = t.size();
        if (id != kTrimr)
            while (b < e && isWhite(t[b]))
                ++b;
        if (id != kTriml)
            while (e > b && isWhite(t[e - 1]))
                --e;
        // The tail goes first; erasing the front would shift the text and make `e` wrong.
        t.erase(e);
        t.erase(0, b);
        SetText(out);
        return true;
    }
    case kDate: {
        if (!CheckCount(call, 0, 1))
            return false;
        // The local date: an accountant's today, not the UTC one.
        const std::time_t now = g_clock ? g_clock() : std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        const int y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
        if (call.argCount == 0) {
            out.text.clear();
            // The weights 10000 and 100 leave two places each for month and day, so no padding is
            // needed. The result is a text, unlike the number given for a single part.
            AppendDigits(static_cast<std::uint64_t>(y * 10000 + m * 100 + d), out.text);
            SetText(out);
            return true;
        }
        NestedLease nested(*this);
        double part = 0;
        if (!NumberArg(*nested, call, 0, part))
            return false;
        const double t = std::trunc(part);
        // 0 asks for the year, 1 for the month, and any other number for the day.
        SetCanonical(out, t == 0 ? y : t == 1 ? m : d);
        return true;
    }
    case kMoney:
    case kNum: {
        double x = 0;
        if (!SoleNumber(call, x))
            return false;
        SetText(out);
        if (id == kNum) {
            // Clamped to just inside the range of long long, as casting a larger double would be
            // undefined. The fraction is dropped, not rounded.
            out.text = NumToChineseDigits(static_cast<long long>(std::clamp(std::trunc(x), -9.2e18, 9.2e18)));
            return true;
        }
        return MoneyToChineseCapitals(x, out.text) || Fail(-15);
    }
    default:
        break;
    }
    return Fail(-7);
}
