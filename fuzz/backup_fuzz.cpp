// The backup-set reader: any file is read as a header and then rebuilt into
// a scratch database of a small year-file schema, and ends either rebuilt or
// refused with the old database as it was. Questions are answered Yes, so
// the reader goes as far as a set lets it.

#include "admin/mdbbak.h"
#include "fuzz/fuzzkit.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using fuzzkit::Check;
using fuzzkit::Folder;

void CreateSchema(vo::db::Database& db)
{
    db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),PY LONG,MM LONG)");
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db.Execute("CREATE TABLE P0(TT CHAR(2),KNO CHAR(20),F LONG,MY DOUBLE,MRY CHAR(40))");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vo::fw::ScopedMessageHandler answers{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    const std::string set = Folder() + "/2005_ykd.bak";
    const std::string target = Folder() + "/2005.ykd";
    {
        std::ofstream out(set, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    CVoMDBBak header;
    header.m_nYear = 2005;
    header.LoadFromFile(set, CVoMDBBak::ModeProbe);
    header.LoadFromFile(set, CVoMDBBak::ModeHeader);

    std::error_code ec;
    fs::remove(target, ec);
    auto db = vo::db::Database::Create(target);
    CreateSchema(*db);
    db->Execute("INSERT INTO P0(TT,KNO,F,MY,MRY) VALUES('01','1001',1,5.5,'旧')");
    CVoMDBBak rebuild;
    rebuild.m_pDatabase = db.get();
    rebuild.m_nYear = 2005;
    rebuild.m_createSchema = CreateSchema;
    const bool rebuilt = rebuild.LoadFromFile(set, CVoMDBBak::ModeRebuild);
    Check(!rebuilt || rebuild.IsDatabaseClosed());
    db.reset();
    // Refused: the old rows are there. Rebuilt: the file is a year file again.
    auto again = vo::db::Database::Open(target);
    const auto rows = again->Query("SELECT Count(*) FROM P0 WHERE MRY='旧'");
    if (!rebuilt)
        Check(rows.GetLong(0) == 1);
    for (const auto& entry : fs::directory_iterator(Folder()))
        Check(entry.path() == set || entry.path() == target);
    return 0;
}
