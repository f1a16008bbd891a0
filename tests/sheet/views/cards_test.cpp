// Cards without a window: the card print settings in the settings database,
// the checks of the card page setup, and the geometry of a card on the
// screen and on paper (cells, title band, borders, text bands, overlay
// printing, scales and the printer's margins).

#include "platform/db/database.h"
#include "platform/fw/metrics.h"
#include "sheet/views/cardlayout.h"
#include "sheet/views/cardprintsetup.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using vo::test::Count;
using vo::test::SettingsFile;
using vo::test::TempDir;

// The value numbers (CsNA) stored under a key.
std::set<int> StoredNumbers(vo::db::Database& db, int key)
{
    // A set hides duplicates, so a number stored twice under the key looks the same here as one
    // stored once; the row count in the last settings test catches that case. CsNA is text in the
    // table, and std::stoi throws if a row holds something that does not begin with a number.
    std::set<int> numbers;
    const vo::db::Value params[] = {static_cast<long long>(key)};
    for (auto rs = db.Query("Select CsNA From SysCsTab Where Cs=9003 And CsN=?", params); !rs.IsEOF();
         rs.MoveNext())
        numbers.insert(std::stoi(rs.GetText(0)));
    return numbers;
}

std::string StoredValue(vo::db::Database& db, int key, int number)
{
    const vo::db::Value params[] = {static_cast<long long>(key), std::to_string(number)};
    auto rs = db.Query("Select CsVal From SysCsTab Where Cs=9003 And CsN=? And CsNA=?", params);
    return rs.IsEOF() ? "<none>" : rs.GetText(0);
}

// ---- the card print settings ----------------------------------------------------

TEST(CardPrintSetup, TheDefaultsAreStoredAsTitleAndScreenSizeOnlyAndLoadBackAsDefaults)
{
    TempDir dir;
    auto db = SettingsFile(dir);
    // Another key's rows stay as they are.
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNA,CsVal) Values(9003,81,'10','别的卡片')");
    CCardPrintSetup setup;
    // The second argument is multiplied by ten and the first added: (0, 9) gives 90 here, and (1,
    // 42) gives 421 further down.
    setup.m_nKey = CCardPrintSetup::SettingsKey(0, 9);
    EXPECT_EQ(setup.m_nKey, 90);
    setup.Save(*db);
    setup.Save(*db); // a second save replaces the rows
    // A value equal to its default gets no row; title and screen size are written even when empty
    // or 0.
    EXPECT_EQ(StoredNumbers(*db, 90), (std::set<int>{10, 60, 61}));
    EXPECT_EQ(StoredValue(*db, 81, 10), "别的卡片");

    CCardPrintSetup loaded;
    loaded.m_nKey = 90;
    loaded.Load(*db);
    // A freshly built record holds the defaults, so comparing with it proves that Load left the
    // fields without a row untouched. The literal figures below pin those defaults themselves.
    const CCardPrintSetup standard;
    EXPECT_EQ(loaded.m_sTitle, "");
    EXPECT_EQ(loaded.m_titleFont, standard.m_titleFont);
    EXPECT_EQ(loaded.m_bodyFont, standard.m_bodyFont);
    EXPECT_EQ(loaded.m_titleFont.height, 24);
    EXPECT_EQ(loaded.m_titleFont.faceName, QStringLiteral("黑体"));
    EXPECT_EQ(loaded.m_bodyFont.height, 12);
    EXPECT_EQ(loaded.m_bodyFont.faceName, QStringLiteral("宋体"));
    EXPECT_EQ(loaded.m_nPaperWidth, 2100);
    EXPECT_EQ(loaded.m_nPaperLength, 2970);
    EXPECT_EQ(loaded.m_nMargins[0], 200);
    EXPECT_EQ(loaded.m_nMargins[3], 200);
    EXPECT_EQ(loaded.m_nScreenWidth, 0);
    EXPECT_EQ(loaded.m_nOrientation, 0);
}

