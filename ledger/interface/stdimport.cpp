#include "ledger/interface/stdimport.h"

#include "admin/logentry.h"
#include "admin/login.h"
#include "admin/mdbbak.h"
#include "admin/newyearfile.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/ledgermodule.h"
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdledger.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::db::Value;

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Rows of every table, by upper-case name.
std::map<std::string, long> CountRows(Database& db)
{
    std::map<std::string, long> rows;
    for (const std::string& table : db.TableNames())
        if (IsPlainName(table))
            rows[Upper(table)] = QueryLong(&db, "Select Count(*) From " + table);
    return rows;
}

std::string YearText(int year)
{
    return std::to_string(year);
}

} // namespace

CStdImport::CStdImport(CRootApp& app) : m_app(app) {}

bool CStdImport::ReadFormat(const std::string& folder, std::string& message)
{
    m_folder = folder;
    const fs::path path = fs::path(folder) / kStdFormatFileName;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        message = "位置:\n" + folder + "\n下无格式文件：\n" + kStdFormatFileName;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        message = "不能读取格式文件：\n" + path.string();
        return false;
    }
    m_text = vo::text::FromGbk(bytes);
    if (m_text.find("\xEF\xBF\xBD") != std::string::npos) {
        message = "格式文件中有无效的字符：\n" + path.string();
        return false;
    }
    std::replace(m_text.begin(), m_text.end(), '\r', '\n');

    const std::string set = GetFormatSection(m_text, "帐套");
    if (set.empty()) {
        message = "格式文件中无帐套信息!";
        return false;
    }
    const std::string yearText = GetFormatKeyValue(set, "会计年度");
    if (yearText.empty()) {
        message = "格式文件中无年度信息!";
        return false;
    }
    m_year = static_cast<int>(vo::text::LeadingLong(vo::text::CutGbk(yearText, 4)));
    CYearFile& yearFile = m_app.YearFile();
    if (!yearFile.IsOpen() || m_year != yearFile.GetYear()) {
        message = "格式文件中的数据年度为：" + YearText(m_year) + ",与当前数据文件年度不一致!";
        return false;
    }
    m_target = yearFile.GetFilePath();
    m_unit = vo::text::CutGbk(GetFormatKeyValue(set, "单位名称"), kUnitNameWidth);
    m_software = GetFormatKeyValue(set, "软件名称");
    m_version = GetFormatKeyValue(set, "软件版本");
    return ReadCalendar(message);
}

bool CStdImport::ReadCalendar(std::string& message)
{
    m_calendar = DefaultCalendar(m_year);
    m_closed = 12;
    const std::string section = GetFormatSection(m_text, "会计月历");
    const long count =
        static_cast<long>(vo::text::LeadingLong(vo::text::CutGbk(GetFormatKeyValue(section, "期间数"), 2)));
    for (long i = 0; i < count; ++i) {
        const std::string value = GetFormatKeyValue(section, "期间", static_cast<int>(i));
        const auto split = SplitStdText(value, ',');
        std::vector<std::string> parts(split.begin(), split.end());
        parts.resize(std::max<std::size_t>(parts.size(), 4));
        const long period = static_cast<long>(vo::text::LeadingLong(vo::text::CutGbk(parts[0], 2)));
        if (period < 1 || period > 12)
            continue;
        const std::string first = vo::text::CutGbk(parts[1], 8);
        m_calendar[static_cast<std::size_t>(period - 1)].sCsVal = first;
        if (period == 12)
            m_calendar[12].sCsVal = vo::text::CutGbk(parts[2], 8);
        // A period flagged 0 is open: the months before the first open one are closed.
        if (vo::text::LeadingLong(parts[3]) == 0 && period <= m_closed)
            m_closed = static_cast<int>(period - 1);
    }
    // The months must start in order within the year, or the month of a date
    // would be found wrongly.
    for (std::size_t i = 0; i < m_calendar.size(); ++i) {
        const std::string& date = m_calendar[i].sCsVal;
        const int low = i == 0 ? m_year - 1 : m_year;
        const int high = i == 12 ? m_year + 1 : m_year;
        const int year = IsStdDate(date) ? std::stoi(date.substr(0, 4)) : 0;
        if (year < low || year > high || (i > 0 && date <= m_calendar[i - 1].sCsVal)) {
            message = "格式文件中的会计月历无效：" + m_calendar[i].sCsNa + "“" + date + "”";
            return false;
        }
    }
    return true;
}

