/*
 * Turns paper sizes into text and typed text back into sizes. ParsePaperText scans by hand for two
 * numbers; PaperDisplayText goes the other way, looking for an offered paper through FindPaperText
 * and otherwise marking the size as the user's own.
 */
#include "ui/papertext.h"

namespace vo::ui {

namespace {

bool IsDigit(QChar c)
{
    // Plain ASCII digits; QChar::isDigit would also take digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// More digits than this would not fit the number the text is read into.
constexpr qsizetype kMaxDigits = 9;

} // namespace

QStringList PaperTexts()
{
    return {QStringLiteral("3556 x 2794 宽行打印纸"), QStringLiteral("2100 x 2970 A4纸"),
            QStringLiteral("2970 x 4200 A3纸"),       QStringLiteral("1480 x 2100 A5纸"),
            QStringLiteral("1820 x 2570 B5纸"),       QStringLiteral("2600 x 3680 8开"),
            QStringLiteral("1840 x 2600 16开"),       QStringLiteral("1400 x 2030 大32开")};
}

PaperTextResult ParsePaperText(const QString& text, int& width, int& length)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
    const qsizetype start = pos;
    if (pos < text.size() && text[pos] == QLatin1Char('-'))
        ++pos;
    const qsizetype digits = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    const qsizetype count = pos - digits;
    // "%d" writes no leading zero and no "-0": such a text does not begin with its number.
    const bool written = count > 0 && count <= kMaxDigits &&
                         (text[digits] != QLatin1Char('0') || count == 1) &&
                         !(digits > start && text[digits] == QLatin1Char('0'));
    if (!written)
        return PaperTextResult::NoWidth;
    width = text.mid(start, pos - start).toInt();
    // In "2100 x 2970 A4纸" this skips " x ", so 2970 is read and the 4 of A4 is not reached. A
    // minus sign here is skipped like any other character.
    while (pos < text.size() && !IsDigit(text[pos]))
        ++pos;
    const qsizetype from = pos;
    while (pos < text.size() && IsDigit(text[pos]) && pos - from < kMaxDigits)
        ++pos;
    if (pos > from)
        length = text.mid(from, pos - from).toInt();
    // Without a second number this tests the length the caller passed in.
    if (width < 500 || length < 500)
        return PaperTextResult::TooSmall;
    return PaperTextResult::Ok;
}

QString PaperSizeText(int width, int length)
{
    return QStringLiteral("%1 x %2").arg(width).arg(length);
}

int FindPaperText(int width, int length)
{
    const QString size = PaperSizeText(width, length);
    const QStringList papers = PaperTexts();
    for (qsizetype i = 0; i < papers.size(); ++i) {
        if (papers[i].startsWith(size))
            return static_cast<int>(i);
    }
    return -1;
}

QString PaperDisplayText(int width, int length)
{
    // Width and length are not exchanged: 2970 by 2100 finds no A4 and shows as "2970 x 2100 自定义".
    const int found = FindPaperText(width, length);
    if (found >= 0)
        return PaperTexts()[found];
    return PaperSizeText(width, length) + QStringLiteral(" 自定义");
}

} // namespace vo::ui
