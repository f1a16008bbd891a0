#pragma once

// PDF files printed by the tests.

#include <QFile>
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
