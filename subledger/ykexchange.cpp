/*
 * Carries summed sub-ledger lines from one account set to another in a database file of its own.
 * The file holds PM lines and a header of eight texts, kept as SysCsTab rows whose CSN is the
 * index in the header. An export takes a header whose month the caller has filled in, checks the
 * year's lines, and builds a staged file that is published once complete. A load reads the header,
 * checks the file's codes, texts and figures against this account set, and then replaces the
 * unit's reported-in lines in one transaction.
 */
#include "subledger/ykexchange.h"

#include "admin/calendar.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/vosql.h"
#include "ledger/ledgerschema.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"
#include "subledger/ykexpand.h"
#include "subledger/ykpmrecord.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace yk {

namespace {

using vo::db::Value;

// Empty text is no number here, so a missing header entry fails the checks built on this.
bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Two digits compare as text just as they do as numbers. The digit test is still needed: "0x"
// sorts between "01" and "12".
bool IsMonth(const std::string& month)
{
    return month.size() == 2 && IsDigits(month) && month >= "01" && month <= "12";
}

// The columns of a reported-in line the load fills itself, whatever the file holds.
bool IsSetByLoad(const std::string& column)
{
    for (const char* own : {"JC", "T", "Mry", "DW", "Mk"})
        if (column == own)
            return true;
    return false;
}

} // namespace

std::string ReadExchangeSetting(vo::db::Database& db, int csn)
{
    return QueryText(&db, "Select Rtrim(CsVal) From SysCsTab Where CS=? And CSN=?",
                     {static_cast<long long>(kExchangeCs), static_cast<long long>(csn)});
}

// Deleting before inserting leaves one row per setting whether or not it existed, and the
// transaction keeps the old value if the insert fails.
void WriteExchangeSetting(vo::db::Database& db, int csn, const std::string& value)
{
    const std::vector<Value> key{static_cast<long long>(kExchangeCs), static_cast<long long>(csn)};
    vo::db::Transaction transaction(db);
    db.Execute("Delete From SysCsTab Where CS=? And CSN=?", vo::db::kFailOnError, key);
    db.Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(?,?,'',?)", vo::db::kFailOnError,
               std::vector<Value>{key[0], key[1], value});
    transaction.Commit();
}

// The code must already have the full unit length; a short one is refused rather than padded. The
// message is written on failure alone.
bool CheckOwnUnitCode(vo::db::Database& year, std::string& message)
{
    const std::string code = QueryText(&year, "Select Rtrim(AN) From SysTab");
    const int length = GetYkCodeStructure().UnitCodeLength();
    if (IsDigits(code) && static_cast<int>(code.size()) == length)
        return true;
    message = std::string("　　请使用“系统／年度文件信息”菜单\n") + "功能，输入本单位的代码(标识码)，单位\n" +
              "码由一般由接受数据的单位给定。";
    return false;
}

std::string ProposedExchangeFileName(const std::string& unitName, int month)
{
    std::string name = unitName;
    // Characters that Windows bars from file names become underscores: "A/B" in month 3 gives
    // "A_B_03.ykbb". The cast matters for names in Chinese, whose bytes are negative where char is
    // signed and would all fall below 0x20.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || (static_cast<unsigned char>(c) < 0x20))
            c = '_';
    if (name == "." || name == "..")
        name = "_";
    char mm[8];
    std::snprintf(mm, sizeof mm, "%02d", month);
    return name + "_" + mm + ".ykbb";
}

// Leaves entries 3, 6 and 7 empty. The caller must set 3, the month, before the export, which
// fills in 6 and 7 from its switches.
ExchangeHeader MakeExportHeader(vo::db::Database& year, const std::string& operatorName)
{
    ExchangeHeader header;
    header[0] = "0";
    header[1] = QueryText(&year, "Select Rtrim(AN) From SysTab");
    header[2] = QueryText(&year, "Select Rtrim(NA) From SysTab");
    const std::string today = TodayText();
    // Going through atoi drops the leading zeros, so month "03" is written as 3.
    header[4] = std::to_string(std::atoi(today.substr(0, 4).c_str())) + "年" +
                std::to_string(std::atoi(today.substr(4, 2).c_str())) + "月" +
                std::to_string(std::atoi(today.substr(6, 2).c_str())) + "日";
    header[5] = operatorName;
    return header;
}

namespace {

// An exchange file an export wrote: ours, with an export's header and the
// lines, and no year file's SysTab. The export replaces one, as it always
// has; no other database.
bool IsExchangeFile(const std::string& path)
{
    ExchangeHeader header;
    if (!ReadExchangeHeader(path, header) || header[0] != "0")
        return false;
    try {
        auto file = vo::db::Database::Open(path, vo::db::OpenMode::ReadOnly);
        // A year file has PM and SysCsTab tables as well, so the missing SysTab is what tells an
        // exchange file from it.
        return file->TableExists("PM") && !file->TableExists("SysTab");
    } catch (const vo::db::DbError&) {
        return false;
    }
}

} // namespace

