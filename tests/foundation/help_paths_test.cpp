/*
 * Checks the path and folder helpers by feeding them literal paths and by building small trees on
 * disk. Tests that need real files make them under a TempDir of their own, so they share no files
 * and can run in any order. The pure text tests are tables in which a row holds an input and the
 * results expected of it. Several inputs use backslashes while the split results are expected with
 * forward slashes. Output arguments are often filled with a marker first, to show that the call
 * really writes them.
 */
#include "foundation/filenamecheck.h"
#include "foundation/helper.h"
#include "foundation/otheryearfile.h"
#include "foundation/registrykey.h"

#include "common/testutil.h"
#include "help_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Parent folders are made first because an ofstream cannot create them. The stream is a temporary,
// so it is flushed and closed before the function returns and the file can be looked up at once. A
// file already there is cut back to the single byte.
void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Code 1 comes with name parts filled in, 0 means an empty path, and -1 a refused character, which
// leaves extension and title empty even when the path has a dot, as in "/a/b\"c" and
// "C:\\a\\b.txt".
TEST(CFileNameCheck, CodesTextsAndNameParts)
{
    struct {
        const char* path;
        int code;
        const char* extension;
        const char* title;
    } cases[] = {
        {"", 0, "", ""},
        {"/a/b.txt", 1, "txt", "b"},
        {"\\a\\b.txt", 1, "txt", "b"},
        {"data/sub", 1, "", "sub"},
        {"a.b/file", 1, "b/file", "a"}, // the dot search does not stop at folders
        {"./2005.ykd", 1, "ykd", "2005"},
        {"../x/报表.LNR", 1, "LNR", "报表"},
        {".config/vorn", 1, "config/vorn", ""},
        {"/a?b", -1, "", ""},
        {"/a/b|c", -1, "", ""},
        {"C:\\a\\b.txt", -1, "", ""}, // drive letters do not exist here; ":" stays refused
        {"/a/b\"c", -1, "", ""},
    };
    for (const auto& c : cases) {
        CFileNameCheck check(c.path);
        EXPECT_EQ(check.GetCode(), c.code) << c.path;
        EXPECT_EQ(check.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(check.GetTitle(), c.title) << c.path;
        // The path comes back as it was given, backslashes included, although the title is cut at
        // them: "\\a\\b.txt" has the title "b" but keeps its spelling here.
        EXPECT_EQ(check.GetPath(), c.path);
        EXPECT_EQ(check.GetDrive(), "");
    }
    std::string text;
    EXPECT_EQ(CFileNameCheck("").GetStatusText(text), 0);
    EXPECT_EQ(text, "文件名为空！");
    EXPECT_EQ(CFileNameCheck("/x?").GetStatusText(text), -1);
    EXPECT_EQ(text, "文件名不能包含以下字母！\n\n\t/?*|<>\"");
    // The static form needs no path, only a code. A code without a text, such as 99, yields an
    // empty string.
    EXPECT_EQ(CFileNameCheck::StatusText(-21), "创建文件夹失败！");
    EXPECT_EQ(CFileNameCheck::StatusText(99), "");
}

// A path with no leading root counts as relative to "./", so "data\\sub" gives "./" and
// "data/sub". A lone ".." keeps no slash in its root, while "../x/y" does; code that joins root
// and rest has to allow for both.
TEST(CFileNameCheck, SplitsRootFromRest)
{
    struct {
        const char* path;
        const char* root;
        const char* rest;
    } cases[] = {
        {"data\\sub", "./", "data/sub"},
        {".", "./", ""},
        {"./x", "./", "x"},
        {"..", "..", ""},
        {"../x/y", "../", "x/y"},
        {"/home/u", "/", "home/u"},
    };
    for (const auto& c : cases) {
        CFileNameCheck check;
        // SplitPath has to write both outputs, even when the rest is empty; a "?" left over would
        // fail the row for ".".
        std::string root = "?", rest = "?";
        check.SplitPath(c.path, root, rest);
        EXPECT_EQ(root, c.root) << c.path;
        EXPECT_EQ(rest, c.rest) << c.path;
    }
}

TEST(CFileNameCheck, ExistingFilesAreNotFoldersAndMissingLevelsAreCreated)
{
    vo::test::TempDir dir;
    Touch(dir.path() / "x" / "file.txt");

    CFileNameCheck file((dir.path() / "x" / "file.txt").string());
    // Construction looks at the text alone and gives 1; asking the disk raises the code to 2 for
    // an existing file. A folder stays at 1.
    file.CheckIsFolder();
    EXPECT_EQ(file.GetCode(), 2);
    CFileNameCheck folder((dir.path() / "x").string());
    folder.CheckIsFolder();
    EXPECT_EQ(folder.GetCode(), 1);

    // Only x exists at this point, so both y and z must be made in one call.
    const std::string deep = (dir.path() / "x" / "y" / "z").string();
    CFileNameCheck create(deep);
    create.CreateFolders(deep);
    EXPECT_EQ(create.GetCode(), 1);
    EXPECT_TRUE(fs::is_directory(dir.path() / "x" / "y" / "z"));

    // file.txt is a regular file, so no folder can be made below it. The failure is reported
    // through the code, -21, not by an exception.
    const std::string underFile = (dir.path() / "x" / "file.txt" / "sub").string();
    CFileNameCheck blocked(underFile);
    blocked.CreateFolders(underFile);
    EXPECT_EQ(blocked.GetCode(), -21);

    // The object holds no path of its own, so the -1 can only come from the check of the argument.
    // That check precedes any work on disk, hence no folder is left behind.
    CFileNameCheck bad;
    bad.CreateFolders((dir.path() / "a:b").string());
    EXPECT_EQ(bad.GetCode(), -1);
    EXPECT_FALSE(fs::exists(dir.path() / "a:b"));
}

TEST(OtherYearFile, PathsNameTheSameFileThroughLinksAndDots)
{
    vo::test::TempDir dir;
    const fs::path file = dir.path() / "2005.ykd";
    Touch(file);
    // The link points back at the folder that holds it, so link/2005.ykd reaches the same file by
    // a different path. The folder sub in the third row is never made, so its ".." has to be
    // folded in the path text before the two can match.
    fs::create_directory_symlink(dir.path(), dir.path() / "link");
    const std::string missing = (dir.path() / "2006.ykd").string();
    struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {file.string(), file.string(), true},
        {file.string(), (dir.path() / "link" / "2005.ykd").string(), true},
        {file.string(), (dir.path() / "sub" / ".." / "2005.ykd").string(), true},
        // A file not made yet: the path decides.
        {missing, (dir.path() / "." / "2006.ykd").string(), true},
        {file.string(), missing, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " ~ " << c.b;
}

// Extensions come back in upper case and folders with forward slashes. A dot in a folder name does
// not count here, so "/a.b/c" has no extension, unlike in CFileNameCheck. A trailing slash means
// an empty file name, and the folder is then the level above: "/data/sub/" gives "/data". A file
// directly under the root has an empty folder.
TEST(CHelper, FileNameParts)
{
    const CHelper h;
    struct {
        const char* path;
        const char* ext;
        const char* name;
        const char* dir;
    } cases[] = {
        {"/data/2005.xls", "XLS", "2005", "/data"},
        {"D:\\DATA\\2005.XLS", "XLS", "2005", "D:/DATA"},
        {"2005.ykd", "YKD", "2005", ""},
        {"/a.b/c", "", "c", "/a.b"},
        {"/data/sub/", "", "", "/data"},
        {"/x", "", "x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h.GetFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(h.GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(h.GetFileDir(c.path), c.dir) << c.path;
    }
}

TEST(CHelper, ReportFilesAreFoundWalkingUp)
{
    vo::test::TempDir dir;
    const fs::path unit = dir.path() / "A" / "U";
    fs::create_directories(unit);
    const CHelper h;
    // The data file itself is never created; its path alone steers the search.
    const std::string data = (unit / "2005.XYZ").string();
    EXPECT_EQ(h.FindReportFileUp(data), "");
    // Reports are added from the farthest to the nearest, and the earlier ones stay on disk. Each
    // later check therefore shows that a nearer report wins: first A.LNR beside folder A, then
    // U.lnr beside folder U, then 2005.LNR beside the data. The reverse order would prove nothing.
    Touch(dir.path() / "A.LNR");
    EXPECT_EQ(h.FindReportFileUp(data), (dir.path() / "A.LNR").string());
    Touch(dir.path() / "A" / "U.lnr"); // names match without regard to case
    EXPECT_EQ(h.FindReportFileUp(data), (dir.path() / "A" / "U.lnr").string());
    Touch(unit / "2005.LNR");
    EXPECT_EQ(h.FindReportFileUp(data), (unit / "2005.LNR").string());
}

TEST(CHelper, ReportDataFilesBesideOrBelowTheReport)
{
    vo::test::TempDir dir;
    const CHelper h;
    // The report is never written to disk. Its name without the extension gives the folder to
    // search, and the data file may lie several levels below it.
    const std::string report = (dir.path() / "资产负债表.LNR").string();
    EXPECT_FALSE(h.FindDataFileBsj(report));
    Touch(dir.path() / "资产负债表" / "2005" / "12" / "1.bsj");
    EXPECT_TRUE(h.FindDataFileBsj(report));

    // This argument is both input and output: it goes in as the start folder and, on success,
    // comes back as the full path of the file found.
    std::string folder = dir.path().string() + "/";
    EXPECT_TRUE(h.FindFileRecursive("*.BSJ", folder));
    EXPECT_EQ(folder, (dir.path() / "资产负债表" / "2005" / "12" / "1.bsj").string());
    // The last success replaced the start folder with a file path, so it must be set again before
    // reuse. An empty start folder finds nothing, even with the pattern that matched above.
    folder = dir.path().string();
    EXPECT_FALSE(h.FindFileRecursive("a b.BSJ", folder));
    EXPECT_FALSE(h.FindFileRecursive("x/*.BSJ", folder));
    folder.clear();
    EXPECT_FALSE(h.FindFileRecursive("*.BSJ", folder));

    // Here no folder named other exists, so the match has to come from the file beside the report.
    Touch(dir.path() / "other.bsj");
    EXPECT_TRUE(h.FindDataFileBsj((dir.path() / "other.LNR").string()));
}

// Both arguments are in and out: text loses its codes, and count goes in as the limit of visible
// bytes and comes back as the number kept. The return value is how many bytes of the original were
// used up, codes included, so a caller can continue from there.
TEST(CHelper, CountTextWithoutCodesKeepsVisibleBytes)
{
    const std::string esc = "\x1b";
    // In this test fs is the byte that ends a code with a parameter, not the file system alias.
    const std::string fs = "\x1c";
    // In the second row the codes take 4 and 2 bytes, the two characters 4 and the digits 2: 12
    // bytes used, 6 visible. A limit of 2 on "a会计" yields 3, since the two-byte character begun
    // within the limit is finished. An escape with no closing byte or an unlisted letter loses
    // only the escape byte itself.
    struct {
        std::string text;
        int count;
        std::string visible;
        int visibleBytes;
        int consumed;
    } cases[] = {
        {"abc", 10, "abc", 3, 3},
        {esc + "Oa" + fs + "会计" + esc + "B12", 100, "会计12", 6, 4 + 4 + 2 + 2},
        {esc + "Qred" + fs + "abcdef", 3, "abc", 3, 6 + 3},
        {"a会计", 2, "a会", 3, 3}, // never half a character
        {"abc", 0, "", 0, 0},
        {esc + "Pnoend", 100, "Pnoend", 6, 7},
        {esc + "Zx", 100, "Zx", 2, 3},
        {"ab" + esc, 100, "ab", 2, 3},
    };
    const CHelper h;
    for (const auto& c : cases) {
        std::string text = c.text;
        int count = c.count;
        EXPECT_EQ(h.CountTextWithoutCodes(text, count), c.consumed) << c.text;
        EXPECT_EQ(text, c.visible) << c.text;
        EXPECT_EQ(count, c.visibleBytes) << c.text;
    }
}

// The last newline closes a row and opens no new one, and the widest row sets the column count:
// "a\nb\tc\td\n" is 2 by 3. Empty text still counts as one cell.
TEST(CHelper, TextGridSizeAndCells)
{
    const CHelper h;
    struct {
        const char* text;
        int rows, columns;
    } cases[] = {
        {"", 1, 1},        {"abc", 1, 1},          {"a\tb\tc\nd\te\tf\n", 2, 3},
        {"a\tb\tc", 1, 3}, {"a\nb\tc\td\n", 2, 3}, {"a\tb\r\nc\td\r\n", 2, 2},
    };
    for (const auto& c : cases) {
        int rows = 0, columns = 0;
        h.GetTextGridSize(c.text, rows, columns);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
    }
    const char* grid = "1001\t现金\n1002\t银行存款\r\n";
    EXPECT_EQ(h.GetGridCellText(grid, 0, 1), "现金");
    EXPECT_EQ(h.GetGridCellText(grid, 1, 0), "1002");
    // Only the newline ends a row, so the carriage return stays in the last cell. A caller that
    // wants it gone must strip it. A row past the end gives an empty text.
    EXPECT_EQ(h.GetGridCellText(grid, 1, 1), "银行存款\r");
    EXPECT_EQ(h.GetGridCellText(grid, 2, 0), "");
}

TEST(CHelper, YearDataPathsSplitAndMap)
{
    const CHelper h;
    // The first three calls return a code for the kind of file and must leave the outputs alone,
    // which the marker in base shows.
    std::string base = "keep", rest = "keep";
    int year = -1;
    EXPECT_EQ(h.SplitYearDataPath("/d/u/b.lnr", base, year, rest), 2);
    EXPECT_EQ(h.SplitYearDataPath("/d/u/b.BSJ", base, year, rest), 3);
    EXPECT_EQ(h.SplitYearDataPath("/d/u/b.txt", base, year, rest), -2);
    EXPECT_EQ(base, "keep");
    EXPECT_EQ(h.SplitYearDataPath("D:\\DATA\\UNIT\\2005\\12", base, year, rest), 1);
    EXPECT_EQ(base, "D:/DATA/UNIT");
    EXPECT_EQ(year, 2005);
    EXPECT_EQ(rest, "12");
    // A .ykd file ends the base even though its name is a year, so the number after it, 12, lands
    // in year and 3 in rest.
    EXPECT_EQ(h.SplitYearDataPath("/d/2005.ykd/12/3", base, year, rest), 1);
    EXPECT_EQ(base, "/d/2005.ykd");
    EXPECT_EQ(year, 12);
    EXPECT_EQ(rest, "3");
    // A main table's report name ends with its separator.
    EXPECT_EQ(h.SplitYearDataPath("/d/2005.ykd/12/", base, year, rest), 1);
    EXPECT_EQ(base, "/d/2005.ykd");
    EXPECT_EQ(year, 12);
    EXPECT_EQ(rest, "");
    EXPECT_EQ(h.SplitYearDataPath("/d/unit", base, year, rest), 1);
    // With no numbered level the year is reset to 0, replacing the 12 left by the call before.
    EXPECT_EQ(year, 0);
    EXPECT_EQ(rest, "");

    // Short paths are completed from this reference: "2004" replaces the year and drops the month,
    // "06" replaces only the month. Rooted paths ignore the reference and merely lose a trailing
    // slash.
    const char* reference = "/data/unit/2005/12";
    const std::pair<const char*, const char*> maps[] = {
        {"2004", "/data/unit/2004"},
        {"2004\\06", "/data/unit/2004/06"},
        {"06", "/data/unit/2005/06"},
        {"/other/2003/1", "/other/2003/1"},
        {"/other/2003.ykd/12/", "/other/2003.ykd/12"},
    };
    for (const auto& [path, mapped] : maps) {
        std::string p = path;
        h.MapYearDataPath(p, reference);
        EXPECT_EQ(p, mapped) << path;
    }
}

TEST(CHelper, DefaultFontAndSystemNames)
{
    VoLogFont font;
    // Set beforehand so that the check for 0 shows the field is overwritten, not just left at its
    // default.
    font.italic = 1;
    CHelper().GetDefaultLogFont(font);
    EXPECT_EQ(font.height, 16);
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.italic, 0);
    EXPECT_EQ(font.charSet, 134);
    EXPECT_EQ(font.pitchAndFamily, 32);
    EXPECT_EQ(font.faceName, "宋体");
    EXPECT_FALSE(GetComputerNameStr().empty());
    EXPECT_FALSE(GetUserNameStr().empty());
    EXPECT_EQ(GetPrinterScale(nullptr), 1);
    std::string port = "x";
    // The result is true even for a printer that is not installed, so callers have to test port
    // for being empty instead.
    EXPECT_TRUE(CHelper().GetPrinterPort("没有这台打印机", port));
    EXPECT_EQ(port, "");
}

TEST(CHelper, DataRootAndRealFileSystems)
{
    vo::test::TempDir dir;
    {
        // The settings folder must be redirected before the write below, or the test would change
        // the user's real settings. HOME supplies the default root.
        const vo::test::EnvGuard config("XDG_CONFIG_HOME", (dir.path() / "config").string());
        const vo::test::EnvGuard home("HOME", (dir.path() / "home").string());
        const CHelper h;
        EXPECT_EQ(h.GetDataRoot(), (dir.path() / "home").string() + "/岚衡数据/");
        ASSERT_EQ(WriteRegistryString("Software\\VoFiles\\Vorn", "DataRoot", "/srv/账套"), kRegistryOk);
        // The same helper object sees the new value, so the root is looked up on each call. The
        // stored path had no trailing slash; the result always gets one here.
        EXPECT_EQ(h.GetDataRoot(), "/srv/账套/");
        EXPECT_EQ(h.GetDataFolders().front(), (dir.path() / "home").string());
    }

    const char* table = "proc /proc proc rw 0 0\n"
                        "/dev/sda2 / ext4 rw 0 0\n"
                        "tmpfs /run tmpfs rw 0 0\n"
                        "/dev/sdb1 /media/u/My\\040Disk vfat rw 0 0\n"
                        "/dev/sr0 /media/u/CDROM iso9660 ro 0 0\n"
                        "srv:/export /mnt/nfs nfs4 rw 0 0\n"
                        "//srv/share /mnt/smb cifs rw 0 0\n"
                        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
                        "/dev/sda2 / ext4 rw 0 0\n"
                        "/dev/nvme0n1p3 /home btrfs rw 0 0\n";
    // Virtual, network, optical and squashfs mounts drop out, the repeated "/" appears once, and
    // table order is kept. The mount table writes a blank as \040, which must be decoded for the
    // path to be usable.
    const std::vector<std::string> expected{"/", "/media/u/My Disk", "/home"};
    EXPECT_EQ(CHelper::MountPointsOfRealFileSystems(table), expected);
}

} // namespace