TEST(CardPrintSetup, ChangedValuesAreStoredEachInItsRowAndReadBack)
{
    TempDir dir;
    auto db = SettingsFile(dir);
    CCardPrintSetup setup;
    setup.m_nKey = 3;
    setup.m_sTitle = "固定资产卡片";
    setup.m_titleFont.height = 16;
    setup.m_titleFont.faceName = QStringLiteral("宋体");
    setup.m_bodyFont.weight = 700;
    setup.m_bodyColor = vo::fw::Rgb(0, 0, 255);
    setup.m_nMargins[2] = 150;
    setup.m_nPaperWidth = 1820;
    setup.m_nScreenWidth = 800;
    setup.m_nScreenHeight = 520;
    setup.Save(*db);
    // Nine values differ from the defaults and nine rows result. The paper length was not changed
    // and has no row, which is why 2970 comes back below from the loaded record's own default.
    EXPECT_EQ(StoredNumbers(*db, 3), (std::set<int>{10, 22, 30, 41, 60, 61, 100, 113, 204}));
    EXPECT_EQ(StoredValue(*db, 3, 100), "16");
    EXPECT_EQ(StoredValue(*db, 3, 113), "宋体");
    // A colour is stored as a decimal number with red in the low byte and blue in the third, so
    // pure blue is 0xFF0000, written as 16711680.
    EXPECT_EQ(StoredValue(*db, 3, 41), std::to_string(0xFF0000));

    CCardPrintSetup loaded;
    loaded.m_nKey = 3;
    loaded.Load(*db);
    EXPECT_EQ(loaded.m_sTitle, "固定资产卡片");
    EXPECT_EQ(loaded.m_titleFont.height, 16);
    EXPECT_EQ(loaded.m_titleFont.faceName, QStringLiteral("宋体"));
    EXPECT_EQ(loaded.m_bodyFont.weight, 700);
    EXPECT_EQ(loaded.m_bodyColor, vo::fw::Rgb(0, 0, 255));
    EXPECT_EQ(loaded.m_nMargins[2], 150);
    EXPECT_EQ(loaded.m_nPaperWidth, 1820);
    EXPECT_EQ(loaded.m_nPaperLength, 2970);
    EXPECT_EQ(loaded.m_nScreenWidth, 800);
    EXPECT_EQ(loaded.m_nScreenHeight, 520);
}

TEST(CardPrintSetup, LandscapeA4IsStoredAsItsOrientationAndLoadsTurned)
{
    TempDir dir;
    auto db = SettingsFile(dir);
    CCardPrintSetup setup;
    setup.m_nOrientation = 1;
    setup.Save(*db);
    // The key was never set and is 0. The paper stays at its default of 2100 x 2970, so no paper
    // row is written; the orientation row alone makes Load exchange the two sides.
    EXPECT_EQ(StoredNumbers(*db, 0), (std::set<int>{10, 50, 60, 61}));
    EXPECT_EQ(StoredValue(*db, 0, 50), "1");
    CCardPrintSetup loaded;
    loaded.Load(*db);
    EXPECT_EQ(loaded.m_nOrientation, 1);
    EXPECT_EQ(loaded.m_nPaperWidth, 2970);
    EXPECT_EQ(loaded.m_nPaperLength, 2100);
}

TEST(CardPrintSetup, RowsAreReadByTheirNumbersBytesByTheirLowByteAndFacesCutToTheirRoom)
{
    TempDir dir;
    auto db = SettingsFile(dir);
    const std::string longFace(40, 'F');
    // Load takes 5 as a title and 52 as an orientation, although Save writes these values under 10
    // and 50. Byte values keep their low eight bits: 390 is 256 + 134 and gives character set 134,
    // and 257 is 256 + 1 and gives italic. Of the 40 letters of the face name, 31 remain.
    for (const auto& [number, value] : std::vector<std::pair<std::string, std::string>>{
             {"5", "旧标题"}, {"52", "1"}, {"70", "999"}, {"108", "390"}, {"105", "257"}, {"213", longFace}})
        db->Execute("Insert Into SysCsTab(Cs,CsN,CsNA,CsVal) Values(9003,7,'" + number + "','" + value +
                    "')");
    CCardPrintSetup loaded;
    loaded.m_nKey = 7;
    loaded.Load(*db);
    EXPECT_EQ(loaded.m_sTitle, "旧标题");
    EXPECT_EQ(loaded.m_nOrientation, 1);
    EXPECT_EQ(loaded.m_titleFont.charSet, 134);
    EXPECT_TRUE(loaded.m_titleFont.italic);
    EXPECT_EQ(loaded.m_bodyFont.faceName, QString::fromStdString(longFace.substr(0, 31)));
    // Number 70 belongs to no value.
    EXPECT_EQ(loaded.m_nScreenWidth, 0);
}