ExchangeResult ExportExchangeFile(vo::db::Database& year, const std::string& path, ExchangeHeader header,
                                  bool ownLines, bool reportedLines)
{
    // A name that cannot be a file is told why; a file the program keeps for
    // itself, a report file: written by none.
    if (std::string refusal = vo::db::UnwritableNameRefusal(path); !refusal.empty())
        return {false, std::move(refusal)};
    // The check fills in judged, and the staged file is later created with that same path. A
    // refusal is overridden when an earlier export stands there, so exporting twice to one name
    // works.
    std::string judged;
    if (std::string refusal = vo::db::ForeignWriteRefusal(path, judged); !refusal.empty() && !IsExchangeFile(judged))
        return {false, std::move(refusal)};
    const std::string month = header[3];
    if (!IsMonth(month) || (!ownLines && !reportedLines))
        return {false, "无此月以前的分项目单位核算数据！"};
    // Mk '4' marks a reviewed line. A single unreviewed own line up to the month stops the export,
    // even when just the reported-in lines are wanted.
    if (QueryLong(&year, "Select Count(*) From PM Where TT<=? And Mk<>'4' And JC='0'", {month}) > 0)
        return {false, "本月以前还有未复核的会计凭证，不能报出数据！"};
    CVoSql count;
    count.Bind("Select Count(*) From PM Where Mk='4' And TT<=?", month);
    // Both switches off was refused above, so unequal switches mean exactly one kind is wanted;
    // with both on, no condition on JC is added.
    if (ownLines != reportedLines)
        count.Bind(" And JC=?", std::string(reportedLines ? "1" : "0"));
    if (QueryLong(&year, count.text, count.params) == 0)
        return {false, "无此月以前的分项目单位核算数据！"};

    CYkPmArray lines;
    // The second argument picks the kind: -1 both, 1 reported in, 0 own.
    LoadPmSummary(year, ownLines && reportedLines ? -1 : reportedLines ? 1 : 0, month, lines);
    header[0] = "0";
    header[6] = ownLines ? "1" : "0";
    header[7] = reportedLines ? "1" : "0";
    std::unique_ptr<vo::db::Database> file;
    try {
        file = vo::db::Database::CreateStaged(path, judged);
    } catch (const vo::db::DbError&) {
        return {false, "创建数据文件" + path + "失败！"};
    }
    file->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    CreateSubLedgerTables(*file);
    {
        // The block ends the transaction before the file is published.
        vo::db::Transaction transaction(*file);
        // Lines are saved as reported in, whichever kind they came from, since that is what they
        // are to the receiver.
        SavePmLines(*file, 1, lines);
        for (int csn = 0; csn < 8; ++csn)
            file->Execute("Insert Into SYSCSTAB(CS,CSN,CSNA,CSVAL) Values(?,?,'',?)", vo::db::kFailOnError,
                          std::vector<Value>{static_cast<long long>(kExchangeCs), static_cast<long long>(csn),
                                             header[static_cast<std::size_t>(csn)]});
        transaction.Commit();
    }
    // Creating and publishing can each fail on the target path, and both give the same message.
    try {
        file->Publish(vo::db::Placement::Overwrite);
    } catch (const vo::db::DbError&) {
        return {false, "创建数据文件" + path + "失败！"};
    }
    return {true, "已成功地卸出数据！"};
}

// True means the file could be read, not that it is an exchange file: a year file passes too, and
// absent entries stay empty. Callers therefore test the entries they rely on, first of all that
// entry 0 is "0".
bool ReadExchangeHeader(const std::string& path, ExchangeHeader& header)
{
    header = ExchangeHeader{};
    try {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error) || !vo::db::Database::IsOurFile(path))
            return false;
        auto file = vo::db::Database::Open(path, vo::db::OpenMode::ReadOnly);
        if (!file->TableExists("SysCsTab"))
            return false;
        for (auto rs = file->Query("Select CSN,Rtrim(CSVAL) From SysCsTab Where CS=?",
                                   std::vector<Value>{static_cast<long long>(kExchangeCs)});
             !rs.IsEOF(); rs.MoveNext()) {
            const long long csn = rs.GetLong(0);
            // The index comes from the file, so rows numbered outside 0 to 7 are skipped rather
            // than written past the array.
            if (csn >= 0 && csn < 8)
                header[static_cast<std::size_t>(csn)] = rs.IsNull(1) ? std::string() : rs.GetText(1);
        }
        return true;
    } catch (const vo::db::DbError&) {
        // An error partway through the rows would otherwise leave a half-filled header with the
        // caller.
        header = ExchangeHeader{};
        return false;
    }
}

