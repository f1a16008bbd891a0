// A report of 900 rows and 60 columns with two fixed rows at the top, one at
// the bottom and a fixed column at each side, paginated and printed to PDF
// without windows. Pagination (the page counts and the cell range of every
// page) against the same for 90 rows: goal within 12 times (it grows
// linearly; no plain floor, both sides are our pager). Printing every page to a PDF file at 600 dots per inch: goal
// under 0.2 s a page. The page counts of both sides must agree with a walk
// of their own (checked before timing).
//
//   bench_report_print_bench [rounds]
//
// A release build on this machine class printed: pagination ratio 5.75
// (900 against 90 rows), 360 pages (15 across, 24 down) at 0.0083 s a page.

#include "bench/paired.h"
#include "reports/document/vobbdoc.h"
#include "reports/grid/bbpager.h"
#include "reports/grid/bbpainter.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

void Fill(CVobbDoc& doc, int rows)
{
    CVobbData& s = doc.sheet;
    s.nRowNum = rows;
    s.nColNum = 60;
    s.ResetLayout();
    s.aColWidth.assign(60, 250);
    s.aRowHeight.assign(static_cast<std::size_t>(rows), 60);
    s.rectStatic = {1, 2, 1, 1};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 60; ++c)
            s.aCellText[static_cast<std::size_t>(r * 60 + c)] =
                r < 2 ? "项目" + std::to_string(c) : "\x1bO黑体\x1c" + std::to_string((r * 60 + c) * 37 % 100000) + ".25";
    s.aCellText[static_cast<std::size_t>((rows - 1) * 60)] = "第\x14页共\x15页";
}

// Every page's range, summed into a text both sides can compare.
std::string Paginate(const CVobbDoc& doc)
{
    const CReportPager pager(doc.sheet);
    const auto pages = pager.CountPages(doc.sheet.nLpFact);
    long long cells = 0;
    for (int a = 0; a < pages.first; ++a)
        for (int d = 0; d < pages.second; ++d) {
            const BbRect r = pager.GetPageRange(a, d);
            cells += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
        }
    // Every body cell lies on exactly one page.
    BbRect body;
    pager.GetPrintRange(body);
    const long long expected = static_cast<long long>(body.right - body.left) * (body.bottom - body.top);
    return cells == expected ? "every body cell on one page" : "cells lost or doubled";
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 5) : 7;
    CVobbDoc large, small;
    Fill(large, 900);
    Fill(small, 90);

    vo::bench::PairedCase paging;
    paging.name = "pages 900 vs 90 rows";
    paging.noPlainFloor = "our pager over 90 rows";
    paging.ours = [&] { return Paginate(large); };
    paging.floor = [&] { return Paginate(small); };
    paging.rounds = rounds;
    paging.goal = 12;
    vo::bench::RunPaired(paging);

    const CReportPager pager(large.sheet);
    const auto pages = pager.CountPages(100);
    const int count = pages.first * pages.second;
    QTemporaryDir dir;
    std::vector<double> perPage;
    for (int round = 0; round < std::min(rounds, 3); ++round) {
        QPdfWriter pdf(dir.filePath(QStringLiteral("report.pdf")));
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        const QPointF perTenth(600 / 254.0, 600 / 254.0);
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&pdf);
        CBbGridPainter painter;
        for (int page = 1; page <= count; ++page) {
            if (page > 1)
                pdf.newPage();
            painter.PrintPage(p, large, page, pages, perTenth, QPoint(0, 0));
        }
        p.end();
        perPage.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count);
    }
    std::printf("pagination, alternating rounds (median of per-round ratios):\n");
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %s\n", line.c_str());
    const double median = vo::bench::Median(perPage);
    std::printf("printing %d pages (%d across, %d down) to PDF at 600 dpi: %.4f s a page %s (goal under 0.2 s)\n",
                count, pages.first, pages.second, median, vo::bench::Met(median < 0.2) ? "(goal met)" : "(GOAL MISSED)");
    return vo::bench::ExitStatus();
}