TEST(CardPrintSetup, TheDialogChecksPaperMarginsAndScreenSizeInOrder)
{
    // The checks run in the order of the rows, and the first that fails decides the text and the
    // control. Margins 0 and 2 count against the width, 1 and 3 against the length, and they may
    // use up the paper exactly: 1000 + 1100 = 2100 passes, while 1000 + 1101 is refused, as is
    // 1500 + 1471 against 2970. A screen side of 50 passes and 49 does not. Words after the two
    // sizes are ignored.
    const struct {
        const char* paper;
        int margins[4];
        int screen[2];
        const char* refusal;
        // The dialog control that the refusal points at; 0 means the values were accepted.
        int control;
        int width;
        int length;
    } cases[] = {
        {"2000 x 3000 自定义", {200, 200, 200, 200}, {790, 470}, "", 0, 2000, 3000},
        {"2100 x 2970 A4纸", {1000, 200, 1100, 200}, {790, 470}, "", 0, 2100, 2970},
        {"x 2970", {200, 200, 200, 200}, {790, 470}, "未录入有效的纸张宽度！", 1019, 0, 0},
        {"499 x 3000", {200, 200, 200, 200}, {790, 470}, "纸张太小！", 1019, 499, 3000},
        {"2100", {200, 200, 200, 200}, {790, 470}, "纸张太小！", 1019, 2100, 0},
        {"2100 x 2970", {1000, 200, 1101, 200}, {790, 470}, "纸张宽度无法与纸边距匹配！", 1023, 2100, 2970},
        {"2100 x 2970", {200, 1500, 200, 1471}, {790, 470}, "纸张长度无法与纸边距匹配！", 1024, 2100, 2970},
        {"2100 x 2970", {200, 200, 200, 200}, {49, 600}, "屏幕尺寸太小！", 1029, 2100, 2970},
        {"2100 x 2970", {200, 200, 200, 200}, {50, 50}, "", 0, 2100, 2970},
    };
    for (const auto& c : cases) {
        CCardPrintSetup setup;
        // Margins and screen size are read from the record itself, so they must be in place before
        // the call; the paper alone arrives as text.
        std::copy(std::begin(c.margins), std::end(c.margins), std::begin(setup.m_nMargins));
        setup.m_nScreenWidth = c.screen[0];
        setup.m_nScreenHeight = c.screen[1];
        const CLayoutRefusal refusal = setup.TakeDialogValues(QString::fromUtf8(c.paper));
        EXPECT_EQ(refusal.text, c.refusal) << c.paper;
        EXPECT_EQ(refusal.control, c.control) << c.paper;
        EXPECT_EQ(refusal.error, refusal.control != 0) << c.paper;
        // The paper sizes are put into the record even when it is then refused: "499 x 3000"
        // leaves 499 and 3000 behind. Without a readable width both become 0, and a missing length
        // is 0.
        EXPECT_EQ(setup.m_nPaperWidth, c.width) << c.paper;
        EXPECT_EQ(setup.m_nPaperLength, c.length) << c.paper;
    }
}

// ---- card geometry ------------------------------------------------------------------

// Four cells of 100 x 20 units in two rows under a title 30 units high, in a
// screen area that gives 2 pixels a unit across and 3 down.
class CardGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // After the rectangle come the numbers of lines on the left, top, right and bottom. Inner
        // cells leave out right and bottom, since the neighbour draws that line. The next number
        // is 1 for the two values and 0 for the captions, and it decides what overlay printing
        // keeps.
        CCardItem cell;
        cell.Assign("名称", 0, 0, 100, 20, 1, 1, 0, 0, 0, 1, 1, CCardItem::kAlignCentre, 0, 2, 2, 1);
        layout.m_items.push_back(cell);
        cell.Assign("电脑", 100, 0, 200, 20, 1, 1, 1, 0, 1, 1, 1, CCardItem::kAlignLeft, 0, 2, 2, 1);
        layout.m_items.push_back(cell);
        cell.Assign("原值\\(元)", 0, 20, 100, 40, 1, 1, 0, 1, 0, 1, 1, CCardItem::kAlignCentre, 0, 2, 2, 1);
        layout.m_items.push_back(cell);
        cell.Assign("6,800.00", 100, 20, 200, 40, 1, 1, 1, 1, 1, 1, 1, CCardItem::kAlignRight, 0, 2, 2, 1);
        layout.m_items.push_back(cell);
        layout.m_title.InitLabel(30, "固定资产卡片");
        // With 10 pixels kept free on each side, 420 leaves 400 for 200 units, a scale of 2, and
        // 230 leaves 210 for the 30 units of title plus 40 of cells, a scale of 3.
        layout.m_nScreenWidth = 420;
        layout.m_nScreenHeight = 230;
        // Has to come last, because the scale depends on the cells, the title height and the
        // screen size set above.
        layout.ComputeScale();
    }

    std::vector<QString> Texts(const CCardDrawing& d) const
    {
        std::vector<QString> texts;
        for (const auto& t : d.texts)
            texts.push_back(t.text);
        return texts;
    }

    CCardLayout layout;
    // Text widths do not depend on the font here: 8 pixels for a Latin character and 16 for a
    // Chinese one, so that positions can be worked out by hand.
    vo::fw::FixedMetrics screen;
};

