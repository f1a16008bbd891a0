// The report exchange file: any file is opened as one and, when it opens,
// its every row is loaded into a year file holding a report of its own. A
// load either refuses, leaving the year file's reports as they were, or
// stores what the file holds; nothing may crash or leak.

#include "fuzz/fuzzkit.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/catalogue/bbexchange.h"
#include "reports/data/bbtables.h"
#include "reports/data/vobbdata.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using fuzzkit::Check;

const std::string& Folder()
{
    // The exchange file's temporary database goes beside it.
    static const bool cacheSet = ::setenv("XDG_CACHE_HOME", (fuzzkit::Folder() + "/cache").c_str(), 1) == 0;
    (void)cacheSet;
    return fuzzkit::Folder();
}

std::unique_ptr<vo::db::Database> FreshYearFile()
{
    const std::string path = Folder() + "/receiver.ykd";
    std::error_code ec;
    fs::remove(path, ec);
    auto db = vo::db::Database::Create(path);
    db->Execute("CREATE TABLE SYSTAB(NA CHAR(60),KJ CHAR(20),T1 CHAR(20))");
    db->Execute("CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    CreateReportTables(*db);
    CVobbData own;
    own.nRowNum = 2;
    own.nColNum = 3;
    own.ResetLayout();
    own.aCellText.assign(own.aCellText.size(), "旧");
    own.sNa = own.sTableNa = "汇总表";
    Check(own.SaveToDatabase(7, "", false, *db));
    own.sTableNa = "甲";
    Check(own.SaveSubTableValues(7, "1", false, *db));
    return db;
}

// Every table of the year file's reports as one text.
std::string Reports(vo::db::Database& db)
{
    std::string text;
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"}) {
        auto rs = db.Query(std::string("Select * From ") + table);
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int i = 0; i < rs.ColumnCount(); ++i)
                text += (rs.IsNull(i) ? std::string("-") : rs.GetText(i)) + "|";
        text += "\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vo::fw::ScopedMessageHandler answers{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    const std::string path = Folder() + "/下级单位报表数据.bbdata";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CBbExchangeFile file;
    if (!file.Open(path))
        return 0;
    auto year = FreshYearFile();
    const std::string before = Reports(*year);
    const bool loaded = BbImportReports(file, file.rows, file.unit, *year, [](const CVobbData&) { return true; });
    Check(year->TransactionDepth() == 0);
    if (!loaded)
        Check(Reports(*year) == before);
    return 0;
}
