/*
 * Gives formulas access to variables, report files, year databases and SQL, and builds the SQL
 * conditions that fetch functions filter with. CallFunction tries its own function names first,
 * then the installed module, then the base class; arguments and variables run in nested
 * evaluators, which get their context through CopySettingsTo. The working report picked by
 * SelectReport and the database picked by OpenFetchDatabase persist between calls, and later steps
 * read them through m_refWorking and m_pFetchDb, so the selecting call has to come first. A fetch
 * that fails returns false with its code in m_nError.
 */
#include "foundation/caculatechild.h"

#include "foundation/fenbounds.h"
#include "foundation/fieldhelp.h"
#include "foundation/helper.h"
#include "foundation/modulefetch.h"
#include "foundation/otheryearfile.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/text/number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace {

// ChildErrorText finds a text at index -200 - code, so the order is fixed: -216 reads index 16. A
// new text goes at the end, and the lower bound in ChildErrorText moves with it.
const char* const kChildTexts[] = {
    "报表区域参数出错！",                   // -200
    "未设置默认报表！",                     // -201
    "无此报表！",                           // -202
    "文件名参数不能多于两个文件！",         // -203
    "取月末日函数据的年参数出错！",         // -204
    "取月末日函数据的月参数出错！",         // -205
    "打开数据库失败！",                     // -206
    "月参数出错！",                         // -207
    "不能使用块参数！",                     // -208
    "不能使用并列参数！",                   // -209
    "同类分录出错！",                       // -210
    "默认表名出错！",                       // -211
    "默认账务文件名出错！",                 // -212
    "取数公式只能执行单个SELECT查询语句！", // -213
    "取数公式的SQL语句出错！",              // -214
    "代码参数出错！",                       // -215
    kAmountOutOfBounds,                     // -216
    kSumOutOfBounds,                        // -217
};

// The result is a view into the caller's characters, so it must not outlive them. A text of blanks
// alone gives an empty view.
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlankChar(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlankChar(s.back()))
        s.remove_suffix(1);
    return s;
}

// An empty text passes, because it holds no character outside the set.
bool OnlyChars(std::string_view text, std::string_view set)
{
    return text.find_first_not_of(set) == std::string_view::npos;
}

// Months are bound as texts, so the leading zero makes text order follow month order: "03" sorts
// before "12", while "3" would sort after it.
std::string TwoDigitMonth(int month)
{
    std::string s = std::to_string(month);
    if (s.size() < 2)
        s.insert(0, 1, '0');
    return s;
}

// The characters a plain code list is written with.
constexpr std::string_view kCodeListChars = "0123456789-;*?";
// What a code or code pattern may hold once evaluated.
constexpr std::string_view kCodeChars = "0123456789-*?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Columns no formula may read: the operators' password hashes.
constexpr std::string_view kUnreadableColumns[] = {"OPR.PSD"};

// Whether a file is one a fetch may open: a file named after its year ("2005.ykd")
// at or below the data root, once links and ".." are resolved. Gives the
// resolved path.
bool IsFetchableYearFile(const std::string& file, std::string& resolved)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolving needs the file to exist, so a missing file is refused here. The later tests look
    // at the resolved path, not at the name as written, so a link inside the data root that leads
    // out of it fails.
    const fs::path real = fs::canonical(fs::path(file), ec);
    if (ec || !fs::is_regular_file(real, ec) || !IsInsideFolder(real.string(), CHelper().GetDataRoot()))
        return false;
    const std::string title = real.stem().string();
    // "2005.ykd" has the stem "2005" and passes; "2005a.ykd" and a bare "2005" do not.
    if (title.empty() || !IsAllDigits(title) || real.extension().empty())
        return false;
    resolved = real.string();
    return true;
}

// A formula may only read: one SELECT statement, no make-table query.
bool IsSingleSelect(std::string_view sql)
{
    sql = TrimBlanks(sql);
    // Closing semicolons are dropped first, because the scan below refuses each one outside
    // quotes: "SELECT 1;" passes and "SELECT 1;SELECT 2" does not.
    while (!sql.empty() && (sql.back() == ';' || IsBlankChar(sql.back())))
        sql.remove_suffix(1);
    if (sql.size() < 6)
        return false;
    std::string word;
    std::vector<std::string> words;
    char quote = 0;
    for (char c : sql) {
        // Quoted characters are skipped, so a semicolon or the word INTO inside a literal does not
        // count. A doubled quote closes the literal and reopens it at once, which keeps the scan
        // inside the text.
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == ';')
            return false;
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            // Words are collected in upper case, so the keyword tests below ignore the case of the
            // statement.
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    // A word that ends the statement has no following character to close it, so it is added here;
    // otherwise a final INTO would go unnoticed.
    if (!word.empty())
        words.push_back(std::move(word));
    if (words.empty() || words.front() != "SELECT")
        return false;
    // Whole words are compared, so a column called INTOTAL is accepted while a bare INTO anywhere
    // refuses the statement.
    return std::find(words.begin(), words.end(), "INTO") == words.end();
}

} // namespace