// Without an ask function both questions count as answered yes. A result of false with an empty
// message means the user declined, so there is nothing to report.
ExchangeResult LoadExchangeFile(vo::db::Database& year, const std::string& path, const std::string& typedCode,
                                const std::function<bool(const std::string&)>& ask)
{
    ExchangeHeader header;
    if (!ReadExchangeHeader(path, header))
        return {false, "不是有效的数据文件！"};
    std::unique_ptr<vo::db::Database> file;
    try {
        file = vo::db::Database::Open(path, vo::db::OpenMode::ReadOnly);
    } catch (const vo::db::DbError&) {
        return {false, "不是有效的数据文件！"};
    }
    if (!file->TableExists("PM"))
        return {false, "无数据库表或数据库表不全！"};
    const std::string month = header[3];
    // The unit length of this account set decides: with length 3, a file from unit "07" is
    // refused.
    const int unitLength = GetYkCodeStructure().UnitCodeLength();
    if (header[0] != "0" || !IsMonth(month) || !IsDigits(header[1]) ||
        static_cast<int>(header[1].size()) != unitLength)
        return {false, "不是有效的数据文件！"};

    // A file of ours whose tables are not as ours are, or whose pages are
    // damaged, is refused like any other foreign file.
    CYkPmArray lines;
    const CPmTextWidths widths(year);
    try {
        // Every code of the file must be a lowest-level code here.
        const struct {
            const char* table;
            std::vector<const char*> columns;
            const char* local;
            const char* kind;
        } kinds[] = {{"PM", {"KNO"}, "SUBT", "会计科目"}, {"PM", {"KNO0", "KNO1"}, "PRG", "项目科目"}};
        // The first pass holds the account codes of the lines against SUBT, the second the codes
        // of both project columns together against PRG.
        for (int kind = 0; kind < 2; ++kind) {
            std::vector<std::string> fileCodes, localCodes, more;
            for (const char* column : kinds[kind].columns) {
                ListDistinctCodes("PM", column, more, *file);
                fileCodes.insert(fileCodes.end(), more.begin(), more.end());
            }
            ListDistinctCodes(kinds[kind].local, "KNO", localCodes, year);
            std::string list;
            if (!CheckCodesKnown(fileCodes, localCodes, list, kind))
                return {false, "待载入数据中下列代码为：\n" + list + "\n的" + kinds[kind].kind + "在本账套中未被定义或非最低级！"};
        }
        if (QueryLong(file.get(), "Select Count(*) From PM") == 0)
            return {false, "上报文件中无分项目单位核算数据！"};
        // Every line is checked before anything changes: each text the
        // load keeps must fit its column here (the others it sets itself).
        LoadPmLines(*file, {}, "KNO", lines);
        for (const CYkPmRecord& line : lines) {
            // A line later than the header's month must not get in: the delete below stops at that
            // month, so a repeated load would add such a line again instead of replacing it. F is
            // the sign of the amount, hence 1 or -1.
            if (!IsMonth(line.TT) || line.TT > month || (line.F != 1 && line.F != -1))
                return {false, "不是有效的数据文件！"};
            // Columns the load overwrites are skipped, as their text in the file is never stored.
            for (const auto& [column, text] : PmLineTexts(line, 1))
                if (!IsSetByLoad(column) && !widths.Fits(column, text))
                    return {false, "不是有效的数据文件！"};
        }
        // The figures as the file holds them, before they are rounded: one
        // beyond the bound of amounts, or not a number, is refused.
        for (auto rs = file->Query("Select MY,NU From PM"); !rs.IsEOF(); rs.MoveNext())
            for (int column = 0; column < 2; ++column)
                if (!rs.IsNull(column) && !IsAmountInBounds(rs.GetDouble(column)))
                    return {false, kAmountOutOfBounds};
    } catch (const vo::db::DbError&) {
        return {false, "不是有效的数据文件！"};
    }

    // A typed code wins over the file's, but a differing one has to be confirmed first.
    std::string unit = typedCode.empty() ? header[1] : typedCode;
    if (unit != header[1] && ask &&
        !ask("文件中的单位码为" + header[1] + "，输入的单位码为" + unit + "。\n要按输入的单位码载入吗？"))
        return {false, {}};
    CYkDw dw;
    // The unit must exist here before its lines are stored; its name also goes into their
    // summaries.
    if (!dw.LoadByCode(unit, year))
        return {false, "未录入有效的单位码！"};
    if (QueryLong(&year, "Select Count(*) From PM Where DW=? And JC='1' And TT=?", {unit, month}) > 0 && ask &&
        !ask(std::string("已有该单位的此时段内的数据。\n") + "\t要覆盖它吗？"))
        return {false, {}};

    for (CYkPmRecord& line : lines) {
        line.DW = unit;
        line.Mk = 4;
        line.Mry = ReportedSummary(widths, dw.NA, month);
        // The date is worked out from this year file's periods, not taken from the file. Lines
        // with an empty Cer are told apart here, as they hold opening balances.
        line.T = GetPeriodDate(year, std::atoi(line.TT.c_str()), !line.Cer.empty());
    }
    // Delete and insert stand or fall together, so a failed save keeps the earlier figures. A file
    // for month 05 replaces months 01 to 05 and leaves 06 onwards as it was.
    vo::db::Transaction transaction(year);
    year.Execute("Delete From PM Where DW=? And JC='1' And TT<=?", vo::db::kFailOnError,
                 std::vector<Value>{unit, month});
    SavePmLines(year, 1, lines);
    transaction.Commit();
    return {true, "已成功地载入数据！"};
}

} // namespace yk