std::string CStdImport::ConfirmationText() const
{
    return "单位名称：" + m_unit + "\n数据年度：" + YearText(m_year) + "\n原用软件：" + m_software + "(" +
           m_version + ")\n导入后已结账月份：" + std::to_string(m_closed) + "个月\n\n当前年度数据文件“" +
           m_target + "”将被导入的数据替换。\n导入此数据时,将先删除当前年度数据文件中的数据,继续吗?";
}

void CStdImport::RemoveStaged()
{
    if (m_staged.empty())
        return;
    m_held.Release();
    std::error_code ec;
    fs::remove(m_staged, ec);
    fs::remove(m_staged + "-journal", ec);
    m_staged.clear();
}

bool CStdImport::Build(std::string& message)
{
    m_report = CStdReport();
    m_report.SetStatus(m_status);
    // Held alone from the start: a login meanwhile waits, told why, and
    // none comes in to make the placement refuse after the whole build.
    // Another program at work in the file is named at once.
    m_alone = std::make_unique<YearFileAlone>(m_target);
    if (!m_alone->Holder().empty()) {
        message = "删除当前数据文件失败！\n" + YearFileInUseText(m_alone->Holder());
        m_alone.reset();
        return false;
    }
    m_report.Status("正在建立新的年度数据文件……");
    // Leftovers of imports that ended without cleaning up (killed) go first.
    std::error_code ec;
    const fs::path target(m_target);
    const std::string leftover = target.filename().string() + ".import-";
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(leftover, 0) == 0 && !vo::db::IsFileInUse(it->path().string())) {
            std::error_code rec;
            fs::remove(it->path(), rec);
        }
    }

    m_before =
        std::make_unique<FileBeforeReplacing>(m_target, "导入开始之后", m_app.YearFile().GetDatabase());
    m_staged = vo::db::TemporarySibling(vo::db::RealFilePath(m_target), vo::db::tmptag::kImport);
    std::map<std::string, long> before;
    try {
        auto db = Database::Create(m_staged, ";LANGID=0x0409;CP=1252;COUNTRY=0", m_held);
        {
            // No one else sees the new file before it is put in place: it is
            // written in one transaction, which reaches the disk once, where
            // each commit of its own would wait for the disk (the numbering
            // of a year's vouchers alone makes tens of thousands).
            vo::db::Transaction tx(*db);
            m_app.CreateCoreTables(*db);
            m_app.InsertDefaultRows(*db, m_year);
            // Made by this program: its first login has nothing to upgrade.
            StampDataVersion(*db, m_app.m_sProductTitle, m_app.m_sEdition);
            for (const CalendarRow& row : m_calendar)
                db->Execute("Update SysCsTab Set CSVAL=? Where CS=4 And CSN=?", vo::db::kFailOnError,
                            std::vector<Value>{row.sCsVal, static_cast<long long>(row.nCsN)});
            db->Execute("Update Systab Set NA=?,MM=?", vo::db::kFailOnError,
                        std::vector<Value>{m_unit, static_cast<long long>(m_closed)});
            before = CountRows(*db);
            // The modules' rows go in first and every index is built once
            // over them: kept up row by row, the indexes of a year's voucher
            // lines would cost more than the rows.
            const std::vector<std::string> indexes = db->DropIndexesForLoad();
            for (const auto& module : m_app.Modules())
                module->ImportStdData(*db, m_folder, m_text, m_report);
            m_report.Status("正在建立索引……");
            db->BuildIndexes(indexes);
            tx.Commit();
        }
        db->Close();
    } catch (const std::exception& e) {
        RemoveStaged();
        m_before.reset();
        m_alone.reset();
        message = "创建当前年度数据文件失败！\n" + std::string(e.what());
        return false;
    }

    // The new file read back: ours, of the year, holding what was written.
    m_report.Status("正在检查新的年度数据文件……");
    std::string fault;
    try {
        auto db = Database::Open(m_staged, vo::db::OpenMode::ReadOnly);
        if (YearOfYearFile(*db) != m_year)
            fault = "年度";
        const std::map<std::string, long> after = CountRows(*db);
        for (const auto& [table, rows] : m_report.TableRows()) {
            const std::string key = Upper(table);
            const auto was = before.find(key);
            const auto now = after.find(key);
            if (now == after.end() || now->second != (was == before.end() ? 0 : was->second) + rows)
                fault += (fault.empty() ? "" : "、") + table;
        }
    } catch (const std::exception& e) {
        fault = e.what();
    }
    if (!fault.empty()) {
        RemoveStaged();
        m_before.reset();
        m_alone.reset();
        message = "导入后的年度数据文件检查未通过：" + fault;
        return false;
    }
    return true;
}

