// The database form of a report: the tables bbInfo to bbInfo7 of the year
// data file and the report's formula variables in VOVAR.
//
// Every text goes into the statements as a bound value, and every text is
// checked against its column's width (in GBK bytes) before anything is
// deleted; a save runs in one transaction, so a failed save leaves the year
// file as it was.

#include "reports/data/vobbdata.h"

#include "foundation/fieldhelp.h"
#include "foundation/helper.h"
#include "foundation/modulefetch.h"
#include "foundation/otheryearfile.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"
#include "reports/data/bbtables.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <memory>

using vo::db::Database;
using vo::db::Value;

namespace {

constexpr char kPartSep = '\x01';
constexpr char kApostropheStandIn = '\x0F';

long long L(int v)
{
    return static_cast<long long>(v);
}

std::string Ints(std::initializer_list<std::int32_t> values)
{
    std::string s;
    for (const std::int32_t v : values)
        s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}

// Reads up to n integers separated by blanks into the targets; the targets
// the text does not reach keep their values.
void ScanInts(const std::string& text, std::initializer_list<std::int32_t*> targets)
{
    // strtol skips the blanks before each number and leaves `end` at `p` when no number follows,
    // which ends the scan. "200 250" read into four targets sets two; ReadPage relies on this to
    // keep the remaining values.
    const char* p = text.c_str();
    for (std::int32_t* t : targets) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            return;
        *t = static_cast<std::int32_t>(v);
        p = end;
    }
}

std::pair<std::int32_t, std::int32_t> ScanPair(const std::string& text)
{
    // Starts from zeros, so "5" gives {5, 0} and an empty text {0, 0}.
    std::pair<std::int32_t, std::int32_t> p{0, 0};
    ScanInts(text, {&p.first, &p.second});
    return p;
}

std::string Pair(const std::pair<std::int32_t, std::int32_t>& p)
{
    return Ints({p.first, p.second});
}

