#include "platform/fw/celltext.h"

#include "platform/db/value.h"
#include "platform/fw/metrics.h"

#include <algorithm>
#include <cstdlib>

namespace vo::fw {

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsSign(QChar c)
{
    return c == u'-' || c == u'+';
}

bool IsCurrency(QChar c)
{
    return c == u'¥' || c == u'￥' || c == u'$';
}

// Rounded towards minus infinity: a centred text wider than its room stays
// on the same pixel whichever side its half falls on.
int HalfDown(int n)
{
    return n >= 0 ? n / 2 : -((1 - n) / 2);
}

int PlaceX(const CellRoom& room, int width)
{
    switch (room.align) {
    case CellAlign::Right:
        return room.right - width;
    case CellAlign::Centre:
        return room.left + HalfDown(room.right - room.left - width);
    case CellAlign::Left:
        break;
    }
    return room.left;
}

bool Shows(const CellRoom& room, int x, int width)
{
    return x >= room.clipLeft && x + width <= room.clipRight;
}

} // namespace

CellAlign CellAlignOf(std::string_view word)
{
    if (word == "MID")
        return CellAlign::Centre;
    return word == "RIGHT" ? CellAlign::Right : CellAlign::Left;
}

bool IsDateText(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 10)
        return false;
    const QChar separator = text[4];
    if ((separator != u'.' && separator != u'/') || text[7] != separator)
        return false;
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(text[i]))
            return false;
    return true;
}

bool IsFigureText(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool sign = false;
    if (i < n && IsSign(text[i])) {
        sign = true;
        ++i;
    }
    if (i < n && IsCurrency(text[i]))
        ++i;
    if (!sign && i < n && IsSign(text[i]))
        ++i;
    bool digits = false;
    bool point = false;
    QChar previous;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            digits = true;
        } else if (c == u',') {
            // Only between digits of the whole part.
            if (point || !IsDigit(previous) || i + 1 >= n || !IsDigit(text[i + 1]))
                return false;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        previous = c;
    }
    if (i < n && text[i] == u'%')
        ++i;
    return digits && i == n;
}

FittedCellText FitCellText(const QString& text, int height, const CellRoom& room, const TextMeasure& measure)
{
    FittedCellText out{text, height, 0, measure(text, height)};
    out.x = PlaceX(room, out.width);
    if (Shows(room, out.x, out.width))
        return out;
    // From here on the text stays inside the clip.
    CellRoom inner = room;
    inner.left = std::max(room.left, room.clipLeft);
    inner.right = std::min(room.right, room.clipRight);
    const int roomWidth = inner.right - inner.left;
    const QString figure = text.trimmed();
    const bool neverCut = IsFigureText(figure) || IsDateText(figure);
    static const QString kSentence = QString::fromUtf8(vo::db::kSumOutOfBoundsText);
    const bool sentence = !neverCut && figure == kSentence;
    if (!neverCut && !sentence) {
        out.x = inner.left;
        return out;
    }
    // The blanks that padded a figure go first.
    int width = out.width;
    if (figure.size() != text.size()) {
        width = measure(figure, height);
        if (width <= roomWidth)
            return {figure, height, PlaceX(inner, width), width};
    }
    // Widths grow about in step with the height: start from the height the
    // ratio of the widths gives and step down while the figure is too wide.
    const int least = std::max(1, (2 * height + 2) / 3);
    int tried = height;
    while (width > 0) {
        const long long scaled = static_cast<long long>(tried) * std::max(roomWidth, 0) / width;
        int next = static_cast<int>(std::min<long long>(tried - 1, scaled));
        if (next < least) {
            // The ratio is only near: the smallest font gets its own try.
            if (tried <= least)
                break;
            next = least;
        }
        tried = next;
        width = measure(figure, tried);
        if (width <= roomWidth)
            return {figure, tried, PlaceX(inner, width), width};
    }
    // The sentence is read from its start.
    if (sentence) {
        out.x = inner.left;
        return out;
    }
    // Not even the smallest font: as many "#" as the room holds, one at least.
    const int hash = std::max(1, measure(QStringLiteral("#"), height));
    QString hashes(std::max(1, roomWidth / hash), QLatin1Char('#'));
    int hashesWidth = measure(hashes, height);
    // A run of them may measure wider than their count times one.
    while (hashesWidth > roomWidth && hashes.size() > 1) {
        hashes.chop(1);
        hashesWidth = measure(hashes, height);
    }
    return {hashes, height, PlaceX(inner, hashesWidth), hashesWidth};
}

CellTextPlan PlanCellText(const Metrics& device, const FontRecord& font, const QString& text,
                          const CellRoom& room)
{
    const int sign = font.height < 0 ? -1 : 1;
    auto sized = [&font, sign](int height) {
        FontRecord f = font;
        f.height = sign * height;
        return f;
    };
    const FittedCellText fitted =
        FitCellText(text, std::abs(font.height), room,
                    [&](const QString& t, int height) { return device.TextWidth(t, sized(height)); });
    CellTextPlan plan{fitted.text, font, fitted.x, 0};
    if (fitted.height != std::abs(font.height)) {
        plan.font = sized(fitted.height);
        plan.dy = (device.TextHeight(font) - device.TextHeight(plan.font)) / 2;
    }
    return plan;
}

} // namespace vo::fw