CCaculateChild::CCaculateChild() = default;
CCaculateChild::~CCaculateChild() = default;

// The new evaluator starts without context; CopySettingsTo supplies the cell position, variables
// and reports.
std::unique_ptr<CCaculate> CCaculateChild::NewInstance() const
{
    return std::make_unique<CCaculateChild>();
}

// Codes outside -200 to -217 give an empty text, which GetError takes as the sign to leave the
// answer to the base class.
const char* CCaculateChild::ChildErrorText(int code)
{
    if (code <= -200 && code >= -217)
        return kChildTexts[-200 - code];
    return "";
}

// For a code of this class the base still fills in the code and the position; only the text is
// replaced, and that has to happen after the base call, which writes a text of its own.
bool CCaculateChild::GetError(int& code, std::string& text, int& position) const
{
    const char* own = ChildErrorText(m_nError);
    if (*own) {
        CCaculate::GetError(code, text, position);
        text = own;
        return true;
    }
    return CCaculate::GetError(code, text, position);
}

// Hands over the cell position, the variable table and the loaded reports, so a nested formula
// sees the same default and working report without reading the files again. The reports are
// assigned by value, so a selection made in the nested evaluator does not switch the working
// report here. An evaluator of another class is left untouched.
void CCaculateChild::CopySettingsTo(CCaculate& nested) const
{
    auto* child = dynamic_cast<CCaculateChild*>(&nested);
    if (!child)
        return;
    // A nested evaluator chooses its own database.
    child->m_pFetchDb = nullptr;
    child->m_nCellRow = m_nCellRow;
    child->m_nCellCol = m_nCellCol;
    child->m_nGroupCol = m_nGroupCol;
    child->m_nGroupRow = m_nGroupRow;
    // Nested evaluators live only while the one that made them works, so
    // they read its variable table instead of a copy.
    child->m_pVars = &VarTable();
    child->m_entry = m_entry;
    child->m_refDefault = m_refDefault;
    child->m_refWorking = m_refWorking;
    for (int i = 0; i < 5; ++i)
        child->m_refCache[i] = m_refCache[i];
}

void CCaculateChild::CopyError(const CCaculate& other)
{
    CCaculate::CopyError(other);
}

bool CCaculateChild::GetVariable(const std::string& name, std::string& result, int& type)
{
    // The limit is half of kMaxNesting, that is 100 levels. Past it a variable counts as unknown
    // and the base answers with -6, so a definition such as #a = #a + 1 ends in an error before
    // the general nesting bound is reached.
    const CFormulaVar* var = VarTable().Find(name);
    // A variable reached again and again is defined through itself.
    if (!var || NestingDepth() >= kMaxNesting / 2)
        return CCaculate::GetVariable(name, result, type);
    // A variable that holds the sum sentence stands for a sum past the bound
    // of amounts: it has no value, and reading it fails as a fetch of such a
    // sum does.
    if (var->m_strExpression == kSumOutOfBounds) {
        m_nError = kCalcSumOutOfBounds;
        return false;
    }
    // A variable's expression may carry comments.
    if (!EvaluateNested(var->m_strExpression, result, type, true))
        return false;
    // A variable with a declared type must evaluate to that type, or reading it fails with -14;
    // kAuto accepts a number or a text.
    if (var->m_nType != CFormulaVar::kAuto && var->m_nType != type) {
        m_nError = -14;
        return false;
    }
    return true;
}

