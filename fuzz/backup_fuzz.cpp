// The backup-set reader: any file is read as a header and then rebuilt into
// a scratch database of a small year-file schema, and ends either rebuilt or
// refused with the old database as it was. Questions are answered Yes, so
// the reader goes as far as a set lets it.

#include "admin/mdbbak.h"
#include "fuzz/backuprebuild.h"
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

    const backuprebuild::Outcome run = backuprebuild::RebuildFrom(set, target);
    Check(!run.rebuilt || run.closed);
    // Refused: the old rows are there. Rebuilt: the file is a year file again.
    auto again = vo::db::Database::Open(target);
    const auto rows = again->Query("SELECT Count(*) FROM P0 WHERE MRY='旧'");
    if (!run.rebuilt)
        Check(rows.GetLong(0) == 1);
    for (const auto& entry : fs::directory_iterator(Folder()))
        Check(entry.path() == set || entry.path() == target);
    return 0;
}
