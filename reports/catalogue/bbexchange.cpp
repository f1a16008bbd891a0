/*
 * Moves reports between a year database and an exchange file by way of a temporary database.
 * Export copies the chosen rows into the temporary database and has CVoMDBBak write it to the
 * file. Import runs the other way: CBbExchangeFile::Open rebuilds the file into a temporary
 * database, BbImportPlan turns the rows into load entries, and BbImportReports copies them into
 * the year database. Open has to succeed before an import, since Db() is null until then. The
 * remaining functions remember the unit and file names in a settings database and clear leftover
 * temporary folders.
 */
#include "reports/catalogue/bbexchange.h"

#include "admin/mdbbak.h"
#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"
#include "reports/catalogue/bbcatalog.h"
#include "reports/catalogue/bbcatalogrec.h"
#include "reports/data/bbtables.h"
#include "reports/data/vobbdata.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

using vo::db::Database;
namespace msg = vo::fw::msg;

namespace {

constexpr int kSettingsCs = 9010;
// Row of the unit name in group kSettingsCs, used both in the settings database and in an exchange
// file. BbProposedExchangeFile reads rows 0 and 1 of the same group as the last export and import
// file.
constexpr int kUnitCsN = 2;

int Show(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

// The tables an exchange file holds: the parameters (unit name), the
// formula variables and the report tables.
void ExchangeSchema(Database& db)
{
    // Export creates its temporary database with this function and import passes it on as
    // m_createSchema, so a change to a table here touches both directions.
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db.Execute("CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    CreateReportTables(db);
}

// The folder of this run's temporary databases, in the user's cache; those
// of runs that were killed go the first time.
std::string ExchangeTempParent()
{
    const std::string parent =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString() + "/vorn";
    // The sweep runs once per process. Callers evaluate this function as the argument of the
    // CTempDatabase constructor, so the first sweep comes before the first temporary database made
    // here exists.
    static bool swept = false;
    if (!swept) {
        swept = true;
        BbRemoveLeftoverTempFolders(parent);
    }
    return parent;
}

// The inverse of SplitFirstLevel: 12 and "1\3" give "12\1\3", and an empty path gives "12".
std::string Reference(int nNo, const std::string& path)
{
    return path.empty() ? std::to_string(nNo) : std::to_string(nNo) + "\\" + path;
}

// Splits a list text into a number and a path; false when the number is
// not one (an empty text, letters).
bool SplitReference(const std::string& text, int& nNo, std::string& path)
{
    // BbCheckReportingNumber trims its argument, so it works on a copy, and the split then uses
    // the trimmed text.
    std::string checked = text;
    if (!BbCheckReportingNumber(checked))
        return false;
    SplitFirstLevel(checked, nNo, path);
    // The limit of nine digits applies to the first level only. 999999999 still fits a 32-bit int,
    // while a number of ten digits may not. The outputs are already set when this returns false.
    return nNo >= 0 && checked.substr(0, checked.find('\\')).size() <= 9;
}

bool InCatalog(int nNo, const std::string& path, Database& db, CBbCatalogRec* row = nullptr)
{
    CBbCatalogRec rec;
    const bool found = rec.Load(nNo, path, db);
    if (found && row)
        *row = rec;
    return found;
}

} // namespace

bool BbCheckReportingNumber(std::string& text)
{
    // The trimmed text goes back to the caller even when the result is false. Blanks inside the
    // text are not removed and make it fail, as in "1 2".
    text = TrimChars(text, " \t\r\n");
    // The empty test has to come first, because front() and back() need at least one character.
    if (text.empty() || text.front() == '\\' || text.back() == '\\' || text.find("\\\\") != std::string::npos)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '\\'; });
}

bool BbExportRowFor(int nNo, const std::string& subNo, Database& yearDb, BbExchangeRow& row)
{
    const std::string path = SubTablePath(subNo);
    CBbCatalogRec entry;
    if (!InCatalog(nNo, path, yearDb, &entry))
        return false;
    // The fields are set in the order target, source, name: the entry's own reporting number
    // becomes the target.
    row = {entry.srptNo, Reference(nNo, path), entry.sNa};
    // A sub-table is listed under the name of its report, not its own. The row is already filled
    // when a missing report makes this return false.
    if (!path.empty()) {
        CBbCatalogRec report;
        if (!InCatalog(nNo, std::string(), yearDb, &report))
            return false;
        row.name = report.sNa;
    }
    return true;
}