// The names handled here are tested before the module is asked, so a module cannot redefine them.
bool CCaculateChild::CallFunction(const std::string& name, const std::string& args, std::string& result,
                                  int& type)
{
    if (name == "day")
        return FetchMonthEnd(args, result, type);
    if (name == "bb" || name == "lnr" || name == "bsj" || name == "rownum" || name == "colnum")
        return FetchReportInfo(name, args, result, type);
    // Gives the path of the year file the application has open, or an empty text when no module is
    // installed.
    if (name == "zw") {
        if (!CheckArgCount(args, 0))
            return false;
        IModuleFetch* app = GetModuleFetch();
        result = app ? app->OpenYearFilePath() : std::string();
        type = kCalcText;
        return true;
    }
    if (name == "co")
        return FetchUnitInfo(args, result, type);
    if (name == "sql")
        return FetchSql(args, result, type);
    if (IModuleFetch* app = GetModuleFetch()) {
        // The module answers 1 for success and 0 for a name it does not know; the latter falls
        // through to the base, which fails with -7. Any other answer is a failure.
        const int answer = app->EvalFetchFunction(*this, name, args, result, type);
        if (answer == 1)
            return true;
        if (answer != 0)
            return false;
    }
    return CCaculate::CallFunction(name, args, result, type);
}

