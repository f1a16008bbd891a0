/*
 * Turns one statement of the JET dialect into SQL text for SQLite. Tokenize cuts the whole text
 * into tokens first, then Translator walks them once by recursive descent and writes the output as
 * it reads, with no syntax tree between. Each expression method hands back an Expr, which is
 * finished SQL plus the few facts the operator around it needs to choose its form. Like tests can
 * leave marks in that SQL, and Run resolves them at the very end into the variants of the
 * statement. Position, parameter count and marks live in the Translator and are not reset, so one
 * object serves one statement. Refused input leaves as a DbError.
 */
#include "platform/db/jetsql.h"

#include "platform/db/jetfunctions.h"
#include "platform/db/value.h"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <vector>

namespace vo::db {

namespace {

// ---------------------------------------------------------------- tokens

enum class Tok { Ident, Name, String, Number, Param, Op, End };

struct Token {
    Tok kind = Tok::End;
    std::string text; // identifier or name without brackets, string without quotes
    std::size_t pos = 0;
};

// Bytes from 0x80 up count as letters, so names in other scripts pass without brackets and without
// decoding their characters. The parameter is an unsigned char because std::isalpha must not be
// given a negative value.
bool IsIdentStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

// A '$' may follow but not begin an identifier, so Mid$ is one token; Call takes the '$' off
// again.
bool IsIdentChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// Marked noreturn so that callers with a result to give can end on it without a dummy return.
[[noreturn]] void SyntaxError(std::string_view jet, const std::string& what)
{
    throw DbError("Syntax error in SQL statement: " + what + ".", std::string(jet), {}, 1);
}

// The list always closes with an End token, even for an empty statement. Peek and Next depend on
// that, because they stay on the last token instead of checking for the end themselves.
std::vector<Token> Tokenize(std::string_view sql)
{
    std::vector<Token> out;
    std::size_t i = 0, n = sql.size();
    while (i < n) {
        unsigned char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == '\'' || c == '"') {
            // Either quote opens a string and only the same one closes it. Doubled, it stands for
            // itself: 'it''s' and "it's" both give the text it's.
            char q = static_cast<char>(c);
            std::size_t j = i + 1;
            for (;;) {
                if (j >= n)
                    SyntaxError(sql, "missing closing quote");
                if (sql[j] == q) {
                    if (j + 1 < n && sql[j + 1] == q) {
                        t.text += q;
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += sql[j++];
            }
            t.kind = Tok::String;
            i = j + 1;
        } else if (c == '[') {
            // A bracketed name has no escape and ends at the first ]. Its own token kind keeps it
            // from being read as a keyword, so [Order] can name a column.
            std::size_t j = sql.find(']', i + 1);
            if (j == std::string_view::npos)
                SyntaxError(sql, "missing ]");
            t.kind = Tok::Name;
            t.text = std::string(sql.substr(i + 1, j - i - 1));
            i = j + 1;
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            std::size_t j = i;
            while (j < n && std::isdigit(static_cast<unsigned char>(sql[j])))
                ++j;
            if (j < n && sql[j] == '.') {
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(sql[j])))
                    ++j;
            }
            // The exponent is looked at through k, and j moves only once a digit is found. 1e5 is
            // one number, while 1e gives the number 1 and leaves e for the next token.
            if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-'))
                    ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(sql[k]))) {
                    while (k < n && std::isdigit(static_cast<unsigned char>(sql[k])))
                        ++k;
                    j = k;
                }
            }
            t.kind = Tok::Number;
            t.text = std::string(sql.substr(i, j - i));
            // .5 is written as 0.5.
            if (t.text[0] == '.')
                t.text.insert(0, "0");
            i = j;
        } else if (IsIdentStart(c)) {
            std::size_t j = i;
            while (j < n && IsIdentChar(static_cast<unsigned char>(sql[j])))
                ++j;
            t.kind = Tok::Ident;
            t.text = std::string(sql.substr(i, j - i));
            i = j;
        } else if (c == '?') {
            t.kind = Tok::Param;
            t.text = "?";
            ++i;
        } else {
            // The two-character operators are tried first; otherwise <= would be cut into < and =.
            static const std::array<std::string_view, 4> two = {"<=", ">=", "<>", "!="};
            t.kind = Tok::Op;
            for (auto op : two)
                if (sql.substr(i, 2) == op)
                    t.text = std::string(op);
            // The width is that of the source text and is taken before any rewriting. It stays 0
            // when no two-character operator matched, and the single character's length is then
            // used to move on.
            std::size_t width = t.text.size();
            if (t.text == "!=")
                t.text = "<>"; // written by some of the application's statements
            if (t.text.empty()) {
                if (std::string_view("+-*/\\^&=<>(),.;").find(static_cast<char>(c)) == std::string_view::npos)
                    SyntaxError(sql, std::string("unexpected character '") + static_cast<char>(c) + "'");
                t.text = std::string(1, static_cast<char>(c));
            }
            i += width ? width : t.text.size();
        }
        if (t.text.find_first_of("\x01\x02") != std::string::npos)
            SyntaxError(sql, "control character in the statement");
        out.push_back(std::move(t));
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
std::string QuoteIdent(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Strings go out in single quotes whichever quote they were written with, because SQLite reads
// double quotes as marking an identifier. The text it's becomes 'it''s'.
std::string QuoteString(std::string_view s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// Words that end an expression or a name list; they are never taken as
// a column name or an alias.
bool IsReserved(const std::string& up)
{
    // The words are compared as they stand, so the caller passes the text through UpperAscii
    // first.
    static const char* const words[] = {
        "SELECT",   "FROM", "WHERE", "GROUP", "BY",   "HAVING",      "ORDER",   "UNION", "INTO",
        "VALUES",   "SET",  "ON",    "INNER", "LEFT", "RIGHT",       "JOIN",    "OUTER", "AS",
        "AND",      "OR",   "NOT",   "LIKE",  "IN",   "IS",          "BETWEEN", "ASC",   "DESC",
        "DISTINCT", "TOP",  "MOD",   "XOR",   "ALL",  "DISTINCTROW", "WITH",    "EQV",   "IMP"};
    for (auto* w : words)
        if (up == w)
            return true;
    return false;
}

// What can be told of a value from the statement alone. Columns and parameters are Unknown,
// because no table definition is consulted here.
enum class Type { Unknown, Text, Number };

// The SQL of a translated expression with what the operator around it must know. The constructor
// converts from a plain string; the flags start cleared and are set only by Primary.
struct Expr {
    Expr(std::string s = {}, Type t = Type::Unknown) : sql(std::move(s)), type(t) {}
    std::string sql;
    Type type = Type::Unknown;
    // True only for a bare, possibly qualified column name. Such a column compares by its own
    // declared collation and can be served by an index, so no COLLATE is added to it and a Like on
    // it can get a range.
    bool isColumn = false;
    bool isStringLiteral = false;
    // The string before quoting, needed to examine a Like pattern; sql holds the quoted form.
    std::string literal;
    int param = 0; // number of the parameter this expression is
};

// Mark the parts of a Like, each up to kPartEnd. On a bound pattern: the
// range (kept in the ranged and the exact statement), the " AND " that joins
// it to the pattern test (ranged only) and the test (plain and ranged). On a
// written pattern whose range is exact: the test, dropped from every one.
constexpr char kRangeBegin = '\x01';
constexpr char kPartEnd = '\x02';
constexpr char kJoinBegin = '\x03';
constexpr char kTestBegin = '\x04';
constexpr char kDropBegin = '\x05';

// The statement of one variant: the parts of the kinds it keeps.
std::string KeepParts(const std::string& marked, bool range, bool join, bool test)
{
    // One flag is enough because parts do not nest: a marked test holds just a column and a
    // parameter or a string literal, neither of which brings marks of its own. Text outside every
    // part is kept in all variants.
    std::string out;
    out.reserve(marked.size());
    bool keep = true;
    for (char c : marked) {
        switch (c) {
        case kRangeBegin:
            keep = range;
            break;
        case kJoinBegin:
            keep = join;
            break;
        case kTestBegin:
            keep = test;
            break;
        case kDropBegin:
            keep = false;
            break;
        case kPartEnd:
            keep = true;
            break;
        default:
            if (keep)
                out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- parser

class Translator {
public:
    // The tokens are cut here, so an unclosed quote or bracket already throws from the
    // constructor. The statement is held as a view and must outlive the object.
    Translator(std::string_view jet, bool skipRefused) : m_jet(jet), m_t(Tokenize(jet)), m_skip(skipRefused)
    {
    }

    // The first keyword picks the method. CREATE and DROP are consumed here because the next word
    // decides what they act on; the other methods read their own first keyword, which Select needs
    // anyway when it is called for a sub-select.
    Translation Run()
    {
        Translation out;
        std::string kw = UpperAscii(Peek().text);
        if (Peek().kind != Tok::Ident)
            Fail("a statement must begin with a keyword");
        if (kw == "SELECT") {
            out.kind = StatementKind::Select;
            out.sql = Select();
        } else if (kw == "INSERT") {
            out.kind = StatementKind::Insert;
            out.sql = Insert();
        } else if (kw == "UPDATE") {
            out.kind = StatementKind::Update;
            out.sql = Update();
        } else if (kw == "DELETE") {
            out.kind = StatementKind::Delete;
            out.sql = Delete();
        } else if (kw == "CREATE") {
            Next();
            if (IsKw("TABLE")) {
                out.kind = StatementKind::CreateTable;
                out.sql = CreateTable();
            } else {
                out.kind = StatementKind::CreateIndex;
                out.sql = CreateIndex();
            }
        } else if (kw == "DROP") {
            Next();
            if (AcceptKw("TABLE")) {
                out.kind = StatementKind::DropTable;
                out.sql = "DROP TABLE " + QuoteIdent(Name());
            } else if (AcceptKw("INDEX")) {
                out.kind = StatementKind::DropIndex;
                std::string index = Name();
                ExpectKw("ON");
                // The index is stored under a name made of table and index, so DROP has to build
                // it the same way as CreateIndex. The index name comes first in the statement and
                // is held until the table after ON is read.
                out.sql = "DROP INDEX " + QuoteIdent(IndexStorageName(Name(), index));
            } else {
                Fail("DROP must name a TABLE or an INDEX");
            }
        } else if (kw == "ALTER") {
            out.kind = StatementKind::AlterTable;
            out.sql = AlterTable();
        } else {
            Fail("unknown statement " + Peek().text);
        }
        // Both extra variants are cut from the marked text and so must be made before out.sql is
        // overwritten below. For c LIKE ? the exact one is ("c" >= jet_like_low(?1) AND "c" <
        // jet_like_high(?1)); the ranged one adds AND jet_like("c", ?1) before the last bracket.
        if (!m_likeParams.empty()) {
            out.likeParams = m_likeParams;
            out.rangedSql = KeepParts(out.sql, true, true, true);
            out.exactSql = KeepParts(out.sql, true, false, false);
        }
        // The plain form keeps only the pattern test, as in (jet_like("c", ?1)). This also runs
        // when the marks come from a written pattern alone, since marks must not reach the engine.
        if (m_marked)
            out.sql = KeepParts(out.sql, false, false, true);
        if (IsOp(";"))
            Next();
        if (Peek().kind != Tok::End) {
            // The token just passed tells text after a closing semicolon apart from a word that
            // does not fit the statement, and each gets its own message.
            if (m_t[m_i - 1].text == ";")
                throw DbError("Characters found after end of SQL statement.", std::string(m_jet), {}, 1);
            Fail("unexpected " + Describe(Peek()));
        }
        return out;
    }

private:
    // ---- token helpers
    const Token& Peek(std::size_t k = 0) const
    {
        // Looking beyond the last token gives End, so look-ahead of one or two tokens needs no
        // check by the caller.
        std::size_t j = m_i + k;
        return j < m_t.size() ? m_t[j] : m_t.back();
    }
    // Never moves past End. The reference stays valid after further calls because the token list
    // does not change once it is built; Primary relies on this when it reads t after moving on.
    const Token& Next()
    {
        const Token& t = Peek();
        if (m_i < m_t.size() - 1)
            ++m_i;
        return t;
    }
    // Matches only unbracketed words, in any case; kw itself must be given in upper case.
    bool IsKw(const char* kw, std::size_t k = 0) const
    {
        return Peek(k).kind == Tok::Ident && UpperAscii(Peek(k).text) == kw;
    }
    bool AcceptKw(const char* kw)
    {
        if (!IsKw(kw))
            return false;
        Next();
        return true;
    }
    void ExpectKw(const char* kw)
    {
        if (!AcceptKw(kw))
            Fail(std::string("expected ") + kw + " instead of " + Describe(Peek()));
    }
    bool IsOp(const char* op, std::size_t k = 0) const
    {
        return Peek(k).kind == Tok::Op && Peek(k).text == op;
    }
    bool AcceptOp(const char* op)
    {
        if (!IsOp(op))
            return false;
        Next();
        return true;
    }
    void ExpectOp(const char* op)
    {
        if (!AcceptOp(op))
            Fail(std::string("expected '") + op + "' instead of " + Describe(Peek()));
    }
    static std::string Describe(const Token& t)
    {
        switch (t.kind) {
        case Tok::End:
            return "the end of the statement";
        case Tok::String:
            return "'" + t.text + "'";
        case Tok::Name:
            return "[" + t.text + "]";
        default:
            return "'" + t.text + "'";
        }
    }
    [[noreturn]] void Fail(const std::string& what) const { SyntaxError(m_jet, what); }

    // Brackets, signs, NOT and sub-selects recurse; a statement nested deeper
    // than any the application writes is refused before the stack runs out.
    static constexpr int kMaxNesting = 256;
    // Counts a level for as long as it lives and gives it back in the destructor, so the count is
    // also right when an error unwinds. Expression, Select and TableList each hold one. The limit
    // therefore counts operands read by a recursive call and the arms of a UNION as well as
    // written brackets.
    class NestingGuard {
    public:
        explicit NestingGuard(Translator& t) : m_t(t)
        {
            if (m_t.m_nesting >= kMaxNesting)
                throw DbError("Query is too complex: brackets, signs, NOT and sub-selects nest more than " +
                                  std::to_string(kMaxNesting) + " deep.",
                              std::string(m_t.m_jet), {}, 1);
            ++m_t.m_nesting;
        }
        ~NestingGuard() { --m_t.m_nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        Translator& m_t;
    };

    // Reserved words are refused so that the FROM after a select item is not taken for its alias.
    // In brackets any word is a name.
    bool IsNameToken(std::size_t k = 0) const
    {
        const Token& t = Peek(k);
        return t.kind == Tok::Name || (t.kind == Tok::Ident && !IsReserved(UpperAscii(t.text)));
    }
    std::string Name()
    {
        if (!IsNameToken())
            Fail("expected a name instead of " + Describe(Peek()));
        return Next().text;
    }

    // ---- expressions

    // The text of an operator applied to a left operand a and a right one b:
    // pre + a + mid + b + post.
    struct Wrapping {
        std::string pre, mid, post;
        // Number is the default because arithmetic, comparisons and logical operators all yield
        // numbers; Binary names a type only where the result is something else.
        Type type = Type::Number;
    };

    // Precedence climbing: it reads one operand, then goes on as long as the next operator binds
    // at least as tightly as minPrec. For 1 - 2 * 3 - 4, the right side of the first minus is read
    // with 7, takes 2 * 3 and stops at the second minus (6). The result is ((1 - (2 * 3)) - 4).
    // Every operation gets its own brackets or a function call, so SQLite's precedence never
    // decides.
    Expr Expression(int minPrec = 0)
    {
        NestingGuard guard(*this);
        Expr left = Unary();
        // A run of operators wraps the left operand again and again. Its
        // prefixes are kept apart and joined once at the end, so a long flat
        // expression costs its length rather than its length squared.
        std::vector<std::string> prefixes;
        // Once an operator is applied, the result is no longer a bare column, literal or
        // parameter. If those facts stayed set, a Like on a computed value would be given a range
        // meant for a column.
        auto wrap = [&](Wrapping w) {
            prefixes.push_back(std::move(w.pre));
            left.sql += w.mid;
            left.sql += w.post;
            left.type = w.type;
            left.isColumn = false;
            left.isStringLiteral = false;
            left.literal.clear();
            left.param = 0;
        };
        auto finish = [&]() -> Expr {
            if (!prefixes.empty()) {
                std::size_t size = left.sql.size();
                for (const auto& p : prefixes)
                    size += p.size();
                std::string whole;
                whole.reserve(size);
                // The operator applied last is the outermost one, so its prefix goes first. In the
                // example of 1 - 2 * 3 - 4, left.sql holds 1 - (2 * 3)) - 4) by now and lacks two
                // opening brackets.
                for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it)
                    whole += *it;
                whole += left.sql;
                left.sql = std::move(whole);
            }
            return std::move(left);
        };
        for (;;) {
            // A precedence of 0 means the token is no operator. The expression then ends there and
            // leaves the token, such as a bracket, a comma or FROM, to the caller.
            int prec = 0;
            std::string op;
            bool negate = false;
            const Token& t = Peek();
            if (t.kind == Tok::Op) {
                op = t.text;
                if (op == "^")
                    prec = 11;
                else if (op == "*" || op == "/")
                    prec = 9;
                else if (op == "\\")
                    prec = 8;
                else if (op == "+" || op == "-")
                    prec = 6;
                else if (op == "&")
                    prec = 5;
                else if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
                    prec = 4;
            } else if (t.kind == Tok::Ident) {
                op = UpperAscii(t.text);
                if (op == "MOD")
                    prec = 7;
                else if (op == "LIKE" || op == "IS" || op == "IN" || op == "BETWEEN")
                    prec = 4;
                else if (op == "NOT" && (IsKw("LIKE", 1) || IsKw("IN", 1) || IsKw("BETWEEN", 1))) {
                    // An infix NOT belongs to the word after it, so it takes that word's
                    // precedence. A NOT followed by anything else is no operator at this place.
                    prec = 4;
                    negate = true;
                } else if (op == "AND")
                    prec = 2;
                else if (op == "OR" || op == "XOR")
                    prec = 1;
            }
            if (prec == 0 || prec < minPrec)
                return finish();
            Next();
            // Steps over the second word of NOT LIKE, NOT IN or NOT BETWEEN, so op holds the real
            // operator from here on.
            if (negate)
                op = UpperAscii(Next().text);
            if (op == "IS") {
                // IS is taken only with NULL or NOT NULL; ExpectKw refuses any other operand.
                bool no = AcceptKw("NOT");
                ExpectKw("NULL");
                wrap({"(", "", no ? " IS NOT NULL)" : " IS NULL)"});
                continue;
            }
            if (op == "IN") {
                ExpectOp("(");
                std::string list;
                // The brackets hold either a sub-select or a list of values. An empty list is
                // refused, because Expression finds no operand before the closing bracket.
                if (IsKw("SELECT")) {
                    list = Select();
                } else {
                    for (;;) {
                        list += Expression().sql;
                        if (!AcceptOp(","))
                            break;
                        list += ", ";
                    }
                }
                ExpectOp(")");
                wrap({"(", negate ? " NOT IN (" : " IN (", list + "))"});
                continue;
            }
            if (op == "BETWEEN") {
                // Both bounds are read with precedence 5, above AND (2), so the AND between them
                // is left for ExpectKw. In x BETWEEN 1 AND 5 AND y = 2 the second AND likewise
                // ends the upper bound and joins the two conditions.
                Expr lo = Expression(5);
                ExpectKw("AND");
                Expr hi = Expression(5);
                // The collation is written on the left operand, from which SQLite takes it for
                // both bounds. A column there keeps its declared one.
                const bool collate = (lo.type == Type::Text || hi.type == Type::Text) && !left.isColumn;
                wrap({"(",
                      std::string(collate ? " COLLATE JET" : "") + (negate ? " NOT BETWEEN " : " BETWEEN "),
                      lo.sql + " AND " + hi.sql + ")"});
                continue;
            }
            // Left-associative, except ^ which binds its right side tighter only.
            Expr right = Expression(prec + 1);
            Wrapping w = Binary(op, left, right, negate);
            w.mid += right.sql;
            wrap(std::move(w));
        }
    }

    // a.sql may be only the tail of the left operand (its prefixes are kept
    // apart); it is whole when a is a column.
    Wrapping Binary(const std::string& op, const Expr& a, const Expr& b, bool negate)
    {
        // JET's + either joins texts or adds numbers. Two known texts are joined and one known
        // number settles for adding; with columns or parameters the types are unknown here, so
        // jet_add is left to decide from the values.
        if (op == "+") {
            if (a.type == Type::Text && b.type == Type::Text)
                return {"(", " || ", ")", Type::Text};
            if (a.type == Type::Number || b.type == Type::Number)
                return {"(", " + ", ")", Type::Number};
            return {"jet_add(", ", ", ")", Type::Unknown};
        }
        if (op == "-" || op == "*")
            return {"(", " " + op + " ", ")"};
        // SQLite divides two integers into an integer, which would make 1 / 2 give 0. The cast of
        // the left side gives 0.5.
        if (op == "/")
            return {"(CAST(", " AS REAL) / ", ")"};
        if (op == "\\")
            return {"(CAST(", " AS INTEGER) / CAST(", " AS INTEGER))"};
        if (op == "MOD")
            return {"(", " % ", ")"};
        if (op == "^")
            return {"jet_pow(", ", ", ")"};
        // In SQLite || gives NULL as soon as one side is NULL, so each side is turned into an
        // empty text first and 'a' & NULL stays 'a'.
        if (op == "&")
            return {"(ifnull(", ", '') || ifnull(", ", ''))", Type::Text};
        if (op == "AND" || op == "OR")
            return {"(", " " + op + " ", ")"};
        // SQLite has no XOR, so the truth values are compared. The <> 0 on each side matters: 5
        // XOR 2 is false because both are true, though the numbers differ.
        if (op == "XOR")
            return {"((", " <> 0) <> (", " <> 0))"};
        if (op == "LIKE")
            return Like(a, b, negate);
        // Comparison: a text compared with anything but a column of a table
        // still compares the way the original does.
        const bool collate = (a.type == Type::Text || b.type == Type::Text) && !a.isColumn && !b.isColumn;
        return {"(", std::string(collate ? " COLLATE JET" : "") + " " + op + " ", ")"};
    }

    // Builds the text around the two operands; Expression puts the pattern between mid and post. A
    // left side that is not a column, or a pattern that is neither a literal nor a parameter, gets
    // the plain jet_like test.
    Wrapping Like(const Expr& a, const Expr& p, bool negate)
    {
        Wrapping w{"jet_like(", ", ", ")"};
        // A range on the column lets its index serve; the pattern test keeps
        // the exact meaning, unless the range alone is exact. The test spans
        // pre, the operands and post, so it is marked as a part.
        if (a.isColumn && p.isStringLiteral) {
            // A pattern with a usable prefix gets its range written straight into the statement.
            // For c LIKE '12*' that is "c" >= '12' and "c" below '12' followed by kLikeRangeEnd,
            // then the pattern test. A pattern that begins with a wildcard has no prefix and keeps
            // only the test.
            if (auto prefix = LikeRangePrefix(p.literal)) {
                const std::string range = a.sql + " >= " + QuoteString(*prefix) + " AND " + a.sql + " < " +
                                          QuoteString(*prefix + kLikeRangeEnd);
                if (LikeRangeIsExact(p.literal)) {
                    // The test is still written but sits in a dropped part, because Expression
                    // adds the pattern text after this method returns and only the marks can take
                    // it out again. Without m_marked the marks would stay in the statement.
                    m_marked = true;
                    w.pre = "(" + range + kDropBegin + " AND " + w.pre;
                    w.post += std::string(1, kPartEnd) + ")";
                } else {
                    w.pre = "(" + range + " AND " + w.pre;
                    w.post += ")";
                }
            }
        } else if (a.isColumn && p.param > 0) {
            // The value is not known yet, so range and test both go in as marked parts and the
            // parameter's number is kept to tell which bound pattern the variants depend on.
            m_likeParams.push_back(p.param);
            m_marked = true;
            w.pre = "(" + std::string(1, kRangeBegin) + a.sql + " >= jet_like_low(" + p.sql + ") AND " +
                    a.sql + " < jet_like_high(" + p.sql + ")" + kPartEnd + kJoinBegin + " AND " + kPartEnd +
                    kTestBegin + w.pre;
            w.post += std::string(1, kPartEnd) + ")";
        }
        // The NOT stands outside the marked parts and around range and test together. It so
        // negates the whole condition in every variant, where a NOT on the test alone would leave
        // the range restricting the rows.
        if (negate) {
            w.pre = "(NOT " + w.pre;
            w.post += ")";
        }
        return w;
    }

    Expr Unary()
    {
        if (AcceptKw("NOT")) {
            // Precedence 3 lets NOT take in a whole comparison (4) but stop at AND (2): NOT a = 1
            // AND b = 2 becomes ((NOT ("a" = 1)) AND ("b" = 2)).
            Expr e = Expression(3);
            return Expr{"(NOT " + e.sql + ")", Type::Number};
        }
        if (AcceptOp("-")) {
            // Precedence 10 lies between * (9) and ^ (11), so -2 ^ 2 is the negative of the power,
            // (-jet_pow(2, 2)), while -a * b negates a alone.
            Expr e = Expression(10);
            return Expr{"(-" + e.sql + ")", Type::Number};
        }
        // A leading plus changes nothing, so the operand goes back as it is and still counts as a
        // column or parameter.
        if (AcceptOp("+"))
            return Expression(10);
        return Primary();
    }

    // Reads one operand. References to t stay in use after Next, which the fixed token list
    // allows.
    Expr Primary()
    {
        const Token& t = Peek();
        switch (t.kind) {
        case Tok::Number: {
            Next();
            return Expr{t.text, Type::Number};
        }
        case Tok::String: {
            Next();
            Expr e{QuoteString(t.text), Type::Text};
            e.isStringLiteral = true;
            e.literal = t.text;
            return e;
        }
        case Tok::Param: {
            Next();
            // Parameters are numbered from 1 in the order they are read. The explicit number is
            // needed because Like can write the same parameter three times; bare question marks
            // would count as three parameters.
            Expr e{"?" + std::to_string(++m_params), Type::Unknown};
            e.param = m_params;
            return e;
        }
        case Tok::Op:
            if (t.text == "(") {
                Next();
                if (IsKw("SELECT")) {
                    // Nothing is known of the type of the value a sub-select yields, so it counts
                    // as Unknown.
                    std::string sub = Select();
                    ExpectOp(")");
                    return Expr{"(" + sub + ")", Type::Unknown};
                }
                Expr e = Expression();
                ExpectOp(")");
                // A bracketed column no longer counts as a column, so a Like on it gets no range.
                // Type, literal and parameter number survive the brackets, and LIKE ('ab*') is
                // handled like LIKE 'ab*'.
                e.sql = "(" + e.sql + ")";
                e.isColumn = false;
                return e;
            }
            if (t.text == "*") {
                // The star comes back as an expression of its own, so that Select can read it like
                // any other item and recognise it by its text.
                Next();
                return Expr{"*", Type::Unknown};
            }
            Fail("unexpected " + Describe(t));
        case Tok::Name:
        case Tok::Ident: {
            std::string up = UpperAscii(t.text);
            // Only unbracketed words can be constants or functions; [NULL] is a column of that
            // name.
            if (t.kind == Tok::Ident) {
                if (up == "NULL") {
                    Next();
                    return Expr{"NULL", Type::Unknown};
                }
                if (up == "TRUE" || up == "FALSE") {
                    Next();
                    // JET's True is -1, so the numbers stored and compared here follow it rather
                    // than SQLite's 1.
                    return Expr{up == "TRUE" ? "-1" : "0", Type::Number};
                }
                if (up == "EXISTS" && IsOp("(", 1)) {
                    Next();
                    Next();
                    std::string sub = Select();
                    ExpectOp(")");
                    return Expr{"EXISTS (" + sub + ")", Type::Number};
                }
                // This comes before the test for reserved words because LEFT and RIGHT are both
                // join keywords and functions; the opening bracket decides.
                if (IsOp("(", 1)) {
                    Next();
                    Next();
                    return Call(up, t.text);
                }
                if (IsReserved(up))
                    Fail("unexpected " + Describe(t));
            }
            Next();
            std::string sql = QuoteIdent(t.text);
            // Takes any number of qualifiers, such as table.column. A name ending in .* stands for
            // several columns and is therefore not marked as a column.
            while (IsOp(".")) {
                Next();
                if (AcceptOp("*"))
                    return Expr{sql + ".*", Type::Unknown};
                if (Peek().kind != Tok::Ident && Peek().kind != Tok::Name)
                    Fail("expected a name after '.'");
                sql += "." + QuoteIdent(Next().text);
            }
            Expr e{sql, Type::Unknown};
            // This is the one place that marks a column.
            e.isColumn = true;
            return e;
        }
        case Tok::End:
            Fail("the statement ends too early");
        }
        Fail("unexpected " + Describe(t));
    }

    // Entered with the opening bracket already consumed. The upper-case name is used to look the
    // function up; the original spelling serves the messages and the functions that are passed on.
    Expr Call(std::string up, const std::string& original)
    {
        if (up.size() > 1 && up.back() == '$')
            up.pop_back(); // Mid$, Left$ and the like return the same text
        std::vector<Expr> args;
        if (!IsOp(")")) {
            for (;;) {
                // A star is an argument only when it stands alone before a comma or the closing
                // bracket, as in Count(*).
                if (IsOp("*") && (IsOp(")", 1) || IsOp(",", 1))) {
                    Next();
                    args.push_back(Expr{"*", Type::Unknown});
                } else {
                    args.push_back(Expression());
                }
                if (!AcceptOp(","))
                    break;
            }
        }
        ExpectOp(")");
        auto argCount = [&](std::size_t lo, std::size_t hi) {
            if (args.size() < lo || args.size() > hi)
                throw DbError("Wrong number of arguments used with function in query expression '" +
                                  original + "'.",
                              std::string(m_jet), {}, 1);
        };
        auto join = [&](std::string name, Type type) {
            std::string s = name + "(";
            for (std::size_t k = 0; k < args.size(); ++k)
                s += (k ? ", " : "") + args[k].sql;
            return Expr{s + ")", type};
        };
        // One row per function: its JET name, the SQL function it becomes, the least and greatest
        // number of arguments, and the type of its result.
        struct Fn {
            const char* jet;
            const char* sql;
            std::size_t lo, hi;
            Type type;
        };
        // The types steer later choices: a Text result gets COLLATE JET when compared or sorted
        // and makes + join, so a wrong type here changes results without any error. MIN, MAX,
        // FIRST and LAST are listed as Unknown because they take the type of their argument below.
        static const Fn fns[] = {
            {"RTRIM", "rtrim", 1, 1, Type::Text},
            {"LTRIM", "ltrim", 1, 1, Type::Text},
            {"TRIM", "trim", 1, 1, Type::Text},
            {"VAL", "jet_val", 1, 1, Type::Number},
            {"STR", "jet_str", 1, 1, Type::Text},
            {"MID", "jet_mid", 2, 3, Type::Text},
            {"LEFT", "jet_left", 2, 2, Type::Text},
            {"RIGHT", "jet_right", 2, 2, Type::Text},
            {"LEN", "jet_len", 1, 1, Type::Number},
            {"INSTR", "jet_instr", 2, 4, Type::Number},
            {"STRCOMP", "jet_strcomp", 2, 3, Type::Number},
            {"ABS", "abs", 1, 1, Type::Number},
            {"INT", "jet_int", 1, 1, Type::Number},
            {"FIX", "jet_fix", 1, 1, Type::Number},
            {"SGN", "jet_sgn", 1, 1, Type::Number},
            {"UCASE", "upper", 1, 1, Type::Text},
            {"LCASE", "lower", 1, 1, Type::Text},
            {"FORMAT", "jet_format", 1, 2, Type::Text},
            {"SUM", "sum", 1, 1, Type::Number},
            {"COUNT", "count", 1, 1, Type::Number},
            {"AVG", "avg", 1, 1, Type::Number},
            {"MIN", "min", 1, 1, Type::Unknown},
            {"MAX", "max", 1, 1, Type::Unknown},
            {"FIRST", "jet_first", 1, 1, Type::Unknown},
            {"LAST", "jet_last", 1, 1, Type::Unknown},
            {"CSTR", "jet_cstr", 1, 1, Type::Text},
            {"CLNG", "jet_clng", 1, 1, Type::Number},
            {"CINT", "jet_clng", 1, 1, Type::Number},
            {"CDBL", "jet_cdbl", 1, 1, Type::Number},
            {"CSNG", "jet_cdbl", 1, 1, Type::Number},
            {"CCUR", "jet_cdbl", 1, 1, Type::Number},
            {"ROUND", "jet_round", 1, 2, Type::Number},
            {"SPACE", "jet_space", 1, 1, Type::Text},
            {"SQR", "jet_sqr", 1, 1, Type::Number},
            {"ASC", "jet_asc", 1, 1, Type::Number},
            {"CHR", "jet_chr", 1, 1, Type::Text},
        };
        if (up == "IIF") {
            argCount(3, 3);
            // The type is known only when both branches agree; a text and a number give Unknown,
            // which leaves a later + to jet_add.
            Type type = args[1].type == args[2].type ? args[1].type : Type::Unknown;
            return Expr{"(CASE WHEN " + args[0].sql + " THEN " + args[1].sql + " ELSE " + args[2].sql +
                            " END)",
                        type};
        }
        if (up == "NZ") {
            argCount(1, 2);
            // With one argument a NULL becomes an empty text. The type is then left Unknown, since
            // the value itself may well be a number.
            return Expr{"ifnull(" + args[0].sql + ", " + (args.size() == 2 ? args[1].sql : "''") + ")",
                        args.size() == 2 && args[0].type == args[1].type ? args[0].type : Type::Unknown};
        }
        for (const auto& f : fns) {
            if (up == f.jet) {
                argCount(f.lo, f.hi);
                if (up == "COUNT" || up == "SUM" || up == "AVG" || up == "MIN" || up == "MAX") {
                    if (args[0].sql == "*" && up != "COUNT")
                        Fail("* only counts rows");
                }
                bool extreme = up == "MIN" || up == "MAX";
                // The collation has to be added to the argument before join writes it out. A
                // column needs none, as MIN and MAX follow the collation it was declared with.
                if (extreme && args[0].type == Type::Text && !args[0].isColumn)
                    args[0].sql += " COLLATE JET"; // the largest text as the original orders texts
                Expr e = join(f.sql, f.type);
                if (extreme || up == "FIRST" || up == "LAST")
                    e.type = args[0].type;
                return e;
            }
        }
        // Anything else goes to the engine as written.
        return join(QuoteIdent(original), Type::Unknown);
    }

    // ---- statements
    std::string Select()
    {
        // Sub-selects and the further arms of a UNION come through here again, so they count
        // against the same nesting limit as expressions.
        NestingGuard guard(*this);
        ExpectKw("SELECT");
        std::string out = "SELECT ";
        // TOP stands at the front in JET but becomes a LIMIT at the end in SQLite, so the number
        // is held until the rest is written.
        std::optional<std::string> top;
        bool distinct = false;
        for (;;) {
            if (AcceptKw("DISTINCT")) {
                out += "DISTINCT ";
                distinct = true;
            } else if (AcceptKw("DISTINCTROW") || AcceptKw("ALL")) {
            } else if (IsKw("TOP") && Peek(1).kind == Tok::Number) {
                Next();
                top = Next().text;
                if (IsKw("PERCENT"))
                    Fail("TOP ... PERCENT is not supported");
            } else {
                break;
            }
        }
        // pos counts every item, with or without a name, so the generated names follow the
        // position in the list: in SELECT a, b, c + 1 the third column is called Expr1002.
        for (int pos = 0;; ++pos) {
            Expr e = Expression();
            std::string alias;
            if (AcceptKw("AS"))
                alias = Name();
            else if (IsNameToken())
                alias = Name();
            out += e.sql;
            if (distinct && e.type == Type::Text && !e.isColumn)
                out += " COLLATE JET"; // texts differing only in case or trailing blanks are one
            if (!alias.empty())
                out += " AS " + QuoteIdent(alias);
            else if (!e.isColumn && e.sql != "*" &&
                     (e.sql.size() < 2 || e.sql.compare(e.sql.size() - 2, 2, ".*")))
                out += " AS \"Expr" + std::to_string(1000 + pos) + "\"";
            if (!AcceptOp(","))
                break;
            out += ", ";
        }
        if (IsKw("INTO"))
            Fail("SELECT ... INTO is not supported");
        if (AcceptKw("FROM"))
            out += " FROM " + TableList();
        if (AcceptKw("WHERE"))
            out += " WHERE " + Expression().sql;
        if (IsKw("GROUP")) {
            Next();
            ExpectKw("BY");
            out += " GROUP BY " + ExpressionList(false);
        }
        if (AcceptKw("HAVING"))
            out += " HAVING " + Expression().sql;
        if (IsKw("UNION")) {
            // The next arm is read by a recursive call, so an ORDER BY at the end of the chain is
            // consumed there and written last, where SQLite applies it to the whole union.
            Next();
            out += AcceptKw("ALL") ? " UNION ALL " : " UNION ";
            out += Select();
        }
        if (IsKw("ORDER")) {
            Next();
            ExpectKw("BY");
            out += " ORDER BY " + ExpressionList(true);
        }
        if (top)
            out += " LIMIT " + *top;
        return out;
    }

    // Used for GROUP BY and ORDER BY; only with ordering set are ASC and DESC accepted. A computed
    // text gets the collation so that it groups and sorts as JET does, and it must stand before
    // the direction. Columns bring their own.
    std::string ExpressionList(bool ordering)
    {
        std::string out;
        for (;;) {
            Expr e = Expression();
            out += e.sql;
            if (e.type == Type::Text && !e.isColumn)
                out += " COLLATE JET";
            if (ordering) {
                if (AcceptKw("DESC"))
                    out += " DESC";
                else if (AcceptKw("ASC"))
                    out += " ASC";
            }
            if (!AcceptOp(","))
                return out;
            out += ", ";
        }
    }

    // A table name, with the schema of an attached file before it.
    std::string TableName()
    {
        std::string out = QuoteIdent(Name());
        if (AcceptOp("."))
            out += "." + QuoteIdent(Name());
        return out;
    }

    // An opening bracket holds either a sub-select or a nested join, as in (a INNER JOIN b ON ...)
    // INNER JOIN c. An alias is written with AS whether or not the statement did, and join words
    // cannot be mistaken for one because they are reserved.
    std::string TableRef()
    {
        std::string out;
        if (AcceptOp("(")) {
            if (IsKw("SELECT"))
                out = "(" + Select() + ")";
            else
                out = "(" + TableList() + ")";
            ExpectOp(")");
        } else {
            out = QuoteIdent(Name());
            if (AcceptOp("."))
                out += "." + QuoteIdent(Name());
        }
        if (AcceptKw("AS"))
            out += " AS " + QuoteIdent(Name());
        else if (IsNameToken())
            out += " AS " + QuoteIdent(Name());
        return out;
    }

    std::string TableList()
    {
        NestingGuard guard(*this);
        std::string out = TableRef();
        for (;;) {
            if (AcceptOp(",")) {
                out += ", " + TableRef();
                continue;
            }
            std::string join;
            // INNER and LEFT are consumed here, but a bare JOIN is only looked at, because the
            // ExpectKw below consumes JOIN for all three forms.
            if (AcceptKw("INNER"))
                join = " INNER JOIN ";
            else if (AcceptKw("LEFT"))
                join = " LEFT JOIN ";
            else if (IsKw("RIGHT"))
                Fail("RIGHT JOIN is not supported");
            else if (IsKw("JOIN"))
                join = " JOIN ";
            else
                return out;
            // OUTER is optional and adds nothing: LEFT OUTER JOIN and LEFT JOIN give the same
            // text.
            AcceptKw("OUTER");
            ExpectKw("JOIN");
            out += join + TableRef();
            if (AcceptKw("ON"))
                out += " ON " + Expression().sql;
        }
    }

    std::string Insert()
    {
        ExpectKw("INSERT");
        ExpectKw("INTO");
        // OR IGNORE leaves out a row that breaks a uniqueness, NOT NULL or CHECK rule and carries
        // on with the others; without it the whole statement fails.
        std::string out = m_skip ? "INSERT OR IGNORE INTO " : "INSERT INTO ";
        out += TableName();
        if (AcceptOp("(")) {
            out += " (";
            for (;;) {
                out += QuoteIdent(Name());
                if (!AcceptOp(","))
                    break;
                out += ", ";
            }
            ExpectOp(")");
            out += ")";
        }
        if (AcceptKw("VALUES")) {
            // A single row of values is read. A second bracketed row is left over and makes Run
            // refuse the statement.
            ExpectOp("(");
            out += " VALUES (";
            for (;;) {
                out += Expression().sql;
                if (!AcceptOp(","))
                    break;
                out += ", ";
            }
            ExpectOp(")");
            out += ")";
        } else if (IsKw("SELECT")) {
            out += " " + Select();
        } else {
            Fail("INSERT needs VALUES or SELECT");
        }
        return out;
    }

    std::string Update()
    {
        ExpectKw("UPDATE");
        std::string out = m_skip ? "UPDATE OR IGNORE " : "UPDATE ";
        out += TableName();
        if (IsKw("INNER") || IsKw("LEFT") || IsOp(","))
            Fail("UPDATE of joined tables is not supported");
        ExpectKw("SET");
        out += " SET ";
        for (;;) {
            std::string col = Name();
            // SQLite takes only a bare column name on the left side of SET, so the qualifier is
            // read and dropped.
            if (AcceptOp("."))
                col = Name(); // the table is the one being updated
            // The first = is the assignment and is consumed here. One found later belongs to the
            // value, so SET a = b = c stores the result of comparing b with c.
            ExpectOp("=");
            out += QuoteIdent(col) + " = " + Expression().sql;
            if (!AcceptOp(","))
                break;
            out += ", ";
        }
        if (AcceptKw("WHERE"))
            out += " WHERE " + Expression().sql;
        return out;
    }

    std::string Delete()
    {
        ExpectKw("DELETE");
        // DELETE * FROM t, DELETE t.* FROM t and DELETE FROM t all come out as the same statement.
        if (AcceptOp("*")) {
        } else if (IsNameToken() && IsOp(".", 1) && IsOp("*", 2)) {
            Next();
            Next();
            Next();
        }
        ExpectKw("FROM");
        std::string out = "DELETE FROM " + TableName();
        if (IsKw("INNER") || IsKw("LEFT") || IsOp(","))
            Fail("DELETE from joined tables is not supported");
        if (AcceptKw("WHERE"))
            out += " WHERE " + Expression().sql;
        return out;
    }

    // A column definition: name, Jet type, optional width and constraints.
    std::string ColumnDef()
    {
        std::string name = Name();
        if (Peek().kind != Tok::Ident)
            Fail("expected a type for " + name);
        std::string type = UpperAscii(Next().text);
        std::optional<int> width;
        if (AcceptOp("(")) {
            if (Peek().kind != Tok::Number)
                Fail("expected a width");
            // Whole digits only; a width beyond any column's reads as too large.
            const std::string& digits = Next().text;
            int value = 0;
            // For 20, end reaches the end of the digits. For 1.5 it stops at the point without an
            // error and the width is refused. For 99999999999 the error code reports overflow, and
            // the largest int then fails the limit of 255 for a text field.
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (end != digits.data() + digits.size() && ec == std::errc())
                Fail("the width must be a whole number");
            width = ec == std::errc() ? value : std::numeric_limits<int>::max();
            ExpectOp(")");
        }
        // In most of the types below the first word keeps the JET type readable in the table
        // definition, while the last one gives SQLite the affinity: INTEGER, REAL or TEXT. CHAR
        // and DOUBLE do so by themselves.
        std::string col = QuoteIdent(name) + " ";
        bool text = false;
        int size = 0;
        if (type == "CHAR" || type == "TEXT" || type == "VARCHAR" || type == "STRING" ||
            type == "ALPHANUMERIC" || type == "CHARACTER" || type == "NCHAR" || type == "NVARCHAR") {
            text = true;
            // A text field without a width gets 255. For other types a width is read but has no
            // effect.
            size = width.value_or(255);
            if (size < 1 || size > 255)
                Fail("a text field holds 1 to 255 characters");
            col += "CHAR(" + std::to_string(size) + ")";
        } else if (type == "MEMO" || type == "LONGTEXT" || type == "LONGCHAR" || type == "NOTE") {
            col += "MEMO TEXT";
            text = true;
        } else if (type == "LONG" || type == "INTEGER" || type == "INT" || type == "INTEGER4") {
            col += "LONG INTEGER";
        } else if (type == "SHORT" || type == "SMALLINT" || type == "INTEGER2") {
            col += "SHORT INTEGER";
        } else if (type == "BYTE" || type == "TINYINT" || type == "INTEGER1") {
            col += "BYTE INTEGER";
        } else if (type == "BIT" || type == "YESNO" || type == "LOGICAL" || type == "LOGICAL1" ||
                   type == "BOOLEAN") {
            col += "BIT INTEGER";
        } else if (type == "COUNTER" || type == "AUTOINCREMENT") {
            // The spelling has to be exactly this: only INTEGER PRIMARY KEY makes the column
            // SQLite's row number, and AUTOINCREMENT is allowed on nothing else.
            col += "INTEGER PRIMARY KEY AUTOINCREMENT";
        } else if (type == "CURRENCY" || type == "MONEY") {
            col += "CURRENCY REAL";
        } else if (type == "SINGLE" || type == "REAL" || type == "FLOAT4" || type == "IEEESINGLE") {
            col += "SINGLE REAL";
        } else if (type == "DOUBLE" || type == "FLOAT" || type == "FLOAT8" || type == "NUMBER" ||
                   type == "NUMERIC" || type == "IEEEDOUBLE") {
            col += "DOUBLE";
        } else if (type == "DATETIME" || type == "DATE" || type == "TIME" || type == "TIMESTAMP") {
            col += "DATETIME REAL";
        } else {
            Fail("unknown field type " + type);
        }
        for (;;) {
            if (IsKw("NOT") && IsKw("NULL", 1)) {
                Next();
                Next();
                col += " NOT NULL";
            } else if (AcceptKw("UNIQUE")) {
                col += " UNIQUE";
            } else if (IsKw("PRIMARY") && IsKw("KEY", 1)) {
                Next();
                Next();
                // Written as UNIQUE NOT NULL rather than PRIMARY KEY, which SQLite allows only
                // once per table and which a COUNTER column already uses.
                col += " UNIQUE NOT NULL";
            } else {
                break;
            }
        }
        if (text) {
            // Declaring the collation on the column is what lets Binary, Select and ExpressionList
            // leave columns alone; they add COLLATE JET only to computed texts.
            col += " COLLATE JET";
            if (size > 0) {
                // Widths count GBK bytes; the UTF-8 length is never smaller,
                // so the cheap test settles nearly every row.
                std::string q = QuoteIdent(name), n = std::to_string(size);
                // A CHAR(4) holding two Chinese characters takes 6 bytes in UTF-8 but 4 in GBK, so
                // the first test fails and the second accepts it. A NULL passes, since a CHECK
                // refuses only a false result. Memo fields have size 0 and get no check.
                col += " CHECK(length(CAST(" + q + " AS BLOB)) <= " + n + " OR jet_gbklen(" + q +
                       ") <= " + n + ")";
            }
        }
        return col;
    }

    std::string CreateTable()
    {
        ExpectKw("TABLE");
        std::string out = "CREATE TABLE " + QuoteIdent(Name()) + " (";
        ExpectOp("(");
        for (bool first = true;; first = false) {
            if (!first)
                out += ", ";
            if (AcceptKw("CONSTRAINT")) {
                // The constraint's name is read but not written.
                Name();
                bool primary = false;
                if (IsKw("PRIMARY")) {
                    Next();
                    ExpectKw("KEY");
                    primary = true;
                } else {
                    ExpectKw("UNIQUE");
                }
                out += primary ? "UNIQUE (" : "UNIQUE (";
                ExpectOp("(");
                for (;;) {
                    out += QuoteIdent(Name());
                    if (!AcceptOp(","))
                        break;
                    out += ", ";
                }
                ExpectOp(")");
                out += ")";
            } else {
                out += ColumnDef();
            }
            if (!AcceptOp(","))
                break;
        }
        ExpectOp(")");
        return out + ")";
    }

    // CREATE has been consumed by Run, so this begins at UNIQUE or INDEX.
    std::string CreateIndex()
    {
        bool unique = AcceptKw("UNIQUE");
        ExpectKw("INDEX");
        std::string index = Name();
        ExpectKw("ON");
        std::string table = Name();
        std::string out = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                          QuoteIdent(IndexStorageName(table, index)) + " ON " + QuoteIdent(table) + " (";
        ExpectOp("(");
        for (;;) {
            out += QuoteIdent(Name());
            if (AcceptKw("DESC"))
                out += " DESC";
            else if (AcceptKw("ASC"))
                out += " ASC";
            if (!AcceptOp(","))
                break;
            out += ", ";
        }
        ExpectOp(")");
        if (AcceptKw("WITH")) {
            // PRIMARY, DISALLOW NULL and IGNORE NULL change nothing the application reads.
            while (Peek().kind == Tok::Ident)
                Next();
        }
        return out + ")";
    }

    std::string AlterTable()
    {
        ExpectKw("ALTER");
        ExpectKw("TABLE");
        std::string out = "ALTER TABLE " + QuoteIdent(Name());
        if (AcceptKw("ADD")) {
            AcceptKw("COLUMN");
            // Takes one column per statement; a comma after it is left over and refused by Run.
            // ColumnDef gives the new column the same collation and width check as in CREATE
            // TABLE.
            return out + " ADD COLUMN " + ColumnDef();
        }
        if (AcceptKw("DROP")) {
            AcceptKw("COLUMN");
            return out + " DROP COLUMN " + QuoteIdent(Name());
        }
        Fail("ALTER TABLE can ADD or DROP a column");
    }

    // Kept for the error messages, which carry the full statement.
    std::string_view m_jet;
    std::vector<Token> m_t;
    // Index of the next token to read; it never goes beyond the End token.
    std::size_t m_i = 0;
    bool m_skip;
    // The number given to the latest parameter. It runs on through sub-selects and clauses, so
    // values are bound in the order the question marks appear in the statement.
    int m_params = 0;
    int m_nesting = 0;
    // One entry for each Like of a column against a parameter, in reading order. Whenever it is
    // not empty, m_marked is set as well.
    std::vector<int> m_likeParams;
    bool m_marked = false; // the statement holds parts to take apart
};

} // namespace

// SQLite wants index names unique in the whole database file, while in JET each table has its own.
// With the table in front, two tables can both have an index Code: Goods$Code and Bills$Code.
// Creating and dropping must both go through here.
std::string IndexStorageName(std::string_view table, std::string_view index)
{
    return std::string(table) + "$" + std::string(index);
}

// A new Translator for each call starts parameter numbers, nesting and marks from zero. A
// statement that cannot be translated throws DbError and gives no partial result.
Translation TranslateJet(std::string_view jetSql, bool skipRefusedRows)
{
    return Translator(jetSql, skipRefusedRows).Run();
}

} // namespace vo::db