bool BbExportReports(Database& yearDb, const std::vector<BbExchangeRow>& rows, const std::string& unit,
                     const std::string& path)
{
    // The file field is typed freely: it must not name a report file, which
    // the exchange file would replace without that report's password.
    if (CVobbData::RefuseReportFileName(path))
        return false;
    if (rows.empty()) {
        Show("未选择源报表！", msg::Ok | msg::IconError);
        return false;
    }
    // The temporary database lives until the function returns, long enough for the backup set
    // below to read from it.
    CTempDatabase temp(ExchangeTempParent());
    if (!temp.Create(std::string("BbDataMDB.") + kBbExchangeExt, ExchangeSchema))
        return false;
    // The reporting numbers renamed in the year file stand only once the
    // exchange file is written.
    std::optional<vo::db::Transaction> yearTrans;
    try {
        // The transaction starts inside the try so that a failure to begin is shown like the
        // others, but its variable outlives the block because the commit comes only after the file
        // is written.
        yearTrans.emplace(yearDb);
        vo::db::Transaction trans(temp.Db());
        for (const BbExchangeRow& row : rows) {
            if (row.source.empty())
                continue;
            int nNo = -1;
            std::string sub;
            SplitFirstLevel(row.source, nNo, sub);
            CBbCatalogRec entry;
            // A reporting number edited in the list is written back to the catalogue. Number and
            // path stay the same, so Rename moves no rows.
            if (InCatalog(nNo, sub, yearDb, &entry) && entry.srptNo != row.target) {
                CBbCatalogRec renamed = entry;
                renamed.srptNo = row.target;
                if (!renamed.Rename(entry, yearDb))
                    return false;
            }
            CVobbData sheet;
            if (sub.empty()) {
                // A report that cannot be loaded is left out, and the export goes on with the next
                // row.
                if (!sheet.LoadFromDatabase(nNo, std::string(), false, yearDb))
                    continue;
                sheet.srptNo = row.target;
                if (!sheet.SaveToDatabase(nNo, std::string(), false, temp.Db()))
                    return false;
            } else {
                CBbCatalogRec report;
                InCatalog(nNo, std::string(), yearDb, &report);
                // The report is loaded first, then the sub-table's values are read into the same
                // sheet. The report's name goes in as the title, in keeping with the name
                // BbExportRowFor lists.
                if (!sheet.LoadFromDatabase(nNo, std::string(), true, yearDb))
                    continue;
                sheet.LoadSubTableValues(nNo, sub, true, yearDb);
                sheet.sTableNa = report.sNa;
                sheet.srptNo = row.target;
                if (!sheet.SaveSubTableValues(nNo, sub, true, temp.Db()))
                    return false;
            }
        }
        CParamTable table(&temp.Db());
        // Deleting before inserting leaves a single unit row whether or not there was one.
        table.DeleteRow(kSettingsCs, kUnitCsN);
        CParamTable unitRow;
        unitRow.Set(kSettingsCs, kUnitCsN, "上报表单位名称", unit);
        table.InsertRow(unitRow);
        // The temporary database is committed before CVoMDBBak reads it for the file.
        trans.Commit();
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return false;
    }
    CVoMDBBak bak(temp.Db());
    if (!bak.SaveToFile(path))
        return false;
    try {
        // This commit makes the changed reporting numbers permanent. Each earlier return,
        // including the one after a failed SaveToFile, leaves them uncommitted.
        yearTrans->Commit();
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return false;
    }
    Show("已成功地将报表卸出到文件：\n\t" + path + "！", msg::Ok | msg::IconInformation);
    return true;
}

