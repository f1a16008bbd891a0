// The report grid painted into an image, without windows: a 1920 x 1080 pane
// of a 900 x 60 report whose cells hold coded texts (colours, faces,
// italics), spans across columns every tenth row and thick and thin borders,
// at every zoom of the format bar (25 to 200), headers included. Goal: a
// full repaint under 30 ms at each (by a painter that painted the pane
// before, as scrolling repaints; the first repaint by a new painter, which
// lays each text out once, is shown beside it). Then the cost follows the
// visible cells: a pane of 10 columns by 30 rows in the middle of the
// 900 x 60 report against the same pane over a report of 31 x 11 holding the
// same cells (the extra row and column keep its last edges out of the pane,
// so both images must be equal, checked before timing); goal: within 1.2
// times. Painting has no plain floor: both sides are our painter.
//
//   bench_report_paint_bench [rounds]
//

#include "bench/paired.h"
#include "reports/document/vobbdoc.h"
#include "reports/grid/bbcommands.h"
#include "reports/grid/bbpainter.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Cells repeat every 30 rows and 10 columns, so any such block of the large
// report looks like the whole small one.
void Fill(CVobbDoc& doc, int rows, int cols)
{
    CVobbData& s = doc.sheet;
    s.nRowNum = rows;
    s.nColNum = cols;
    s.ResetLayout();
    s.aColWidth.assign(static_cast<std::size_t>(cols), 200);
    s.aRowHeight.assign(static_cast<std::size_t>(rows), 60);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int k = (r % 30) * 10 + c % 10;
            s.aCellText[static_cast<std::size_t>(r * cols + c)] =
                k % 7 == 0 ? std::string("\x1bQ255\x1c货币资金\x1b" "A合计")
                           : "\x1bO黑体\x1c" + std::to_string(k * 37 % 100000) + ".25";
        }
    // Thin lines everywhere, thick frames around each block of 30 x 10 cells.
    s.nSelKind = 2;
    s.rectSel = {0, 0, cols - 1, rows - 1};
    BbApplyBorders(doc, BbLinePreset(2));
    for (int r = 0; r < rows; r += 30)
        for (int c = 0; c < cols; c += 10) {
            s.rectSel = {c, r, std::min(c + 9, cols - 1), std::min(r + 29, rows - 1)};
            BbApplyBorders(doc, BbLinePreset(3));
        }
    // A span across four columns every tenth row of each block.
    for (int r = 0; r < rows; r += 10)
        for (int c = 0; c < cols; c += 10) {
            s.rectSel = {c, r, c + 3, r};
            BbApplyAlignment(doc, 6, 0, true, false);
        }
    s.nSelKind = 0;
    s.rectSel = {0, 0, 0, 0};
    s.nCurCol = s.nCurRow = 0;
    doc.undoList.clear();
}

double PaintMs(CBbGridPainter& painter, const CVobbDoc& doc, int zoom, int rounds)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    CBbGridGeometry g(doc.sheet);
    g.client = image.size();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        p.translate(-g.ScrollPixels());
        painter.DrawBody(p, g, false);
        painter.DrawHeaders(p, g);
        p.end();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    (void)zoom;
    return vo::bench::Median(times);
}

std::string PaintPane(CBbGridPainter& painter, const CVobbDoc& doc, int firstColumn, int firstRow)
{
    CBbGridGeometry g(doc.sheet);
    g.showRowHeader = g.showColumnHeader = false;
    g.firstColumn = firstColumn;
    g.firstRow = firstRow;
    g.client = g.BlockSize(firstColumn, firstRow, firstColumn + 10, firstRow + 30);
    QImage image(g.client, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(-g.ScrollPixels());
    painter.DrawBody(p, g, false);
    p.end();
    return QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 5) : 9;
    CVobbDoc large, small;
    Fill(large, 900, 60);
    Fill(small, 31, 11);
    CBbGridPainter painter;
    painter.doc = &large;
    PaintMs(painter, large, 100, 1); // fonts made once
    std::printf("full repaint of a 1920 x 1080 pane of a 900 x 60 report (median of %d), goal under 30 ms:\n",
                rounds);
    // Every zoom of the format bar.
    for (int zoom = 25; zoom <= 200; zoom += 25) {
        large.sheet.nScrFact = zoom;
        PaintMs(painter, large, zoom, 1); // fonts of the zoom made once
        const double ms = PaintMs(painter, large, zoom, rounds);
        std::printf("  zoom %3d: %8.2f ms %s\n", zoom, ms, vo::bench::Met(ms < 30) ? "(goal met)" : "(GOAL MISSED)");
    }
    // A painter meets a text for the first time once: the first repaint of
    // each zoom by a new painter (fonts made, no text laid out yet).
    std::printf("the first repaint by a new painter (no goal; each text is laid out once):\n");
    for (int zoom = 25; zoom <= 200; zoom += 25) {
        large.sheet.nScrFact = zoom;
        std::vector<double> firsts;
        for (int i = 0; i < rounds; ++i) {
            CBbGridPainter fresh;
            fresh.doc = &large;
            firsts.push_back(PaintMs(fresh, large, zoom, 1));
        }
        std::printf("  zoom %3d: %8.2f ms\n", zoom, vo::bench::Median(firsts));
    }
    large.sheet.nScrFact = 100;

    CBbGridPainter smallPainter;
    smallPainter.doc = &small;
    vo::bench::PairedCase pane;
    pane.name = "pane 10 x 30 cells";
    pane.noPlainFloor = "our painter over a report of 31 x 11";
    pane.ours = [&] { return PaintPane(painter, large, 30, 450); };
    pane.floor = [&] { return PaintPane(smallPainter, small, 0, 0); };
    pane.rounds = rounds;
    pane.goal = 1.2;
    vo::bench::RunPaired(pane);
    std::printf("\nthe same visible cells of the 900 x 60 report against a 31 x 11 report:\n");
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %s\n", line.c_str());
    return vo::bench::ExitStatus();
}