TEST_F(CardGeometry, CellsAreScaledIntoTheScreenAreaBelowTheTitleBand)
{
    EXPECT_DOUBLE_EQ(layout.m_dScreenScaleX, 2.0);
    EXPECT_DOUBLE_EQ(layout.m_dScreenScaleY, 3.0);
    EXPECT_EQ(layout.m_bounds.right, 200);
    EXPECT_EQ(layout.m_bounds.bottom, 40);
    EXPECT_EQ(layout.GetItemRect(0, true), QRect(10, 10, 400, 90));
    EXPECT_EQ(layout.GetItemRect(0, false), QRect(10, 100, 200, 60));
    // Cell 3 starts at unit (100, 20): 10 + 100 * 2 = 210 across, and 10 + 30 * 3 + 20 * 3 = 160
    // down, the title band coming first.
    EXPECT_EQ(layout.GetItemRect(3, false), QRect(210, 160, 200, 60));
    // An index past the last cell gives an empty rectangle.
    EXPECT_EQ(layout.GetItemRect(4, false), QRect());
}

TEST_F(CardGeometry, CellsShareTheirInnerLinesAndTheLastRowAndColumnCloseTheGrid)
{
    CCardDrawing d;
    // The item is planned directly, not through the layout, so its coordinates stay in card units
    // without scale, screen margin or title offset. Lines come in the order left, top, right,
    // bottom, leaving out sides that have none.
    layout.m_items[0].Plan(screen, layout.m_bodyFont, 0, false, d);
    // Left and top only.
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].x1, 0);
    EXPECT_EQ(d.lines[0].y2, 20);
    EXPECT_EQ(d.lines[1].x2, 100);
    d = {};
    layout.m_items[3].Plan(screen, layout.m_bodyFont, 0, false, d);
    ASSERT_EQ(d.lines.size(), 4u);
    // The right line reaches past the bottom by a pen's width, and the bottom line past the right.
    EXPECT_EQ(d.lines[2].x1, 200);
    EXPECT_EQ(d.lines[2].y2, 41);
    EXPECT_EQ(d.lines[3].y1, 40);
    EXPECT_EQ(d.lines[3].x2, 201);
    // Double lines: a second line a pen's width inside (or outside) each side.
    CCardItem framed;
    framed.Assign("总计", 10, 10, 110, 50, 2, 2, 2, 2, 1, 1, 1, CCardItem::kAlignLeft, 0, 2, 2, 1);
    d = {};
    framed.Plan(screen, layout.m_bodyFont, 0, false, d);
    // The two lines of a side follow each other, so 0 and 1 belong to the left side and 2 and 3 to
    // the top.
    ASSERT_EQ(d.lines.size(), 8u);
    EXPECT_EQ(d.lines[1].x1, 11);
    EXPECT_EQ(d.lines[3].y1, 11);
    // Left text: two lines drawn move the text two pixels in, then 2w + 3 more.
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].x, 10 + 2 + 2 + 3);
}

