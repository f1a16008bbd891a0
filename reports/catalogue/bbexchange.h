#pragma once

// Report exchange files: reports and sub-tables of a year file sent to a
// superior unit in one file (a backup set of a temporary database holding
// the report tables and the sending unit's name), and loaded there, usually
// as sub-tables of its own reports. Every catalogue entry carries a
// reporting number (上报表号) that says where its figures go.

#include "admin/tempdatabase.h"
#include "reports/catalogue/bbtree.h"

#include <functional>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}
class CVobbData;

inline constexpr const char* kBbExchangeExt = "bbdata";

// A row of the exchange list: the reporting number (the target when
// loading), the source reference (number, "\" and the sub-table path) and
// the source name.
struct BbExchangeRow {
    std::string target;
    std::string source;
    std::string name;
    bool operator==(const BbExchangeRow&) const = default;
};

// One table to load: from (source number, path) of the exchange file to
// (target number, path) of the year file, under the name. A source number 0
// carries no values (an ancestor made on the way).
struct BbImportEntry {
    int sourceNo = 0;
    std::string sourcePath;
    int targetNo = 0;
    std::string targetPath;
    std::string name;
    std::string rptNo;
    bool operator==(const BbImportEntry&) const = default;
};

// Trims blanks, tabs, CRs and LFs; true when what is left is digits and "\"
// with no "\" at the start, at the end or doubled.
bool BbCheckReportingNumber(std::string& text);

// The row the export list gets for a catalogue entry of the year file; false
// when the entry (or, for a sub-table, its report) is not catalogued.
bool BbExportRowFor(int nNo, const std::string& subNo, vo::db::Database& yearDb, BbExchangeRow& row);

// Writes the rows' reports and sub-tables with their reporting numbers and
// the unit name into the exchange file. A changed reporting number is kept in
// the year file's catalogue too. False after the message (a report file's
// name, "未选择源报表！", a temporary database or a backup set failure); on success
// "已成功地将报表卸出到文件：..." was shown.
bool BbExportReports(vo::db::Database& yearDb, const std::vector<BbExchangeRow>& rows,
                     const std::string& unit, const std::string& path);

// An opened exchange file in a temporary database of its own.
class CBbExchangeFile {
public:
    // Reads the exchange file; false after a message, the rows as before.
    // Only a backup set of ours that rebuilds into the report tables is read.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_temp && m_temp->IsOpen(); }
    void Close() { m_temp.reset(); }
    // The catalogue rows in the order read, the sending unit and the year
    // its set names.
    std::vector<BbExchangeRow> rows;
    std::string unit;
    int year = 0;
    vo::db::Database* Db() { return IsOpen() ? &m_temp->Db() : nullptr; }

private:
    std::unique_ptr<CTempDatabase> m_temp;
};

// Whether a row can be loaded: target and source are both numbers, both
// reports or both sub-tables, and a sub-table's target report is in the
// year file's catalogue.
bool BbIsUsableRow(const BbExchangeRow& row, vo::db::Database& yearDb);

// The tables to load for the rows, with the missing ancestors of sub-table
// targets appended (named "?", no values).
std::vector<BbImportEntry> BbImportPlan(const std::vector<BbExchangeRow>& rows, const std::string& unit,
                                        vo::db::Database& yearDb);

// The entries the loading tree shows: the year file's catalogue entries
// that are ancestors of a target (and no target themselves), then the
// targets, each with its name.
std::vector<BbTreeRow> BbImportTreeRows(const std::vector<BbImportEntry>& plan, vo::db::Database& yearDb);

// Asks for the modify password of an existing report about to be replaced;
// true once the right one was typed.
using BbReplaceCheck = std::function<bool(const CVobbData& existing)>;

// Loads the plan into the year file in one transaction: all or nothing.
// A replaced report keeps its own passwords and its sub-tables. False after
// a message ("没有可载入的报表！", a text that does not fit, a database
// error) or when a password was not given; then the year file is as it was.
bool BbImportReports(CBbExchangeFile& file, const std::vector<BbExchangeRow>& rows, const std::string& unit,
                     vo::db::Database& yearDb, const BbReplaceCheck& mayReplace);

// Settings rows 9010 of the settings database: the last unit name, the last
// export and import files.
std::string BbRememberedExchange(vo::db::Database* settings, int csn);
void BbRememberExchange(vo::db::Database* settings, int csn, const std::string& value);
// The proposed exchange file: the last one of the mode, else
// "<documents>/<unit>报表数据.bbdata" with path separators in the unit replaced.
std::string BbProposedExchangeFile(vo::db::Database* settings, bool import, const std::string& unit);

// Removes the temporary folders of exchange files ("vorn-" and six
// characters) that killed runs left in `parent`; a folder with a file some
// run holds open stays.
void BbRemoveLeftoverTempFolders(const std::string& parent);
