#pragma once

// PDF files printed by the tests.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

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
