/*
 * Checks the layer that turns stored colours and font records into Qt's types, measures text and
 * lines, and draws. Metrics is the common base through which a fixed, a headless and a painting
 * device must agree on line width and scroll bar size. The drawing tests paint into a QImage in
 * memory and read its pixels back once the painter has ended. The last test covers the ranges and
 * the origin of a scrolling view.
 */
#include "fw_testkit.h"

#include "platform/fw/metrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace vo::fw::test {
namespace {

TEST(ColorRefTest, StoredColoursAreBlueGreenRed)
{
    // Red sits in the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) gives 0x00563412.
    constexpr ColorRef c = Rgb(0x12, 0x34, 0x56);
    static_assert(c == 0x00563412u);
    EXPECT_EQ(ToQColor(c), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(FromQColor(QColor(0xAB, 0xCD, 0xEF)), 0x00EFCDABu);
    EXPECT_EQ(FromQColor(ToQColor(0x00FF00u)), 0x00FF00u);
}

TEST(FontRecordTest, RecordFieldsBecomeTheQtFont)
{
    FontRecord record;
    // The sign of the height does not reach the pixel size: -29 gives 29 here, and 16 gives 16
    // further down.
    record.height = -29;
    record.weight = 700;
    record.italic = true;
    record.underline = true;
    record.strikeOut = true;
    const QFont font = ToQFont(record);
    EXPECT_EQ(font.pixelSize(), 29);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());

    record.height = 16;
    record.weight = 400;
    record.italic = record.underline = record.strikeOut = false;
    const QFont plain = ToQFont(record);
    EXPECT_EQ(plain.pixelSize(), 16);
    EXPECT_EQ(plain.weight(), QFont::Normal);
    EXPECT_FALSE(plain.italic());
}

TEST(FontRecordTest, StoredChineseFaceNamesDrawWithAnInstalledChineseFace)
{
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (chinese.isEmpty())
        GTEST_SKIP() << "no Chinese face installed";
    for (const char* face : {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"}) {
        FontRecord record;
        record.faceName = QString::fromUtf8(face);
        const QFont font = ToQFont(record);
        EXPECT_TRUE(chinese.contains(SubstituteFace(record.faceName))) << face;
        // QFontInfo tells the family really used after font matching, while QFont::family() would
        // just repeat the one asked for.
        EXPECT_TRUE(chinese.contains(QFontInfo(font).family())) << face;
        const QFontMetrics metrics(font);
        EXPECT_TRUE(metrics.inFontUcs4(0x5B8B)) << face; // 宋
        EXPECT_TRUE(metrics.inFontUcs4(0x8D26)) << face; // 账
    }
}

TEST(MetricsTest, FixedMetricsCountDoubleByteCharactersTwice)
{
    FixedMetrics metrics;
    metrics.charWidth = 8;
    EXPECT_EQ(metrics.TextWidth(QString::fromUtf8("T"), FontRecord{}), 8);
    // One cell for T and two for each Chinese character make 5 cells, times 8 is 40.
    EXPECT_EQ(metrics.TextWidth(QString::fromUtf8("T中文"), FontRecord{}), 40);
    FontRecord tall;
    tall.height = -14;
    EXPECT_EQ(metrics.TextHeight(tall), 14);
}

TEST(MetricsTest, HeadlessFontMetricsMeasureWithoutAWindow)
{
    FontMetricsDevice printer(600, 600, QSize(4960, 7015), true);
    FontRecord record;
    record.height = -60;
    const int one = printer.TextWidth(QString::fromUtf8("中"), record);
    EXPECT_GT(one, 30);
    EXPECT_EQ(printer.TextWidth(QString::fromUtf8("中中"), record), 2 * one);
    EXPECT_GE(printer.TextHeight(record), 60);
    // 600 / 25.4 / 4 is 5.9, cut to 5 whole dots. The screen device below is not printing and has
    // scale 1 whatever its resolution.
    EXPECT_EQ(printer.PrinterScale(), 5);
    FontMetricsDevice screen(96, 96, QSize(800, 600));
    EXPECT_EQ(screen.PrinterScale(), 1);
    // 4960 dots over 210 mm are 23.6 a millimetre and 5.9 a quarter, cut to 5. A width of 0 mm
    // gives 1 instead of a division by zero.
    EXPECT_EQ(QuarterMillimetrePixels(4960, 210), 5);
    EXPECT_EQ(QuarterMillimetrePixels(100, 0), 1);
}

TEST(MetricsTest, EveryDeviceDrawsThinLinesAQuarterMillimetreWide)
{
    // 600 dots per inch: 23.6 dots a millimetre, 5 whole dots a quarter.
    FixedMetrics fixed;
    fixed.SetPrinting(true, 600);
    FontMetricsDevice headless(600, 600, QSize(4960, 7015), true);
    QImage page(100, 100, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre: 600 / 0.0254 is 23622.05, and adding 0.5
    // before the cast rounds to the nearest whole number.
    page.setDotsPerMeterX(static_cast<int>(600 / 0.0254 + 0.5));
    page.setDotsPerMeterY(static_cast<int>(600 / 0.0254 + 0.5));
    QPainter painter(&page);
    DrawContext printer(painter, true, page.size());
    for (const Metrics* m : std::initializer_list<const Metrics*>{&fixed, &headless, &printer}) {
        EXPECT_EQ(m->PrinterScale(), 5);
        EXPECT_EQ(m->ScrollBarExtent(), 0);
    }
    // Same painter and same 600 dpi image, but not printing: the scale goes back to 1 and the
    // scroll bar size passed in is reported. While printing that size is 0.
    DrawContext screen(painter, false, page.size(), 16);
    EXPECT_EQ(screen.PrinterScale(), 1);
    EXPECT_EQ(screen.ScrollBarExtent(), 16);
    fixed.SetPrinting(false);
    EXPECT_EQ(fixed.PrinterScale(), 1);
    // 1200 dpi in whole numbers, as 100 inches are 2540 mm: 120000 / 2540 / 4 is 11.8, cut to 11.
    EXPECT_EQ(QuarterMillimetrePixels(1200 * 100, 2540), 11);
}

TEST(DrawContextTest, ViewportOriginMovesWhatIsDrawn)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter, so the drawing is finished before the pixels are read.
        QPainter painter(&image);
        DrawContext dc(painter, false, image.size());
        EXPECT_EQ(dc.PrinterScale(), 1);
        dc.SetViewportOrigin(QPoint(10, 20));
        EXPECT_EQ(dc.ViewportOrigin(), QPoint(10, 20));
        // With the origin at (10, 20) this square covers pixels (10, 20) to (14, 24). So (12, 22)
        // is red while (2, 2) stays white.
        dc.FillRect(QRect(0, 0, 5, 5), Rgb(255, 0, 0));
        dc.SetViewportOrigin(QPoint(0, 0));
        // Ten pixels from 50 end at 59, so 60 is already outside. The inside stays white because
        // just the border is drawn.
        dc.FrameRect(QRect(50, 50, 10, 10), Rgb(0, 0, 255));
    }
    EXPECT_EQ(image.pixelColor(12, 22), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 55), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(59, 55), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(60, 55), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(55, 55), QColor(Qt::white));
}