std::string Replaced(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::string CellName(int col, int row)
{
    return ColumnIndexToLetters(col) + std::to_string(row + 1);
}

// A text that does not fit its column or has no GBK form: nothing is written.
struct Refused {
    std::string message;
};

// Statements of one save, checked before any is run.
class Plan {
public:
    void Add(std::string_view sql, std::vector<Value> params)
    {
        m_stmts.push_back({std::string(sql), std::move(params)});
    }

    // Refuses a text longer than the column or without a GBK form.
    static void Check(const std::string& text, int width, const std::string& what)
    {
        // Throwing leaves the planning function at once, and since nothing has been run the
        // collected statements are simply dropped. The callers that build a plan catch Refused and
        // return false.
        if (std::string problem = BbFitProblem(text, width, what); !problem.empty())
            throw Refused{std::move(problem)};
    }

    // Runs the statements in the order they were added, which keeps each Delete before the inserts
    // that replace its rows. It opens no transaction itself; RunSave wraps it in one.
    void Run(Database& db) const
    {
        for (const auto& s : m_stmts)
            db.Execute(s.sql, vo::db::kFailOnError, s.params);
    }

private:
    struct Stmt {
        std::string sql;
        std::vector<Value> params;
    };
    std::vector<Stmt> m_stmts;
};

void ShowRefused(const Refused& r)
{
    vo::fw::ShowMessage(QString::fromStdString(r.message), vo::fw::msg::Ok | vo::fw::msg::IconWarning);
}

// ---- writers: each deletes the report's rows of its table, then inserts ----

void PlanCatalogRow(Plan& plan, int nNo, const std::string& path, const std::string& name,
                    const std::string& rptNo)
{
    // An empty path stands for the report's own row, any other for a sub-table, and the messages
    // name the text accordingly. Only the row of this path is replaced, so the report's other
    // catalogue rows stay.
    Plan::Check(path, kBbSubNoWidth, "子表号");
    Plan::Check(name, kBbNameWidth, path.empty() ? "报表名称" : "子表名称");
    Plan::Check(rptNo, kBbRptNoWidth, "上报表号");
    plan.Add("Delete From bbInfo7 Where nNo=? And sSubNo=?", {L(nNo), path});
    plan.Add("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) \t\tValues(?,?,?,?)", {L(nNo), path, name, rptNo});
}

// Plans the bbInfo row and the report's main row in bbInfo7 together, since the name is kept in
// both. `mainRptNo` is passed separately because srptNo of a sheet that shows a sub-table belongs
// to that sub-table.
void PlanHeader(Plan& plan, const CVobbData& s, int nNo, const std::string& mainRptNo)
{
    Plan::Check(s.sNa, kBbNameWidth, "报表名称");
    Plan::Check(s.sCopyRight, 10, "报表标记");
    Plan::Check(s.sWritePsd, kBbPasswordWidth, "修改密码");
    Plan::Check(s.sReadPsd, kBbPasswordWidth, "查看密码");
    plan.Add("Delete From bbInfo Where nNo=?", {L(nNo)});
    plan.Add(
        "Insert into bbInfo(nNo,sNa,sCopyRight,sWritePsd,\t\tsReadPsd,nRowNum,nColNum) Values(?,?,?,?,?,?,?)",
        {L(nNo), s.sNa, s.sCopyRight, s.sWritePsd, s.sReadPsd, L(s.nRowNum), L(s.nColNum)});
    PlanCatalogRow(plan, nNo, std::string(), s.sNa, mainRptNo);
}

void PlanPage(Plan& plan, const CVobbData& s, int nNo)
{
    // The paper size is stored in portrait order, so a landscape sheet is swapped here and swapped
    // back by ReadPage. With bIsRowFirst 2 or 3 the quotient is 1 and {2970, 2100} is written as
    // "2100 2970"; with 0 or 1 the size is written as it stands.
    const bool landscape = s.bIsRowFirst / 2 != 0;
    const std::string bound =
        Ints({s.rectBound.left, s.rectBound.top, s.rectBound.right, s.rectBound.bottom});
    const std::string fixed =
        Ints({s.rectStatic.left, s.rectStatic.top, s.rectStatic.right, s.rectStatic.bottom});
    const std::string paper =
        landscape ? Ints({s.sizePaper.cy, s.sizePaper.cx}) : Ints({s.sizePaper.cx, s.sizePaper.cy});
    Plan::Check(bound, 30, "页边距");
    Plan::Check(fixed, 30, "标题区");
    Plan::Check(paper, 12, "纸张大小");
    plan.Add("Delete From bbInfo1 Where nNo=?", {L(nNo)});
    plan.Add("Insert into bbInfo1(nNo,bIsRowFirst,nScrFact,nLpFact,\t\trectBound,rectStatic,sizePaper) "
             "Values(?,?,?,?,?,\t\t?,?)",
             {L(nNo), L(s.bIsRowFirst), L(s.nScrFact), L(s.nLpFact), bound, fixed, paper});
}

void PlanBreaks(Plan& plan, const CVobbData& s, int nNo)
{
    // One row per break, columns under flag 0 and then rows under flag 1. The insertion order
    // matters, because ReadBreaks orders by rowid to rebuild the lists.
    plan.Add("Delete From bbInfo2 Where nNo=?", {L(nNo)});
    for (const std::int32_t b : s.aColBreak)
        plan.Add("Insert into bbInfo2(nNo,sFlg,sValue) Values(?,'0',?)", {L(nNo), std::to_string(b)});
    for (const std::int32_t b : s.aRowBreak)
        plan.Add("Insert into bbInfo2(nNo,sFlg,sValue) Values(?,'1',?)", {L(nNo), std::to_string(b)});
}

void PlanSizes(Plan& plan, const CVobbData& s, int nNo)
{
    plan.Add("Delete From bbInfo3 Where nNo=?", {L(nNo)});
    for (int i = 0; i < s.nRowNum; ++i)
        plan.Add("Insert into bbInfo3(nNo,sFlg,nxy,nValue) Values(?,'1',?,?)",
                 {L(nNo), L(i + 1), L(s.aRowHeight.at(static_cast<std::size_t>(i)))});
    for (int j = 0; j < s.nColNum; ++j)
        plan.Add("Insert into bbInfo3(nNo,sFlg,nxy,nValue) Values(?,'0',?,?)",
                 {L(nNo), L(j + 1), L(s.aColWidth.at(static_cast<std::size_t>(j)))});
}

// sExtText in pieces of 27 GBK bytes (28 when a double-byte character
// crosses the 27th), each stored with a blank and the character 15 behind
// it so that trailing blanks survive the column's trimming.
std::vector<std::string> ExtTextPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string piece;
        std::size_t bytes = 0;
        // The test comes before each character, so one is still added at 26 bytes: a full piece
        // has 27 bytes, or 28 if that character takes two. Sixty single-byte characters give
        // pieces of 27, 27 and 6.
        while (pos < text.size() && bytes <= 26) {
            const std::size_t start = pos;
            vo::text::NextCodePoint(text, pos);
            const std::string_view ch(text.data() + start, pos - start);
            bytes += vo::text::GbkLength(ch);
            piece += ch;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void PlanFormats(Plan& plan, const CVobbData& s, int nNo)
{
    Plan::Check(s.sExtText, 1 << 30, "附加文字"); // its pieces always fit
    plan.Add("Delete From bbInfo4 Where nNo=?", {L(nNo)});
    static constexpr const char* kInsert = "Insert into bbInfo4(nNo,sFlg,nx,ny,sValue) Values(?,?,?,?,?)";
    auto add = [&](const char* flag, int nx, int ny, std::string value) {
        plan.Add(kInsert, {L(nNo), std::string(flag), L(nx), L(ny), std::move(value)});
    };
    using P = std::pair<std::int32_t, std::int32_t>;
    // Both loops run one past the last row and column, because a sheet of 2 rows and 3 columns has
    // 3 * 4 = 12 grid points but only 6 cells. The lines of a point are handled before the test
    // that leaves out points without a cell.
    for (int i = 0; i <= s.nRowNum; ++i) {
        for (int j = 0; j <= s.nColNum; ++j) {
            const auto g = static_cast<std::size_t>(j + i * (s.nColNum + 1));
            // Only values other than the defaults of ResetFormats are stored; a row missing here
            // is read back as that default.
            if (s.aLineStyle.at(g) != P{1, 1})
                add("0", j + 1, i + 1, Pair(s.aLineStyle[g]));
            if (s.aLineColor.at(g) != P{0, 0})
                add("1", j + 1, i + 1, Pair(s.aLineColor[g]));
            if (i == s.nRowNum || j == s.nColNum)
                continue;
            const auto c = static_cast<std::size_t>(j + i * s.nColNum);
            if (s.aBackColor.at(c) != 0xFFFFFF)
                add("2", j + 1, i + 1, std::to_string(s.aBackColor[c]));
            if (s.aAlign.at(c) != P{0, 0})
                add("3", j + 1, i + 1, Pair(s.aAlign[c]));
            if (s.aSpanFrom.at(c) != P{0, 0})
                add("4", j + 1, i + 1, Pair(s.aSpanFrom[c]));
            if (s.aSpanTo.at(c) != P{0, 0})
                add("5", j + 1, i + 1, Pair(s.aSpanTo[c]));
            if (s.aNumFormat.at(c) != P{2, 2})
                add("6", j + 1, i + 1, Pair(s.aNumFormat[c]));
        }
    }
    // Pieces use nx 0, which no cell or grid point has, and their number as ny, so that the
    // ordering in ReadFormats joins them in sequence. An empty text adds no row.
    const std::vector<std::string> pieces = ExtTextPieces(s.sExtText);
    for (std::size_t k = 0; k < pieces.size(); ++k)
        add("7", 0, static_cast<int>(k), pieces[k] + " " + kApostropheStandIn);
}

// Stores the first three parts of each cell text as separate rows; the fourth belongs to bbInfo6
// and is left to PlanSubTableValues. The width applies to each part, so a whole text may be longer
// than one column.
void PlanTexts(Plan& plan, const CVobbData& s, int nNo)
{
    static constexpr const char* kParts[] = {"0", "1", "2"};
    // A refused text throws before the plan runs, so checking as the rows
    // are planned leaves the table untouched.
    plan.Add("Delete From bbInfo5 Where nNo=?", {L(nNo)});
    for (int i = 0; i < s.nRowNum; ++i) {
        for (int j = 0; j < s.nColNum; ++j) {
            const std::string& text = s.aCellText.at(static_cast<std::size_t>(j + i * s.nColNum));
            for (int k = 0; k < 3; ++k) {
                const std::string part = CellTextPart(text, k);
                Plan::Check(part, kBbCellTextWidth, "单元格" + CellName(j, i) + "的内容");
                if (part.empty())
                    continue;
                // The stored and exchanged form keeps apostrophes as the character 15.
                plan.Add("Insert into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(?,?,?,?,?)",
                         {L(nNo), std::string(kParts[k]), L(j + 1), L(i + 1),
                          Replaced(part, '\'', kApostropheStandIn)});
            }
        }
    }
}

void PlanSubTableValues(Plan& plan, const CVobbData& s, int nNo, const std::string& path, bool raw)
{
    plan.Add("Delete From bbInfo6 Where nNo=? And sSubNo=?", {L(nNo), path});
    for (int i = 0; i < s.nRowNum; ++i) {
        for (int j = 0; j < s.nColNum; ++j) {
            const std::string& text = s.aCellText.at(static_cast<std::size_t>(j + i * s.nColNum));
            // In raw mode the whole cell text is the value, otherwise only its fourth part. Unlike
            // in PlanTexts, apostrophes are stored unchanged, which is why LoadSubTableValues
            // reads the values back without conversion.
            const std::string value = raw ? text : CellTextPart(text, 3);
            Plan::Check(value, kBbCellTextWidth, "单元格" + CellName(j, i) + "的数值");
            if (!value.empty())
                plan.Add("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)",
                         {L(nNo), path, L(j + 1), L(i + 1), value});
        }
    }
    PlanCatalogRow(plan, nNo, path, s.sTableNa, s.srptNo);
}

// Called while the plan is built, so that a variable that does not fit refuses the save before the
// transaction starts.
void CheckVariables(const CFormulaVarTable& vars)
{
    for (int i = 0; i < vars.GetSize(); ++i) {
        const CFormulaVar v = vars.GetAt(i);
        Plan::Check(v.m_strName, 10, "公式变量" + v.m_strName + "的名称");
        Plan::Check(v.m_strExpression, 200, "公式变量" + v.m_strName + "的表达式");
        Plan::Check(v.m_strNote, 60, "公式变量" + v.m_strName + "的说明");
    }
}

// The stored reporting number of the report's main catalogue row.
std::string StoredMainRptNo(Database& db, int nNo)
{
    // Read while planning, before the Delete of PlanCatalogRow has run, so the number can be
    // written back. A report without a main row gives an empty one.
    vo::db::Recordset rs = db.Query("Select rtrim(srptNo) From bbInfo7 Where nNo=? And sSubNo=?",
                                    std::vector<Value>{L(nNo), std::string()});
    return rs.IsEOF() ? std::string() : rs.GetText(0);
}

// ---- readers ----

bool ReadHeaderRow(CVobbData& s, int nNo, Database& db)
{
    vo::db::Recordset rs =
        db.Query("Select rtrim(sNa),rtrim(sCopyRight),rtrim(sWritePsd),\t\trtrim(sReadPsd),"
                 "nRowNum,nColNum From bbInfo Where nNo=?",
                 std::vector<Value>{L(nNo)});
    if (rs.IsEOF())
        return false;
    // Kept as long long for the range test, before the narrowing to int could turn a huge count
    // into a small one. 9999 passes, 10000 is refused and zero is accepted. Nothing in the sheet
    // has been changed up to that test.
    const long long rows = rs.GetLong(4);
    const long long cols = rs.GetLong(5);
    // A size no sheet can have is a damaged row, not a reason to allocate.
    if (rows < 0 || cols < 0 || rows > CVobbData::kMaxRowsCols || cols > CVobbData::kMaxRowsCols)
        return false;
    s.sNa = rs.GetText(0);
    s.sCopyRight = rs.GetText(1);
    s.sWritePsd = rs.GetText(2);
    s.sReadPsd = rs.GetText(3);
    s.nRowNum = static_cast<int>(rows);
    s.nColNum = static_cast<int>(cols);
    s.sTableNa = s.sNa;
    return true;
}

void ReadCatalogRow(CVobbData& s, int nNo, const std::string& path, Database& db)
{
    vo::db::Recordset rs = db.Query("Select rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=? And sSubNo=?",
                                    std::vector<Value>{L(nNo), path});
    if (rs.IsEOF())
        return;
    // For the main row the name comes from bbInfo, so ReadHeaderRow must have set sNa before.
    s.sTableNa = path.empty() ? s.sNa : rs.GetText(0);
    s.srptNo = rs.GetText(1);
}

void ReadPage(CVobbData& s, int nNo, Database& db)
{
    vo::db::Recordset rs = db.Query("Select \trtrim(rectBound),rtrim(rectStatic),rtrim(sizePaper),\t\t"
                                    "bIsRowFirst,nScrFact,nLpFact From bbInfo1 Where nNo=?",
                                    std::vector<Value>{L(nNo)});
    if (rs.IsEOF())
        return;
    ScanInts(rs.GetText(0), {&s.rectBound.left, &s.rectBound.top, &s.rectBound.right, &s.rectBound.bottom});
    ScanInts(rs.GetText(1),
             {&s.rectStatic.left, &s.rectStatic.top, &s.rectStatic.right, &s.rectStatic.bottom});
    ScanInts(rs.GetText(2), {&s.sizePaper.cx, &s.sizePaper.cy});
    s.bIsRowFirst = static_cast<std::int32_t>(rs.GetLong(3));
    s.nScrFact = static_cast<std::int32_t>(rs.GetLong(4));
    s.nLpFact = static_cast<std::int32_t>(rs.GetLong(5));
    // Undoes the swap of PlanPage and needs the flag read just above: "2100 2970" becomes {2970,
    // 2100} for a landscape sheet.
    if (s.bIsRowFirst / 2 != 0)
        std::swap(s.sizePaper.cx, s.sizePaper.cy);
}

void ReadBreaks(CVobbData& s, int nNo, Database& db)
{
    s.aColBreak.clear();
    s.aRowBreak.clear();
    // In the order they were written, which is the order of the lists.
    vo::db::Recordset rs =
        db.Query("Select rtrim(sFlg),rtrim(sValue) From bbInfo2 Where nNo=? Order By rowid",
                 std::vector<Value>{L(nNo)});
    for (; !rs.IsEOF(); rs.MoveNext())
        (rs.GetText(0) == "0" ? s.aColBreak : s.aRowBreak)
            .push_back(static_cast<std::int32_t>(std::strtol(rs.GetText(1).c_str(), nullptr, 10)));
}

void ReadSizes(CVobbData& s, int nNo, Database& db)
{
    // Zeroed first, so a row or column without a stored size gets 0 instead of the size it had in
    // the previous sheet.
    s.aRowHeight.assign(static_cast<std::size_t>(s.nRowNum), 0);
    s.aColWidth.assign(static_cast<std::size_t>(s.nColNum), 0);
    vo::db::Recordset rs =
        db.Query("Select rtrim(sFlg),nxy,nValue From bbInfo3 Where nNo=?", std::vector<Value>{L(nNo)});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const long long nxy = rs.GetLong(1);
        const auto value = static_cast<std::int32_t>(rs.GetLong(2));
        // Positions count from 1, so 1 sets index 0. Those outside the sheet are skipped, since
        // they would write past the arrays.
        if (nxy < 1)
            continue;
        if (rs.GetText(0) == "1") {
            if (nxy <= s.nRowNum)
                s.aRowHeight[static_cast<std::size_t>(nxy - 1)] = value;
        } else if (nxy <= s.nColNum) {
            s.aColWidth[static_cast<std::size_t>(nxy - 1)] = value;
        }
    }
}

void ReadFormats(CVobbData& s, int nNo, Database& db)
{
    // Must come before the rows are read: only deviations from the defaults are stored, and the
    // arrays get their size here from the row and column counts of the header.
    s.ResetFormats();
    s.sExtText.clear();
    vo::db::Recordset rs =
        db.Query("Select rtrim(sFlg),rtrim(sValue),nx,ny From bbInfo4 Where nNo=? Order By nx,ny",
                 std::vector<Value>{L(nNo)});
    const std::string standIn = std::string(" ") + kApostropheStandIn;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string kind = rs.GetText(0);
        const std::string value = rs.GetText(1);
        // Removing the blank and the character 15 behind each piece leaves the piece's own
        // trailing blanks, which rtrim could not reach. This is done before the position tests,
        // which nx 0 would fail.
        if (kind == "7") {
            s.sExtText += StrReplaceAll(value, standIn, "");
            continue;
        }
        const long long nx = rs.GetLong(2);
        const long long ny = rs.GetLong(3);
        // Only positions inside the sheet: a flat index alone would let a
        // wider source wrap into the next row.
        if (kind == "0" || kind == "1") {
            if (nx < 1 || ny < 1 || nx > s.nColNum + 1 || ny > s.nRowNum + 1)
                continue;
            // Grid points have one more column than cells: with 3 columns, nx 1 and ny 2 give
            // index 4 here, but 3 in the per-cell arrays below.
            const auto g = static_cast<std::size_t>((ny - 1) * (s.nColNum + 1) + nx - 1);
            (kind == "0" ? s.aLineStyle : s.aLineColor)[g] = ScanPair(value);
            continue;
        }
        if (nx < 1 || ny < 1 || nx > s.nColNum || ny > s.nRowNum)
            continue;
        const auto c = static_cast<std::size_t>((ny - 1) * s.nColNum + nx - 1);
        if (kind == "2")
            s.aBackColor[c] = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
        else if (kind == "3")
            s.aAlign[c] = ScanPair(value);
        else if (kind == "4")
            s.aSpanFrom[c] = ScanPair(value);
        else if (kind == "5")
            s.aSpanTo[c] = ScanPair(value);
        else if (kind == "6")
            s.aNumFormat[c] = ScanPair(value);
    }
}

