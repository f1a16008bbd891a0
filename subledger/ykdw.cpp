/*
 * Stores the units and keeps the DW codes of the PM lines in step with them. Adding, renaming or
 * deleting a unit makes the change first and counts rows afterwards, inside a transaction that is
 * rolled back when the count is wrong. PM lines marked JC '0' give the opening balances; those
 * marked '1' were reported in by units and can be flagged, dropped or replaced here. Pulling a
 * unit's figures opens its year file, sums the lines there, stamps them with the unit and swaps
 * them for the ones held.
 */
#include "subledger/ykdw.h"

#include "admin/calendar.h"
#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/otheryearfile.h"
#include "foundation/stalecopy.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykmodule.h"
#include "subledger/ykpmrecord.h"

#include <QString>

#include <algorithm>
#include <filesystem>

using Values = std::vector<vo::db::Value>;
namespace fs = std::filesystem;

namespace {

bool Refuse(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
    return false;
}

long CountCode(vo::db::Database& db, const std::string& code)
{
    return QueryLong(&db, "Select Count(*) From YkDw Where KNO=?", Values{code});
}

} // namespace

// A sign, blank or letter is refused before the padding. With a unit length of 3, "7" becomes
// "007".
bool NormalizeYkDwCode(std::string& code)
{
    if (code.empty() || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return PaddedStrFromStr(code, GetYkCodeStructure().UnitCodeLength(), true);
}

// Takes one more than the largest number, so gaps are not filled: with length 3, codes 001 and 007
// give 008. An empty table gives 001.
std::string GetNextYkDwCode(vo::db::Database& db)
{
    const long next = QueryLong(&db, "Select iif(Count(*)>0,Max(val(KNO))+1,1) From YkDw");
    return IntToPaddedStr(static_cast<int>(next), GetYkCodeStructure().UnitCodeLength());
}

// Appends to units without clearing it and returns the size of the whole array, so a caller who
// wants the number read passes an empty one. The text of where is joined in as it stands and must
// bring its own "Where".
int LoadYkDwList(CYkDwArray& units, vo::db::Database& db, const CVoSql& where)
{
    for (auto rs = db.Query("Select Rtrim(KNO),Rtrim(NA),Rtrim(Path) From YkDw " + where.text + " Order By KNO",
                            where.params);
         !rs.IsEOF(); rs.MoveNext())
        units.emplace_back(rs.GetText(0), rs.GetText(1), rs.IsNull(2) ? std::string() : rs.GetText(2));
    return static_cast<int>(units.size());
}

// A code that is not found leaves the fields as they were.
bool CYkDw::LoadByCode(const std::string& code, vo::db::Database& db)
{
    auto rs = db.Query("Select Rtrim(NA),Rtrim(Path) From YkDw Where KNO=?", Values{code});
    if (rs.IsEOF())
        return false;
    KNO = code;
    NA = rs.GetText(0);
    Path = rs.IsNull(1) ? std::string() : rs.GetText(1);
    return true;
}

int CYkDw::GetOnlyYkDw(vo::db::Database& db)
{
    const long count = QueryLong(&db, "Select Count(*) From YKDW");
    if (count > 1)
        return 2;
    if (count == 0)
        return 0;
    CYkDwArray units;
    LoadYkDwList(units, db);
    *this = units.front();
    return 1;
}

bool InsertYkDw(const CYkDw& unit, vo::db::Database& db)
{
    vo::db::Transaction tx(db);
    db.Execute("Insert Into YkDw(KNO,NA,Path) Values(?,?,?)", vo::db::kFailOnError,
               Values{unit.KNO, unit.NA, unit.Path});
    // The new row is already in the table here, so a free code counts 1 and one already in use
    // counts more.
    if (CountCode(db, unit.KNO) != 1) {
        tx.Rollback();
        return Refuse("该代码已被使用！");
    }
    tx.Commit();
    return true;
}

bool UpdateYkDw(const CYkDw& unit, const std::string& oldCode, vo::db::Database& db)
{
    vo::db::Transaction tx(db);
    // Another window may have deleted the unit since it was read.
    if (CountCode(db, oldCode) == 0) {
        tx.Rollback();
        return Refuse(kRecordDeletedElsewhere);
    }
    db.Execute("Update YkDw Set KNO=?,NA=?,Path=? Where KNO=?", vo::db::kFailOnError,
               Values{unit.KNO, unit.NA, unit.Path, oldCode});
    // A count of 2 shows that another unit holds the target code: renaming 03 to 05 while 05
    // exists leaves two rows of 05. An unchanged code counts 1 and passes.
    if (CountCode(db, unit.KNO) != 1) {
        tx.Rollback();
        return Refuse("目标代码已存在！");
    }
    // PM lines refer to the unit by code, so they must follow in the same transaction or they
    // would name a unit that is gone.
    if (unit.KNO != oldCode)
        db.Execute("Update PM Set DW=? Where DW=?", vo::db::kFailOnError, Values{unit.KNO, oldCode});
    tx.Commit();
    return true;
}

bool DeleteYkDw(const std::string& code, vo::db::Database& db)
{
    vo::db::Transaction tx(db);
    db.Execute("Delete From YkDw Where KNO=?", vo::db::kFailOnError, Values{code});
    // Own and reported-in lines both count as a use of the unit; the rollback then brings its row
    // back.
    if (QueryLong(&db, "Select Count(*) From PM Where DW=?", Values{code}) != 0) {
        tx.Rollback();
        return Refuse("此单位已被引用！");
    }
    tx.Commit();
    return true;
}

// The first length must be the one the codes have now, since both the cut and the padding are
// worked out from the difference.
bool ChangeYkDwCodeLength(int a, int b, vo::db::Database& db)
{
    if (a == b || b < 1 || b > 4)
        return false;
    if (b < a) {
        // Codes padded to one length sort as text in numeric order, so Max finds the largest, and
        // to_string drops its leading zeros. Going from 3 to 2, a largest code of 012 passes as
        // 12, while 120 is refused.
        const long largest = QueryLong(&db, "Select iif(Count(*)>0,val(Max(KNO)),0) From YKDW");
        if (static_cast<int>(std::to_string(largest).size()) > b)
            return Refuse("单位或部门代码的长度过小！");
    }
    vo::db::Transaction tx(db);
    if (b < a) {
        // Mid counts from 1: going from 3 to 2 starts at character 2, so 012 becomes 12.
        const Values from{static_cast<long long>(a - b + 1)};
        db.Execute("Update YKDW Set KNO=Mid(KNO,?)", vo::db::kFailOnError, from);
        db.Execute("Update PM Set DW=Mid(DW,?) Where DW<>''", vo::db::kFailOnError, from);
    } else {
        // Going from 2 to 4 puts "00" in front. Lines without a unit are left out, or their empty
        // DW would turn into a code of zeros.
        const Values zeros{std::string(static_cast<std::size_t>(b - a), '0')};
        db.Execute("Update YKDW Set KNO=?&KNO", vo::db::kFailOnError, zeros);
        db.Execute("Update PM Set DW=?&DW Where DW<>''", vo::db::kFailOnError, zeros);
    }
    WriteCodeStructureRow(db, CYkCodeStructure::kUnitLengthCsN, b);
    tx.Commit();
    GetYkCodeStructure().LoadCodeStructure(db);
    return true;
}

int LoadYkDwBalances(const std::string& account, const std::string& project0, const std::string& project1,
                     vo::db::Database& db, CYkDwArray& units, std::vector<double>& amounts)
{
    units.clear();
    amounts.clear();
    if (LoadYkDwList(units, db) == 0)
        return 0;
    CVoSql sql;
    sql.Bind("Select F,MY,Rtrim(DW) From PM Where JC='0' And Cer='' And KNO=? And DW<>''", account);
    if (!project0.empty())
        sql.Bind(" And KNO0=?", project0);
    if (!project1.empty())
        sql.Bind(" And KNO1=?", project1);
    // fen[i] belongs to units[i]. Summing whole fen keeps binary fractions from piling up; a line
    // whose DW matches no listed unit is passed over.
    std::vector<long long> fen(units.size(), 0);
    for (auto rs = db.Query(sql.text, sql.params); !rs.IsEOF(); rs.MoveNext()) {
        const std::string dw = rs.GetText(2);
        for (std::size_t i = 0; i < units.size(); ++i)
            if (units[i].KNO == dw)
                AddOrThrow(fen[i], ToFen(rs.GetDouble(1)), rs.GetLong(0));
    }
    for (long long f : fen) {
        amounts.push_back(FenToYuan(AmountFenOrThrow(f)));
    }
    return static_cast<int>(units.size());
}

int LoadReportedYkDw(vo::db::Database& db, const std::string& month, CYkDwArray& units, std::vector<int>& flags)
{
    units.clear();
    flags.clear();
    LoadYkDwList(units, db);
    std::vector<std::string> reported;
    for (auto rs = db.Query("Select Distinct Rtrim(DW) From PM Where JC='1' And TT=?", Values{month}); !rs.IsEOF();
         rs.MoveNext())
        reported.push_back(rs.GetText(0));
    for (const CYkDw& u : units)
        flags.push_back(std::find(reported.begin(), reported.end(), u.KNO) != reported.end() ? 1 : 0);
    return static_cast<int>(units.size());
}

void DeleteReportedPmLines(vo::db::Database& db, const std::string& month, const std::vector<std::string>& codes)
{
    // One transaction spans the whole list, so a failure at a later unit also restores the lines
    // of the earlier ones.
    vo::db::Transaction tx(db);
    for (const std::string& code : codes) {
        CVoSql sql;
        sql.Bind("Delete From PM Where JC='1' And DW=?", code);
        if (!month.empty())
            sql.Bind(" And TT=?", month);
        db.Execute(sql.text, vo::db::kFailOnError, sql.params);
    }
    tx.Commit();
}

std::unique_ptr<vo::db::Database> OpenUnitYearFile(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Refuse("文件“" + path + "”不存在！");
        return nullptr;
    }
    std::unique_ptr<vo::db::Database> db;
    try {
        db = OpenYearFileUnderDataRoot(path);
    } catch (const vo::db::DbError&) {
        db.reset();
    }
    if (!db)
        Refuse("打开数据文件“" + path + "”失败！");
    return db;
}

