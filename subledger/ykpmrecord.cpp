/*
 * Reads, writes and totals the lines of PM. Loading goes through one column list that ReadRow
 * takes by position; writing goes through InsertPmLine, which SavePmLines and SaveOpeningPmLine
 * share. Sums are made in whole fen and in 1/10000 of a quantity, so that adding many lines
 * gathers no rounding error. SaveOpeningPmLine also carries the new total into the ledger's
 * opening, so both change in one transaction.
 */
#include "subledger/ykpmrecord.h"

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/accounts/openingbalance.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"

#include <QString>

#include <cmath>

using Values = std::vector<vo::db::Value>;

namespace {

// ReadRow depends on this order: the numbers stand at 0 to 3 and the twelve texts at 4 to 15. A
// column added or moved here must be changed there too.
const char* const kLineColumns =
    "Select RN,F,MY,NU,Rtrim(T),Rtrim(TT),Rtrim(Cer),Rtrim(Mry),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(DW),"
    "Rtrim(Mk),Rtrim(Opno),Rtrim(LY),Rtrim(bz) From PM ";

bool Refuse(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
    return false;
}

} // namespace

void CYkPmRecord::ReadRow(const vo::db::Recordset& rs)
{
    F = static_cast<std::int32_t>(rs.GetLong(1));
    MY = rs.GetDouble(2);
    NU = rs.GetDouble(3);
    // The null slot is column 12, Mk, which is stored as text but kept as a number. A null in the
    // file reads as empty text, and so as 0 for Mk.
    std::string* texts[] = {&T, &TT, &Cer, &Mry, &KNO, &KNOS[0], &KNOS[1], &DW, nullptr, &Opno, &LY, &bz};
    for (int i = 0; i < 12; ++i) {
        const std::string text = rs.IsNull(4 + i) ? std::string() : rs.GetText(4 + i);
        if (texts[i])
            *texts[i] = text;
        else
            Mk = std::atoi(text.c_str());
    }
}

int LoadPmLines(vo::db::Database& db, const CVoSql& where, const std::string& orderBy, CYkPmArray& lines)
{
    // Only the parameters are bound; the clause and orderBy become part of the statement as they
    // stand, so they must not carry entered text.
    for (auto rs = db.Query(kLineColumns + where.text + " Order By " + orderBy, where.params); !rs.IsEOF();
         rs.MoveNext()) {
        CYkPmRecord line;
        line.ReadRow(rs);
        lines.push_back(line);
    }
    return static_cast<int>(lines.size());
}

int LoadVoucherPmLines(vo::db::Database& db, const std::string& month, const std::string& cer,
                       CYkPmArray& lines)
{
    CVoSql where;
    where.Bind("Where TT=?", month).Bind(" And Cer=?", cer);
    return LoadPmLines(db, where, "RN", lines);
}

int LoadPmSummary(vo::db::Database& db, int jc, const std::string& lastMonth, CYkPmArray& lines)
{
    // Months are compared as text and so need two digits: "02" comes before "11", but "2" would
    // come after it.
    CVoSql where;
    where.Bind("Where Mk='4' And TT<=?", lastMonth);
    if (jc >= 0)
        where.Bind(" And Jc=?", std::to_string(jc));
    // Summed by the engine in whole fen and 1/10000 of the quantity.
    const std::string sql =
        "Select 0,F,Sum(" + zw::FenOf("MY") + "),Sum(" + zw::UnitsOf("NU") +
        "),Rtrim(TT),iif(Cer='','','0000'),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(bz) "
        "From PM " +
        where.text +
        " Group By F,Rtrim(TT),iif(Cer='','','0000'),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(bz)";
    for (auto rs = db.Query(sql, where.params); !rs.IsEOF(); rs.MoveNext()) {
        CYkPmRecord line;
        line.F = static_cast<std::int32_t>(rs.GetLong(1));
        // A summary line no amount can carry is refused before anything is written.
        line.MY = FenToYuan(AmountFenOrThrow(rs.GetLong(2)));
        line.NU = zw::UnitsToQuantity(rs.GetLong(3));
        line.TT = rs.GetText(4);
        line.Cer = rs.GetText(5);
        line.KNO = rs.GetText(6);
        line.KNOS[0] = rs.GetText(7);
        line.KNOS[1] = rs.GetText(8);
        line.bz = rs.GetText(9);
        line.Mk = 4;
        line.LY = "0";
        lines.push_back(line);
    }
    return static_cast<int>(lines.size());
}

