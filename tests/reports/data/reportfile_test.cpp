/*
 * Pins down the two report file formats byte by byte, the full report and the data file with sizes
 * and texts alone, and how loading and saving behave when something is wrong. Expected bytes are
 * mostly built by hand with small helpers, so a mistake made alike in writer and reader still
 * shows. Tests with the fixture go through real files in a temporary folder and compare the last
 * logged message. The damage tests at the end mostly parse bytes in memory and also watch how much
 * memory the parser asks for.
 */
#include "platform/fw/archive.h"
#include "reports/data/vobbdata.h"
#include "tests/reports/alloc_watch.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

using vo::test::MessageLog;

// Gives the four bytes of a number, lowest first: 300 is 0x12C and becomes 2C 01 00 00. Going
// through the unsigned type keeps negative numbers well defined, so -1 becomes four FF bytes.
std::string LE(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
            static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
}

// Joins numbers as they stand in a file, four bytes apiece and nothing between them: {2, 3} gives
// eight bytes.
std::string Ints(std::initializer_list<std::int32_t> values)
{
    std::string s;
    for (const std::int32_t v : values)
        s += LE(v);
    return s;
}

// A file that cannot be opened reads as an empty string, so a comparison fails instead of
// throwing.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so the bytes are in the file before the caller goes on.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A full sheet with the editing fields set too, which only the full report
// file keeps, and a 300-byte text.
CVobbData FileSheet()
{
    CVobbData s = vo::test::SampleSheet();
    // Beyond 254 bytes a text needs the longer length prefix, so this one takes that path on
    // writing and reading.
    s.aCellText[3] = std::string(300, 'x');
    s.nCurCol = 2;
    s.nCurRow = 1;
    s.nTextScroll = 3;
    s.nCaretPos = 7;
    s.nSelKind = 2;
    s.rectSel = {2, 1, 0, 0};
    s.nSelFrom = 1;
    s.nSelTo = 4;
    s.aSelBlocks = {{0, 0, 1, 1}, {2, 0, 2, 1}};
    return s;
}

// Each test gets a new instance and so an empty folder and log; the tests that count directory
// entries rely on that.
class ReportFiles : public ::testing::Test {
protected:
    vo::test::TempDir m_dir;
    MessageLog m_log;
};

