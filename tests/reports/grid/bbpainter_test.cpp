#include "reports/grid/bbpainter.h"

#include "reports/document/bbcells.h"
#include "reports/document/vobbdoc.h"
#include "reports/grid/bbgrid.h"

#include "common/textrecorder.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using vo::test::TextRecorder;

const QString kLargest = QStringLiteral("9,999,999,999,999.99");
const QString kTitle = QString::fromUtf8("货币资金货币资金货币资金");

// Tenths of a millimetre a column needs to be `pixels` wide at zoom 100.
std::int32_t Tenths(double pixels)
{
    return static_cast<std::int32_t>(std::ceil(pixels / CVobbDoc::kScreenScale));
}

// One row: A1 a figure a little too wide for its cell, B1 one far too wide,
// right-aligned; C1:D1 a right-aligned span a little too narrow for the
// largest figure, E1:F1 one far too narrow for a text. A cell's text keeps
// 5 pixels from either side.
void Fill(CVobbDoc& doc, const CBbGridPainter& painter)
{
    CVobbData& s = doc.sheet;
    s.nColNum = 6;
    s.nRowNum = 1;
    s.ResetLayout();
    const QFontMetricsF fm(painter.FontOf(DefaultFontState()));
    const double small = fm.horizontalAdvance(QStringLiteral("123,456.78"));
    const double largest = fm.horizontalAdvance(kLargest);
    const std::int32_t half = Tenths((largest * 0.85 + 10) / 2);
    s.aColWidth = {Tenths(small * 0.85 + 10), Tenths(largest * 0.4 + 10), half, half, 200, 200};
    s.aRowHeight.assign(1, 60);
    s.rectStatic = {0, 0, 0, 0}; // no title rows or columns: the row is the page's body
    SetCellText(s, 0, 0, "123,456.78", 0);
    SetCellText(s, 1, 0, kLargest.toStdString(), 0);
    SetCellText(s, 2, 0, kLargest.toStdString(), 0);
    SetCellText(s, 4, 0, kTitle.toStdString(), 0);
    s.aAlign[0] = s.aAlign[1] = {1, 0};
    for (int c = 2; c < 6; ++c) {
        const int first = c < 4 ? 2 : 4;
        s.aAlign[static_cast<std::size_t>(c)] = {5, 0};
        s.aSpanFrom[static_cast<std::size_t>(c)] = {first, 0};
        s.aSpanTo[static_cast<std::size_t>(c)] = {first + 1, 0};
    }
}

bool Hashes(const QString& text)
{
    return !text.isEmpty() && text == QString(text.size(), QLatin1Char('#'));
}

// Every cell of a span draws the span's text clipped to itself: one text
// then, clipped to the span.
std::vector<TextRecorder::Drawn> Merged(const std::vector<TextRecorder::Drawn>& drawn)
{
    std::vector<TextRecorder::Drawn> merged;
    for (const TextRecorder::Drawn& d : drawn) {
        if (!merged.empty() && merged.back().text == d.text && merged.back().box == d.box)
            merged.back().clip = merged.back().clip.united(d.clip);
        else
            merged.push_back(d);
    }
    return merged;
}

// The texts of the row left to right: never a figure cut, a text cut as the
// spans cut it.
void ExpectNoFigureCut(const std::vector<TextRecorder::Drawn>& recorded, const char* where)
{
    const std::vector<TextRecorder::Drawn> drawn = Merged(recorded);
    ASSERT_EQ(drawn.size(), 4u) << where;
    const TextRecorder::Drawn &a1 = drawn[0], &b1 = drawn[1], &c1 = drawn[2], &e1 = drawn[3];
    for (const TextRecorder::Drawn* figure : {&a1, &b1, &c1})
        EXPECT_TRUE(figure->Whole()) << where << ": " << figure->text.toStdString() << " box "
                                     << figure->box.left() << ".." << figure->box.right() << " clip "
                                     << figure->clip.left() << ".." << figure->clip.right();
    // A little too wide: whole in a smaller font; far too wide: "#" across the cell.
    EXPECT_EQ(a1.text, QStringLiteral("123,456.78")) << where;
    EXPECT_LT(a1.pixelSize, e1.pixelSize) << where;
    EXPECT_TRUE(Hashes(b1.text)) << where << ": " << b1.text.toStdString();
    EXPECT_GT(b1.box.width(), b1.clip.width() / 2) << where;
    EXPECT_EQ(c1.text, kLargest) << where;
    EXPECT_LT(c1.pixelSize, e1.pixelSize) << where;
    // A text right-aligned across columns still ends at the span's right edge.
    EXPECT_EQ(e1.text, kTitle) << where;
    EXPECT_LT(e1.box.left(), e1.clip.left()) << where;
}

TEST(ReportGridPainter, AFigureWiderThanItsCellIsDrawnWholeOrAsHashesOnScreenAndOnPaper)
{
    CVobbDoc doc;
    CBbGridPainter painter;
    painter.doc = &doc;
    Fill(doc, painter);

    CBbGridGeometry g(doc.sheet);
    g.showRowHeader = g.showColumnHeader = false;
    g.client = QSize(800, 100);
    TextRecorder screen(g.client);
    {
        QPainter p(&screen);
        p.translate(-g.ScrollPixels());
        painter.DrawBody(p, g, false);
    }
    ExpectNoFigureCut(screen.drawn, "screen");

    // A4 at 600 dots an inch, through the page printer of the report window.
    TextRecorder paper(QSize(4960, 7016), 600);
    {
        QPainter p(&paper);
        ASSERT_TRUE(painter.PrintPage(p, doc, 1, {1, 1}, QPointF(600 / 254.0, 600 / 254.0), QPoint(0, 0)));
    }
    ExpectNoFigureCut(paper.drawn, "paper");
}

TEST(ReportGridPainter, ARowNumberWiderThanItsHeaderIsDrawnWholeInASmallerFont)
{
    // The last rows of the largest report: four digits are wider than the
    // row header in its own font.
    CVobbDoc doc;
    CVobbData& s = doc.sheet;
    s.nColNum = 1;
    s.nRowNum = CVobbData::kMaxRowsCols;
    s.ResetLayout();
    s.aColWidth = {200};
    s.aRowHeight.assign(static_cast<std::size_t>(s.nRowNum), 60);
    CBbGridPainter painter;
    painter.doc = &doc;
    CBbGridGeometry g(s);
    g.client = QSize(200, 100);
    g.firstRow = s.nRowNum - 2;
    TextRecorder screen(g.client);
    {
        QPainter p(&screen);
        p.translate(-g.ScrollPixels());
        painter.DrawHeaders(p, g);
    }
    qreal letterSize = 0;
    std::vector<TextRecorder::Drawn> numbers;
    for (const TextRecorder::Drawn& d : screen.drawn) {
        if (d.text == QStringLiteral("A"))
            letterSize = d.pixelSize;
        else
            numbers.push_back(d);
    }
    ASSERT_GT(letterSize, 0);
    ASSERT_EQ(numbers.size(), 2u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const TextRecorder::Drawn& d = numbers[i];
        EXPECT_EQ(d.text, QString::number(s.nRowNum - 1 + static_cast<int>(i)));
        EXPECT_TRUE(d.Whole()) << d.text.toStdString();
        EXPECT_LT(d.pixelSize, letterSize) << d.text.toStdString();
    }
}

} // namespace
