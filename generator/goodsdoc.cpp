/*
 * Reads document heads from GdDir and their lines from P3 into plain records. The head readers
 * first ask DocNoteCount how many note columns the type has, build the select with HeadSelect and
 * copy each row by position in FillHead. Lines are matched by column name through LineColumnsOf,
 * which serves both the single-document query and the cursor of LoadLinesOfDocuments. The list and
 * line loaders append to the caller's array, while LoadDocRec overwrites its head.
 */
#include "generator/goodsdoc.h"

#include "admin/paramtable.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

using vo::db::Value;

namespace {

// The head's columns as they stand: a text loses its trailing blanks as it
// is read (an RTrim of the engine would copy each into a new text first).
std::string HeadSelect(int notes)
{
    // FillHead relies on this exact order, so a column added or moved here must change in its
    // pointer array and in kHeadColumns too.
    std::string sql = "Select Yw,GNo,PTT,PT,TT,T,Cer,STT,ST,SCer,DPY,DNo,FNo,Op0,Op1,Op2,Op3";
    for (int i = 0; i < notes; ++i)
        sql += ",Nt" + std::to_string(i);
    // The statement ends inside its Where clause so that callers can append further " And "
    // conditions and an order.
    return sql + " From GdDir Where Yw=?";
}

constexpr int kHeadColumns = 17;

// row holds the 17 head columns and then the notes.
void FillHead(const std::vector<vo::db::ValueView>& row, CGoodsDocRec& h)
{
    std::string* fields[kHeadColumns] = {&h.Yw,   &h.GNo, &h.PTT, &h.PT,  &h.TT,  &h.T,   &h.Cer, &h.STT, &h.ST,
                                         &h.SCer, &h.DPY, &h.DNo, &h.FNo, &h.Op0, &h.Op1, &h.Op2, &h.Op3};
    for (int i = 0; i < kHeadColumns; ++i)
        *fields[i] = vo::db::ValueToText(row[static_cast<std::size_t>(i)]);
    // The row must hold at least kHeadColumns values, or this unsigned subtraction would wrap
    // around to a huge size.
    h.notes.resize(row.size() - kHeadColumns);
    for (std::size_t i = kHeadColumns; i < row.size(); ++i)
        h.notes[i - kHeadColumns] = vo::db::ValueToText(row[i]);
}

} // namespace

void CGoodsDocRec::Clear()
{
    // The assignment below replaces notes by an empty vector, so their number is saved first.
    const std::size_t n = notes.size();
    *this = CGoodsDocRec();
    notes.assign(n, std::string());
}

int DocNoteCount(int type, vo::db::Database& db)
{
    const double n = CParamTable(&db).ReadNumber(5, 40 + type);
    // A stored 2.7 gives 2 note columns.
    return n < 0 ? 0 : static_cast<int>(std::trunc(n));
}

bool LoadDocRec(int type, const std::string& number, CGoodsDocRec& head, vo::db::Database& db)
{
    const int notes = DocNoteCount(type, db);
    // Sizing comes before Clear, which keeps the number of notes. A document that is not found
    // thus leaves an empty head with the right number of notes.
    head.notes.assign(static_cast<std::size_t>(notes), std::string());
    head.Clear();
    auto rs = db.Stream(HeadSelect(notes) + " And GNo=?", std::vector<Value>{std::to_string(type), number});
    if (!rs.Next())
        return false;
    // Three notes make a row of 20 values, matching the columns HeadSelect lists.
    std::vector<vo::db::ValueView> row(static_cast<std::size_t>(kHeadColumns + notes));
    rs.Views(row);
    FillHead(row, head);
    return true;
}

int ForEachDocHead(int type, const std::string& suffix, const std::vector<std::string>& suffixValues,
                   const std::function<void(CGoodsDocRec&)>& each, vo::db::Database& db)
{
    const int notes = DocNoteCount(type, db);
    // The type is bound first because its ? stands in HeadSelect, ahead of those in the suffix.
    std::vector<Value> v{std::to_string(type)};
    for (const std::string& s : suffixValues)
        v.emplace_back(s);
    std::vector<vo::db::ValueView> row(static_cast<std::size_t>(kHeadColumns + notes));
    // One head serves all rows. FillHead assigns all 17 texts and the notes anew, so nothing
    // carries over from the row before, even when each has moved the texts away.
    CGoodsDocRec h;
    int n = 0;
    for (auto rs = db.Stream(HeadSelect(notes) + suffix + " Order By GNo", v); rs.Next(); ++n) {
        rs.Views(row);
        FillHead(row, h);
        each(h);
    }
    return n;
}

