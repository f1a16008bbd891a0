// The Jet SQL translator and the Jet functions: any text either translates
// and runs or fails with the database layer's error. Statements run inside a
// transaction that is rolled back, on empty tables, so every input costs
// about the same.

#include "platform/db/database.h"
#include "platform/db/jetsql.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

vo::db::Database& Scratch()
{
    static std::unique_ptr<vo::db::Database> db = [] {
        namespace fs = std::filesystem;
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string dir = (base / "vorn-fuzz-XXXXXX").string();
        if (!::mkdtemp(dir.data()))
            std::abort();
        auto d = vo::db::Database::Create(dir + "/2005.ykd");
        d->Execute("CREATE TABLE T(A LONG,B CHAR(20),C DOUBLE)");
        d->Execute(
            "CREATE TABLE P0(T CHAR(8),TT CHAR(2),CER LONG,KNO CHAR(20),F LONG,MY DOUBLE,MRY CHAR(40))");
        d->Execute("CREATE INDEX IKNO ON P0(KNO)");
        return d;
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string sql(reinterpret_cast<const char*>(data), size);
    vo::db::StatementKind kind = vo::db::StatementKind::Select;
    try {
        vo::db::TranslateJet(sql, true);
        kind = vo::db::TranslateJet(sql, false).kind;
    } catch (const vo::db::DbError&) {
        return 0;
    }
    vo::db::Database& db = Scratch();
    try {
        vo::db::Transaction trans(db);
        if (kind == vo::db::StatementKind::Select)
            db.Query(sql);
        else
            db.Execute(sql, vo::db::kFailOnError);
    } catch (const vo::db::DbError&) {
    }
    return 0;
}