// Loads the default report named by the variable #d before a batch. A default that is already
// loaded is kept, so repeated calls do not read the file again.
bool CCaculateChild::Prepare()
{
    if (!CCaculate::Prepare())
        return false;
    if (m_refDefault.bLoaded)
        return true;
    std::string name;
    int type = kCalcNumber;
    if (!EvaluateNested("#d", name, type)) {
        // Code -6 means #d is not defined, which is allowed: the batch then runs without a default
        // report. Any other failure to evaluate #d is reported as -211.
        if (m_nError == -6) {
            m_nError = 0; // no default report
            return true;
        }
        m_nError = -211;
        return false;
    }
    if (!m_refDefault.Load(name)) {
        m_nError = -211;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Own fetch functions

bool CCaculateChild::FetchMonthEnd(const std::string& args, std::string& result, int& type)
{
    // The arguments are the year and the month, and the result is the number of the month's last
    // day: 2024 and 2 give 29. Both are evaluated before either is range checked, so an evaluation
    // error in the month comes ahead of -204 for the year.
    if (!CheckArgCount(args, 2))
        return false;
    int values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        std::string text;
        int t = kCalcNumber;
        if (!EvaluateArgument(args, i, text, t))
            return false;
        if (t != kCalcNumber) {
            m_nError = -14;
            return false;
        }
        // Clamping comes before the narrowing to int, so a huge figure keeps its sign and still
        // meets the range checks below.
        values[i] =
            static_cast<int>(std::clamp<long long>(vo::text::LeadingLong(text), -2147483647LL, 2147483647LL));
    }
    if (values[0] < 0) {
        m_nError = -204;
        return false;
    }
    if (values[1] < 1 || values[1] > 12) {
        m_nError = -205;
        return false;
    }
    CanonicalNumber(DaysInMonth(values[0], values[1]), result);
    type = kCalcNumber;
    return true;
}

bool CCaculateChild::FetchReportInfo(const std::string& name, const std::string& args, std::string& result,
                                     int& type)
{
    if (!CheckArgRange(args, 0, 1))
        return false;
    std::string report;
    // Without an argument the function speaks of the default report, not of the one selected last.
    if (!IsNotBlank(args)) {
        report = m_refDefault.sRefName;
    } else {
        // The argument names one report, so a semicolon outside quotes fails with -203 before
        // anything is evaluated.
        if (SplitOutsideQuotes(args, ';').size() > 1) {
            m_nError = -203;
            return false;
        }
        int t = kCalcText;
        if (!EvaluateArgument(args, 0, report, t))
            return false;
    }
    // This also makes the report the working one for later steps, so asking for a report's name or
    // size changes the selection.
    if (!SelectReport(report))
        return false;
    const std::string& working = m_refWorking.sRefName;
    type = kCalcText;
    if (name == "bb") {
        result = working;
        return true;
    }
    if (name == "rownum" || name == "colnum") {
        // The size comes from the loaded working report, so no extension is needed; the checks
        // further down concern only lnr and bsj.
        CanonicalNumber(name == "rownum" ? m_refWorking.nRefRows : m_refWorking.nRefCols, result);
        type = kCalcNumber;
        return true;
    }
    CHelper helper;
    std::string ext = helper.GetFileExt(working);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool wantLnr = name == "lnr";
    // The extension decides the pair of answers. An LNR file is its own lnr and has no bsj; a BSJ
    // file is its own bsj and its lnr is searched for by FindReportFileUp. Without an extension,
    // lnr is the name of the folder and bsj the name of the file, so "X/Y" gives "X" and "Y". Any
    // other extension fails with -212.
    if (ext == "LNR") {
        result = wantLnr ? working : std::string();
    } else if (ext == "BSJ") {
        result = wantLnr ? helper.FindReportFileUp(working) : working;
    } else if (ext.empty()) {
        result = wantLnr ? helper.GetFileName(helper.GetFileDir(working)) : helper.GetFileName(working);
    } else {
        m_nError = -212;
        return false;
    }
    return true;
}

// A missing or blank argument falls back to the variable #z, the default ledger file. If #z is not
// defined either, the call fails with the code of that evaluation.
bool CCaculateChild::LedgerFileArg(const std::string& args, int index, std::string& file)
{
    int t = kCalcText;
    if (CountArguments(args) > index && IsNotBlank(GetArgument(args, index)))
        return EvaluateArgument(args, index, file, t);
    return EvaluateNested("#z", file, t);
}

bool CCaculateChild::FetchUnitInfo(const std::string& args, std::string& result, int& type)
{
    if (!CheckArgRange(args, 1, 2))
        return false;
    std::string text;
    int t = kCalcNumber;
    if (!EvaluateArgument(args, 0, text, t))
        return false;
    if (t != kCalcNumber) {
        m_nError = -14;
        return false;
    }
    // The fraction is cut off, so 1.9 selects item 1.
    const double item = std::trunc(ReadNumber(text));
    std::string file;
    if (!LedgerFileArg(args, 1, file) || !UseDatabaseOrFail(file))
        return false;
    // The three unnamed columns are read back by position as Expr1000, Expr1001 and Expr1002.
    vo::db::Recordset rs = m_pFetchDb->Query("SELECT rtrim(NA),rtrim(KJ),rtrim(T1) FROM SYSTAB");
    type = kCalcText;
    result.clear();
    // The operator's name comes from the application and not from the table, yet the ledger file
    // must still open first for this item.
    if (item == 3) {
        IModuleFetch* app = GetModuleFetch();
        result = app ? app->LoggedOperatorName() : std::string();
        return true;
    }
    if (rs.IsEOF())
        return true;
    // Item 1 reads KJ and item 2 reads T1; every other number except 3 reads NA. An empty table
    // has already returned an empty text.
    result = rs.GetText(item == 1 ? "Expr1001" : item == 2 ? "Expr1002" : "Expr1000");
    return true;
}

bool CCaculateChild::FetchSql(const std::string& args, std::string& result, int& type)
{
    // The arguments are the statement, the kind of result and the ledger file; the last two may be
    // left out.
    if (!CheckArgRange(args, 1, 3))
        return false;
    const int n = CountArguments(args);
    std::string statement;
    int t = kCalcText;
    if (!EvaluateArgument(args, 0, statement, t))
        return false;
    if (!IsNotBlank(statement)) {
        m_nError = -11;
        return false;
    }
    std::string kind = "0";
    if (n >= 2 && IsNotBlank(GetArgument(args, 1))) {
        if (!EvaluateArgument(args, 1, kind, t))
            return false;
        // Zero travels as the empty text, so a kind written as the number 0 arrives here blank and
        // has to be turned back into "0". Otherwise it would be treated as a text result.
        if (!IsNotBlank(kind))
            kind.assign(1, '0');
    }
    // A formula reads figures; it must not become a way round the rights
    // that guard changes to the data.
    if (!IsSingleSelect(statement)) {
        m_nError = -213;
        return false;
    }
    std::string file;
    if (!LedgerFileArg(args, 2, file) || !UseDatabaseOrFail(file))
        return false;
    vo::db::Recordset rs;
    try {
        rs = m_pFetchDb->QueryDenying(statement, kUnreadableColumns);
    } catch (const vo::db::DbError&) {
        m_nError = -214;
        return false;
    }
    // An empty answer is not an error: it gives zero for the number kinds and an empty text
    // otherwise. The column stays -1 then, and the conditions below keep it from being read.
    const bool empty = rs.IsEOF() || rs.ColumnCount() == 0;
    // The value is the column named Expr1000, or the only one the statement has.
    int col = empty ? -1 : rs.ColumnIndex("Expr1000");
    // Without a column named Expr1000 the first column is taken. Only the first row is used.
    if (!empty && col < 0)
        col = 0;
    // Kind "0" reads a whole number, "1" a number with decimals, and anything else a text.
    if (kind == "0") {
        CanonicalNumber(empty ? 0.0 : static_cast<double>(rs.GetLong(col)), result);
        type = kCalcNumber;
    } else if (kind == "1") {
        CanonicalNumber(empty ? 0.0 : rs.GetDouble(col), result);
        type = kCalcNumber;
    } else {
        result = empty ? std::string() : rs.GetText(col);
        type = kCalcText;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Databases

bool CCaculateChild::UseDatabaseOrFail(const std::string& file)
{
    // Whatever code the opening left behind, for example from evaluating #z, is replaced by -206.
    if (OpenFetchDatabase(file))
        return true;
    m_nError = -206;
    return false;
}

bool CCaculateChild::UseYearFileOrFail(const std::string& file)
{
    IModuleFetch* app = GetModuleFetch();
    // The year file the application has open is accepted wherever it lies; any other file has to
    // be inside the data root.
    const bool own = app && !file.empty() && file == app->OpenYearFilePath();
    // A formula names the file it reads; it must not reach any file of the
    // machine that happens to be one of ours.
    if (!own && !IsInsideFolder(file, CHelper().GetDataRoot())) {
        m_nError = -206;
        return false;
    }
    return UseDatabaseOrFail(file);
}

bool CCaculateChild::OpenReadOnly(std::unique_ptr<vo::db::Database>& slot, std::string& asked,
                                  const std::string& file)
{
    // The slot is reused only while its database is open and was asked for under the same name.
    if (slot && slot->IsOpen() && asked == file)
        return true;
    // The old database is closed and its name cleared before the new one is tried, so a failure
    // leaves an empty slot that cannot match a later request.
    slot.reset();
    asked.clear();
    // Never create a file, never write to one, and read only the year data
    // files of the account sets: not another program's files, not a file
    // elsewhere reached by a link.
    std::string resolved;
    if (file.empty() || !IsFetchableYearFile(file, resolved))
        return false;
    slot = OpenYearFileReadOnly(resolved);
    if (!slot)
        return false;
    // The name as requested is kept, not the resolved path, because later calls compare against
    // the name the formula gave.
    asked = file;
    return true;
}

// Tries the application's open database first, then the database already in use, then the slot for
// the #z file, then the slot for other files. With two slots, formulas that alternate between the
// default ledger and one other file do not reopen either of them.
bool CCaculateChild::OpenFetchDatabase(const std::string& file)
{
    IModuleFetch* app = GetModuleFetch();
    if (app && !file.empty() && file == app->OpenYearFilePath()) {
        if (vo::db::Database* db = app->OpenYearDatabase()) {
            // This database belongs to the application; m_pFetchDb only points at it.
            m_pFetchDb = db;
            return true;
        }
    }
    // Only a database of our own is kept by name: the application's may have
    // been closed since.
    if (m_pFetchDb && ((m_pFetchDb == m_dbDefault.get() && m_sDefaultAsked == file) ||
                       (m_pFetchDb == m_dbOther.get() && m_sOtherAsked == file)))
        return true;
    std::string defaultFile;
    int type = kCalcText;
    const bool known = EvaluateNested("#z", defaultFile, type);
    if (known && defaultFile == file) {
        if (!OpenReadOnly(m_dbDefault, m_sDefaultAsked, file))
            return false;
        m_pFetchDb = m_dbDefault.get();
        return true;
    }
    if (!known) {
        // Only an undefined #z is tolerated. Any other error in it fails the fetch, even though
        // the requested file was named outright.
        if (m_nError != -6)
            return false;
        m_nError = 0; // an undefined #z is no error
    }
    // m_pFetchDb may point at the database in m_dbOther, which OpenReadOnly is about to close;
    // clearing it first leaves no dangling pointer when the new file does not open.
    m_pFetchDb = nullptr;
    if (!OpenReadOnly(m_dbOther, m_sOtherAsked, file))
        return false;
    m_pFetchDb = m_dbOther.get();
    return true;
}

// ---------------------------------------------------------------------------
// Reports

bool CCaculateChild::SelectReport(const std::string& name)
{
    // The reports read last stay in the cache, the latest first, so that
    // formulas going to and fro between a few reports read each of them once.
    const auto keep = [this](const CReportFileRef& previous) {
        // The default report is held in m_refDefault already, so caching it would waste a slot.
        if (!previous.bLoaded || previous.sRefName == m_refDefault.sRefName)
            return;
        // The slot to give up is the last one, or the one that already holds this report, so no
        // report is stored twice. With A B C D E cached, keeping C gives C A B D E, while keeping
        // F gives F A B C D and drops E.
        std::size_t slot = std::size(m_refCache) - 1;
        for (std::size_t i = 0; i < std::size(m_refCache); ++i)
            if (m_refCache[i].bLoaded && m_refCache[i].sRefName == previous.sRefName) {
                slot = i;
                break;
            }
        // Entries move back from the highest slot down; the other direction would overwrite an
        // entry before it was moved.
        for (; slot > 0; --slot)
            m_refCache[slot] = std::move(m_refCache[slot - 1]);
        m_refCache[0] = previous;
    };
    if (name == m_refDefault.sRefName) {
        // The old working report must be stored before the assignment replaces it.
        keep(m_refWorking);
        m_refWorking = m_refDefault;
    } else if (name != m_refWorking.sRefName) {
        // A copy is needed, because a cache hit or Load overwrites m_refWorking before keep is
        // called. Keeping happens only after success, and not inside the loop, where it would
        // shift the entries being read.
        const CReportFileRef previous = m_refWorking;
        bool hit = false;
        for (const CReportFileRef& ref : m_refCache) {
            if (ref.bLoaded && ref.sRefName == name) {
                m_refWorking = ref;
                hit = true;
                break;
            }
        }
        if (!hit) {
            std::string mapped = name;
            CHelper helper;
            const std::string ext = helper.GetFileExt(name);
            const std::string folder = helper.GetFileDir(m_refDefault.sRefName);
            // A report file named without a folder lies beside the default report.
            if ((ext == "LNR" || ext == "BSJ") && !name.empty() && name[0] != '/' && name[0] != '\\' &&
                !folder.empty())
                mapped = folder + "/" + name;
            helper.MapYearDataPath(mapped, m_refDefault.sRefName);
            if (!m_refWorking.Load(mapped)) {
                m_nError = -202;
                return false;
            }
        }
        keep(previous);
    }
    // A report locked with a read password gives its figures only to itself
    // or to a report with the same password.
    if (!m_refWorking.ReadableFrom(m_refDefault)) {
        m_nError = -202;
        return false;
    }
    // Without a default report, the first report loaded and readable takes that role, and later
    // password checks and relative names refer to it.
    if (!m_refDefault.bLoaded && m_refWorking.bLoaded)
        m_refDefault = m_refWorking;
    return true;
}

// Accepts one or two capital letters followed by one to three characters that begin with a digit,
// so "B12" gives row 11, counted from 0. Row 0 or a wrong form fails with -200 and leaves col and
// row unset.
bool CCaculateChild::ParseCellRef(std::string_view text, int& col, int& row)
{
    std::size_t letters = 0;
    while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z')
        ++letters;
    const std::string_view rest = text.substr(letters);
    if (letters == 0 || letters > 2 || rest.empty() || rest.size() > 3 || rest[0] < '0' || rest[0] > '9') {
        m_nError = -200;
        return false;
    }
    const int r = static_cast<int>(vo::text::LeadingLong(rest));
    if (r <= 0) {
        m_nError = -200;
        return false;
    }
    col = ColumnLettersToIndex(text.substr(0, letters));
    row = r - 1;
    return true;
}

// A single cell gives a range whose two corners are equal. The corners come back in the order
// written, so "C3:A1" is not sorted.
bool CCaculateChild::EvalRange(std::string_view text, int& col1, int& row1, int& col2, int& row2)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        if (!ParseCellRef(text, col1, row1))
            return false;
        col2 = col1;
        row2 = row1;
        return true;
    }
    return ParseCellRef(text.substr(0, colon), col1, row1) &&
           ParseCellRef(text.substr(colon + 1), col2, row2);
}

// ---------------------------------------------------------------------------
// Conditions for the fetch functions of the modules

bool CCaculateChild::ParseMonthRange(std::string_view item, int& first, int& second)
{
    item = TrimBlanks(item);
    const std::size_t colon = item.find(':');
    const std::string_view a = item.substr(0, colon);
    // Without a colon the same month serves as both ends: "5" gives 5 and 5, and "8:3" is swapped
    // to 3 and 8. Blanks around the whole item are allowed, but not next to the colon.
    const std::string_view b = colon == std::string_view::npos ? a : item.substr(colon + 1);
    if (a.empty() || b.empty() || !IsAllDigits(a) || !IsAllDigits(b)) {
        m_nError = -207;
        return false;
    }
    // The cap at 9999 is applied before the narrowing to int.
    first = static_cast<int>(std::min<long long>(vo::text::LeadingLong(a), 9999));
    second = static_cast<int>(std::min<long long>(vo::text::LeadingLong(b), 9999));
    if (second < first)
        std::swap(first, second);
    return true;
}

// Mode 0 accepts several months and ranges, mode 1 means before one month and mode 2 up to and
// including it. In mode 0, "3:5" and "8" on column M with blank column B give (((M>=? AND M<=?) OR
// M=?) AND B<>''), bound to "03", "05" and "08".
bool CCaculateChild::BuildMonthCondition(std::string_view list, int mode, const std::string& monthColumn,
                                         const std::string& blankColumn, CVoSql& condition)
{
    const std::vector<std::string_view> items = SplitOutsideQuotes(list, ';');
    if (mode != 0 && items.size() > 1) {
        m_nError = -209;
        return false;
    }
    CVoSql months;
    // Declared outside the loop because mode 1 needs the month again afterwards; that mode allows
    // a single item, so it is the right one.
    std::string month;
    for (std::string_view item : items) {
        std::string text;
        int type = kCalcText;
        if (!EvaluateNested(item, text, type))
            return false;
        int first = 0, second = 0;
        if (!ParseMonthRange(text, first, second))
            return false;
        if (mode != 0 && first != second) {
            m_nError = -208;
            return false;
        }
        if (!months.empty())
            months += " OR ";
        month = TwoDigitMonth(first);
        if (mode == 1)
            months.Bind(monthColumn + "<?", month);
        else if (mode == 2)
            months.Bind(monthColumn + "<=?", month);
        else if (first != second)
            months.Bind("(" + monthColumn + ">=?", month)
                .Bind(" AND " + monthColumn + "<=?)", TwoDigitMonth(second));
        else
            months.Bind(monthColumn + "=?", month);
    }
    // The output is replaced only after each item has passed, so a failure leaves the caller's
    // condition as it was.
    condition = {};
    condition += "(";
    if (mode == 0 && !blankColumn.empty()) {
        condition += "(";
        condition += months;
        condition += ") AND " + blankColumn + "<>''";
    } else {
        condition += months;
        // Mode 1 also takes rows of the month itself whose blank column is empty: month 4 gives
        // (M<? OR (M=? AND B='')). Mode 2 ignores the blank column.
        if (mode == 1 && !blankColumn.empty())
            condition.Bind(" OR (" + monthColumn + "=?", month) += " AND " + blankColumn + "='')";
    }
    condition += ")";
    return true;
}

// Does the same as BuildMonthCondition, but replaces the list with SQL text that has the values
// written in. On failure the list is unchanged.
bool CCaculateChild::BuildConditionSql(std::string& list, int mode, const std::string& monthColumn,
                                       const std::string& blankColumn)
{
    CVoSql condition;
    if (!BuildMonthCondition(list, mode, monthColumn, blankColumn, condition))
        return false;
    list = InlineValues(condition);
    return true;
}

bool CCaculateChild::CodeListItems(std::string_view list, std::vector<std::string>& items)
{
    std::string text(list);
    // A list of plain codes must not be evaluated: "5-01" would become the difference 4, and "*"
    // would be read as multiplication. Anything else is an expression whose result is then split
    // at the semicolons.
    if (!OnlyChars(text, kCodeListChars)) {
        int type = kCalcText;
        if (!EvaluateNested(list, text, type))
            return false;
    }
    items.clear();
    for (std::string_view field : SplitOutsideQuotes(text, ';')) {
        std::string item(field);
        // A field of the evaluated list may itself be an expression, so one that is not plain is
        // evaluated once more.
        if (!OnlyChars(item, kCodeListChars)) {
            int type = kCalcText;
            if (!EvaluateNested(field, item, type))
                return false;
        }
        items.push_back(std::move(item));
    }
    return true;
}

// With a separator, a code yields two terms: itself, and everything below it. Item 1001 with "-"
// gives column = "1001" and column Like "1001-*". Without one, the single pattern "1001*" covers
// both, and an empty item becomes "*", which matches any code. Terms are appended, so the caller
// clears the vector.
void CCaculateChild::CodeItemTerms(const std::string& item, const std::string& codeColumn,
                                   const std::string& separator, std::vector<CVoSql>& terms) const
{
    if (!separator.empty()) {
        CVoSql own;
        if (item.find_first_of("*?") != std::string::npos)
            own.Bind("Rtrim(" + codeColumn + ") Like ?", item);
        else
            own.Bind(codeColumn + "=?", item);
        terms.push_back(std::move(own));
    }
    CVoSql below;
    below.Bind(codeColumn + " Like ?", item + separator + "*");
    terms.push_back(std::move(below));
}

// Joins the terms with OR and adds no brackets, so the caller must bracket the whole before
// combining it with an AND.
void CCaculateChild::AppendCodeItem(CVoSql& condition, const std::string& item, const std::string& codeColumn,
                                    const std::string& separator) const
{
    std::vector<CVoSql> terms;
    CodeItemTerms(item, codeColumn, separator, terms);
    if (!condition.empty())
        condition += " OR ";
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0)
            condition += " Or ";
        condition += terms[i];
    }
}

