/*
 * Reads, finds and renames single catalogue rows. Rename compares the wanted record with the
 * stored one, refuses changes between report and sub-table, checks the text widths and then hands
 * over to RenameSubTable or RenameReport. Both write the new key first and then count the rows
 * that have it inside the same transaction; any count but 1 is rolled back with a message. Only
 * after that do the dependent rows follow to the new key.
 */
#include "reports/catalogue/bbcatalogrec.h"

#include "foundation/dbset.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/catalogue/bbcatalog.h"
#include "reports/data/bbtables.h"
#include "reports/data/vobbdata.h"

#include <QString>

using vo::db::Database;
using vo::db::Value;

namespace {

void Show(const std::string& text, int flags)
{
    vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

long long L(int v)
{
    return static_cast<long long>(v);
}

// The first text that does not fit, shown; false then.
bool TextsFit(const CBbCatalogRec& rec)
{
    // All three checks run before the loop starts; their order decides which misfit is shown when
    // there are several.
    for (const std::string& problem :
         {BbFitProblem(rec.sSubNo, kBbSubNoWidth, "子表号"), BbFitProblem(rec.sNa, kBbNameWidth, "名称"),
          BbFitProblem(rec.srptNo, kBbRptNoWidth, "上报表号")}) {
        if (!problem.empty()) {
            Show(problem, vo::fw::msg::Ok | vo::fw::msg::IconWarning);
            return false;
        }
    }
    return true;
}

// Rename guarantees that both paths are non-empty and belong to the same report. The test below
// includes the separator, so "1" may become "12" but not "1\2".
bool RenameSubTable(const CBbCatalogRec& rec, const CBbCatalogRec& old, Database& db)
{
    // Moving a sub-table below itself would take the moved row into the
    // subtree it moves.
    if (rec.sSubNo.rfind(old.sSubNo + "\\", 0) == 0) {
        Show("子表不能改成它自己下级的子表号！", vo::fw::msg::Ok);
        return false;
    }
    const std::string subtree = SubtreeLikePattern(old.sSubNo);
    vo::db::Transaction trans(db);
    // Only the sub-table's own catalogue row changes here, including its name and reporting
    // number. If the new path was taken, the count below finds two rows.
    db.Execute("Update bbInfo7 Set sSubNo=?,sNa=?,srptNo=? \t\t\tWhere nNo=? And sSubNo=?",
               vo::db::kFailOnError,
               std::vector<Value>{rec.sSubNo, rec.sNa, rec.srptNo, L(old.nNo), old.sSubNo});
    if (QueryLong(&db, "Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?", {L(rec.nNo), rec.sSubNo}) !=
        1) {
        trans.Rollback();
        Show("该子表已存在！", vo::fw::msg::Ok);
        return false;
    }
    // With a new path the row itself has already left the old one, so this measures the catalogued
    // descendants. The longest path after the move is new length + longest - old length: moving
    // "1" to "2\10" with a descendant "1\3\25" gives 4 + 6 - 1 = 9, the length of "2\10\3\25".
    long longest = QueryLong(&db,
                             "Select iif(Count(*)>0,max(Len(Rtrim(sSubNo))),0) From bbInfo7 "
                             "Where nNo=? And (sSubNo=? Or sSubNo Like ?)",
                             {L(old.nNo), old.sSubNo, subtree});
    // Without descendants the old length stands in, and the sum below comes down to the length of
    // the new path.
    if (longest < 1)
        longest = static_cast<long>(old.sSubNo.size());
    if (static_cast<long>(rec.sSubNo.size()) + longest - static_cast<long>(old.sSubNo.size()) >
        kBbSubNoWidth) {
        trans.Rollback();
        Show("修改成目标表号后表号超长！", vo::fw::msg::Ok);
        return false;
    }
    if (rec.sSubNo != old.sSubNo) {
        // Mid counts from 1, so starting at old length + 1 keeps the tail with its separator: for
        // "1\3" it starts at 4, and "1\3\7" moved to "2" becomes "2" & "\7". The row at the old
        // path has an empty tail and gets just the new path.
        const std::vector<Value> move{rec.sSubNo, L(static_cast<int>(old.sSubNo.size()) + 1), L(old.nNo),
                                      old.sSubNo, subtree};
        db.Execute("Update bbInfo6 Set sSubNo=?&Mid(sSubNo,?,15) Where nNo=? And (sSubNo=? Or sSubNo Like ?)",
                   vo::db::kFailOnError, move);
        // The row at the old path was moved by the first update. Its "<>" condition lets this
        // statement take the same five values in the same order as the one above.
        db.Execute("Update bbInfo7 Set sSubNo=?&Mid(sSubNo,?,15) Where nNo=? And sSubNo<>? And sSubNo Like ?",
                   vo::db::kFailOnError, move);
    }
    trans.Commit();
    return true;
}

// bbInfo is changed first because its row count shows whether the new number is taken.
bool RenameReport(const CBbCatalogRec& rec, const CBbCatalogRec& old, Database& db)
{
    vo::db::Transaction trans(db);
    db.Execute("Update bbInfo Set nNo=?,sNa=? Where nNo=?", vo::db::kFailOnError,
               std::vector<Value>{L(rec.nNo), rec.sNa, L(old.nNo)});
    if (QueryLong(&db, "Select Count(*) From bbInfo Where nNo=?", {L(rec.nNo)}) != 1) {
        trans.Rollback();
        Show("该报表已存在！", vo::fw::msg::Ok);
        return false;
    }
    // This still selects by the old number, so it has to run before the loop below renumbers
    // bbInfo7.
    db.Execute("Update bbInfo7 Set sNa=?,srptNo=? Where nNo=? And sSubNo=''", vo::db::kFailOnError,
               std::vector<Value>{rec.sNa, rec.srptNo, L(old.nNo)});
    if (rec.nNo != old.nNo) {
        // bbInfo is absent from this list because the first update has already renumbered it.
        for (const char* table :
             {"bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
            db.Execute(std::string("Update ") + table + " Set nNo=? Where nNo=?", vo::db::kFailOnError,
                       std::vector<Value>{L(rec.nNo), L(old.nNo)});
        db.Execute("Update VOVAR Set nNo=? Where nSoft=? And nNo=?", vo::db::kFailOnError,
                   std::vector<Value>{L(rec.nNo), L(CVobbData::kSoft), L(old.nNo)});
    }
    trans.Commit();
    return true;
}

} // namespace

void CBbCatalogRec::Clear()
{
    nNo = 0;
    sSubNo.clear();
    sNa.clear();
    srptNo.clear();
}

bool CBbCatalogRec::Load(int no, const std::string& subNo, Database& db)
{
    vo::db::Recordset rs = db.Query("Select rtrim(sNa),rtrim(srptNo) From bbInfo7 Where nNo=? And sSubNo=?",
                                    std::vector<Value>{L(no), subNo});
    if (rs.IsEOF())
        return false;
    // The number and path come from the arguments; subNo is compared as passed, with no
    // SubTablePath applied here.
    nNo = no;
    sSubNo = subNo;
    sNa = rs.GetText(0);
    srptNo = rs.GetText(1);
    return true;
}

// The whole record is overwritten on a hit, name and reporting number included; on -1 it keeps its
// former contents.
int CBbCatalogRec::FindInList(int no, const std::string& subNo, const std::vector<CBbCatalogRec>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].nNo == no && list[i].sSubNo == subNo) {
            *this = list[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CBbCatalogRec::Rename(const CBbCatalogRec& old, Database& db) const
{
    // Equal records succeed without a look at the database, so true does not prove that the row is
    // stored.
    if (*this == old)
        return true;
    if (!sSubNo.empty()) {
        if (nNo != old.nNo || old.sSubNo.empty())
            return false;
        return TextsFit(*this) && RenameSubTable(*this, old, db);
    }
    // A sub-table cannot become a report's main table; this too returns false without a message.
    if (!old.sSubNo.empty())
        return false;
    return TextsFit(*this) && RenameReport(*this, old, db);
}