TEST_F(CardGeometry, ABackslashSplitsTheCaptionIntoLinesEachCentredInItsBand)
{
    CCardItem cell;
    cell.Assign("原值\\(元)", 10, 100, 210, 160, 1, 1, 0, 0, 1, 1, 1, CCardItem::kAlignCentre, 0, 2, 2, 1);
    vo::fw::FontRecord font;
    font.height = 12;
    CCardDrawing d;
    cell.Plan(screen, font, vo::fw::Rgb(0, 0, 255), false, d);
    ASSERT_EQ(d.texts.size(), 2u);
    // Working area from (11, 101): the bands are 101..130 and 130..160.
    EXPECT_EQ(d.texts[0].text, QStringLiteral("原值"));
    // A QRect built from two points includes both, so a band that ends before 130 and an area that
    // ends before 210 have their last corner at (209, 129).
    EXPECT_EQ(d.texts[0].clip, QRect(QPoint(11, 101), QPoint(209, 129)));
    EXPECT_EQ(d.texts[0].y, 101 + (130 - 12 - 101) / 2);
    EXPECT_EQ(d.texts[1].text, QStringLiteral("(元)"));
    EXPECT_EQ(d.texts[1].clip, QRect(QPoint(11, 130), QPoint(209, 159)));
    EXPECT_EQ(d.texts[1].y, 130 + (160 - 12 - 130) / 2);
    // Centred on 11 + (210 - 11) / 2 = 110: each text is 32 pixels wide here.
    EXPECT_EQ(d.texts[0].x, 110 - 16);
    EXPECT_EQ(d.texts[1].x, 110 - 16);
    EXPECT_EQ(d.texts[0].color, vo::fw::Rgb(0, 0, 255));

    // A caption ending in a backslash draws an empty second line.
    cell.m_sCaption = "净值\\";
    d = {};
    cell.Plan(screen, font, 0, false, d);
    ASSERT_EQ(d.texts.size(), 2u);
    EXPECT_EQ(d.texts[1].text, QString());
    // Right alignment ends the text 5 pixels left of the right edge.
    cell.m_nAlign = CCardItem::kAlignRight;
    cell.m_sCaption = "6,800.00";
    d = {};
    cell.Plan(screen, font, 0, false, d);
    // Eight characters of 8 pixels are 64 wide, so the text starts at 141.
    EXPECT_EQ(d.texts[0].x, 210 - 5 - 64);
}

TEST_F(CardGeometry, AFigureWiderThanItsCellShowsHashesAcrossItAndATextIsReadFromItsStart)
{
    // The text band runs from 11 to 109; right-aligned texts end at 105. At
    // 8 pixels a character no smaller font narrows a figure here.
    vo::fw::FontRecord font;
    font.height = 12;
    struct Case {
        const char* caption;
        int align;
        const char* shown;
        int x;
    };
    // The figure of 13 characters needs 104 pixels. Right-aligned it has 105 - 11 = 94, room for
    // 11 hashes of 8; centred it has 98, room for 12. The figure of 10 characters needs 80 and is
    // shown. The Chinese text needs 160, but it is no figure: it is kept whole, starts at the
    // band's left edge whatever its alignment, and the clip cuts off its end.
    for (const Case& c : {
             Case{"12,345,678.90", CCardItem::kAlignRight, "###########", 105 - 88},
             Case{"12,345,678.90", CCardItem::kAlignLeft, "###########", 10 + 1 + 2 + 3},
             // Centred on 60: the room reaches 49 pixels either way.
             Case{"12,345,678.90", CCardItem::kAlignCentre, "############", 11 + (99 - 96) / 2},
             Case{"234,567.89", CCardItem::kAlignRight, "234,567.89", 105 - 80},
             Case{"固定资产原值合计金额", CCardItem::kAlignRight, "固定资产原值合计金额", 11},
             Case{"固定资产原值合计金额", CCardItem::kAlignCentre, "固定资产原值合计金额", 11},
         }) {
        CCardItem cell;
        cell.Assign(c.caption, 10, 100, 110, 130, 1, 1, 0, 0, 1, 1, 1, c.align, 0, 2, 2, 1);
        CCardDrawing d;
        cell.Plan(screen, font, 0, false, d);
        ASSERT_EQ(d.texts.size(), 1u);
        EXPECT_EQ(d.texts[0].text, QString::fromUtf8(c.shown)) << c.caption << " " << c.align;
        EXPECT_EQ(d.texts[0].x, c.x) << c.caption << " " << c.align;
        // When no smaller size would help, the text keeps the font it was given.
        EXPECT_EQ(d.texts[0].font, font);
        EXPECT_EQ(d.texts[0].clip, QRect(QPoint(11, 101), QPoint(109, 129)));
    }
}