// Appends each stored value of the query to its cell, when the cell lies
// inside the sheet.
void AppendCellValues(CVobbData& s, vo::db::Recordset rs, bool fromStandIn)
{
    // The queries deliver the value, nx and ny in this order. Values are appended, not assigned,
    // because the cell may already hold earlier parts and their separator; two rows for one cell
    // would therefore be joined.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const long long nx = rs.GetLong(1);
        const long long ny = rs.GetLong(2);
        if (nx < 1 || ny < 1 || nx > s.nColNum || ny > s.nRowNum)
            continue;
        std::string value = rs.GetText(0);
        if (fromStandIn)
            value = Replaced(std::move(value), kApostropheStandIn, '\'');
        s.aCellText[static_cast<std::size_t>((ny - 1) * s.nColNum + nx - 1)] += value;
    }
}

void ReadTexts(CVobbData& s, int nNo, Database& db)
{
    s.aCellText.assign(static_cast<std::size_t>(s.CellCount()), std::string());
    static constexpr const char* kParts[] = {"0", "1", "2"};
    // Builds the texts part by part. Each later round first puts a separator on every cell, stored
    // value or not, so that part positions hold: "A" in round 0 and "C" in round 2 give
    // "A\x01\x01C", and a cell without stored parts gives "\x01\x01".
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            for (std::string& t : s.aCellText)
                t += kPartSep;
        AppendCellValues(s,
                         db.Query("Select rtrim(sValue),nx,ny From bbInfo5 Where nNo=? And sFlg=?",
                                  std::vector<Value>{L(nNo), std::string(kParts[k])}),
                         true);
    }
}

