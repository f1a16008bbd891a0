/*
 * Checks the printing of lists and field layouts, from stored settings to finished PDF pages.
 * Settings, paper sizes and fields go into a parameter table in a temporary database and are read
 * back through the classes or by plain SQL. For printouts, recording subclasses note each text
 * passed to the drawing hook and then let the base class draw it, so tests can compare the texts
 * with the page count of the PDF. Settings must be saved before a job starts, because it picks
 * them up by list number. The page setup dialog is driven through its controls while its messages
 * are collected.
 */
#include "ui/widgets/listpagesetupdlg.h"
#include "ui/widgets/listprint.h"
#include "ui/widgets/printlayout.h"
#include "ui/widgets/volistctrl.h"

#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/fw/widgets/printer.h"
#include "uitest.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <map>

#include <gtest/gtest.h>

namespace {

using vo::db::Database;
using vo::db::Value;

// Creates a database with just the one table the print classes use. Each value is kept as text in
// CSVAL under its key CSNA, which is why the tests compare numbers as strings.
std::unique_ptr<Database> MakeParamFile(const std::string& path)
{
    auto db = Database::Create(path);
    db->Execute("Create Table SysCsTab(CS Long,CSN Long,CSNA Char(200),CSVAL Char(200))");
    return db;
}

// Reads the table directly, so that a fault shared by Save and Load cannot hide. Keys are turned
// into integers, so the map sorts them by number; a key stored twice would appear once, with the
// row read last.
std::map<int, std::string> StoredRows(Database& db, int nNumber)
{
    std::map<int, std::string> rows;
    const Value params[] = {static_cast<long long>(nNumber)};
    for (auto rs = db.Query("Select CsNA,CsVal From SysCsTab Where Cs=9002 And CsN=?", params); !rs.IsEOF();
         rs.MoveNext())
        rows[std::stoi(rs.GetText(0))] = rs.GetText(1);
    return rows;
}

TEST(ListsPrintSettings, SavingTheDefaultsWritesOnlyWhatDiffersFromTheStoredDefaults)
{
    vo::test::TempDir dir;
    auto db = MakeParamFile(dir.file("2008.ykd"));
    CListPrintSettings settings;
    settings.m_nNumber = 810;
    settings.m_strTitle = QStringLiteral("科目表");
    settings.Save(*db);
    // Key 10 is the title, 12 the footer, 30 and 31 the paper size. Each font has its own block of
    // a hundred, so 113 is the face of font 0. Comparing whole maps also catches a row that should
    // not have been written.
    const std::map<int, std::string> expected = {
        {0, "120"},   {10, "科目表"}, {11, ""},      {12, "   第 %0/%1 页"}, {30, "2100"},
        {31, "2970"}, {100, "22"},    {113, "黑体"}, {213, "楷体_GB2312"},   {313, "楷体_GB2312"},
    };
    EXPECT_EQ(StoredRows(*db, 810), expected);
}

TEST(ListsPrintSettings, StoredValuesComeBackAndLandscapeExchangesThePaper)
{
    vo::test::TempDir dir;
    auto db = MakeParamFile(dir.file("2008.ykd"));
    CListPrintSettings settings;
    settings.m_nNumber = 5;
    // The apostrophe would end an SQL string literal if the value were pasted in unescaped, and
    // the line break has to survive because it separates header lines.
    settings.m_strHeader = QStringLiteral("单位：岚衡's\r\n日期");
    settings.m_nMargins[2] = 150;
    settings.m_colors[3] = 0x0000FF;
    settings.m_nLandscape = 1;
    settings.m_fonts[3].weight = 700;
    settings.m_fonts[3].italic = true;
    // Sizes are in tenths of a millimetre and are stored for the upright sheet: row 30 stays 1840
    // although landscape is set. Only Load exchanges the two, giving 2600 by 1840.
    settings.m_nPaperWidth = 1840;
    settings.m_nPaperHeight = 2600;
    settings.Save(*db);
    auto rows = StoredRows(*db, 5);
    EXPECT_EQ(rows.at(30), "1840");
    EXPECT_EQ(rows.at(50), "1");
    EXPECT_EQ(rows.at(404), "700");
    EXPECT_EQ(rows.at(405), "1");

    CListPrintSettings loaded;
    loaded.m_nNumber = 5;
    loaded.m_strTitle = QStringLiteral("目标标题");
    loaded.Load(*db);
    EXPECT_EQ(loaded.m_strHeader, settings.m_strHeader);
    EXPECT_EQ(loaded.m_nMargins[2], 150);
    EXPECT_EQ(loaded.m_colors[3], 0x0000FFu);
    EXPECT_EQ(loaded.m_fonts[3].weight, 700);
    EXPECT_TRUE(loaded.m_fonts[3].italic);
    EXPECT_EQ(loaded.m_fonts[0].faceName, QStringLiteral("黑体"));
    EXPECT_EQ(loaded.m_nPaperWidth, 2600);
    EXPECT_EQ(loaded.m_nPaperHeight, 1840);

    // A list never set up keeps the defaults and its target's title.
    CListPrintSettings fresh;
    fresh.m_nNumber = 6;
    fresh.m_strTitle = QStringLiteral("目标标题");
    fresh.Load(*db);
    EXPECT_EQ(fresh.m_strTitle, QStringLiteral("目标标题"));
    EXPECT_EQ(fresh.m_nPaperWidth, 2100);
}

TEST(ListsPrintSettings, PagePlaceholders)
{
    // A percent sign is dropped and the character after it decides: 0 gives the page, 1 the page
    // count, others stand for themselves. So "%%0" becomes "%0", and a sign at the end of the text
    // just disappears.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"第 %0/%1 页", "第 2/7 页"},
        {"合计 100%", "合计 100"},
        {"%%0 %x", "%0 x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPagePlaceholders(QString::fromUtf8(c.line), 2, 7), QString::fromUtf8(c.expected))
            << c.line;
    // Even a null string gives one empty line, never an empty list.
    EXPECT_EQ(SplitCrLfLines(QString()), QStringList{QString()});
    EXPECT_EQ(SplitCrLfLines(QStringLiteral("a\r\nb")), (QStringList{"a", "b"}));
}

TEST(ListsPrintField, StoredValuesAreReadAsFarAsTheyGo)
{
    CPrintField f;
    // The sixth number packs two values: 201 is wrap width 20 times ten plus underline 1.
    // FormatValue has to put them together again in the same way.
    f.Parse(7, QStringLiteral("日期"), QStringLiteral("150 300 16 400 0 201 黑体"));
    EXPECT_EQ(f.m_nX, 150);
    EXPECT_EQ(f.m_nY, 300);
    EXPECT_EQ(f.m_nFontHeight, 16);
    EXPECT_EQ(f.m_nWeight, 400);
    EXPECT_EQ(f.m_nItalic, 0);
    EXPECT_EQ(f.m_nUnderline, 1);
    EXPECT_EQ(f.m_nWrapWidth, 20);
    EXPECT_EQ(f.m_strFace, QStringLiteral("黑体"));
    EXPECT_EQ(f.FormatValue(), QStringLiteral("150 300 16 400 0 201 黑体"));

    // The same object is parsed again on purpose. Parts missing from the text must fall back to
    // defaults and not keep the values of the previous call, such as wrap width 20 or the other
    // face.
    f.Parse(8, QStringLiteral("x"), QStringLiteral("120 80"));
    EXPECT_EQ(f.m_nX, 120);
    EXPECT_EQ(f.m_nY, 80);
    EXPECT_EQ(f.m_nFontHeight, 16);
    EXPECT_EQ(f.m_nWeight, 400);
    EXPECT_EQ(f.m_nWrapWidth, 0);
    EXPECT_EQ(f.m_strFace, QStringLiteral("宋体"));

    // A part that is not wholly a number, like "8a", reads as 0 and does not spoil the part before
    // it.
    f.Parse(9, QStringLiteral("x"), QStringLiteral("120 8a 20"));
    EXPECT_EQ(f.m_nX, 120);
    EXPECT_EQ(f.m_nY, 0);
}

TEST(ListsPrintField, LinesAreCutOnCharacterBoundaries)
{
    // The wrap width counts a Chinese character as two. Width 5 therefore holds two of them, the
    // same as width 4, and with width 3 "ab" stands alone because the next character would reach
    // 4. Width 0 does not wrap, and an empty text still gives one line. Numbers 1000 and 1001 take
    // the caption, number 5 its text.
    const struct {
        int number;
        int wrap;
        const char* caption;
        const char* text;
        std::vector<const char*> lines;
    } cases[] = {
        {1000, 5, "六个汉字六个", "", {"六个", "汉字", "六个"}},
        {1000, 4, "六个汉字六个", "", {"六个", "汉字", "六个"}},
        {5, 0, "名称", "岚衡有限公司", {"岚衡有限公司"}},
        {5, 3, "名称", "ab岚衡", {"ab", "岚", "衡"}},
        {1001, 0, "", "", {""}},
    };
    for (const auto& c : cases) {
        CPrintField f;
        f.m_nNumber = c.number;
        f.m_nWrapWidth = c.wrap;
        f.m_strCaption = QString::fromUtf8(c.caption);
        f.m_strText = QString::fromUtf8(c.text);
        QStringList lines;
        EXPECT_EQ(f.SplitLines(lines), static_cast<int>(c.lines.size())) << c.caption << c.text;
        QStringList expected;
        for (const char* l : c.lines)
            expected << QString::fromUtf8(l);
        EXPECT_EQ(lines, expected) << c.caption << c.text;
    }
}

TEST(ListsPrintField, FieldsAndPaperAreKeptUnderTheirCategory)
{
    vo::test::TempDir dir;
    auto db = MakeParamFile(dir.file("2008.ykd"));
    CPrintLayout layout;
    // Nothing is stored under the category yet: the call reports that and leaves the A4 default of
    // 2100 by 2970 in place.
    EXPECT_FALSE(layout.LoadPaperSize(77, *db));
    EXPECT_EQ(layout.m_nPaperWidth, 2100);
    EXPECT_EQ(layout.m_nPaperHeight, 2970);
    layout.m_nPaperWidth = 2410;
    layout.m_nPaperHeight = 1400;
    layout.SavePaperSize(77, *db);
    // The second save meets the rows of the first and must still leave one readable paper size.
    layout.SavePaperSize(77, *db);

    CPrintField a;
    a.m_nNumber = 1000;
    a.m_strCaption = QStringLiteral("制单：");
    a.m_nX = 100;
    a.m_nY = 500;
    a.m_nWrapWidth = 12;
    a.m_nUnderline = 1;
    a.Save(77, *db);
    CPrintField b;
    b.m_nNumber = 3;
    b.m_strCaption = QStringLiteral("金额");
    b.m_strFace = QStringLiteral("楷体_GB2312");
    b.Save(77, *db);

    CPrintLayout again;
    EXPECT_TRUE(again.LoadPaperSize(77, *db));
    EXPECT_EQ(again.m_nPaperWidth, 2410);
    EXPECT_EQ(again.m_nPaperHeight, 1400);
    std::vector<CPrintField> fields;
    // Only the two fields count, not the paper size kept under the same category. They come in
    // numeric order, 3 before 1000, although 1000 was saved first and would also sort first as
    // text.
    EXPECT_EQ(CPrintField::LoadList(77, fields, *db), 2);
    EXPECT_EQ(fields[0].m_nNumber, 3);
    EXPECT_EQ(fields[0].m_strFace, QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(fields[1].m_strCaption, QStringLiteral("制单："));
    EXPECT_EQ(fields[1].m_nWrapWidth, 12);
    EXPECT_EQ(fields[1].m_nUnderline, 1);
    CPrintField one;
    EXPECT_TRUE(one.Load(77, 1000, *db));
    EXPECT_EQ(one.m_nY, 500);
    EXPECT_FALSE(one.Load(77, 4, *db));
}

// Records the position and text of each drawn line and then passes the call on, so the page is
// really printed. The resolution is kept as well, because the drawing context is there only during
// the call.
class RecordingLayout : public CPrintLayout {
public:
    struct Drawn {
        int x;
        int y;
        QString text;
    };
    std::vector<Drawn> drawn;
    int nDpi = 0;

protected:
    void DrawText(vo::fw::DrawContext& dc, int x, int y, const QString& text) override
    {
        nDpi = dc.DpiY();
        drawn.push_back({x, y, text});
        CPrintLayout::DrawText(dc, x, y, text);
    }
};

TEST(ListsPrintField, FieldsPrintTheirLinesCentredOnTheirPosition)
{
    vo::test::TempDir dir;
    vo::fw::PrinterSetup setup;
    setup.SetOutputFile(QString::fromStdString(dir.file("fields.pdf")));
    RecordingLayout layout;
    layout.SetPrinterSetup(&setup);
    CPrintField user;
    user.m_nNumber = 1000;
    user.m_strCaption = QStringLiteral("甲乙丙丁戊己");
    user.m_nWrapWidth = 4;
    user.m_nX = 200;
    user.m_nY = 500;
    CPrintField system;
    system.m_nNumber = 5;
    system.m_strCaption = QStringLiteral("日期");
    system.m_strText = QStringLiteral("2008年1月");
    // The first field wraps at 4 into three lines of two characters and the second gives one line,
    // hence four drawings in the order of the fields.
    layout.m_fields = {user, system};
    ASSERT_EQ(layout.OnFilePrint(CPrintLayout::kPrintDirect), 1);
    ASSERT_EQ(layout.drawn.size(), 4u);
    EXPECT_EQ(layout.drawn[1].text, QStringLiteral("丙丁"));
    // Positions are tenths of a millimetre and an inch has 254 of them. At 600 dpi, for example,
    // 500 becomes 1181 after the fraction is cut off; the cast has to cut in the same way as the
    // layout does.
    EXPECT_EQ(layout.drawn[1].y, static_cast<int>(500 * layout.nDpi / 254.0)); // the middle line at 50 mm
    EXPECT_EQ(layout.drawn[1].x, static_cast<int>(200 * layout.nDpi / 254.0));
    EXPECT_LT(layout.drawn[0].y, layout.drawn[1].y);
    EXPECT_EQ(layout.drawn[3].text, QStringLiteral("2008年1月"));
}

// Records every text of a printout by page.
class RecordingJob : public CListPrintJob {
public:
    std::map<int, QStringList> texts;
    // Whether each text lay inside its clip, in the order of the texts.
    std::map<int, std::vector<bool>> whole;
    int nPage = 0;

protected:
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override
    {
        nPage = info.currentPage;
        CListPrintJob::OnPrint(dc, info);
    }
    void DrawTextClipped(vo::fw::DrawContext& dc, const QRect& clip, int x, int y, const QString& text,
                         bool bOpaque) override
    {
        texts[nPage] << text;
        // QRect::right() is left plus width minus one, so one is added to get the outer edge. In a
        // clip from 100 with width 50, a text 50 wide ends at 150 and still counts as whole.
        whole[nPage].push_back(x >= clip.left() && x + dc.TextWidth(text) <= clip.right() + 1);
        CListPrintJob::DrawTextClipped(dc, clip, x, y, text, bOpaque);
    }
};

class TestList : public CVoListCtrl {
public:
    explicit TestList(int nRows, QList<int> widths = {80, 200, 100})
    {
        // A stretched last section would take the spare width of the control, and the column
        // widths given by a test would no longer be the ones that get printed.
        header()->setStretchLastSection(false);
        SetColumns({QStringLiteral("编号"), QStringLiteral("项目名称"), QStringLiteral("金额")}, widths);
        // Row i can be recognised by its texts: row 25 reads "项目25" and "2500.00". Tests use this
        // to tell which rows landed on which page.
        for (int i = 1; i <= nRows; ++i)
            InsertRow(
                {QString::number(i), QStringLiteral("项目%1").arg(i), QStringLiteral("%1.00").arg(i * 100)});
    }

protected:
    Qt::Alignment GetColumnFormat(int nColumn) override
    {
        return nColumn == 2 ? Qt::AlignRight : Qt::AlignLeft;
    }
};

// Counts page objects in the raw file. The pattern refuses an "s" after "/Page", so the "/Pages"
// tree node is not counted. A file that cannot be opened gives -1, which differs from a file
// without pages.
int CountPdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return static_cast<int>(QString::fromLatin1(data).count(page));
}

class ListPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = MakeParamFile(dir.file("2008.ykd"));
        pdf = QString::fromStdString(dir.file("list.pdf"));
        setup.SetOutputFile(pdf);
    }
    // Ten rows a page: two header lines, one footer line, body rows of 20 mm.
    void StoreTenRowsAPage()
    {
        // Must run before Print, which uses the same number 810 to find these settings. The line
        // break in the header makes two header lines, and %0 in the second shows the current page.
        CListPrintSettings s;
        s.m_nNumber = 810;
        s.m_strTitle = QStringLiteral("科目余额表");
        s.m_strHeader = QStringLiteral("单位：岚衡公司\r\n第 %0 页");
        s.m_nRowHeights[CListPrintSettings::Body] = 200;
        s.Save(*db);
    }
    int Print(RecordingJob& job, CVoListCtrl& list)
    {
        // The title set here is only a fallback: a title stored under 810 replaces it, and without
        // stored settings it is the one printed. The list, the database and the setup are passed
        // as pointers and stay owned by the test. The result is the number of pages.
        job.m_settings.m_nNumber = 810;
        job.m_settings.m_strTitle = QStringLiteral("未用标题");
        job.SetList(&list);
        job.SetDatabase(db.get());
        job.SetPrinterSetup(&setup);
        return job.OnFilePrint(CPrintLayout::kPrintDirect);
    }