// Gives the terms as separate conditions instead of one joined by OR. When an item fails with
// -215, the terms of the items before it are already in the vector.
bool CCaculateChild::BuildCodeTerms(std::string_view list, const std::string& codeColumn,
                                    const std::string& separator, std::vector<CVoSql>& terms)
{
    std::vector<std::string> items;
    if (!CodeListItems(list, items))
        return false;
    terms.clear();
    for (const std::string& item : items) {
        if (!OnlyChars(item, kCodeChars)) {
            m_nError = -215;
            return false;
        }
        CodeItemTerms(item, codeColumn, separator, terms);
    }
    return true;
}

bool CCaculateChild::BuildCodeCondition(std::string_view list, const std::string& codeColumn,
                                        const std::string& separator, CVoSql& condition)
{
    std::vector<std::string> items;
    if (!CodeListItems(list, items))
        return false;
    CVoSql codes;
    for (const std::string& item : items) {
        // The test comes after evaluation, so it also covers codes that an expression produced; a
        // quote or blank in one fails with -215.
        if (!OnlyChars(item, kCodeChars)) {
            m_nError = -215;
            return false;
        }
        AppendCodeItem(codes, item, codeColumn, separator);
    }
    condition = {};
    condition += "(";
    condition += codes;
    condition += ")";
    return true;
}

