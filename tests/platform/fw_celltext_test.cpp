/*
 * Checks how a text is fitted into a cell's room, from sorting texts to what reaches the painter.
 * IsFigureText and IsDateText pick out the texts that must not be cut, because a number missing
 * digits reads as another number. FitCellText then chooses text, height and position, tested with
 * a made-up width function so that the expected pixels can be worked out by hand. PlanCellText
 * does this with a font and a measuring device, and the last test draws through DrawContext and
 * looks at the recorded output.
 */
#include "platform/fw/celltext.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/metrics.h"

#include "common/textrecorder.h"

#include <QPainter>

#include <tuple>

#include <gtest/gtest.h>

namespace vo::fw {
namespace {

// Both ways of being wrong cost something: a text taken for a figure could end up as hashes, and a
// figure taken for text could lose digits at the cell's edge.
TEST(CellText, FiguresAreDigitsWithGroupsAPointASignACurrencyAndAPercent)
{
    for (const char* figure : {"0", "1,234.50", "-1,234.50", "+12", "¥1,234.00", "￥12", "-¥12.00", "¥-12.00",
                               "$3.5", "12.5%", "  1,234.50  ", ".5", "12.", "9,999,999,999,999.99"})
        EXPECT_TRUE(IsFigureText(QString::fromUtf8(figure))) << figure;
    // Signs or currency without a digit, commas that do not stand between digits and a second
    // point are refused. So are codes such as 1001-1, where the dash is not a leading sign.
    for (const char* text : {"",
                             " ",
                             "-",
                             "%",
                             "¥",
                             "金额合计超出范围！",
                             "借-贷=1,234.00",
                             "1001-1",
                             "2024-01-31",
                             ",123",
                             "123,",
                             "1,,234",
                             "1.2.3",
                             "1.234,5",
                             "12%%",
                             "12 34",
                             "1e5",
                             "第1页",
                             "--1",
                             "-+1",
                             "(12.00)"})
        EXPECT_FALSE(IsFigureText(QString::fromUtf8(text))) << text;
}

TEST(CellText, DatesAreYearMonthAndDayOfDigitsWithOneSeparator)
{
    for (const char* date : {"2024.12.05", "2024/12/05", " 2024.12.05 "})
        EXPECT_TRUE(IsDateText(QString::fromUtf8(date))) << date;
    // Dashes are refused because 1002-01-01 could as well be an account code. Both separators must
    // be the same, and month and day need two digits.
    for (const char* text : {"", "2024.12", "20241205", "2024-12-05", "1002-01-01", "2024.1.5", "2024.12/05",
                             "2024.12.05.", "2024年12月05日", "12.05.2024", "2024.1a.05"})
        EXPECT_FALSE(IsDateText(QString::fromUtf8(text))) << text;
}

// Every character below 0x80 half as wide as the font is high, every other one as wide.
int HalfHeightWide(const QString& text, int height)
{
    int halves = 0;
    for (QChar c : text)
        halves += c.unicode() < 0x80 ? 1 : 2;
    // Multiplying first keeps odd heights exact: 12 halves at height 13 give 78, while halving 13
    // first would give 72.
    return halves * height / 2;
}

TEST(CellText, AFigureThatDoesNotFitIsDrawnWholeSmallerOrAsHashesAndAnyOtherTextFromItsStart)
{
    // A room of 80 pixels (10 characters of 8 at height 16) in a clip 5 pixels wider on either side.
    struct Case {
        const char* why;
        const char* text;
        CellAlign align;
        const char* shown;
        // The height and left edge expected of the result; 16 means that the font was left as it
        // was.
        int height, x;
    };
    const CellAlign L = CellAlign::Left, C = CellAlign::Centre, R = CellAlign::Right;
    for (const Case& c : {
             // x follows from the width: 8 characters at 16 take 64 of the 80 pixels, so the text
             // starts at 90 - 64 on the right, at 10 + (80 - 64) / 2 in the middle and at 10 on
             // the left. At 13, twelve characters take 78, while 14 would need 84.
             Case{"a figure that fits", "1,234.50", R, "1,234.50", 16, 90 - 64},
             Case{"a figure that fits", "1,234.50", C, "1,234.50", 16, 10 + 8},
             Case{"a figure that fits", "1,234.50", L, "1,234.50", 16, 10},
             // 12 characters: 96 pixels at 16, 78 at 13.
             Case{"smaller, at the right end", "1,234,567.89", R, "1,234,567.89", 13, 90 - 78},
             Case{"smaller, in the middle", "1,234,567.89", C, "1,234,567.89", 13, 10 + 1},
             Case{"smaller, at the left end", "1,234,567.89", L, "1,234,567.89", 13, 10},
             // 20 characters need a font of 8, below the floor of 11: ten "#" fill the room.
             Case{"hashes below the smallest font", "9,999,999,999,999.99", R, "##########", 16, 10},
             Case{"hashes below the smallest font", "-9,999,999,999,999.99", L, "##########", 16, 10},
             Case{"the blanks of a padded figure go first", "    1,234.50", R, "1,234.50", 16, 90 - 64},
             Case{"a sentence in a figure cell is read from its start", "金额合计超出范围！", R,
                  "金额合计超出范围！", 16, 10},
             Case{"a text cut on the right as before", "借-贷=1,234,567.89", L, "借-贷=1,234,567.89", 16, 10},
             // 88 pixels centred: 4 into either margin, inside the clip.
             Case{"a text inside its clip stands where its alignment puts it", "abcdefghijk", C,
                  "abcdefghijk", 16, 6},
         }) {
        // The room is given as its left and right edge, the alignment and the two edges of the
        // clip. The sentence needs 99 pixels even at 11, so it keeps its size and starts at the
        // left edge despite its right alignment.
        const FittedCellText fitted =
            FitCellText(QString::fromUtf8(c.text), 16, CellRoom{10, 90, c.align, 5, 95}, HalfHeightWide);
        EXPECT_EQ(fitted.text, QString::fromUtf8(c.shown)) << c.why << ": " << c.text;
        EXPECT_EQ(fitted.height, c.height) << c.why << ": " << c.text;
        EXPECT_EQ(fitted.x, c.x) << c.why << ": " << c.text;
        // The reported width must belong to the text and height chosen, not to those passed in.
        EXPECT_EQ(fitted.width, HalfHeightWide(fitted.text, fitted.height)) << c.why << ": " << c.text;
    }
    // A date is never cut: 80 pixels at 16 in rooms of 60 and 40 (the smallest font, 11, needs 55).
    // The sum sentence, 144 pixels, fits a room of 120 at 13 and stands at its cell's alignment.
    for (const auto& [room, text, shown, height, x] : {
             // Ten characters take 65 pixels at 13 and 60 at 12, so 12 is the largest height that
             // fits. In the room of 40, five hashes of 8 pixels fill it at the full height. The
             // sentence takes 126 at 14 and 117 at 13.
             std::tuple{60, "2024.12.05", "2024.12.05", 12, 10},
             std::tuple{40, "2024/12/05", "#####", 16, 10},
             std::tuple{120, "金额合计超出范围！", "金额合计超出范围！", 13, 130 - 117},
         }) {
        const FittedCellText fitted =
            FitCellText(QString::fromUtf8(text), 16, CellRoom{10, 10 + room, CellAlign::Right, 5, 15 + room},
                        HalfHeightWide);
        EXPECT_EQ(fitted.text, QString::fromUtf8(shown)) << text << " in " << room;
        EXPECT_EQ(fitted.height, height) << text << " in " << room;
        EXPECT_EQ(fitted.x, x) << text << " in " << room;
    }
    // A room narrower than one "#" still shows that one.
    const FittedCellText one =
        FitCellText(QStringLiteral("12345"), 16, {10, 14, CellAlign::Left, 10, 14}, HalfHeightWide);
    // The room is 4 pixels wide and a hash takes 8. Showing one anyway keeps the cell from looking
    // empty when it holds a number.
    EXPECT_EQ(one.text, QStringLiteral("#"));
}

TEST(CellText, ASmallerFigureKeepsTheSignOfItsFontHeightAndTheMiddleOfItsLine)
{
    FontMetricsDevice screen(96, 96, QSize(800, 600));
    FontRecord font;
    font.height = -20;
    const QString figure = QStringLiteral("9,999,999,999,999.99");
    // Real fonts differ between machines, so the rooms below are fractions of the measured width
    // instead of fixed pixels.
    const int wide = screen.TextWidth(figure, font);
    const CellRoom room{0, wide * 9 / 10, CellAlign::Right, 0, wide * 9 / 10};
    const CellTextPlan smaller = PlanCellText(screen, font, figure, room);
    EXPECT_EQ(smaller.text, figure);
    // With the two bounds after it this allows -19 to -14: still negative, smaller than before,
    // and not below 14 in size.
    EXPECT_LT(smaller.font.height, 0);
    EXPECT_GT(smaller.font.height, -20);
    EXPECT_LE(smaller.font.height, -14);
    EXPECT_LE(screen.TextWidth(figure, smaller.font), room.right);
    EXPECT_GE(smaller.x, 0);
    // A smaller font drawn at the same top would sit too high, so the plan moves it down to keep
    // the middle of the line.
    EXPECT_GT(smaller.dy, 0);

    // Half the width would need a font of about 10, which is too small, so hashes are drawn in the
    // unchanged font and without a shift.
    const CellTextPlan hashes =
        PlanCellText(screen, font, figure, {0, wide / 2, CellAlign::Right, 0, wide / 2});
    EXPECT_EQ(hashes.font, font);
    EXPECT_EQ(hashes.dy, 0);
    EXPECT_FALSE(hashes.text.isEmpty());
    EXPECT_EQ(hashes.text, QString(hashes.text.size(), QLatin1Char('#')));
    EXPECT_LE(screen.TextWidth(hashes.text, font), wide / 2);
}

TEST(CellText, TheDrawContextDrawsAFigureWiderThanItsCellWholeOrAsHashesNeverCut)
{
    vo::test::TextRecorder device(QSize(600, 200));
    const QString figure = QStringLiteral("9,999,999,999,999.99");
    const QString sentence = QString::fromUtf8("金额合计超出范围！");
    int wide = 0;
    {
        // Lives in a block of its own so that painting has ended before the recorded texts are
        // read.
        QPainter painter(&device);
        DrawContext dc(painter, false, QSize(600, 200));
        FontRecord font;
        font.height = -16;
        dc.SelectFont(font);
        wide = dc.TextWidth(figure);
        // Cells as wide as the figure, nine tenths of it and half of it, and the sentence in the narrowest.
        int top = 0;
        // The 8 extra pixels are the margins of 4 on either side, so the first room is exactly as
        // wide as the figure and must not shrink it.
        for (int width : {wide + 8, wide * 9 / 10 + 8, wide / 2 + 8}) {
            dc.CellTextOut(QRect(0, top, width, 20), 4, width - 4, CellAlign::Right, top, figure, true);
            top += 20;
        }
        dc.CellTextOut(QRect(0, top, wide / 2 + 8, 20), 4, wide / 2 + 4, CellAlign::Right, top, sentence,
                       true);
        // The smaller font is for that one drawing; a caller's next text must come out in the font
        // it selected.
        EXPECT_EQ(dc.Font(), font) << "the selected font stays";
    }
    // One recorded text per call is expected, and the indexing below relies on it, so a different
    // count stops the test.
    ASSERT_EQ(device.drawn.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        const vo::test::TextRecorder::Drawn& d = device.drawn[i];
        EXPECT_TRUE(d.Whole()) << i << ": " << d.text.toStdString();
        EXPECT_TRUE(d.text == figure || d.text == QString(d.text.size(), QLatin1Char('#')))
            << d.text.toStdString();
    }
    EXPECT_EQ(device.drawn[0].text, figure);
    EXPECT_EQ(device.drawn[0].pixelSize, 16);
    EXPECT_EQ(device.drawn[1].text, figure);
    EXPECT_LT(device.drawn[1].pixelSize, 16);
    EXPECT_EQ(device.drawn[2].text.front(), QLatin1Char('#'));
    // The sentence starts inside its cell: cut on the right only.
    EXPECT_EQ(device.drawn[3].text, sentence);
    // 4 is the left edge of the room. Placed by its right alignment, the sentence would begin
    // further left and lose its first characters.
    EXPECT_EQ(device.drawn[3].box.left(), 4);
}

} // namespace
} // namespace vo::fw