void ReadValuesOnlyLayout(CVobbData& s)
{
    // ResetLayout keeps texts that exist, so they are cleared first; the cells then come out
    // empty.
    s.aCellText.clear();
    s.ResetLayout();
}

// Runs a plan and the variables in one transaction.
bool RunSave(Database& db, const Plan& plan, const CFormulaVarTable* vars)
{
    // An exception before Commit leaves the transaction uncommitted, so the statements and the
    // variables are kept or dropped together.
    vo::db::Transaction trans(db);
    plan.Run(db);
    if (vars)
        vars->Save(db);
    trans.Commit();
    return true;
}

bool SameHeader(const CVobbData& a, const CVobbData& b)
{
    // Compares what PlanHeader writes, including srptNo for the main catalogue row. sTableNa is
    // left out because PlanHeader does not store it.
    return a.sNa == b.sNa && a.srptNo == b.srptNo && a.sCopyRight == b.sCopyRight &&
           a.sWritePsd == b.sWritePsd && a.sReadPsd == b.sReadPsd && a.nRowNum == b.nRowNum &&
           a.nColNum == b.nColNum;
}

bool SamePage(const CVobbData& a, const CVobbData& b)
{
    return a.bIsRowFirst == b.bIsRowFirst && a.nScrFact == b.nScrFact && a.nLpFact == b.nLpFact &&
           a.rectBound == b.rectBound && a.rectStatic == b.rectStatic && a.sizePaper == b.sizePaper;
}