std::vector<std::pair<std::string, std::string>> PmLineTexts(const CYkPmRecord& line, int jc)
{
    return {{"JC", std::to_string(jc)},
            {"T", line.T},
            {"TT", line.TT},
            {"Cer", line.Cer},
            {"Mry", line.Mry},
            {"KNO", line.KNO},
            {"KNO0", line.KNOS[0]},
            {"KNO1", line.KNOS[1]},
            {"DW", line.DW},
            {"Mk", std::to_string(line.Mk)},
            {"Opno", line.Opno},
            {"LY", line.LY},
            {"bz", line.bz}};
}

bool InsertPmLine(vo::db::Database& db, const CYkPmRecord& line, int jc, int rn)
{
    // Absolute values are added so that an amount of -5 and a quantity of 5 do not cancel out and
    // drop the line.
    if (std::fabs(line.MY) + std::fabs(line.NU) <= 0.000001)
        return false;
    std::string columns = "RN,F,MY,NU";
    Values values{static_cast<long long>(rn), static_cast<long long>(line.F), FenToYuan(ToFen(line.MY)),
                  RoundTo(line.NU, 4)};
    // Each column is appended together with its value, which keeps the names and the value marks
    // in step.
    for (auto& [column, text] : PmLineTexts(line, jc)) {
        columns += "," + column;
        values.emplace_back(std::move(text));
    }
    db.Execute("Insert Into PM(" + columns + ") Values(" + ValueMarks(values.size()) + ")",
               vo::db::kFailOnError, values);
    return true;
}

CPmTextWidths::CPmTextWidths(vo::db::Database& db)
{
    // Columns left out here get width 0 from Of, which Fits takes as no limit.
    for (const vo::db::FieldInfo& field : db.Fields("PM"))
        if (field.type == vo::db::FieldType::Text && field.size > 0)
            m_widths.emplace_back(field.name, static_cast<std::size_t>(field.size));
}

std::size_t CPmTextWidths::Of(std::string_view column) const
{
    for (const auto& [name, width] : m_widths)
        if (vo::db::EqualsNoCase(name, column))
            return width;
    return 0;
}

bool CPmTextWidths::Fits(std::string_view column, std::string_view text) const
{
    const std::size_t width = Of(column);
    // Counted in GBK bytes, where a Chinese character takes two: "设备" needs a width of 4.
    return width == 0 || vo::text::GbkLength(text) <= width;
}

std::string ReportedSummary(const CPmTextWidths& widths, const std::string& unitName,
                            const std::string& month)
{
    const std::string tail = month + "月报表数据";
    const std::size_t width = widths.Of("Mry"), tailBytes = vo::text::GbkLength(tail);
    if (width == 0 || vo::text::GbkLength(unitName) + tailBytes <= width)
        return unitName + tail;
    // Only the name is cut; month and tail stay whole. For month "03" the tail takes 12 bytes, so
    // a width of 20 leaves 8 for the name, four Chinese characters. A width below the tail leaves
    // no name.
    return vo::text::CutGbk(unitName, width > tailBytes ? width - tailBytes : 0) + tail;
}

int SavePmLines(vo::db::Database& db, int jc, const CYkPmArray& lines)
{
    int stored = 0;
    // The number moves on only after a stored line, so three lines with an empty second one are
    // numbered 1 and 2.
    for (const CYkPmRecord& line : lines)
        if (InsertPmLine(db, line, jc, stored + 1))
            ++stored;
    return stored;
}

void ReadOpeningPmBalance(vo::db::Database& db, const CYkPmRecord& line, double& amount, double& quantity)
{
    // The count comes first because a sum over no rows is null, though the query still returns a
    // row. F gives the sign, so credit lines lower both sums.
    auto rs = db.Query("Select Count(*),Sum(F*" + zw::FenOf("MY") + "),Sum(F*" + zw::UnitsOf("NU") +
                           ") From PM Where KNO=? And KNO0=? And KNO1=? And DW=? And JC='0' And Cer=''",
                       Values{line.KNO, line.KNOS[0], line.KNOS[1], line.DW});
    amount = quantity = 0.0;
    if (!rs.IsEOF() && rs.GetLong(0) > 0) {
        amount = FenToYuan(AmountFenOrThrow(rs.GetLong(1)));
        quantity = zw::UnitsToQuantity(rs.GetLong(2));
    }
}