TEST_F(ReportFiles, EveryFieldOfTheLayoutSurvivesWritingAndReading)
{
    const CVobbData written = FileSheet();
    struct Case {
        const char* name;
        bool full;
    };
    // The extension picks the format whatever its letter case: lnr is the full report, bsj the
    // data file.
    for (const Case c : {Case{"年报.LNR", true}, Case{"report.lnr", true}, Case{"Report.Lnr", true},
                         Case{"年报.BSJ", false}, Case{"data.bsj", false}}) {
        const std::string path = m_dir.file(c.name);
        ASSERT_TRUE(written.SaveToFile(path)) << c.name;
        CVobbData read;
        ASSERT_TRUE(read.LoadFromFile(path, false)) << c.name;
        if (c.full) {
            // Everything but what the file does not carry.
            CVobbData expected = written;
            // The names and the table's m_nSoft and m_nNo are not in the file, so a fresh sheet
            // reads them as empty or zero. They are cleared here to make the rest comparable.
            expected.sNa.clear();
            expected.sTableNa.clear();
            expected.varTable.m_nSoft = expected.varTable.m_nNo = 0;
            EXPECT_TRUE(read.IsEqual(expected)) << c.name;
        } else {
            EXPECT_EQ(read.nRowNum, 2);
            EXPECT_EQ(read.nColNum, 3);
            EXPECT_EQ(read.aCellText, written.aCellText) << c.name;
            EXPECT_TRUE(read.sWritePsd.empty());
            // The data file has no formats, yet reading it into a fresh sheet must still size the
            // format arrays to match the 2 by 3 cells.
            EXPECT_TRUE(read.HasConsistentSizes());
        }
    }
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(ReportFiles, ADataFileIsTheSizesAndTheTextsByteByByte)
{
    CVobbData s = vo::test::BlankSheet(3, 2);
    s.aCellText = {"甲",
                   "",
                   "a\x01"
                   "b",
                   std::string(300, 'y'),
                   std::string(254, 'z'),
                   std::string(255, 'w')};
    const std::string path = m_dir.file("small.BSJ");
    ASSERT_TRUE(s.SaveToFile(path));
    // Columns come before rows, so 3 rows by 2 columns starts with 2, 3. A text of up to 254 bytes
    // has one length byte; from 255 on it is FF and two bytes, lowest first: 300 gives FF 2C 01
    // and 255 gives FF FF 00. Texts are stored in GBK, where 甲 is BC D7. Zero bytes are added as
    // separate strings because a literal would end at them.
    const std::string expected = Ints({2, 3}) + "\x02\xBC\xD7" + std::string(1, '\0') +
                                 "\x03"
                                 "a\x01"
                                 "b" +
                                 "\xFF\x2C\x01" + std::string(300, 'y') + "\xFE" + std::string(254, 'z') +
                                 "\xFF\xFF" + std::string(1, '\0') + std::string(255, 'w');
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(ReportFiles, AFullReportFileIsLaidOutItemByItem)
{
    CVobbData s = vo::test::BlankSheet(1, 1);
    s.sWritePsd = "甲";
    s.aRowHeight = {60};
    s.aColWidth = {250};
    s.aCellText = {"乙"};
    s.aAlign[0] = {1, 2};
    s.bIsRowFirst = 2; // landscape: the paper goes to the file in portrait order
    // Kept as landscape in memory. The file has 2100, 2970 and, after the breaks, the 2 of
    // bIsRowFirst, so a reader learns that the pair must be swapped only after it has read it.
    s.sizePaper = {2970, 2100};
    s.aRowBreak = {0};
    s.varTable.Add(CFormulaVar("#d", "dir()", 5, "表名"));
    const std::string path = m_dir.file("small.LNR");
    ASSERT_TRUE(s.SaveToFile(path));
    // The modify password precedes the read password, which is empty here. Column widths (250)
    // precede row heights (60), as columns precede rows in the sizes. Lists start with their
    // count: no column breaks is 0, the single row break at 0 is 1, 0, and one variable is 1
    // followed by its name, formula, number and note.
    const std::string expected =
        std::string("\x0aVobb-> 1.0") + "\x02\xBC\xD7" + std::string(1, '\0') + Ints({1, 1}) +
        "\x02\xD2\xD2" + Ints({1, 2, 0, 0, 0, 0}) + Ints({0xFFFFFF}) + Ints({2, 2}) +
        Ints({1, 1, 1, 1, 1, 1, 1, 1}) + Ints({0, 0, 0, 0, 0, 0, 0, 0}) + Ints({250}) + Ints({60}) +
        Ints({100, 100}) + Ints({0, 0, 0, 0, 0, 0, 0}) + Ints({0, 0, 0, 0}) + Ints({0}) +
        Ints({200, 250, 200, 200}) + Ints({1, 2, 1, 1}) + Ints({2100, 2970}) + Ints({0}) + Ints({1, 0}) +
        Ints({2}) + Ints({1}) + "\x02#d" +
        "\x05"
        "dir()" +
        Ints({5}) + "\x04\xB1\xED\xC3\xFB";
    EXPECT_EQ(ReadBytes(path), expected);
    CVobbData read;
    ASSERT_TRUE(read.LoadFromFile(path, false));
    EXPECT_EQ(read.sizePaper, (BbSize{2970, 2100}));
}

TEST_F(ReportFiles, TheHeaderAloneGivesThePasswordsWhateverTheExtension)
{
    const std::string path = m_dir.file("locked.dat");
    WriteBytes(path, FileSheet().FileBytes(BbFileKind::Full));
    CVobbData s;
    // With true as the second argument just the header is read. The extension is then not checked,
    // and the row count stays 0.
    ASSERT_TRUE(s.LoadFromFile(path, true));
    EXPECT_EQ(s.sWritePsd, "改写");
    EXPECT_EQ(s.sReadPsd, "查看");
    EXPECT_EQ(s.nRowNum, 0);
    // Read as a report, a file of another extension is not one.
    EXPECT_FALSE(s.LoadFromFile(path, false));
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(ReportFiles, AHeaderReadAloneTellsNoReportFromPasswordsThatCannotBeRead)
{
    // The table below points into this string, so it has to live as long as the table does.
    const std::string whole = FileSheet().FileBytes(BbFileKind::Full);
    std::filesystem::create_directory(m_dir.file("folder.LNR"));
    const struct {
        const char* name;
        const char* bytes; // none: no file written
        std::size_t size;
        BbHeaderRead expected;
    } cases[] = {
        {"whole.LNR", whole.data(), whole.size(), BbHeaderRead::Read},
        {"missing.LNR", nullptr, 0, BbHeaderRead::None},
        {"folder.LNR", nullptr, 0, BbHeaderRead::None},
        {"empty.LNR", "", 0, BbHeaderRead::None},
        {"text.LNR", "hello", 5, BbHeaderRead::None},
        // The magic text (a length byte and ten letters), then the modify
        // password broken off.
        {"cut.LNR", whole.data(), 13, BbHeaderRead::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries without bytes leave their name alone: one does not exist, the other is the
        // folder made above. In the cut file, 13 bytes are 11 of magic text, the password's length
        // byte and the first of its four bytes.
        if (c.bytes)
            WriteBytes(m_dir.file(c.name), std::string(c.bytes, c.size));
        CVobbData s;
        EXPECT_EQ(s.ReadFileHeader(m_dir.file(c.name)), c.expected);
        // A password that breaks off must not be left half read in the sheet.
        EXPECT_EQ(s.sWritePsd, c.expected == BbHeaderRead::Read ? "改写" : "");
    }
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(ReportFiles, AFileOfAnotherKindLeavesTheSheetUntouched)
{
    const std::string path = m_dir.file("other.LNR");
    // The wrong version has the same length as the right one, and 40 zero bytes follow. The
    // refusal therefore comes from the text itself and not from a file that ends too soon.
    WriteBytes(path, std::string("\x0aVobb-> 2.0") + std::string(40, '\0'));
    CVobbData s = FileSheet();
    const CVobbData before = s;
    EXPECT_FALSE(s.LoadFromFile(path, false));
    EXPECT_EQ(m_log.Last(), "非岚衡报表软件！");
    EXPECT_TRUE(s.IsEqual(before));

    // A file of no bytes fails without a word; a missing one says so.
    WriteBytes(m_dir.file("empty.LNR"), "");
    // The message of the case above would otherwise still be in the log and hide that this one is
    // silent.
    m_log.texts.clear();
    EXPECT_FALSE(s.LoadFromFile(m_dir.file("empty.LNR"), false));
    EXPECT_TRUE(m_log.texts.empty());
    EXPECT_FALSE(s.LoadFromFile(m_dir.file("missing.LNR"), false));
    EXPECT_EQ(m_log.Last(), "无法找到该文件。\n请验证给出的路径和文件名是否正确。");
    EXPECT_TRUE(s.IsEqual(before));

    // A pipe named like a report is not waited on for a writer, nor read.
    ASSERT_EQ(::mkfifo(m_dir.file("pipe.LNR").c_str(), 0600), 0);
    EXPECT_FALSE(s.LoadFromFile(m_dir.file("pipe.LNR"), false));
    EXPECT_EQ(m_log.Last(), "打开文档失败。");
    EXPECT_TRUE(s.IsEqual(before));
}

TEST_F(ReportFiles, ADataFileOfAnotherSizeIsRefusedOverALoadedLayout)
{
    // The counts and the texts are all a data file needs, so the formats stay unset: 5 rows by 3
    // columns make 15 texts.
    CVobbData other;
    other.nRowNum = 5;
    other.nColNum = 3;
    other.aCellText.assign(15, "1");
    const std::string path = m_dir.file("five.BSJ");
    WriteBytes(path, other.FileBytes(BbFileKind::Data));
    CVobbData s = FileSheet();
    const CVobbData before = s;
    EXPECT_FALSE(s.LoadFromFile(path, false));
    EXPECT_EQ(m_log.Last(), "数据文件的行列数与当前报表不一致，不能载入！");
    EXPECT_TRUE(s.IsEqual(before));
    // Read from an archive, as a document reads its data block, the same.
    const std::string block = other.FileBytes(BbFileKind::Data);
    vo::fw::ArchiveReader ar(block);
    // The size check has to hold in ReadData too, since a caller with its own archive does not
    // pass through LoadFromFile.
    EXPECT_FALSE(s.ReadData(ar));
    EXPECT_EQ(m_log.Last(), "数据文件的行列数与当前报表不一致，不能载入！");
    EXPECT_TRUE(s.IsEqual(before));
    EXPECT_TRUE(s.HasConsistentSizes());

    // Of the same size it fills the texts and keeps the formats.
    other.nRowNum = 2;
    other.aCellText.assign(6, "7");
    WriteBytes(path, other.FileBytes(BbFileKind::Data));
    ASSERT_TRUE(s.LoadFromFile(path, false));
    EXPECT_EQ(s.aCellText, CStrArray(6, "7"));
    EXPECT_EQ(s.aNumFormat, before.aNumFormat);
}

TEST_F(ReportFiles, SavingRefusesWhatCouldNotBeReadBackAndKeepsTheOldFile)
{
    const std::string lnr = m_dir.file("keep.LNR");
    const CVobbData good = FileSheet();
    ASSERT_TRUE(good.SaveToFile(lnr));
    const std::string old = ReadBytes(lnr);

    CVobbData bad = good;
    // GBK has no code for this character, so writing it would lose it. The save is refused, the
    // message shows the character, and the old file stays byte for byte.
    bad.aCellText[2] = "表情😀";
    EXPECT_FALSE(bad.SaveToFile(lnr));
    EXPECT_NE(m_log.Last().find("😀"), std::string::npos);
    EXPECT_EQ(ReadBytes(lnr), old);

    // A fresh sheet has no rows or columns, which loading would reject as an empty file.
    CVobbData empty;
    EXPECT_FALSE(empty.SaveToFile(lnr));
    EXPECT_EQ(m_log.Last(), "空文件，不予存盘");
    EXPECT_EQ(ReadBytes(lnr), old);

    // Another extension is refused before any file is made or touched.
    const std::string txt = m_dir.file("report.txt");
    EXPECT_FALSE(good.SaveToFile(txt));
    EXPECT_EQ(m_log.Last(), "无效的文件名。");
    EXPECT_FALSE(std::filesystem::exists(txt));
    WriteBytes(txt, "notes");
    EXPECT_FALSE(good.SaveToFile(txt));
    EXPECT_EQ(ReadBytes(txt), "notes");

    // Nothing is left beside the target.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.path()))
        ++files;
    // These are keep.LNR and report.txt; a work file left behind by a refused save would make it
    // three.
    EXPECT_EQ(files, 2u);
}

TEST_F(ReportFiles, SavingThroughALinkReplacesTheLinkedFileAndKeepsItsMode)
{
    namespace fs = std::filesystem;
    const std::string real = m_dir.file("real.LNR");
    const std::string link = m_dir.file("link.LNR");
    WriteBytes(real, "old");
    // This is mode 0640. Under the common umask 022 a new file gets 0644, so a save that did not
    // carry the mode over would show.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);

    const CVobbData s = FileSheet();
    // The link must still be a link afterwards. Putting a new file at the link's own path would
    // replace the link and leave real.LNR with its old content.
    ASSERT_TRUE(s.SaveToFile(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), s.FileBytes(BbFileKind::Full));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ReportFiles, ASaveThatCannotBeMadeOrPutInPlaceSaysWhichAndLeavesNothing)
{
    namespace fs = std::filesystem;
    const CVobbData s = FileSheet();
    // No file can be made in a folder that is not there: the name is at fault.
    EXPECT_FALSE(s.SaveToFile(m_dir.file("missing/report.LNR")));
    EXPECT_EQ(m_log.Last(), "无效的文件名。");

    // The file is written but cannot take the place of a folder of that name.
    const std::string folder = m_dir.file("taken.LNR");
    fs::create_directory(folder);
    EXPECT_FALSE(s.SaveToFile(folder));
    EXPECT_EQ(m_log.Last(), "保存文档失败。");
    EXPECT_TRUE(fs::is_directory(folder));

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir.path()))
        ++entries;
    // Just the folder taken.LNR: the missing folder was not created, and the file written for the
    // second save was removed when it could not be put in place.
    EXPECT_EQ(entries, 1u);
}

// ---- damaged files ----

struct Damaged {
    const char* what;
    // Handed to the parser directly, without a file on disk.
    std::string bytes;
    BbFileKind kind;
    BbReadResult result;
};

// Encodes a text with the real archive writer, length prefix included. The flush must come before
// the string is taken, which holds just what has reached the stream.
std::string Text(const std::string& bytes)
{
    std::ostringstream out;
    vo::fw::ArchiveWriter ar(out);
    ar.Text(bytes);
    ar.Flush();
    return out.str();
}

// Builds inputs that are sound up to the field at fault, so the parser gets that far before it
// must refuse. The last entry continues the same beginning without any fault and must parse, which
// proves that the shared part is right.
std::vector<Damaged> DamagedFiles()
{
    const std::string header = Text("Vobb-> 1.0") + Text("") + Text("");
    const std::string one = Ints({1, 1}) + Text("x");
    // A 1 by 1 report up to its selection blocks.
    std::string upToBlocks = header + one + Ints({0, 0, 0, 0, 0, 0, 0xFFFFFF, 2, 2}) + std::string(64, '\0') +
                             Ints({100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The ten numbers between the selection blocks and the count of column breaks; the last two
    // are the paper size.
    const std::string page = Ints({200, 250, 200, 200, 1, 2, 1, 1, 2100, 2970});
    const auto F = BbFileKind::Full;
    const auto D = BbFileKind::Data;
    const auto Bad = BbReadResult::BadFormat;
    // A count must be checked against the bytes left before memory is taken for it: 9999 by 9999
    // claims 99,980,001 texts where two bytes follow. The 10000 columns do have their 10000 empty
    // texts, so the column limit is what refuses them. FF FF FF leads to a four-byte length, here
    // 2,147,483,647 with three bytes present. A length of 3 fits in one byte, so its long form is
    // refused as well.
    return {
        {"wrong magic", Text("Vobb-> 1.1") + Text("") + Text("") + one, F, BbReadResult::NotOurs},
        {"no columns", Ints({0, 5}), D, BbReadResult::Empty},
        {"negative rows", Ints({3, -1}), D, BbReadResult::Empty},
        {"counts that fill no file", Ints({9999, 9999}) + Text("x"), D, Bad},
        {"more columns than a sheet has", Ints({10000, 1}) + std::string(10000, '\0'), D, Bad},
        {"a text longer than the file", Ints({1, 1}) + "\xFF\xFF\xFF" + LE(0x7FFFFFFF) + "abc", D, Bad},
        {"a wide-character text",
         Ints({1, 1}) + "\xFF\xFE\xFF\x01"
                        "a",
         D, Bad},
        {"a long prefix for a short text", Ints({1, 1}) + "\xFF\x03" + std::string(1, '\0') + "abc", D, Bad},
        {"selection blocks beyond the file", upToBlocks + LE(0x7FFFFFF0), F, Bad},
        {"negative selection blocks", upToBlocks + LE(-1), F, Bad},
        {"column breaks beyond the file", upToBlocks + LE(0) + page + LE(0x10000000), F, Bad},
        {"row breaks beyond the file", upToBlocks + LE(0) + page + LE(0) + LE(0x10000000), F, Bad},
        {"variables beyond the file", upToBlocks + LE(0) + page + Ints({0, 0, 0}) + LE(0x7FFFFFFF), F, Bad},
        {"the whole report", upToBlocks + LE(0) + page + Ints({0, 0, 0, 0}), F, BbReadResult::Ok},
    };
}

TEST(ReportFileDamage, DamagedFilesGiveTheirMessageAndAllocateNothingLarge)
{
    MessageLog log;
    {
        vo::test::AllocationWatch watch; // it sees what it should
        std::vector<char> big(1 << 20);
        // A watch that recorded nothing would pass the limit below for any input, so it first has
        // to notice this one megabyte.
        EXPECT_GE(watch.Largest(), big.size());
    }
    for (const Damaged& d : DamagedFiles()) {
        CVobbData s;
        std::size_t largest = 0;
        {
            // The inner block keeps the watch on the parsing; the figure is copied out before the
            // later checks can allocate anything.
            vo::test::AllocationWatch watch;
            EXPECT_EQ(s.ParseFile(d.bytes, d.kind, false), d.result) << d.what;
            largest = watch.Largest();
        }
        // 64 KiB is far above what these small inputs need and far below what their false counts
        // would ask for.
        EXPECT_LT(largest, 64u * 1024u) << d.what;
        if (d.result != BbReadResult::Ok) {
            EXPECT_EQ(s.nRowNum, 0) << d.what;
        }
    }
    EXPECT_EQ(CVobbData::BbReadMessage(BbReadResult::BadFormat), "非预期的文件格式。");
    EXPECT_EQ(CVobbData::BbReadMessage(BbReadResult::Empty), "空文件！");
}

TEST(ReportFileDamage, AFileCutAtAnyFieldIsADamagedFile)
{
    MessageLog log;
    for (const BbFileKind kind : {BbFileKind::Full, BbFileKind::Data}) {
        const std::string whole = FileSheet().FileBytes(kind);
        ASSERT_FALSE(whole.empty());
        // Starts at 1 because a file of no bytes is a separate case, which fails without a
        // message. Even a cut inside the magic text must count as damage and not as a file of
        // another kind. ASSERT stops at the first wrong cut instead of reporting hundreds.
        for (std::size_t n = 1; n < whole.size(); ++n) {
            CVobbData s;
            ASSERT_EQ(s.ParseFile(std::string_view(whole).substr(0, n), kind, false), BbReadResult::BadFormat)
                << "cut at " << n;
        }
        CVobbData s;
        EXPECT_EQ(s.ParseFile(whole, kind, false), BbReadResult::Ok);
    }
}

TEST_F(ReportFiles, ADamagedFileSaysSoWhenOpened)
{
    const std::string path = m_dir.file("cut.LNR");
    const std::string whole = FileSheet().FileBytes(BbFileKind::Full);
    // Half of a sound file: the header is whole, so the fault is found in the body. Unlike the
    // cuts above, this goes through LoadFromFile and checks the message shown.
    WriteBytes(path, whole.substr(0, whole.size() / 2));
    CVobbData s;
    EXPECT_FALSE(s.LoadFromFile(path, false));
    EXPECT_EQ(m_log.Last(), "非预期的文件格式。");
    // Zero columns and rows are a complete data file, so this is reported as empty and not as
    // damaged.
    WriteBytes(m_dir.file("cut.BSJ"), Ints({0, 0}));
    EXPECT_FALSE(s.LoadFromFile(m_dir.file("cut.BSJ"), false));
    EXPECT_EQ(m_log.Last(), "空文件！");
}

} // namespace