bool CBbExchangeFile::Open(const std::string& path)
{
    // The probe turns away a foreign file before a temporary database is created for it.
    CVoMDBBak probe;
    if (!probe.LoadFromFile(path, CVoMDBBak::ModeProbe)) {
        Show("“" + path + "”不是报表数据文件！", msg::Ok | msg::IconError);
        return false;
    }
    // The new database is held in a local until everything has been read, so a failure leaves an
    // exchange file opened earlier usable.
    auto temp = std::make_unique<CTempDatabase>(ExchangeTempParent());
    if (!temp->Create(std::string("BbDataMDB.") + kBbExchangeExt, ExchangeSchema))
        return false;
    CVoMDBBak bak(temp->Db());
    // The schema function has to be set before the rebuild on the next line.
    bak.m_createSchema = ExchangeSchema;
    if (!bak.LoadFromFile(path, CVoMDBBak::ModeRebuild) || !temp->Reopen())
        return false;
    std::vector<BbExchangeRow> read;
    std::string sender;
    try {
        CBbCatalogList list;
        // The empty clause selects the whole catalogue, main tables and sub-tables, with no order
        // requested.
        LoadBbCatalog("", list, temp->Db());
        for (const CBbCatalogRec& rec : list)
            read.push_back({rec.srptNo, Reference(rec.nNo, SubTablePath(rec.sSubNo)), rec.sNa});
        CParamTable row;
        // A missing unit row is no error; the sender then stays empty.
        if (CParamTable(&temp->Db()).ReadRow(kSettingsCs, kUnitCsN, row) > 0)
            sender = row.CsVal;
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return false;
    }
    // From here on nothing returns false, so the members change together. The move destroys the
    // previous temporary database, and a pointer obtained from Db() before must not be used any
    // more.
    m_temp = std::move(temp);
    rows = std::move(read);
    unit = sender;
    year = bak.m_nYear;
    return true;
}

bool BbIsUsableRow(const BbExchangeRow& row, Database& yearDb)
{
    int targetNo = -1;
    int sourceNo = -1;
    std::string targetPath;
    std::string sourcePath;
    if (!SplitReference(row.target, targetNo, targetPath) || !SplitReference(row.source, sourceNo, sourcePath))
        return false;
    // A report loads only onto a report and a sub-table only onto a sub-table: target "5\2" goes
    // with source "3\1" but not with "3".
    if (targetPath.empty() != sourcePath.empty())
        return false;
    // A report target need not exist, since the import can create it. A sub-table target needs its
    // report in the catalogue.
    return targetPath.empty() || InCatalog(targetNo, std::string(), yearDb);
}

std::vector<BbImportEntry> BbImportPlan(const std::vector<BbExchangeRow>& rows, const std::string& unit,
                                        Database& yearDb)
{
    std::vector<BbImportEntry> plan;
    for (const BbExchangeRow& row : rows) {
        if (!BbIsUsableRow(row, yearDb))
            continue;
        BbImportEntry e;
        SplitReference(row.target, e.targetNo, e.targetPath);
        SplitReference(row.source, e.sourceNo, e.sourcePath);
        CBbCatalogRec existing;
        // A report takes the name from the row whether it is stored or not. A sub-table keeps its
        // stored name, and a new one is named after the sending unit.
        if (InCatalog(e.targetNo, e.targetPath, yearDb, &existing))
            e.name = e.targetPath.empty() ? row.name : existing.sNa;
        else
            e.name = e.targetPath.empty() ? row.name : unit;
        plan.push_back(std::move(e));
    }
    // Ancestors of sub-table targets, the nearest first; appended ones are
    // looked at in their turn.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        std::string path = plan[i].targetPath;
        const int nNo = plan[i].targetNo;
        // Each round cuts off the last level: "1\2\3" gives "1\2", then "1". The loop ends there,
        // so the report itself is not added as an ancestor.
        for (std::size_t sep = path.rfind('\\'); sep != std::string::npos; sep = path.rfind('\\')) {
            path = path.substr(0, sep);
            const bool planned = std::any_of(plan.begin(), plan.end(), [&](const BbImportEntry& p) {
                return p.targetNo == nNo && p.targetPath == path;
            });
            CBbCatalogRec existing;
            const bool stored = InCatalog(nNo, path, yearDb, &existing);
            // The planned test prevents a second entry when several targets share an ancestor.
            // Source number 0 with an empty path tells BbImportReports to load no values.
            if (!stored && !planned)
                plan.push_back({0, std::string(), nNo, path, "?", std::string()});
            else if (stored && planned)
                for (BbImportEntry& p : plan)
                    if (p.targetNo == nNo && p.targetPath == path) {
                        // This is a row's own target that is also an ancestor of another one. It
                        // takes over the stored reporting number, which the first loop left empty.
                        p.name = existing.sNa;
                        p.rptNo = existing.srptNo;
                    }
        }
    }
    return plan;
}