bool SameFormats(const CVobbData& a, const CVobbData& b)
{
    // The counts are compared as well as the arrays: sheets of 2 by 6 and 6 by 2 both have 12
    // cells and 21 grid points, so equal arrays could still describe different positions.
    return a.nRowNum == b.nRowNum && a.nColNum == b.nColNum && a.aLineStyle == b.aLineStyle &&
           a.aLineColor == b.aLineColor && a.aBackColor == b.aBackColor && a.aAlign == b.aAlign &&
           a.aSpanFrom == b.aSpanFrom && a.aSpanTo == b.aSpanTo && a.aNumFormat == b.aNumFormat &&
           a.sExtText == b.sExtText;
}

// Writes the parts of a sheet that differ from the baseline (all without
// one), the sub-table's values when a path is given, and the variables when
// they differ; one transaction, every text checked before anything runs.
bool SaveSheet(const CVobbData& s, const CVobbData* base, int nNo, const std::string& sSubNo, bool raw,
               Database& db)
{
    // The planning functions index the arrays by the sheet's counts, so arrays of another size
    // must be refused first.
    if (!s.HasConsistentSizes()) {
        ShowRefused({"报表的行列数据不完整，未保存！"});
        return false;
    }
    const std::string path = SubTablePath(sSubNo);
    Plan plan;
    const bool vars = !base || !s.varTable.IsEqual(base->varTable);
    // A copy, because the sheet is const and the variables must be saved under this report's
    // number, whatever key they were loaded with.
    CFormulaVarTable table = s.varTable;
    table.m_nSoft = CVobbData::kSoft;
    table.m_nNo = nNo;
    try {
        if (!base || !SameHeader(s, *base)) {
            // A sheet that holds a sub-table carries the sub-table's
            // reporting number; the main row keeps its own.
            PlanHeader(plan, s, nNo, path.empty() ? s.srptNo : StoredMainRptNo(db, nNo));
        }
        if (!base || !SamePage(s, *base))
            PlanPage(plan, s, nNo);
        if (!base || s.aColBreak != base->aColBreak || s.aRowBreak != base->aRowBreak)
            PlanBreaks(plan, s, nNo);
        if (!base || s.aRowHeight != base->aRowHeight || s.aColWidth != base->aColWidth)
            PlanSizes(plan, s, nNo);
        if (!base || !SameFormats(s, *base))
            PlanFormats(plan, s, nNo);
        // The counts are tested too, since the same flat array means other cells under another
        // column count.
        if (!base || s.nRowNum != base->nRowNum || s.nColNum != base->nColNum ||
            s.aCellText != base->aCellText)
            PlanTexts(plan, s, nNo);
        if (!path.empty())
            PlanSubTableValues(plan, s, nNo, path, raw);
        if (vars)
            CheckVariables(table);
    } catch (const Refused& r) {
        ShowRefused(r);
        return false;
    }
    return RunSave(db, plan, vars ? &table : nullptr);
}