bool CYkDw::PullUnitData(vo::db::Database& current, const std::string& currentPath)
{
    if (!HasRightCode(yk::kPullRight))
        return Refuse("您没有“数据报出载入”的权限！");
    std::string folder = Path;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    if (folder.empty())
        return false;
    // Where only '/' separates folders, a backslash would count as part of a name.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // A relative folder is read from the open year file's folder; the
    // process's current directory stays as it is.
    fs::path unitFolder(folder);
    if (unitFolder.is_relative())
        unitFolder = fs::path(currentPath).parent_path() / unitFolder;
    // The unit's file has the same name as the open one: with /data/head/book.dat open, the folder
    // ../dept2 gives /data/dept2/book.dat.
    const std::string unitFile = (unitFolder / fs::path(currentPath).filename()).lexically_normal().string();
    std::unique_ptr<vo::db::Database> unitDb = OpenUnitYearFile(unitFile);
    if (!unitDb)
        return false;
    CYkPmArray lines;
    // The -1 takes the unit's own lines together with those reported in to it. All reading is done
    // before the transaction on the current file begins.
    LoadPmSummary(*unitDb, -1, "12", lines);
    const CPmTextWidths widths(current);
    for (CYkPmRecord& line : lines) {
        line.DW = KNO;
        line.Mk = 4;
        line.Mry = ReportedSummary(widths, NA, line.TT);
        const int month = std::atoi(line.TT.c_str());
        line.T = GetPeriodDate(current, month, !line.Cer.empty());
    }
    vo::db::Transaction tx(current);
    // Reported-in lines of all months go, since the summary just read covers the year; the unit's
    // lines with JC '0' stay.
    current.Execute("Delete From PM Where DW=? And JC='1'", vo::db::kFailOnError, Values{KNO});
    SavePmLines(current, 1, lines);
    tx.Commit();
    CLogEntry(yk::kModuleNumber, yk::kPullLogIndex, "汇入" + KNO + NA + "：" + unitFile);
    return true;
}