TEST_F(CardGeometry, OverlayPrintingDrawsNoLinesAndNoLabelsAndPutsTheValuesWhereTheyPrintNormally)
{
    layout.PreparePrint(600, 600, 0, 0);
    vo::fw::FixedMetrics printer;
    // The metrics tell Plan that it is drawing on paper, and overlay printing depends on that.
    printer.SetPrinting(true, 600);
    CCardDrawing normal;
    layout.Plan(printer, false, normal);
    CCardDrawing overlay;
    layout.Plan(printer, true, overlay);
    EXPECT_FALSE(normal.lines.empty());
    EXPECT_TRUE(overlay.lines.empty());
    // Painted cell by cell, so that a cell's lines lie over the text bands of the cells before it.
    ASSERT_EQ(normal.cells.size(), 5u);
    // Each entry holds running totals after its cell, not the cell's own counts. The title comes
    // first with one text and no lines; the next cell brings the totals to two lines and two
    // texts, and the last entry equals the whole drawing.
    EXPECT_EQ(normal.cells[0].lines, 0u);
    EXPECT_EQ(normal.cells[0].texts, 1u);
    EXPECT_EQ(normal.cells[1].lines, 2u);
    EXPECT_EQ(normal.cells[1].texts, 2u);
    EXPECT_EQ(normal.cells[4].lines, normal.lines.size());
    // The title and the caption cells are labels of the form.
    EXPECT_EQ(Texts(normal),
              (std::vector<QString>{"固定资产卡片", "名称", "电脑", "原值", "(元)", "6,800.00"}));
    ASSERT_EQ(Texts(overlay), (std::vector<QString>{"电脑", "6,800.00"}));
    // The overlay list is shorter, so the indexes differ: its text 0 is text 2 of the normal
    // print, after the title and one caption, and its text 1 is text 5, since the split caption
    // takes two places.
    EXPECT_EQ(overlay.texts[0].x, normal.texts[2].x);
    EXPECT_EQ(overlay.texts[0].y, normal.texts[2].y);
    EXPECT_EQ(overlay.texts[1].clip, normal.texts[5].clip);
    // On the screen the overlay request changes nothing.
    CCardDrawing onScreen;
    layout.Plan(screen, true, onScreen);
    EXPECT_EQ(onScreen.texts.size(), 6u);
    EXPECT_FALSE(onScreen.lines.empty());
}

TEST_F(CardGeometry, PrintingScalesTheCardToThePaperLessItsMarginsInPrinterDots)
{
    EXPECT_EQ(layout.PreparePrint(600, 600, 50, 40), "");
    // Printer dots in a tenth of a millimetre, the unit of paper and margins: about 2.3627 at 600
    // dots an inch. The paper of 2100 x 2970 less margins of 200 on each side leaves 1700 x 2570,
    // which is spread over 200 units across and 70 down, title included.
    const double perTenth = 600 * 0.003937824;
    EXPECT_NEAR(layout.m_dDeviceX, perTenth, 1e-9);
    EXPECT_NEAR(layout.m_dPrintScaleX, 1700.0 / 200 * perTenth, 1e-9);
    EXPECT_NEAR(layout.m_dPrintScaleY, 2570.0 / 70 * perTenth, 1e-9);
    EXPECT_DOUBLE_EQ(layout.m_dPrintFontFactor, 6.0);
    vo::fw::FixedMetrics printer;
    printer.SetPrinting(true, 600);
    CCardDrawing d;
    layout.Plan(printer, false, d);
    // The page starts at the printable area: the margins less the printer's own.
    const int x0 = static_cast<int>(150 * perTenth);
    const int y0 = static_cast<int>(160 * perTenth);
    // The title's clip is moved in by twice the pen width less 2. That is 8 dots with the 5-dot
    // pen on paper and nothing with the 1-pixel pen of the screen, where the clip starts at 10
    // exactly.
    EXPECT_EQ(d.texts[0].clip.left(), x0 + 2 * 5 - 2);
    EXPECT_EQ(d.texts[0].font.height, 24 * 6);
    EXPECT_EQ(d.texts[1].font.height, 12 * 6);
    // Pens are a quarter millimetre wide.
    EXPECT_EQ(d.lines.front().width, 5);
    // The title draws no lines, so the first one is the left line of the first cell, which starts
    // 30 units below the top of the page.
    EXPECT_EQ(d.lines.front().x1, x0);
    EXPECT_EQ(d.lines.front().y1, y0 + static_cast<int>(30 * layout.m_dPrintScaleY));

    // The card on the screen is drawn as before: the printer's factors are for paper only.
    CCardDrawing after;
    layout.Plan(screen, false, after);
    EXPECT_EQ(after.texts.front().clip, QRect(QPoint(10, 10), QPoint(409, 99)));
    EXPECT_EQ(after.texts.front().font.height, 24);
}