    // Members are destroyed in reverse order, so the database goes before the directory that holds
    // its file.
    vo::test::TempDir dir;
    std::unique_ptr<Database> db;
    QString pdf;
    vo::fw::PrinterSetup setup;
};

TEST_F(ListPrintTest, AListOfTwentyFiveRowsPrintsThreePagesWithTitleHeaderColumnsAndFooter)
{
    StoreTenRowsAPage();
    TestList list(25);
    RecordingJob job;
    // At ten rows a page, 25 rows split into 1 to 10, 11 to 20 and 21 to 25.
    ASSERT_EQ(Print(job, list), 3);
    EXPECT_EQ(CountPdfPages(pdf), 3);
    EXPECT_EQ(job.RowsPerPage(), 10);

    // The last page is checked because it shows that title, header and column headings are
    // repeated, and that a partly filled page still ends with the footer.
    const QStringList& last = job.texts[3];
    const QStringList expectedStart = {QStringLiteral("科目余额表"), QStringLiteral("单位：岚衡公司"),
                                       QStringLiteral("第 3 页"),    QStringLiteral("编号"),
                                       QStringLiteral("项目名称"),   QStringLiteral("金额")};
    ASSERT_GE(last.size(), expectedStart.size());
    EXPECT_EQ(last.mid(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(last.contains(QStringLiteral("项目21")));
    EXPECT_TRUE(last.contains(QStringLiteral("项目25")));
    EXPECT_TRUE(last.contains(QStringLiteral("2500.00")));
    EXPECT_FALSE(last.contains(QStringLiteral("项目20")));
    EXPECT_EQ(last.back(), QStringLiteral("   第 3/3 页"));
    EXPECT_EQ(job.texts[1].back(), QStringLiteral("   第 1/3 页"));
    EXPECT_TRUE(job.texts[2].contains(QStringLiteral("项目11")));
    EXPECT_FALSE(job.texts[2].contains(QStringLiteral("项目21")));
}

TEST_F(ListPrintTest, AnEmptyListPrintsOnePageWithItsFooter)
{
    TestList list(0);
    RecordingJob job;
    // Zero rows must not lead to zero pages. Nothing is stored under 810 here, so the fallback
    // title appears.
    ASSERT_EQ(Print(job, list), 1);
    EXPECT_EQ(CountPdfPages(pdf), 1);
    EXPECT_EQ(job.texts[1].front(), QStringLiteral("未用标题"));
    EXPECT_EQ(job.texts[1].back(), QStringLiteral("   第 1/1 页"));
}

TEST_F(ListPrintTest, ColumnsAllWithoutWidthShareThePrintableWidth)
{
    TestList list(3, {0, 0, 0});
    RecordingJob job;
    ASSERT_EQ(Print(job, list), 1);
    const std::vector<int>& widths = job.ColumnWidths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_EQ(widths[1], widths[2]);
    EXPECT_TRUE(job.texts[1].contains(QStringLiteral("项目3")));
}

TEST_F(ListPrintTest, ColumnsAreStretchedInTheirProportions)
{
    TestList list(3, {100, 300, 0});
    RecordingJob job;
    ASSERT_EQ(Print(job, list), 1);
    const std::vector<int>& widths = job.ColumnWidths();
    // A column without width stays without one as long as another column has some; only when all
    // are zero do they share the page.
    EXPECT_EQ(widths[2], 0);
    // Rounding each width to whole device units can put three times the first a few units off the
    // second, hence the tolerance of 3.
    EXPECT_NEAR(widths[1], 3 * widths[0], 3);
}

TEST_F(ListPrintTest, APaperTooShortForOneRowPrintsNothing)
{
    CListPrintSettings s;
    s.m_nNumber = 810;
    // A body row of 1500 is 150 mm high. The job then gives up with one message and returns 0
    // before the output file is created, so no empty PDF is left behind.
    s.m_nRowHeights[CListPrintSettings::Body] = 1500;
    s.Save(*db);
    vo::test::MessageRecorder messages;
    TestList list(3);
    RecordingJob job;
    EXPECT_EQ(Print(job, list), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("纸张长度太小！"));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ListPrintTest, AnAmountWiderThanItsColumnPrintsAsHashesAcrossItNeverCut)
{
    // The amount column gets a fiftieth of the width: "#" where its figures stood.
    TestList list(3, {400, 400, 16});
    RecordingJob job;
    ASSERT_EQ(Print(job, list), 1);
    const QStringList& texts = job.texts[1];
    // The flags in whole are looked up by the index of the text, so both lists must have the same
    // length before the loop starts.
    ASSERT_EQ(job.whole[1].size(), static_cast<std::size_t>(texts.size()));
    for (const char* figure : {"100.00", "200.00", "300.00"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(figure))) << figure;
    int hashes = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Empty texts have to be skipped first: a string of zero hashes equals an empty text and
        // would be counted too.
        if (texts[i].isEmpty() || texts[i] != QString(texts[i].size(), QLatin1Char('#')))
            continue;
        ++hashes;
        EXPECT_TRUE(job.whole[1][static_cast<std::size_t>(i)]) << texts[i].toStdString();
    }
    // One run of hashes for the amount of each of the three rows; the column's heading is not
    // replaced.
    EXPECT_EQ(hashes, 3);
    // The names beside them print as before.
    EXPECT_TRUE(texts.contains(QStringLiteral("项目3")));
}

TEST_F(ListPrintTest, ALandscapeSettingPrintsTheSheetTurned)
{
    CListPrintSettings s;
    s.m_nNumber = 810;
    s.m_nLandscape = 1;
    s.Save(*db);
    TestList list(3);
    RecordingJob job;
    ASSERT_EQ(Print(job, list), 1);
    ASSERT_NE(setup.Printer(), nullptr);
    // The setup belongs to the fixture and outlives the job, so the printer can still be examined
    // after printing.
    EXPECT_GT(setup.Printer()->width(), setup.Printer()->height());
}

TEST_F(ListPrintTest, WithoutAPrinterQueueListsAndLayoutsPrintToTheFileTheUserNames)
{
    // With a default printer installed, output would not need a file name, and the question tested
    // here would not come up.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    // SetUp named an output file for the other tests; it has to be cleared or nobody would be
    // asked.
    setup.SetOutputFile(QString());
    QString answer;
    int asked = 0;
    // The asker is set for the whole class, and this one captures local variables by reference.
    // The previous one is kept so that it can be put back before those variables go out of scope.
    const vo::fw::PrinterSetup::FileAsker previous =
        vo::fw::PrinterSetup::SetFileAsker([&](QWidget*, const QString&) {
            ++asked;
            return answer;
        });
    TestList list(3);
    const struct {
        const char* name;
        bool layout;
        int command;
    } cases[] = {{"list", false, CPrintLayout::kPrint},
                 {"list-direct", false, CPrintLayout::kPrintDirect},
                 {"layout-direct", true, CPrintLayout::kPrintDirect}};
    for (const auto& c : cases) {
        // Each run starts from a reset setup, so a file named in an earlier run is not used again
        // without asking. The layout has no fields and still prints its one page.
        const auto run = [&] {
            setup.Reset();
            if (c.layout) {
                CPrintLayout layout;
                layout.SetPrinterSetup(&setup);
                return layout.OnFilePrint(c.command);
            }
            RecordingJob job;
            job.m_settings.m_nNumber = 810;
            job.SetList(&list);
            job.SetDatabase(db.get());
            job.SetPrinterSetup(&setup);
            return job.OnFilePrint(c.command);
        };
        // No file named: nothing is printed.
        asked = 0;
        answer.clear();
        // An empty answer counts as a refusal: the result is 0 pages, and the question is put
        // once, not repeated.
        EXPECT_EQ(run(), 0) << c.name;
        EXPECT_EQ(asked, 1) << c.name;
        // A file named (".pdf" added) takes the page.
        answer = QString::fromStdString(dir.file(c.name));
        EXPECT_EQ(run(), 1) << c.name;
        EXPECT_TRUE(setup.IsStandIn()) << c.name;
        // The answer is built from the name of the case, so each case counts the pages of its own
        // file and not of one left by another.
        EXPECT_EQ(CountPdfPages(answer + QStringLiteral(".pdf")), 1) << c.name;
    }
    vo::fw::PrinterSetup::SetFileAsker(previous);
}

TEST(ListsPageSetup, PaperTexts)
{
    // The text must begin with the width; "x" or "*" may separate the height, and words after it
    // are ignored. Result 1 means no width was found, so the outputs are not compared. Result 2
    // refuses the size but still delivers both numbers. A text with a width only leaves the height
    // as the caller set it, here 9999.
    const struct {
        const char* text;
        int result;
        int width;
        int height;
    } cases[] = {
        {"2100 x 2970 A4纸", 0, 2100, 2970},
        {"  2000*3000", 0, 2000, 3000},
        {"1840", 0, 1840, 9999},
        {"A4 2100 x 2970", 1, 0, 9999},
        {"", 1, 0, 9999},
        {"400 x 2970", 2, 400, 2970},
    };
    for (const auto& c : cases) {
        int w = 0;
        int h = 9999;
        EXPECT_EQ(CListPageSetupDlg::ParsePaper(QString::fromUtf8(c.text), w, h), c.result) << c.text;
        if (c.result != 1) {
            EXPECT_EQ(w, c.width) << c.text;
            EXPECT_EQ(h, c.height) << c.text;
        }
    }
}

TEST(ListsPageSetup, ShowsTheUprightSheetAndSavesOnlyAFittingPaper)
{
    vo::test::TempDir dir;
    auto db = MakeParamFile(dir.file("2008.ykd"));
    CListPrintSettings stored;
    stored.m_nNumber = 3;
    stored.m_nLandscape = 1;
    stored.m_nPaperWidth = 1840;
    stored.m_nPaperHeight = 2600;
    stored.Save(*db);

    vo::test::MessageRecorder messages;
    CListPageSetupDlg dlg;
    // Number and database are given before the dialog is shown, since the stored paper is expected
    // in the box right afterwards. It reads 1840 x 2600 although the record is landscape: the
    // exchange made by Load is undone for display.
    dlg.m_settings.m_nNumber = 3;
    dlg.SetDatabase(db.get());
    dlg.show();
    EXPECT_EQ(dlg.PaperBox()->currentText(), QStringLiteral("1840 x 2600 16开"));

    dlg.PaperBox()->setEditText(QStringLiteral("纸"));
    dlg.Control(1027)->setFocus();
    // Control returns a plain widget, so the click slot is called by name, which needs no cast to
    // a button class. The refused input leaves the dialog open.
    QMetaObject::invokeMethod(dlg.Control(1027), "click");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, QStringLiteral("未录入有效的纸张宽度！"));
    EXPECT_TRUE(dlg.isVisible());

    dlg.PaperBox()->setEditText(QStringLiteral("300 x 2000"));
    QMetaObject::invokeMethod(dlg.Control(1027), "click");
    EXPECT_EQ(messages.messages.back().text, QStringLiteral("纸张术小！"));

    dlg.PaperBox()->setEditText(QStringLiteral("600 x 2000"));
    // A margin of 500 on a sheet 600 wide leaves too little room, so a paper size that is valid in
    // itself is still refused.
    static_cast<QLineEdit*>(dlg.Control(1023))->setText(QStringLiteral("500"));
    QMetaObject::invokeMethod(dlg.Control(1027), "click");
    EXPECT_EQ(messages.messages.back().text, QStringLiteral("纸张宽度无法与纸边距匹配！"));
    // The focus should return to the offending margin. A window that is not active has no focus
    // widget to report, as can happen on a test machine, so that case is let through.
    EXPECT_TRUE(dlg.Control(1023)->hasFocus() || !dlg.isActiveWindow());

    static_cast<QLineEdit*>(dlg.Control(1023))->setText(QStringLiteral("200"));
    dlg.PaperBox()->setEditText(QStringLiteral("2000 x 3000 自定义"));
    QMetaObject::invokeMethod(dlg.Control(1027), "click");
    // The count is still 3, so the accepted click raised no further message. The words after the
    // size did not matter.
    EXPECT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const auto rows = StoredRows(*db, 3);
    // The size is saved as typed, for the upright sheet, while row 50 keeps the landscape flag
    // that was stored before.
    EXPECT_EQ(rows.at(30), "2000");
    EXPECT_EQ(rows.at(31), "3000");
    EXPECT_EQ(rows.at(50), "1");
    EXPECT_EQ(rows.count(20), 0u); // a margin of 200 is the stored default
}

} // namespace
