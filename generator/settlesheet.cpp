/*
 * Reads settlement sheets into head and line records. One column list and one filler serve all
 * three loaders, because MoneySheet carries the head columns as well as its own. Null texts become
 * empty and Null amounts 0, so callers never meet a Null. The kind is bound as text, and the array
 * loaders return the size of the array they filled.
 */
#include "generator/settlesheet.h"

#include "platform/db/database.h"

using vo::db::Value;

namespace {

// The order must match the field array in FillHead, and the line columns of LoadSettleSheet are
// counted from its end.
constexpr const char* kHeadColumns =
    "Rtrim(Yw),Rtrim(JTT),Rtrim(JT),Rtrim(JNo),Rtrim(FNo),Rtrim(Op2),Rtrim(TT),Rtrim(Cer),Rtrim(Op3)";

std::string TextAt(const vo::db::Recordset& rs, int column)
{
    return rs.IsNull(column) ? std::string() : rs.GetText(column);
}

void FillHead(const vo::db::Recordset& rs, CSettleHeadRec& h)
{
    // Position i here is column i of kHeadColumns; a column added there needs its field here and a
    // higher loop bound.
    std::string* fields[] = {&h.Yw, &h.JTT, &h.JT, &h.JNo, &h.FNo, &h.Op2, &h.TT, &h.Cer, &h.Op3};
    for (int i = 0; i < 9; ++i)
        *fields[i] = TextAt(rs, i);
}

} // namespace

int LoadSettleSheetHead(int kind, const std::string& number, CSettleHeadRec& head, vo::db::Database& db)
{
    // Cleared first, so a sheet that is not found leaves an empty head.
    head.Clear();
    auto rs = db.Query(std::string("Select ") + kHeadColumns + " From MoneySheetDir Where Yw=? And JNo=?",
                       std::vector<Value>{std::to_string(kind), number});
    if (!rs.IsEOF())
        FillHead(rs, head);
    return static_cast<int>(rs.RowCount());
}

int LoadSettleSheetHeads(int kind, const std::string& suffix, const std::vector<std::string>& suffixValues,
                         CSettleHeadArray& heads, vo::db::Database& db)
{
    heads.clear();
    // The kind comes first because its ? stands before those of the suffix.
    std::vector<Value> v{std::to_string(kind)};
    for (const std::string& s : suffixValues)
        v.emplace_back(s);
    auto rs = db.Query(std::string("Select ") + kHeadColumns + " From MoneySheetDir Where Yw=?" + suffix +
                           " Order By JNo",
                       v);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CSettleHeadRec h;
        FillHead(rs, h);
        heads.push_back(std::move(h));
    }
    return static_cast<int>(heads.size());
}

int LoadSettleSheet(int kind, const std::string& number, CSettleHeadRec& head, CSettleLineArray& lines,
                    vo::db::Database& db)
{
    lines.clear();
    auto rs = db.Query(std::string("Select ") + kHeadColumns +
                           ",Rtrim(KNo),Rtrim(PY),Rtrim(PTT),Rtrim(PT),Rtrim(GNo),F,My From MoneySheet Where Yw=? "
                           "And JNo=? Order By GNo",
                       std::vector<Value>{std::to_string(kind), number});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The head is refilled from every line; with no lines it keeps what the caller passed in.
        FillHead(rs, head);
        CSettleLineRec l;
        l.FNo = head.FNo;
        // The nine head columns take 0 to 8, so the line's own begin at 9.
        l.KNo = TextAt(rs, 9);
        l.PY = TextAt(rs, 10);
        l.PTT = TextAt(rs, 11);
        l.PT = TextAt(rs, 12);
        l.GNo = TextAt(rs, 13);
        l.F = rs.IsNull(14) ? 0 : static_cast<int>(rs.GetLong(14));
        l.My = rs.IsNull(15) ? 0.0 : rs.GetDouble(15);
        lines.push_back(std::move(l));
    }
    return static_cast<int>(lines.size());
}