bool CStdImport::Replace(std::string& message)
{
    CYearFile& yearFile = m_app.YearFile();
    const std::string opNo = yearFile.GetOperatorNo();
    const std::string ext = yearFile.GetExtension();
    yearFile.Close();

    std::error_code ec;
    // Another program would go on storing into the file replaced; this
    // program's own hold of it is no other user. Held since the build began.
    const std::unique_ptr<YearFileAlone> alone =
        m_alone ? std::move(m_alone) : std::make_unique<YearFileAlone>(m_target);
    // Nor does one that opened it without the hold or stored into it since
    // the import began, and from this last look to the rename none may
    // store into it.
    if (!m_before)
        m_before = std::make_unique<FileBeforeReplacing>(m_target, "导入开始之后");
    const std::unique_ptr<FileBeforeReplacing> before = std::move(m_before);
    const std::string opened = alone->Holder().empty() ? before->Refusal() : std::string();
    if (!alone->Holder().empty()) {
        message = "删除当前数据文件失败！\n" + YearFileInUseText(alone->Holder());
    } else if (!opened.empty()) {
        message = "删除当前数据文件失败！\n" + opened;
    } else {
        // Keeps the mode and owner of the file it replaces, and a year file
        // reached through a link stays one.
        ec = vo::db::PutInPlace(m_held.Descriptor(), m_staged, m_target, vo::db::Placement::Replace);
        if (!ec) {
            m_held.Release();
            m_staged.clear();
            return true;
        }
        message = "删除当前数据文件失败！\n" + ec.message();
    }
    // The file stays: the writers kept out of it may come back, this
    // program among them.
    before->Release();
    RemoveStaged();
    try {
        if (yearFile.Open(m_target, opNo, false, ext))
            yearFile.LoadRights();
    } catch (const std::exception&) {
        // The caller logs in again.
    }
    return false;
}

bool CStdImport::Run(std::string& message)
{
    const bool built = Build(message);
    std::string note = "从“" + m_folder + "”导入，已结账" + std::to_string(m_closed) + "个月";
    if (!built) {
        note += "，失败：" + message;
    } else {
        for (const CStdReport::FileCounts& f : m_report.Files())
            note += "；" + f.file + "导入" + std::to_string(f.taken) + "行，跳过" +
                    std::to_string(f.skipped) + "行";
    }
    CLogEntry(zw::kModuleNumber, zw::kStdImportLogIndex, note);
    if (!built)
        return false;
    if (!Replace(message)) {
        CLogEntry(zw::kModuleNumber, zw::kStdImportLogIndex, "未能替换当前年度数据文件：" + message);
        return false;
    }
    return true;
}

bool CStdImport::YearFileClosed() const
{
    return !m_app.YearFile().IsOpen();
}
