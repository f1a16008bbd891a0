/*
 * Carries the sub-ledger into the new year's database: project subjects, units and balances.
 * CarryItem picks the step by its key. While the new year has no sub-ledger lines, subjects and
 * units go over by a table copy, otherwise one at a time in a transaction. Balances are summed
 * from the old year's lines in whole numbers, written as opening lines and then totalled per
 * account into the ledger's openings, so the subjects and units they name must be in place first.
 * What finds no place is collected by PassOver and returned.
 */
#include "subledger/ykcarry.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/periods/yearcarry.h"
#include "platform/db/database.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"

#include <cmath>
#include <map>
#include <tuple>

using Values = std::vector<vo::db::Value>;

namespace yk {

namespace {

// The operation log's code of the year end.
constexpr int kCarryLogCode = 6;

// A caller may pass an empty sink, so it is tested before the call.
void Tell(const StatusSink& status, const std::string& text)
{
    if (status)
        status(text);
}

// Decides between the two ways of carrying: with no PM row in the new year a table copy is enough,
// otherwise the entries go in singly.
bool HasLines(vo::db::Database& db)
{
    return QueryLong(&db, "Select Count(*) From PM") > 0;
}

// What the carry passes over is named in the progress window and the
// operation log, and handed back so that the year end ends with a warning.
void PassOver(std::vector<std::string>& passed, const StatusSink& status, const std::string& what)
{
    Tell(status, "未结转：" + what);
    CLogEntry(kCarryLogCode, "未结转：" + what);
    passed.push_back(what);
}

} // namespace

std::vector<std::string> CarryProjectSubjects(vo::db::Database& source, vo::db::Database& target,
                                              const StatusSink& status)
{
    std::vector<std::string> failed;
    if (!source.TableExists("PRG"))
        return failed;
    // The result 1, where only the unit length differs, lets the carry go on, since project codes
    // do not depend on it. The call also leaves the new year's structure in the shared cache for
    // the steps that follow.
    if (GetYkCodeStructure().CompareCodeStructure(source, target) == 0) {
        // An empty PRG has nothing to carry, so it is not reported.
        if (QueryLong(&source, "Select Count(*) From PRG") > 0)
            PassOver(failed, status, "项目科目（项目代码级长不同）");
        return failed;
    }
    if (!HasLines(target)) {
        zw::CopyTableByKey(source, target, "PRG", {"KNO"}, status, failed);
        return failed;
    }
    // The lines already typed in the new year follow a subject that gains
    // its first child, as they do when it is typed in.
    vo::db::Transaction tx(target);
    for (int type = 0; type < 10; ++type) {
        CYkKmArray subjects;
        CYkKm(std::to_string(type), "").LoadPrgArray(source, subjects, 1);
        for (CYkKm& subject : subjects) {
            Tell(status, subject.KNO);
            subject.Insert(target, false);
        }
    }
    tx.Commit();
    return failed;
}

std::vector<std::string> CarryUnits(vo::db::Database& source, vo::db::Database& target, const StatusSink& status)
{
    std::vector<std::string> failed;
    if (!source.TableExists("YKDW"))
        return failed;
    // Stricter than the test for subjects: only 3, full equality, passes, so a changed project
    // level holds the units back too.
    if (GetYkCodeStructure().CompareCodeStructure(source, target) != 3) {
        if (QueryLong(&source, "Select Count(*) From YKDW") > 0)
            PassOver(failed, status, "单位（代码结构不同）");
        return failed;
    }
    if (!HasLines(target)) {
        zw::CopyTableByKey(source, target, "YKDW", {"KNO"}, status, failed);
        return failed;
    }
    CYkDwArray units;
    LoadYkDwList(units, source);
    vo::db::Transaction tx(target);
    // A unit code the new year already has keeps its own name and path, so a second run adds
    // nothing twice.
    for (const CYkDw& unit : units)
        if (QueryLong(&target, "Select Count(*) From YKDW Where KNO=?", Values{unit.KNO}) == 0) {
            Tell(status, unit.KNO);
            target.Execute("Insert Into YkDw(KNO,NA,Path) Values(?,?,?)", vo::db::kFailOnError,
                           Values{unit.KNO, unit.NA, unit.Path});
        }
    tx.Commit();
    return failed;
}

std::vector<std::string> CarrySubLedgerBalances(vo::db::Database& source, vo::db::Database& target,
                                                const StatusSink& status)
{
    if (!source.TableExists("PM"))
        return {};
    const std::string opening = zw::CarryOpeningDate(source, target);
    // Sums in whole fen and in 1/10000 of the quantity, per account,
    // projects, unit and origin.
    using Key = std::tuple<std::string, std::string, std::string, std::string, std::string>;
    // Whole numbers keep the sums exact: three amounts of 0.10 make 30 fen, where adding doubles
    // would drift. A new key starts both sums at zero.
    std::map<Key, std::pair<long long, long long>> sums;
    // The opening lines written below bear mark 4 as well, so an opening from an earlier carry is
    // part of the sum.
    for (auto rs = source.Query("Select F,MY,NU,Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(DW),Rtrim(JC) From PM "
                                "Where mk='4'");
         !rs.IsEOF(); rs.MoveNext()) {
        auto& [fen, units] = sums[Key{rs.GetText(3), rs.GetText(4), rs.GetText(5), rs.GetText(6), rs.GetText(7)}];
        AddOrThrow(fen, ToFen(rs.GetDouble(1)), rs.GetLong(0));
        AddOrThrow(units, ToUnits(rs.GetDouble(2), 4), rs.GetLong(0));
    }
    // A project code can take a balance when it is empty or stands at the lowest level. The second
    // count includes the code itself: 101 alone gives 1, while 101 with 10103 below it gives 2 and
    // is turned down.
    const auto lowestSubject = [&](const std::string& code) {
        return code.empty() || (QueryLong(&target, "Select Count(*) From PRG Where KNO=?", Values{code}) == 1 &&
                                QueryLong(&target, "Select Count(*) From PRG Where KNO Like ?",
                                          Values{CVoData::LikeLiteral(code) + "*"}) == 1);
    };
    std::vector<std::string> passed;
    vo::db::Transaction tx(target);
    for (const auto& [key, totals] : sums) {
        const auto& [account, project0, project1, unit, jc] = key;
        const std::string combination = account + "\\" + project0 + "\\" + project1 + "\\" + unit;
        Tell(status, "结转项目单位账余额：" + combination);
        // The account must exist once and have no sub-accounts, both projects must be lowest ones,
        // and a unit, if named, must be known.
        if (QueryLong(&target, "Select Count(*) From Subt Where KNO=?", Values{account}) != 1 ||
            QueryLong(&target, "Select Count(*) From Subt Where KNO Like ?",
                      Values{CVoData::LikeLiteral(account) + "-*"}) != 0 ||
            !lowestSubject(project0) || !lowestSubject(project1) ||
            (!unit.empty() && QueryLong(&target, "Select Count(*) From YKDW Where KNO=?", Values{unit}) != 1)) {
            // A balance that has no place in the new year is named, not lost silently.
            if (totals.first != 0 || totals.second != 0)
                PassOver(passed, status, "项目单位账余额" + combination + (jc == "1" ? "（报入）" : ""));
            // This skip comes before the delete, so an opening line the new year already has for
            // the combination stays.
            continue;
        }
        // A balance no opening line can carry stops the carry; the
        // transaction is not committed, so the new year stays as it was.
        AmountFenOrThrow(totals.first);
        // Removing the earlier opening first makes the carry repeatable: a second run replaces the
        // line instead of doubling it, and a balance that has since become zero loses its line.
        target.Execute("Delete From PM Where Cer='' And KNO=? And KNO0=? And KNO1=? And DW=? And JC=?",
                       vo::db::kFailOnError, Values{account, project0, project1, unit, jc});
        if (totals.first == 0 && totals.second == 0)
            continue;
        // The total keeps its sign in MY, with F fixed at 1. The quantity is turned back from
        // 1/10000, so 25000 is written as 2.5.
        target.Execute("Insert Into PM(TT,T,CER,RN,MRY,KNO,KNO0,KNO1,DW,JC,OPNO,F,MY,NU,MK,LY,bz) "
                       "Values('01',?,'',0,'上年结转',?,?,?,?,?,'',1,?,?,'4','0','0')",
                       vo::db::kFailOnError,
                       Values{opening, account, project0, project1, unit, jc, FenToYuan(totals.first),
                              static_cast<double>(totals.second) / 10000.0});
    }
    // The ledger opening of a sub-ledger account is the sum of its own
    // opening lines; lines of vouchers already typed keep their own P0 lines.
    target.Execute("Delete From P0 Where Cer='' And KNO In (Select KNO From Subt Where OP='a')");
    // Read back from the new year's table, not taken from the sums above, so opening lines this
    // run did not write count as well. Lines with JC 1 stay out of the ledger.
    std::map<std::string, long long> openings;
    for (auto rs = target.Query("Select F,MY,Rtrim(KNO) From PM Where JC='0' And Cer=''"); !rs.IsEOF();
         rs.MoveNext())
        AddOrThrow(openings[rs.GetText(2)], ToFen(rs.GetDouble(1)), rs.GetLong(0));
    for (const auto& [account, fen] : openings) {
        // An account adds up many combinations, so its total can pass the limit even where each
        // line was within it.
        AmountFenOrThrow(fen);
        target.Execute("Insert Into P0(RN,F,MY,NU,T,TT,Cer,Mry,KNO,Mk,Opno,LY,bz) "
                       "Values(0,1,?,0,?,'01','','上年结转',?,'4','','0','0')",
                       vo::db::kFailOnError, Values{FenToYuan(fen), opening, account});
    }
    tx.Commit();
    return passed;
}

// Subjects and units commit separately, so a failure in the units leaves the subjects already
// carried.
std::vector<std::string> CarryItem(int key, vo::db::Database& source, vo::db::Database& target,
                                   const StatusSink& status)
{
    std::vector<std::string> failed;
    if (key == 0) {
        failed = CarryProjectSubjects(source, target, status);
        for (std::string& table : CarryUnits(source, target, status))
            failed.push_back(std::move(table));
    } else if (key == 4) {
        failed = CarrySubLedgerBalances(source, target, status);
    }
    return failed;
}

} // namespace yk
