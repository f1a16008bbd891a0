/*
 * Moves report values between a year file and the text files of the standard interface.
 * WriteStdFormat lists the reports with their data file names, and ExportStdData writes those
 * files, one line per cell. ImportStdData goes the other way: it walks the list in the format
 * text, opens each named file and has ImportReport store the values and build the catalogue, size
 * and row and column entries around them. Both directions depend on the same field order and on
 * the names from DataFileName being the ones in the list.
 */
#include "reports/bbstdinterface.h"

#include "foundation/helper.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/interface/stddatafile.h"
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdreport.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"
#include "reports/bbfetch.h"
#include "reports/catalogue/bbcatalog.h"
#include "reports/data/bbtables.h"
#include "reports/data/vobbdata.h"

#include <filesystem>
#include <string_view>

using vo::db::Database;
using vo::db::Value;

namespace bb {

namespace {

namespace fs = std::filesystem;

// WriteStdFormat spells this section name out in its text, so the two must stay equal for the
// import to find the section.
constexpr const char* kSection = "报表";

// Used for the list in the format and for the exported file itself, so that the two agree.
std::string DataFileName(int number)
{
    return "报表" + std::to_string(number) + ".txt";
}

// A report name as a format value: no line or section breaks, and no ","
// that would end it for the reader.
std::string NameInFormat(const std::string& name)
{
    // Replacing byte by byte is sound because the byte of "," never occurs inside a multi-byte
    // UTF-8 character.
    std::string text = StdKeyText(name);
    std::string out;
    for (char c : text) {
        if (c == ',')
            out += "，";
        else
            out += c;
    }
    return out;
}

// Part 0 of a cell text without its font codes; when blank, the sub-table's value (part 3).
std::string CellValue(const std::string& text)
{
    // The font codes go first, so a cell holding nothing but codes counts as blank. Only the test
    // trims: a value that is not blank keeps its outer spaces.
    std::string value = CellTextPart(text, 0);
    int keep = 1 << 30;
    CHelper().CountTextWithoutCodes(value, keep);
    if (TrimStd(value).empty())
        value = CellTextPart(text, 3);
    return value;
}

// The row with an empty sSubNo is the main table, so this yields one entry per report.
CBbCatalogList MainRows(Database& db)
{
    CBbCatalogList rows;
    LoadBbCatalog("Where sSubNo=''", rows, db);
    return rows;
}

long long L(int v)
{
    return static_cast<long long>(v);
}

// One report of the folder into the year file, in one transaction.
void ImportReport(Database& db, CStdDataFile& file, int number, const std::string& name, int year,
                  bool hasYear, CStdReport& report)
{
    // Rows are inserted without looking for a report that already has this number, so the number
    // must be unused in the year file.
    const std::string& fileName = file.FileName();
    vo::db::Transaction tx(db);
    while (file.Next(report)) {
        // The year is compared only if the file has that column. Just its first four bytes count,
        // so "2024年" matches 2024.
        if (hasYear && vo::text::LeadingLong(vo::text::CutGbk(TrimStd(file.Field("会计年度")), 4)) != year) {
            report.Skipped(fileName, file.Line(), "会计年度不是" + std::to_string(year));
            continue;
        }
        // The period becomes a number and later the sub-table path, so "03" and "3" both end up in
        // sub-table "3".
        const long long period = vo::text::LeadingLong(vo::text::CutGbk(TrimStd(file.Field("会计期间")), 2));
        const long long row = vo::text::LeadingLong(TrimStd(file.Field("行号")));
        const long long col = vo::text::LeadingLong(TrimStd(file.Field("列号")));
        if (period < 1 || period > 12) {
            report.Skipped(fileName, file.Line(), "会计期间无效");
            continue;
        }
        if (row < 1 || row > 999 || col < 1 || col > 26) {
            report.Skipped(fileName, file.Line(), "行号或列号超出范围");
            continue;
        }
        const std::string value = vo::text::CutGbk(file.Field("值"), kBbCellTextWidth);
        // A line with an empty value counts as taken but stores nothing; it neither creates a
        // catalogue row for its period nor enlarges the report.
        report.Taken(fileName);
        if (value.empty())
            continue;
        const std::string path = std::to_string(period);
        // nx is the column and ny the row, the reverse of the order in the file: row 5, column 2
        // is stored as nx=2, ny=5.
        db.Execute("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)", vo::db::kFailOnError,
                   std::vector<Value>{L(number), path, col, row, value});
        report.RowsWritten("bbInfo6");
        // The first stored value of a period adds its catalogue row; later ones find it, since the
        // query runs on the same database within this transaction.
        if (db.Query("Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?",
                     std::vector<Value>{L(number), path})
                .GetLong(0) == 0) {
            db.Execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,'月','')", vo::db::kFailOnError,
                       std::vector<Value>{L(number), path});
            report.RowsWritten("bbInfo7");
        }
    }
    // The main table's own catalogue row, written even when no line brought a value, so the report
    // still appears in the list.
    db.Execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,'',?,'')", vo::db::kFailOnError,
               std::vector<Value>{L(number), name});
    report.RowsWritten("bbInfo7");
    // The size covers all periods together. Values at row 3, column 2 and at row 12, column 1 give
    // 12 rows and 2 columns. The count is tested because max over no rows is Null.
    const long long cols =
        db.Query("Select iif(Count(*)>0,max(nx),4) From bbInfo6 Where nNo=?", std::vector<Value>{L(number)})
            .GetLong(0);
    const long long rows =
        db.Query("Select iif(Count(*)>0,max(ny),10) From bbInfo6 Where nNo=?", std::vector<Value>{L(number)})
            .GetLong(0);
    db.Execute("Insert into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) "
               "Values(?,?,'','','',?,?)",
               vo::db::kFailOnError, std::vector<Value>{L(number), name, rows, cols});
    report.RowsWritten("bbInfo");
    // Flag '1' marks rows and '0' columns, one entry each; 12 rows and 2 columns make 14 entries.
    for (long long r = 1; r <= rows; ++r)
        db.Execute("Insert into bbInfo3(nNo,sFlg,nxy,nValue) Values(?,'1',?,70)", vo::db::kFailOnError,
                   std::vector<Value>{L(number), r});
    for (long long c = 1; c <= cols; ++c)
        db.Execute("Insert into bbInfo3(nNo,sFlg,nxy,nValue) Values(?,'0',?,400)", vo::db::kFailOnError,
                   std::vector<Value>{L(number), c});
    report.RowsWritten("bbInfo3", static_cast<long>(rows + cols));
    tx.Commit();
}

} // namespace