// The year file a report name points into: the open year file's own
// database, or, by the rule of every other fetch from another year file,
// a year file of this system under the data root opened read-only, when it
// has report tables.
Database* OpenReportSource(const std::string& path, std::unique_ptr<Database>& opened)
{
    // The path must match the open file's exactly as text for its own database to be used. That
    // pointer is borrowed, and `opened` then stays empty.
    if (IModuleFetch* app = GetModuleFetch(); app && path == app->OpenYearFilePath())
        if (Database* own = app->OpenYearDatabase())
            return own;
    // `opened` owns this database, so the caller must keep it alive as long as it uses the
    // returned pointer.
    opened = OpenYearFileUnderDataRoot(path);
    if (!opened || !opened->TableExists("bbInfo"))
        return nullptr;
    return opened.get();
}

} // namespace

bool CVobbData::LoadFromDatabase(int nNo, const std::string& sSubNo, bool valuesOnly, Database& db)
{
    // Works on a copy that replaces the sheet only at the end, so a missing report or a database
    // error leaves the sheet unchanged. The header comes first because the readers below size and
    // bound their arrays by its counts.
    CVobbData s(*this);
    if (!ReadHeaderRow(s, nNo, db))
        return false;
    // The main row keeps the report's reporting number; without reading it
    // here, every save of the header would erase it.
    ReadCatalogRow(s, nNo, std::string(), db);
    if (valuesOnly) {
        ReadValuesOnlyLayout(s);
    } else {
        ReadPage(s, nNo, db);
        s.ClearEditing();
        ReadBreaks(s, nNo, db);
        ReadSizes(s, nNo, db);
        ReadFormats(s, nNo, db);
        ReadTexts(s, nNo, db);
    }
    // Comes after ReadTexts, because the values are appended behind the three parts it builds, and
    // after the main catalogue row, whose name and number the sub-table's own replace.
    if (!sSubNo.empty())
        s.LoadSubTableValues(nNo, sSubNo, valuesOnly, db);
    s.varTable.RemoveAll();
    s.varTable.m_nSoft = kSoft;
    s.varTable.m_nNo = nNo;
    if (!valuesOnly)
        s.varTable.Load(db);
    *this = std::move(s);
    return true;
}