std::vector<BbTreeRow> BbImportTreeRows(const std::vector<BbImportEntry>& plan, Database& yearDb)
{
    std::vector<BbTreeRow> rows;
    auto isTarget = [&plan](int nNo, const std::string& path) {
        return std::any_of(plan.begin(), plan.end(),
                           [&](const BbImportEntry& e) { return e.targetNo == nNo && e.targetPath == path; });
    };
    auto added = [&rows](int nNo, const std::string& path) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const BbTreeRow& r) { return r.nNo == nNo && r.path == path; });
    };
    for (const BbImportEntry& e : plan) {
        std::string path = e.targetPath;
        // Ancestors run from the report down: the path "1\2\3" gives "", "1" and "1\2".
        std::vector<std::string> ancestors{std::string()};
        for (std::size_t sep = path.find('\\'); sep != std::string::npos; sep = path.find('\\', sep + 1))
            ancestors.push_back(path.substr(0, sep));
        for (const std::string& a : ancestors) {
            // For a report target the only candidate is the target itself, which the first test
            // skips. The other two keep an entry from being listed twice, as a target or as an
            // ancestor already added.
            if (a == e.targetPath || isTarget(e.targetNo, a) || added(e.targetNo, a))
                continue;
            CBbCatalogRec rec;
            // An ancestor that is not in the catalogue gets no row here; one that the plan adds
            // appears among the targets below.
            if (InCatalog(e.targetNo, a, yearDb, &rec))
                rows.push_back({e.targetNo, a, rec.sNa});
        }
    }
    for (const BbImportEntry& e : plan)
        rows.push_back({e.targetNo, e.targetPath, e.name});
    return rows;
}

bool BbImportReports(CBbExchangeFile& file, const std::vector<BbExchangeRow>& rows, const std::string& unit,
                     Database& yearDb, const BbReplaceCheck& mayReplace)
{
    Database* source = file.Db();
    if (!source) {
        Show("未未打开指定备份件！", msg::Ok | msg::IconError);
        return false;
    }
    std::vector<BbImportEntry> plan;
    try {
        plan = BbImportPlan(rows, unit, yearDb);
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return false;
    }
    if (plan.empty()) {
        Show("没有可载入的报表！", msg::Ok | msg::IconError);
        return false;
    }
    try {
        // Every password first, so that a cancel changes nothing.
        std::set<int> asked;
        // Only entries that replace a whole report are asked for, once per number even if several
        // rows name it. Sub-table entries need no password.
        for (const BbImportEntry& e : plan) {
            if (!e.targetPath.empty() || asked.count(e.targetNo))
                continue;
            asked.insert(e.targetNo);
            CVobbData existing;
            // An empty mayReplace counts as a refusal when the existing report has a modify
            // password. The return shows no message.
            if (existing.LoadFromDatabase(e.targetNo, std::string(), true, yearDb) && !existing.sWritePsd.empty() &&
                !(mayReplace && mayReplace(existing)))
                return false;
        }
        vo::db::Transaction trans(yearDb);
        for (const BbImportEntry& e : plan) {
            CVobbData sheet;
            if (!e.targetPath.empty()) {
                // The target report is the base of the sub-table's sheet; without it the entry is
                // skipped and the import goes on.
                if (!sheet.LoadFromDatabase(e.targetNo, std::string(), true, yearDb))
                    continue;
                // False only for an ancestor added by the plan, or for a row whose source is
                // report 0 itself.
                if (e.sourceNo > 0 || !e.sourcePath.empty())
                    sheet.LoadSubTableValues(e.sourceNo, e.sourcePath, true, *source);
                sheet.sTableNa = e.name;
                sheet.srptNo = e.rptNo;
                if (!sheet.SaveSubTableValues(e.targetNo, e.targetPath, true, yearDb))
                    return false;
            } else {
                if (!sheet.LoadFromDatabase(e.sourceNo, std::string(), false, *source))
                    continue;
                CVobbData existing;
                // An existing report keeps its own two passwords instead of those that came with
                // the file. For a new number the loaded ones stay.
                if (existing.LoadFromDatabase(e.targetNo, std::string(), true, yearDb)) {
                    sheet.sWritePsd = existing.sWritePsd;
                    sheet.sReadPsd = existing.sReadPsd;
                }
                sheet.sNa = e.name;
                // The reporting number in the file told the sender where the figures go, so it is
                // not taken over for the report stored here.
                sheet.srptNo.clear();
                if (!sheet.SaveToDatabase(e.targetNo, std::string(), false, yearDb))
                    return false;
            }
        }
        trans.Commit();
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage(), msg::Ok | msg::IconError);
        return false;
    }
    Show("数据载入完毕！", msg::Ok | msg::IconInformation);
    return true;
}

