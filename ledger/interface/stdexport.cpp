/*
 * Exports the books to a folder in the standard interface: a format file that describes the data,
 * then the data files of each module. BuildStdFormatText puts the description together from
 * SysTab, the calendar and the modules' own sections. ExportStdInterface writes it, lets the
 * modules export, and collects the outcome in the report, which decides both the log note and the
 * result.
 */
#include "ledger/interface/stdexport.h"

#include "admin/calendar.h"
#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "ledger/ledgermodule.h"
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdledger.h"
#include "ledger/interface/stdreport.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"

#include <filesystem>

std::string BuildStdFormatText(CRootApp& app, vo::db::Database& db)
{
    std::string unit;
    long year = 0;
    long closed = 0;
    auto head = db.Query("Select NA,PY,MM From SysTab");
    // With no SysTab row, or with null fields, the name stays empty and the numbers stay 0.
    if (!head.IsEOF()) {
        unit = head.IsNull(0) ? std::string() : RightTrimmed(head.GetText(0));
        year = head.IsNull(1) ? 0 : static_cast<long>(head.GetLong(1));
        closed = head.IsNull(2) ? 0 : static_cast<long>(head.GetLong(2));
    }
    unit = StdKeyText(unit);
    std::string text = "[帐套]\n帐套名称=" + unit + "\n单位名称=" + unit +
                       "\n启用会计期=" + GetPeriodDate(db, 1, false) + "\n会计年度=" + std::to_string(year) +
                       "\n软件名称=" + StdKeyText(app.m_sProductTitle) +
                       "\n软件版本=" + StdKeyText(app.m_sEdition) + "\n帐套号=0001\n";
    text += "[会计月历]\n期间数=12\n";
    // The last figure of a period is 1 when closed is below i - 1: with closed = 3, periods 1 to 4
    // get 0 and periods 5 to 12 get 1.
    for (int i = 1; i <= 12; ++i)
        text += "期间=" + std::to_string(i) + "," + GetPeriodDate(db, i, false) + "," +
                GetPeriodDate(db, i, true) + "," + (closed < i - 1 ? "1" : "0") + "\n";
    for (const auto& module : app.Modules())
        text += module->WriteStdFormat(db);
    return text;
}

namespace {

// Why the export's folder is none: not there, or a file, named for what it
// is when the program keeps it (the year file typed for its folder).
std::string NotAFolder(const std::string& folder)
{
    // With an error code the check does not throw; a path that cannot be examined is reported as
    // not there.
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec))
        return "文件夹“" + folder + "”不存在";
    const std::string kept = vo::db::KeptFileRefusal(folder);
    return kept.empty() ? "“" + folder + "”不是文件夹" : kept;
}

} // namespace

bool ExportStdInterface(CRootApp& app, vo::db::Database& db, const std::string& folder, CStdReport& report)
{
    std::error_code ec;
    std::string reason;
    if (!std::filesystem::is_directory(folder, ec)) {
        report.NotWritten(kStdFormatFileName, NotAFolder(folder));
    } else if (!WriteStdTextFile((std::filesystem::path(folder) / kStdFormatFileName).string(),
                                 BuildStdFormatText(app, db), reason)) {
        report.NotWritten(kStdFormatFileName, reason);
    } else {
        // The modules run only once the format file is written, because a reader needs it to find
        // the data files and their field positions.
        report.Written(kStdFormatFileName);
        for (const auto& module : app.Modules())
            module->ExportStdData(db, folder, report);
    }
    std::string note = "导出到：" + folder;
    if (!report.AllWritten())
        note += "，" + report.ExportSummary();
    // A failed export is logged too, with the report's summary added to the folder.
    CLogEntry(zw::kModuleNumber, zw::kStdExportLogIndex, note);
    return report.AllWritten();
}
