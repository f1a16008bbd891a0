#pragma once

// PDF files printed by the tests.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QString>

#include <string>
#include <vector>

namespace vo::test {

// Pages of a PDF file: its page objects, not the page tree.
inline int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

// The text of a PDF file's pages in their layout, one string per page, through
// pdftotext (poppler-utils); empty when the tool is missing or fails.
inline QStringList PdfPageTexts(const QString& path)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                            path, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A word of a PDF page as pdftotext finds it, with its box in points from
// the page's top left corner. The box is where the glyphs are placed, clip
// or no clip: a figure cut by its cell still shows whole here.
struct PdfWord {
    QString text;
    QRectF box;
};

// The words of one page (from 1) through pdftotext -bbox; empty when the
// tool is missing or fails.
inline std::vector<PdfWord> PdfPageWords(const QString& path, int page)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"),
              {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
               QString::number(page), QStringLiteral("-l"), QString::number(page), path,
               QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" "
                       "yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, QRectF(from, to)});
    }
    return words;
}

// One page (from 1) drawn in shades of grey at `dpi` through pdftoppm; a
// null image when the tool is missing or fails.
inline QImage PdfPageImage(const QString& path, int page, int dpi)
{
    QProcess run;
    run.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
               QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
               QStringLiteral("-singlefile"), path});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    return QImage::fromData(run.readAllStandardOutput(), "PNG");
}

// The x of the nearest line that crosses the whole band [top, bottom] of a
// page image, going from x in steps of `step`; -1 when there is none.
inline int LineAcross(const QImage& page, int x, int step, int top, int bottom)
{
    for (; x >= 0 && x < page.width(); x += step) {
        bool dark = true;
        for (int y = top; y <= bottom && dark; ++y)
            dark = qGray(page.pixel(x, y)) < 160;
        if (dark)
            return x;
    }
    return -1;
}

// A word on a page drawn at `dpi` (PdfPageImage) and the cell it stands in:
// its box in the image's pixels and the nearest lines left and right of it
// that cross the box's whole height (-1 where there is none). A word whose
// glyphs a cell's clip cuts still reaches past the cell's line here.
struct WordInCell {
    QRect box;
    int left = -1;
    int right = -1;

    bool Inside() const { return left >= 0 && right >= 0 && left < box.left() && right > box.right(); }
    std::string Where() const
    {
        return std::to_string(box.left()) + "-" + std::to_string(box.right()) + " in a cell from " +
               std::to_string(left) + " to " + std::to_string(right);
    }
};

inline WordInCell CellOfWord(const QImage& page, int dpi, const PdfWord& word)
{
    const double k = dpi / 72.0;
    WordInCell cell;
    cell.box =
        QRect(QPoint(static_cast<int>(word.box.left() * k), static_cast<int>(word.box.top() * k) + 1),
              QPoint(static_cast<int>(word.box.right() * k), static_cast<int>(word.box.bottom() * k) - 1));
    cell.left = LineAcross(page, cell.box.center().x(), -1, cell.box.top(), cell.box.bottom());
    cell.right = LineAcross(page, cell.box.center().x(), 1, cell.box.top(), cell.box.bottom());
    return cell;
}

// Every word of a page (from 1) that reads `text`, with the cell it stands
// in; none when poppler's tools are missing.
inline std::vector<WordInCell> CellsOfWord(const QString& pdf, int page, const QString& text)
{
    constexpr int kDpi = 144;
    std::vector<WordInCell> cells;
    const QImage image = PdfPageImage(pdf, page, kDpi);
    if (!image.isNull())
        for (const PdfWord& word : PdfPageWords(pdf, page))
            if (word.text == text)
                cells.push_back(CellOfWord(image, kDpi, word));
    return cells;
}

// VORN_KEEP_PDF names a file that keeps a printed job for a look at the rendered pages.
inline void KeepPdfForALook(const QString& pdf)
{
    const QString kept = qEnvironmentVariable("VORN_KEEP_PDF");
    if (kept.isEmpty())
        return;
    QFile::remove(kept);
    QFile::copy(pdf, kept);
}

} // namespace vo::test