void CVobbData::LoadSubTableValues(int nNo, const std::string& sSubNo, bool raw, Database& db)
{
    const std::string path = SubTablePath(sSubNo);
    aCellText.resize(static_cast<std::size_t>(std::max(0, CellCount())));
    // Opens the fourth part, so the texts must hold exactly three parts, as ReadTexts leaves them:
    // "A\x01\x01C" with the stored value "v" becomes "A\x01\x01C\x01v". In raw mode the old text
    // is dropped and the value becomes the whole text.
    for (std::string& t : aCellText) {
        if (raw)
            t.clear();
        else
            t += kPartSep;
    }
    AppendCellValues(*this,
                     db.Query("Select rtrim(sValue),nx,ny From bbInfo6 Where nNo=? And sSubNo=?",
                              std::vector<Value>{L(nNo), path}),
                     false);
    ReadCatalogRow(*this, nNo, path, db);
}

bool CVobbData::SaveToDatabase(int nNo, const std::string& sSubNo, bool raw, Database& db)
{
    return SaveSheet(*this, nullptr, nNo, sSubNo, raw, db);
}

bool CVobbData::SaveChangesToDatabase(const CVobbData& baseline, bool hasBaseline, int nNo,
                                      const std::string& sSubNo, Database& db)
{
    return SaveSheet(*this, hasBaseline ? &baseline : nullptr, nNo, sSubNo, false, db);
}

