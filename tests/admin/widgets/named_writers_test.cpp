// The writers of a file the user names (the backup copy, the SQL console's
// script, the layout structure file and a print to a file) given what is no
// file of its own, and given another user's files that they cannot read:
// each says why and leaves every file and node as it was.

#include "admin/mdbbak.h"
#include "admin/sqlconsole.h"
#include "admin/structfile.h"
#include "platform/db/database.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/printjob.h"
#include "tests/admin/widgets/layout_schema.h"
#include "tests/common/otheruser.h"
#include "tests/common/ownfiles.h"
#include "tests/common/testutil.h"
#include "tests/common/unwritablenames.h"

#include <QPrinter>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vo::db::Database;
namespace msg = vo::fw::msg;

namespace {

void CreateSchema(Database& db)
{
    vo::test::CreateLayoutSchema(db);
}

// A year file with one layout to unload.
std::unique_ptr<Database> MakeYearFile(const std::string& path)
{
    auto db = Database::Create(path);
    CreateSchema(*db);
    db->Execute("INSERT INTO VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(100,0,'记账凭证',0,0)");
    return db;
}

class Page : public vo::fw::Printable {
public:
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo&) override { dc.TextOut(100, 100, "凭证"); }
};

// Prints one page to `name` as every job to a file is printed.
bool PrintTo(const std::string& name)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(name));
    Page page;
    vo::fw::PrintInfo info;
    info.SetMaxPage(1);
    return vo::fw::RunPrintLoop(page, printer, info) > 0;
}

struct Writer {
    const char* what;
    std::function<bool(Database& year, const std::string& name)> write;
};

const Writer kWriters[] = {
    {"备份件", [](Database& year, const std::string& name) { return CVoMDBBak(year).SaveToFile(name); }},
    {"SQL语句", [](Database&, const std::string& name) { return CSqlConsole::SaveFile(name, "SELECT 1"); }},
    {"文档结构",
     [](Database& year, const std::string& name) {
         return CStructFile::Unload(year, {{100, 0}}, name, CreateSchema);
     }},
    {"打印到文件", [](Database&, const std::string& name) { return PrintTo(name); }},
};

// The messages shown while `work` runs, each ended by a line feed.
std::string Said(const std::function<void()>& work)
{
    std::string said;
    const vo::fw::ScopedMessageHandler handler([&](const QString& text, int) {
        said += text.toStdString() + "\n";
        return msg::IdOk;
    });
    work();
    return said;
}

} // namespace

// A pipe, a socket, a device, a looping link, "x/", an empty and a far too
// long name, given to every writer: each says why it is no file to write,
// and every node stays of its kind.
TEST(NamedWriters, ANameThatIsNoFileOfItsOwnIsRefusedSayingWhyAndLeftAsItWas)
{
    vo::test::TempDir dir;
    auto year = MakeYearFile(dir.file("2008.ykd"));
    const vo::test::UnwritableNames names(dir.path() / "nodes");
    for (const Writer& w : kWriters)
        for (const auto& c : names.Cases()) {
            // A job with no file named prints to a printer.
            if (c.name.empty() && std::string(w.what) == "打印到文件")
                continue;
            SCOPED_TRACE(std::string(w.what) + " " + c.name.substr(0, 200));
            bool written = true;
            EXPECT_EQ(Said([&] { written = w.write(*year, c.name); }), c.told + "\n");
            EXPECT_FALSE(written);
            EXPECT_TRUE(names.Unchanged());
        }
}

// Another user's year file in a folder both users may write, private to
// him as the program makes every file, with its lock file, log and
// unloaded set: this user's backup copy, print to a file, script save and
// structure file given any of them refuse it saying why, and the file keeps
// its bytes.
TEST(NamedWriters, AnotherUsersYearFileAndItsFilesAreNeverWrittenOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    constexpr uid_t kX = 4311, kY = 4312;
    vo::test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    const std::string shared = dir.file("共用");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string year = shared + "/2026.ykd";
    MakeYearFile(year).reset();
    std::ofstream(year + ".lck") << "4242\nvorn\nvm\n";
    MakeYearFile(shared + "/2026_ykd.vlg").reset();
    std::ofstream(year + ".bak") << std::string("\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 9) + "set";
    struct Case {
        std::string target, told;
    } cases[] = {
        {year, "“" + year + "”不能读取，无法判断是什么文件，不能覆盖！"},
        {year + ".lck", "“" + year + ".lck”是年度文件“" + year + "”的锁文件，不能覆盖！"},
        {shared + "/2026_ykd.vlg",
         "“" + shared + "/2026_ykd.vlg”是年度文件“" + year + "”的日志文件，不能覆盖！"},
        {year + ".bak", "“" + year + ".bak”是年度文件“" + year + "”卸出的备份件，不能覆盖！"},
    };
    std::map<std::string, std::string> bytes;
    for (const Case& c : cases) {
        ASSERT_EQ(::chown(c.target.c_str(), kY, kY), 0);
        ASSERT_EQ(::chmod(c.target.c_str(), 0600), 0);
        bytes[c.target] = vo::test::OwnFiles::Read(c.target);
    }
    const std::vector<std::string> names = vo::test::FileNames(shared);
    for (const Writer& w : kWriters)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + " " + c.target);
            const auto said = vo::test::RunAsUser(kX, [&] {
                // This user's own year file, in his own folder.
                const std::string own = shared + "/甲";
                fs::create_directory(own);
                auto mine = MakeYearFile(own + "/2026.ykd");
                bool written = true;
                std::string text = Said([&] { written = w.write(*mine, c.target); });
                fs::remove_all(own);
                return text + (written ? "written" : "refused");
            });
            ASSERT_TRUE(said.has_value());
            EXPECT_EQ(*said, c.told + "\nrefused");
            for (const auto& [file, was] : bytes)
                EXPECT_TRUE(vo::test::OwnFiles::Read(file) == was) << file;
            EXPECT_EQ(vo::test::FileNames(shared), names);
        }
}