// Gives an empty text for null settings, a missing row and a database error alike, so callers need
// no error handling.
std::string BbRememberedExchange(Database* settings, int csn)
{
    if (!settings)
        return {};
    CParamTable row;
    try {
        if (CParamTable(settings).ReadRow(kSettingsCs, csn, row) <= 0)
            return {};
    } catch (const vo::db::DbError&) {
        return {};
    }
    return row.CsVal;
}

void BbRememberExchange(Database* settings, int csn, const std::string& value)
{
    if (!settings)
        return;
    try {
        // Delete and insert share one transaction, so a failed insert does not cost the value
        // remembered before.
        vo::db::Transaction trans(*settings);
        CParamTable table(settings);
        table.DeleteRow(kSettingsCs, csn);
        CParamTable row;
        row.Set(kSettingsCs, csn, csn == kUnitCsN ? "上报表单位名称" : "报表数据文件", value);
        table.InsertRow(row);
        trans.Commit();
    } catch (const vo::db::DbError&) {
        // Only a convenience for the next time.
    }
}

std::string BbProposedExchangeFile(Database* settings, bool import, const std::string& unit)
{
    // Row 1 is the last import file and row 0 the last export file; a remembered one is returned
    // as it is.
    std::string remembered = BbRememberedExchange(settings, import ? 1 : 0);
    if (!remembered.empty())
        return remembered;
    std::string name = unit;
    // Both separators are replaced so that the unit stays one file name: "A/B" becomes "A_B" and
    // does not point into a folder A.
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(docs).filePath(QString::fromStdString(name + "报表数据." + kBbExchangeExt)).toStdString();
}

// Removes the temporary folders ("vorn-" and six characters) a killed run
// left; a folder with a file some run holds open is in use.
void BbRemoveLeftoverTempFolders(const std::string& parent)
{
    namespace fs = std::filesystem;
    // The error_code overloads keep this from throwing on file system errors; if the parent folder
    // does not exist, the loop does not run.
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fec;
        // The length 11 is the 5 characters of "vorn-" plus 6 more. Symbolic links are skipped, so
        // only real folders are considered.
        if (name.size() != 11 || name.compare(0, 5, "vorn-") != 0 || it->is_symlink(fec) || !it->is_directory(fec))
            continue;
        bool inUse = false;
        // The search stops at the first file in use. It looks at the folder's direct entries and
        // does not go into subfolders.
        for (fs::directory_iterator file(it->path(), fec), last; !inUse && !fec && file != last; file.increment(fec))
            inUse = vo::db::IsFileInUse(file->path().string());
        // A folder whose listing failed is kept, because its files could not all be checked.
        // Errors from the removal itself are ignored.
        if (!inUse && !fec)
            fs::remove_all(it->path(), fec);
    }
}