TEST(DrawContextTest, TextIsPlacedByTheTopOfItsCellInTheTextColour)
{
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    int width = 0;
    {
        QPainter painter(&image);
        DrawContext dc(painter, false, image.size());
        FontRecord font;
        font.height = -20;
        dc.SelectFont(font);
        dc.SetTextColor(Rgb(0, 0, 255));
        dc.TextOut(10, 30, QString::fromUtf8("账账"));
        width = dc.TextWidth(QString::fromUtf8("账账"));
    }
    bool above = false;
    bool inside = false;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 60; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::white))
                continue;
            // Smoothed edges mix blue with white, so the test asks for more blue than red instead
            // of the exact colour.
            EXPECT_GT(c.blue(), c.red());
            if (y < 30)
                above = true;
            // Allows one pixel to the right of the measured width. Ink higher than y = 30 would
            // mean that the text was placed by its base line.
            if (x >= 10 && x < 10 + width + 1)
                inside = true;
        }
    }
    EXPECT_FALSE(above);
    EXPECT_TRUE(inside);
}

TEST(ScrollViewTest, RowsScrollVerticallyAndPixelsHorizontally)
{
    ScrollView view;
    view.resize(400, 300);
    view.show();
    // A sheet of 50 rows, 10 of which fit, 600 pixels wide: 40 rows of
    // vertical range, plus the room the horizontal bar takes from the client.
    view.SetScrollSizes(QSize(600, 300 + 50 - 10), QSize(100, 10), QSize(300, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.TrueClientSize(), QSize(400, 300));
    // 340 units less the height left for the sheet, 300 minus the bar, gives 40 plus the bar.
    // Vertically a unit is one row, hence the single step of 1.
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 40 + view.ScrollBarExtent());
    EXPECT_EQ(view.verticalScrollBar()->pageStep(), 10);
    EXPECT_EQ(view.verticalScrollBar()->singleStep(), 1);
    view.ScrollToPosition(QPoint(30, 5));
    EXPECT_EQ(view.ScrollPosition(), QPoint(30, 5));
    // The origin is the scroll position negated, so what is drawn at sheet position (30, 5) lands
    // in the view's top left corner.
    EXPECT_EQ(view.ScreenMetrics().ViewportOrigin(), QPoint(-30, -5));

    // Everything fits: no range either way.
    view.SetScrollSizes(QSize(100, 100));
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace vo::fw::test