int LoadDocList(int type, const std::string& suffix, const std::vector<std::string>& suffixValues,
                CGoodsDocArray& heads, vo::db::Database& db)
{
    return ForEachDocHead(
        type, suffix, suffixValues, [&](CGoodsDocRec& h) { heads.push_back(std::move(h)); }, db);
}

int GetDocNoteCaptions(const std::string& type, std::vector<std::string>& captions, vo::db::Database& db)
{
    captions.clear();
    int t = 0;
    try {
        // Text without a leading number, or a number too large for int, throws and falls back to
        // 0, which reads list 40. Trailing characters are ignored: "12x" gives 12.
        t = std::stoi(type);
    } catch (const std::exception&) {
        t = 0;
    }
    return CParamTable(&db).ReadValueList(40 + t, captions);
}

namespace {

const char* const kLineColumns = "Trim(CNo) As CNo,Trim(KNo) As KNo,Trim(MRY) As MRY,Trim(FNO) As FNO,F,Nu,My,Mym,"
                                 "MyPercent,Mys,Tax";

// The line columns of a result, found once by name: the select order is
// not the record's.
template <class Rows>
struct LineColumnsOf {
    // Positions differ between the callers: LoadLinesOfDocuments puts GNo in front of the same
    // columns, which shifts them by one. Lookup by name lets one reader serve both.
    explicit LineColumnsOf(const Rows& rs)
        : cno(rs.RequireColumn("CNo")), kno(rs.RequireColumn("KNo")), mry(rs.RequireColumn("MRY")),
          fno(rs.RequireColumn("FNO")), f(rs.RequireColumn("F")), nu(rs.RequireColumn("Nu")),
          my(rs.RequireColumn("My")), mym(rs.RequireColumn("Mym")), percent(rs.RequireColumn("MyPercent")),
          mys(rs.RequireColumn("Mys")), tax(rs.RequireColumn("Tax"))
    {
    }
    CGenDocLine Line(const Rows& rs) const
    {
        // GetText and GetDouble are called on non-null columns only; a null becomes an empty text
        // or 0.
        const auto text = [&](int c) { return rs.IsNull(c) ? std::string() : rs.GetText(c); };
        const auto number = [&](int c) { return rs.IsNull(c) ? 0.0 : rs.GetDouble(c); };
        CGenDocLine l;
        l.CNo = text(cno);
        l.KNo = text(kno);
        l.MRY = text(mry);
        l.FNO = text(fno);
        l.F = rs.IsNull(f) ? 0 : static_cast<int>(rs.GetLong(f));
        l.Nu = number(nu);
        l.My = number(my);
        l.Mym = number(mym);
        l.MyPercent = number(percent);
        l.Mys = number(mys);
        l.Tax = number(tax);
        return l;
    }
    int cno, kno, mry, fno, f, nu, my, mym, percent, mys, tax;
};
using LineColumns = LineColumnsOf<vo::db::Cursor>;

} // namespace

int LoadDocLines(int type, const std::string& number, CGenDocLineArray& lines, vo::db::Database& db)
{
    auto rs = db.Query(std::string("Select ") + kLineColumns + " From P3 Where Yw=? And GNo=? Order By Rn",
                       std::vector<Value>{std::to_string(type), number});
    const LineColumnsOf<vo::db::Recordset> columns(rs);
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n)
        lines.push_back(columns.Line(rs));
    return n;
}

int LoadDocLines(int type, const std::vector<std::string>& numbers, CGenDocLineArray& lines, vo::db::Database& db)
{
    // The cursor first exists inside LoadLinesOfDocuments, so the columns are looked up at the
    // first row and then kept. That holds because the select list is the same for all rows of the
    // call.
    std::optional<LineColumns> columns;
    return LoadLinesOfDocuments(
        type, numbers, kLineColumns,
        [&](const vo::db::Cursor& rs) {
            if (!columns)
                columns.emplace(rs);
            return columns->Line(rs);
        },
        lines, db);
}