TEST_F(CardGeometry, TheLastMarginThePrinterCannotPrintIsNamed)
{
    // Entry 0 is the left margin and 3 the bottom one. Both are below the printer's own 170 and
    // 120 at first, and the bottom one is reported. A margin equal to the printer's is enough, so
    // raising it to 120 leaves the left one to be named, and 170 clears that too.
    layout.m_paperMargins[0] = 150;
    layout.m_paperMargins[3] = 100;
    EXPECT_EQ(layout.PreparePrint(600, 600, 170, 120), "下边纸边距太小！");
    layout.m_paperMargins[3] = 120;
    EXPECT_EQ(layout.PreparePrint(600, 600, 170, 120), "左边纸边距太小！");
    layout.m_paperMargins[0] = 170;
    EXPECT_EQ(layout.PreparePrint(600, 600, 170, 120), "");
}

TEST_F(CardGeometry, ALandscapeCardAsksForTheUprightPaperAndTurnsTheResolution)
{
    layout.m_nOrientation = 1;
    layout.m_nPaperWidth = 2970;
    layout.m_nPaperLength = 2100;
    int width = 0;
    int length = 0;
    layout.GetUprightPaper(width, length);
    EXPECT_EQ(width, 2100);
    EXPECT_EQ(length, 2970);
    // The resolutions are those of the upright sheet, so the turned card takes 300 across and 600
    // down. The font factor stays at 6 because it follows the 600. Across, 2970 less two margins
    // of 200 leaves 2570 for the 200 units.
    layout.PreparePrint(600, 300, 0, 0);
    EXPECT_NEAR(layout.m_dDeviceX, 300 * 0.003937824, 1e-9);
    EXPECT_NEAR(layout.m_dDeviceY, 600 * 0.003937824, 1e-9);
    EXPECT_DOUBLE_EQ(layout.m_dPrintFontFactor, 6.0);
    EXPECT_NEAR(layout.m_dPrintScaleX, 2570.0 / 200 * 300 * 0.003937824, 1e-9);
}

TEST(CardLayout, ACardWithoutCellsDrawsItsTitleAloneAtScaleOne)
{
    CCardLayout layout;
    layout.m_title.InitLabel(30, "空白卡片");
    // Without cells there is no width to divide by, so both scales fall back to 1.
    layout.ComputeScale();
    EXPECT_DOUBLE_EQ(layout.m_dScreenScaleX, 1.0);
    EXPECT_DOUBLE_EQ(layout.m_dScreenScaleY, 1.0);
    // The title spans the width between the screen margins.
    EXPECT_EQ(layout.GetItemRect(0, true), QRect(10, 10, 770, 30));
    vo::fw::FixedMetrics screen;
    CCardDrawing d;
    layout.Plan(screen, false, d);
    EXPECT_TRUE(d.lines.empty());
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].text, QStringLiteral("空白卡片"));

    layout.PreparePrint(600, 600, 0, 0);
    const double perTenth = 600 * 0.003937824;
    // On paper the fallback makes one card unit a tenth of a millimetre.
    EXPECT_NEAR(layout.m_dPrintScaleX, perTenth, 1e-9);
    EXPECT_NEAR(layout.m_dPrintScaleY, perTenth, 1e-9);
    vo::fw::FixedMetrics printer;
    printer.SetPrinting(true, 600);
    d = {};
    layout.Plan(printer, false, d);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].clip.width(), static_cast<int>(1700 * perTenth) - 2 * (2 * 5 - 2));
    // QRect's bottom is the last row inside, hence the + 1. The top margin and the title height
    // are cut to whole dots separately, 472 + 70 = 542; cutting their sum once would give 543.
    EXPECT_EQ(d.texts[0].clip.bottom() + 1,
              static_cast<int>(200 * perTenth) + static_cast<int>(30 * perTenth));

    // Cells without width are no better: the same scale.
    CCardItem flat;
    // Left and right are both 40. The cell has a height of 20, yet the vertical scale falls back
    // to 1 as well.
    flat.Assign("无宽度", 40, 0, 40, 20, 1, 1, 0, 0, 1, 1, 1, 6, 0, 2, 2, 1);
    layout.m_items.push_back(flat);
    layout.ComputeScale();
    EXPECT_DOUBLE_EQ(layout.m_dScreenScaleX, 1.0);
    EXPECT_DOUBLE_EQ(layout.m_dScreenScaleY, 1.0);
}