// File names follow the report number, not the place in the list: reports 1 and 3 are listed with
// 报表1.txt and 报表3.txt. ImportStdData numbers by place, so the latter comes back as report 2.
std::string WriteStdFormat(Database& db)
{
    const CBbCatalogList rows = MainRows(db);
    std::string text = "[报表]\n报表数=" + std::to_string(rows.size()) + "\n";
    for (const CBbCatalogRec& r : rows)
        text += "报表名=" + NameInFormat(r.sNa) + "," + DataFileName(r.nNo) + "\n";
    // The first number after each field name is its position, 0 to 5, in the order ExportStdData
    // writes the columns.
    text += "字段数=6\n"
            "字段=会计年度,0,2\n"
            "字段=会计期间,1,2\n"
            "字段=行号,2,2\n"
            "字段=列号,3,2\n"
            "字段=类型,4,2\n"
            "字段=值,5,2\n";
    return text;
}

void ExportStdData(Database& db, const std::string& folder, CStdReport& report)
{
    const std::string year = std::to_string(YearOfYearFile(db));
    for (const CBbCatalogRec& main : MainRows(db)) {
        // Only first-level sub-tables pass: a path such as "3" is kept, "3\1" is not.
        CBbCatalogList subTables;
        LoadBbCatalog("Where nNo=? And sSubNo<>'' And sSubNo Not Like '*\\*'", subTables, db,
                      {L(main.nNo)});
        std::string text;
        for (const CBbCatalogRec& sub : subTables) {
            CVobbData sheet;
            // A sub-table that does not load is left out and the others are still exported.
            if (!sheet.LoadFromDatabase(main.nNo, sub.sSubNo, false, db))
                continue;
            // Cells are stored row by row. With 4 columns, i = 9 is row 9/4+1 = 3 and column 9%4+1
            // = 2. Blank cells get a line too.
            for (int i = 0; i < sheet.CellCount(); ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const std::string value = CellValue(sheet.aCellText[k]);
                // A negative first format member makes the cell text even if it holds digits.
                // Otherwise "-12.5" is type 1, while "1,200" and an empty value are type 2.
                const bool asTyped = sheet.aNumFormat[k].first < 0;
                const int type = asTyped || !IsPlainNumber(value) ? 2 : 1;
                text += year + "\t" + StdFieldText(sub.sSubNo) + "\t" + std::to_string(i / sheet.nColNum + 1) +
                        "\t" + std::to_string(i % sheet.nColNum + 1) + "\t" + std::to_string(type) + "\t" +
                        StdFieldText(value) + "\n";
            }
        }
        const std::string name = DataFileName(main.nNo);
        std::string reason;
        // A report without sub-tables still gets its file, an empty one, because the import passes
        // over a listed report whose file is missing.
        if (WriteStdTextFile((fs::path(folder) / name).string(), text, reason))
            report.Written(name);
        else
            report.NotWritten(name, reason);
    }
}

void ImportStdData(Database& db, const std::string& folder, const std::string& formatText, CStdReport& report)
{
    const std::string section = GetFormatSection(formatText, kSection);
    if (section.empty())
        return;
    // The second list lacks 会计年度, so files without a year column are accepted too; file.Has tells
    // ImportReport whether to compare the year.
    const CStdDataFile::Layout layout{kSection, {"会计年度", "会计期间", "行号", "列号", "类型", "值"},
                                      {"会计期间", "行号", "列号", "类型", "值"}, 4, false};
    const int year = YearOfYearFile(db);
    const long long reports = vo::text::LeadingLong(GetFormatKeyValue(section, "报表数"));
    // The upper bound limits the loop whatever count the format text states.
    for (int k = 0; k < reports && k < 100000; ++k) {
        const std::string entry = GetFormatKeyValue(section, "报表名", k);
        // An entry without a comma is all name and has no file, so it ends in the note below.
        const std::size_t comma = entry.find(',');
        const std::string name =
            vo::text::CutGbk(TrimStd(entry.substr(0, comma)), static_cast<std::size_t>(kBbNameWidth));
        const std::string fileName = comma == std::string::npos ? std::string() : TrimStd(entry.substr(comma + 1));
        std::error_code ec;
        // A skipped report still uses up its number: if the second file is missing, the third
        // report is stored as 3. With ec a failed file check counts as "not there" instead of
        // throwing.
        if (!IsBareFileName(fileName) || !fs::is_regular_file(fs::path(folder) / fileName, ec)) {
            report.Note("[报表]：报表“" + name + "”的文件“" + fileName + "”不存在，未导入");
            continue;
        }
        CStdDataFile file;
        // Unlike a missing file, one that cannot be opened ends the import; the reports before it
        // are already committed and stay.
        if (!file.OpenNamed(folder, formatText, fileName, layout, report))
            return;
        ImportReport(db, file, k + 1, name, year, file.Has("会计年度"), report);
    }
}

} // namespace bb