bool CVobbData::SaveSubTableValues(int nNo, const std::string& sSubNo, bool raw, Database& db)
{
    Plan plan;
    try {
        PlanSubTableValues(plan, *this, nNo, SubTablePath(sSubNo), raw);
    } catch (const Refused& r) {
        ShowRefused(r);
        return false;
    }
    return RunSave(db, plan, nullptr);
}

bool CVobbData::WriteCatalogRow(int nNo, const std::string& sSubNo, Database& db)
{
    const std::string path = SubTablePath(sSubNo);
    Plan plan;
    try {
        // The main row takes the report's own name and a sub-table row the name shown; both take
        // srptNo from the sheet.
        PlanCatalogRow(plan, nNo, path, path.empty() ? sNa : sTableNa, srptNo);
    } catch (const Refused& r) {
        ShowRefused(r);
        return false;
    }
    return RunSave(db, plan, nullptr);
}

bool CVobbData::LoadByReference(const std::string& name, Database* db)
{
    // A trailing separator names the main table ("...\12\"), as the report
    // calculation writes it.
    std::string trimmed = name;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    std::string base, rest;
    int nNo = 0;
    if (CHelper().SplitYearDataPath(trimmed, base, nNo, rest) != 1)
        return false;
    try {
        // Declared outside the branches because it owns a database opened here, which `source`
        // points to until the end of the block.
        std::unique_ptr<Database> opened;
        Database* source = nullptr;
        if (!base.empty()) {
            source = OpenReportSource(base, opened);
        } else if (db && db->IsOpen()) {
            source = db;
        }
        if (!source)
            return false;
        CVobbData s(*this);
        if (!ReadHeaderRow(s, nNo, *source))
            return false;
        ReadValuesOnlyLayout(s);
        // Raw mode puts each stored value in as the whole cell text. An empty rest selects the
        // values stored under the empty path, and the sheet is replaced only after the load.
        s.LoadSubTableValues(nNo, SubTablePath(rest), true, *source);
        *this = std::move(s);
        return true;
    } catch (const vo::db::DbError&) {
        // Database errors count as a report that cannot be read, so callers get false here where
        // LoadFromDatabase would throw.
        return false;
    }
}