TEST(CardLayout, TheSettingsOfItsKeyGiveTheTitleScreenPaperAndFonts)
{
    TempDir dir;
    auto db = SettingsFile(dir);
    CCardPrintSetup stored;
    stored.m_nKey = CCardPrintSetup::SettingsKey(1, 42);
    stored.m_nScreenWidth = 800;
    stored.m_nScreenHeight = 500;
    stored.m_nOrientation = 1;
    stored.m_nMargins[1] = 300;
    stored.m_bodyFont.height = 14;
    stored.Save(*db);

    CCardLayout layout;
    layout.m_pSettings = db.get();
    // Needs m_pSettings set beforehand. The height and the text passed here describe the
    // document's own title, and the text is used when none is stored.
    layout.LoadSettings(421, 30, "资产卡片");
    EXPECT_EQ(layout.m_nKey, 421);
    // No stored title: the document's.
    EXPECT_EQ(layout.m_title.m_sCaption, "资产卡片");
    EXPECT_EQ(layout.m_title.m_nBottom - layout.m_title.m_nTop, 30);
    // With 0 here the title counts as a label of the form, which overlay printing leaves out.
    EXPECT_EQ(layout.m_title.m_nOverlay, 0);
    EXPECT_EQ(layout.m_nScreenWidth, 800);
    EXPECT_EQ(layout.m_nScreenHeight, 500);
    EXPECT_EQ(layout.m_nPaperWidth, 2970);
    EXPECT_EQ(layout.m_nPaperLength, 2100);
    EXPECT_EQ(layout.m_paperMargins[1], 300);
    EXPECT_EQ(layout.m_bodyFont.height, 14);

    // A stored title wins; a screen size of 0 keeps the layout's.
    stored.m_sTitle = "设备卡片";
    stored.m_nScreenWidth = 0;
    stored.Save(*db);
    CCardLayout other;
    other.m_pSettings = db.get();
    other.LoadSettings(421, 40, "资产卡片");
    EXPECT_EQ(other.m_title.m_sCaption, "设备卡片");
    EXPECT_EQ(other.m_nScreenWidth, 790);
    // The six rows are title, orientation, two screen sizes, the changed margin and the body font
    // height. Had the second Save added rows instead of replacing them, there would be twelve.
    EXPECT_EQ(Count(*db, "Select Count(*) From SysCsTab Where Cs=9003"), 6);
}

TEST(CardLayout, PageSetupTakesTheConfirmedValuesAndCancelKeepsTheLayout)
{
    CCardLayout layout;
    layout.m_title.InitLabel(30, "资产卡片");
    layout.m_nKey = 5;
    CCardPrintSetup offered;
    auto previous = CCardLayout::SetPageSetupDialog([&](CCardPrintSetup& record, vo::db::Database*) {
        offered = record;
        return false;
    });
    EXPECT_FALSE(layout.PageSetup());
    EXPECT_EQ(offered.m_sTitle, "资产卡片");
    EXPECT_EQ(offered.m_nScreenWidth, 790);
    EXPECT_EQ(offered.m_nKey, 5);
    EXPECT_EQ(layout.m_nScreenWidth, 790);

    CCardLayout::SetPageSetupDialog([](CCardPrintSetup& record, vo::db::Database*) {
        record.m_sTitle = "新卡片";
        record.m_nScreenWidth = 600;
        record.m_nScreenHeight = 400;
        record.m_nOrientation = 1;
        record.m_nMargins[0] = 250;
        record.m_titleColor = vo::fw::Rgb(255, 0, 0);
        return true;
    });
    EXPECT_TRUE(layout.PageSetup());
    EXPECT_EQ(layout.m_title.m_sCaption, "新卡片");
    EXPECT_EQ(layout.m_nScreenWidth, 600);
    EXPECT_EQ(layout.m_nScreenHeight, 400);
    // The dialog's upright paper is printed turned.
    EXPECT_EQ(layout.m_nPaperWidth, 2970);
    EXPECT_EQ(layout.m_nPaperLength, 2100);
    EXPECT_EQ(layout.m_paperMargins[0], 250);
    EXPECT_EQ(layout.m_titleColor, vo::fw::Rgb(255, 0, 0));
    CCardLayout::SetPageSetupDialog(std::move(previous));
}

} // namespace