// The line is taken by value because the checks clear and fill its fields before it is written.
bool SaveOpeningPmLine(vo::db::Database& db, CYkPmRecord line)
{
    CZwSubt account(1);
    if (line.KNO.empty() || !account.LoadSubLedgerAccount(line.KNO, &db))
        return Refuse("科目不存在，请重输!");
    const std::string types[2] = {account.K0(), account.K1()};
    for (int i = 0; i < 2; ++i) {
        std::string& code = line.KNOS[i];
        // A code given for a project the account does not keep is dropped, not refused; the unit
        // is treated likewise below.
        if (types[i].empty()) {
            code.clear();
            continue;
        }
        const std::string first = code.substr(0, 1);
        if (first != types[i])
            return Refuse(first + " != " + types[i] + "\n第" + std::to_string(i + 1) +
                          "项目科目代码首位与核算方式不一致！");
        CYkKm k(code, "");
        CYkKm sub(code, "");
        // Mode 0 must find the code itself, and mode 1, which counts it with its descendants, must
        // also find exactly one. A code with one child counts 2 and is refused, so openings stand
        // on lowest-level subjects only.
        if (!IsProjectCode(code) || k.SelectPrg(db, 0) != 1 || sub.SelectPrg(db, 1) != 1)
            return Refuse("第" + std::to_string(i + 1) + "项目科目不存在或非最代级！");
    }
    if (account.Dw() == "1") {
        CYkDw unit;
        if (line.DW.empty() || !unit.LoadByCode(line.DW, db))
            return Refuse("单位或部门代码为空或不存在！");
    } else {
        line.DW.clear();
    }
    line.T = GetPeriodDate(db, 1, false);
    if (line.T.size() != 8)
        return Refuse("年初时间异常！");
    CRootApp* app = GetRootApp();
    const bool carried = app && !app->YearFile().GetAdjacentYearFile(true).empty();
    line.KNO = account.Kno();
    line.TT = "01";
    line.Cer.clear();
    line.Mry = carried ? "上 年 结 转" : "期 初 余 额";
    line.Opno = app ? app->YearFile().GetOperatorNo() : std::string();
    line.bz = "0";
    line.LY = "0";
    line.Mk = 4;

    vo::db::Transaction tx(db);
    // Runs after the clearing above, so the key matches the form in which lines are stored. If
    // amount and quantity are both zero, the insert that follows writes nothing and the
    // combination is left without an opening.
    db.Execute("Delete From PM Where KNO=? And KNO0=? And KNO1=? And DW=? And JC='0' And Cer=''",
               vo::db::kFailOnError, Values{line.KNO, line.KNOS[0], line.KNOS[1], line.DW});
    InsertPmLine(db, line, 0, 0);
    long long totalFen = 0;
    bool added = true;
    // Totals all combinations of the account, the new line included, with F as the sign: 100.00
    // debit and 30.00 credit give 7000 fen.
    for (auto rs = db.Query("Select F,MY From PM Where KNO=? And JC='0' And Cer=''", Values{line.KNO});
         added && !rs.IsEOF(); rs.MoveNext())
        added = CheckedAdd(totalFen, ToFen(rs.GetDouble(1)), rs.GetLong(0));
    // An opening the ledger cannot carry is refused; the transaction is not
    // committed, so the year file stays as it was.
    if (!added || !IsFenInBounds(totalFen))
        return Refuse(kSumOutOfBounds);
    // Must come before the commit: a refusal here leaves the old sub-ledger line and the old
    // ledger opening in place together.
    if (!COpeningBalance(1).Save(line.KNO, 1, 0.0, FenToYuan(totalFen), db))
        return Refuse("年初时间异常！");
    tx.Commit();
    return true;
}

CVoSql BuildPmWhere(const std::string& account, const std::string& project0, const std::string& project1,
                    const std::string& unit, bool withUnreviewed)
{
    CVoSql where;
    where.Bind("Where JC='0' And KNO=?", account);
    if (!project0.empty())
        where.Bind(" And KNO0 Like ?", CVoData::LikeLiteral(project0) + "*");
    if (!project1.empty())
        where.Bind(" And KNO1 Like ?", CVoData::LikeLiteral(project1) + "*");
    if (!unit.empty())
        where.Bind(" And DW Like ?", CVoData::LikeLiteral(unit) + "*");
    if (!withUnreviewed)
        where += " And Mk='4'";
    return where;
}