bool CCaculateChild::BuildCodeFilterSql(std::string& list, const std::string& codeColumn,
                                        const std::string& separator)
{
    std::vector<std::string> items;
    if (!CodeListItems(list, items))
        return false;
    CVoSql codes;
    for (const std::string& item : items)
        AppendCodeItem(codes, item, codeColumn, separator);
    // The list is overwritten last, because CodeListItems reads it through a view and a failure
    // should leave it unchanged.
    list = "(" + InlineValues(codes) + ")";
    return true;
}

// Rewrites a keyword into one fixed letter order and returns 1 if it was all lower case, 0 if it
// held a capital, or -1 if it is not a keyword, in which case the text is unchanged.
int CCaculateChild::ParseDateKeyword(std::string& keyword)
{
    if (keyword.empty())
        return -1;
    bool lower = true;
    std::string k = keyword;
    for (char& c : k) {
        if (c >= 'A' && c <= 'Z') {
            lower = false;
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const int result = lower ? 1 : 0;
    if (k == "f" || k == "n") {
        keyword = k + "j";
        return result;
    }
    const std::string_view two = std::string_view(k).substr(0, 2);
    const std::string_view three = std::string_view(k).substr(0, 3);
    auto has = [](std::string_view s, char c) { return s.find(c) != std::string_view::npos; };
    // Only the first two letters count here, in either order: "jf" becomes "fj", and "Df" becomes
    // "fd" with result 0.
    if (has(two, 'f') || has(two, 'n')) {
        const char first = has(two, 'f') ? 'f' : 'n';
        if (has(two, 'j'))
            keyword = std::string{first, 'j'};
        else if (has(two, 'd'))
            keyword = std::string{first, 'd'};
        else
            return -1;
        return result;
    }
    if (!has(three, 'y') && !has(three, 't'))
        return -1;
    const char first = has(three, 'y') ? 'y' : 't';
    if (k.size() == 1) {
        keyword = std::string{first, 'j', 'm'};
        return result;
    }
    // The first three letters may stand in any order: "cdt" becomes "tdc". In a two-letter keyword
    // the missing part defaults to j or m, so "yd" gives "ydm" and "yc" gives "yjc".
    char second = has(three, 'j') ? 'j' : has(three, 'd') ? 'd' : 0;
    char third = has(three, 'c') ? 'c' : has(three, 'm') ? 'm' : 0;
    if (!second && !third)
        return -1;
    // Three letters must name both parts, so "yjd" is refused instead of being filled up with the
    // default.
    if (three.size() >= 3 && (!second || !third))
        return -1;
    keyword = std::string{first, second ? second : 'j', third ? third : 'm'};
    return result;
}

// Splits trailing digits off a name: "km12" becomes "km" and "12", and a name without digits
// succeeds with an empty number. Digits followed by something else, as in "k1m", return false and
// leave the name whole.
bool CCaculateChild::SplitCodeNumber(std::string& name, std::string& number)
{
    const std::size_t digit = name.find_first_of("0123456789");
    number.clear();
    if (digit == std::string::npos)
        return true;
    const std::string tail = name.substr(digit);
    if (!IsAllDigits(tail))
        return false;
    number = tail;
    name.erase(digit);
    return true;
}
