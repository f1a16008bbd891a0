#include "generator/goodsdoc.h"

#include "admin/paramtable.h"
#include "platform/db/database.h"

#include <cmath>
#include <stdexcept>

using vo::db::Value;

namespace {

std::string TextAt(const vo::db::Recordset& rs, int column)
{
    return rs.IsNull(column) ? std::string() : rs.GetText(column);
}

double NumberAt(const vo::db::Recordset& rs, std::string_view name)
{
    const int c = rs.RequireColumn(name);
    return rs.IsNull(c) ? 0.0 : rs.GetDouble(c);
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

int LoadDocLines(int type, const std::string& number, CGenDocLineArray& lines, vo::db::Database& db)
{
    // Read by name: the select order is not the record's.
    auto rs = db.Query("Select Trim(CNo) As CNo,Trim(KNo) As KNo,Trim(MRY) As MRY,Trim(FNO) As FNO,F,Nu,My,Mym,"
                       "MyPercent,Mys,Tax From P3 Where Yw=? And GNo=? Order By Rn",
                       std::vector<Value>{std::to_string(type), number});
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CGenDocLine l;
        l.CNo = TextAt(rs, rs.RequireColumn("CNo"));
        l.KNo = TextAt(rs, rs.RequireColumn("KNo"));
        l.MRY = TextAt(rs, rs.RequireColumn("MRY"));
        l.FNO = TextAt(rs, rs.RequireColumn("FNO"));
        const int f = rs.RequireColumn("F");
        l.F = rs.IsNull(f) ? 0 : static_cast<int>(rs.GetLong(f));
        l.Nu = NumberAt(rs, "Nu");
        l.My = NumberAt(rs, "My");
        l.Mym = NumberAt(rs, "Mym");
        l.MyPercent = NumberAt(rs, "MyPercent");
        l.Mys = NumberAt(rs, "Mys");
        l.Tax = NumberAt(rs, "Tax");
        lines.push_back(std::move(l));
    }
    return n;
}
