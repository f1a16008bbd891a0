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

std::string TextAt(const vo::db::Recordset& rs, int column)
{
    return rs.IsNull(column) ? std::string() : rs.GetText(column);
}

std::string HeadSelect(int notes)
{
    std::string sql = "Select Rtrim(Yw),Rtrim(GNo),Rtrim(PTT),Rtrim(PT),Rtrim(TT),Rtrim(T),Rtrim(Cer),Rtrim(STT),"
                      "Rtrim(ST),Rtrim(SCer),Rtrim(DPY),Rtrim(DNo),Rtrim(FNo),Rtrim(Op0),Rtrim(Op1),Rtrim(Op2),"
                      "Rtrim(Op3)";
    for (int i = 0; i < notes; ++i)
        sql += ",RTrim(Nt" + std::to_string(i) + ")";
    return sql + " From GdDir Where Yw=?";
}

void FillHead(const vo::db::Recordset& rs, int notes, CGoodsDocRec& h)
{
    std::string* fields[] = {&h.Yw, &h.GNo, &h.PTT, &h.PT,   &h.TT,  &h.T,   &h.Cer, &h.STT, &h.ST,
                             &h.SCer, &h.DPY, &h.DNo, &h.FNo, &h.Op0, &h.Op1, &h.Op2, &h.Op3};
    for (int i = 0; i < 17; ++i)
        *fields[i] = TextAt(rs, i);
    h.notes.assign(static_cast<std::size_t>(notes), std::string());
    for (int i = 0; i < notes; ++i)
        h.notes[static_cast<std::size_t>(i)] = TextAt(rs, 17 + i);
}

} // namespace

void CGoodsDocRec::Clear()
{
    const std::size_t n = notes.size();
    *this = CGoodsDocRec();
    notes.assign(n, std::string());
}

int DocNoteCount(int type, vo::db::Database& db)
{
    const double n = CParamTable(&db).ReadNumber(5, 40 + type);
    return n < 0 ? 0 : static_cast<int>(std::trunc(n));
}

bool LoadDocRec(int type, const std::string& number, CGoodsDocRec& head, vo::db::Database& db)
{
    const int notes = DocNoteCount(type, db);
    head.notes.assign(static_cast<std::size_t>(notes), std::string());
    head.Clear();
    auto rs = db.Query(HeadSelect(notes) + " And GNo=?", std::vector<Value>{std::to_string(type), number});
    if (rs.IsEOF())
        return false;
    FillHead(rs, notes, head);
    return true;
}

int LoadDocList(int type, const std::string& suffix, const std::vector<std::string>& suffixValues,
                CGoodsDocArray& heads, vo::db::Database& db)
{
    const int notes = DocNoteCount(type, db);
    std::vector<Value> v{std::to_string(type)};
    for (const std::string& s : suffixValues)
        v.emplace_back(s);
    auto rs = db.Query(HeadSelect(notes) + suffix + " Order By GNo", v);
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CGoodsDocRec h;
        FillHead(rs, notes, h);
        heads.push_back(std::move(h));
    }
    return n;
}

int GetDocNoteCaptions(const std::string& type, std::vector<std::string>& captions, vo::db::Database& db)
{
    captions.clear();
    int t = 0;
    try {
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
    explicit LineColumnsOf(const Rows& rs)
        : cno(rs.RequireColumn("CNo")), kno(rs.RequireColumn("KNo")), mry(rs.RequireColumn("MRY")),
          fno(rs.RequireColumn("FNO")), f(rs.RequireColumn("F")), nu(rs.RequireColumn("Nu")),
          my(rs.RequireColumn("My")), mym(rs.RequireColumn("Mym")), percent(rs.RequireColumn("MyPercent")),
          mys(rs.RequireColumn("Mys")), tax(rs.RequireColumn("Tax"))
    {
    }
    CGenDocLine Line(const Rows& rs) const
    {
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
