#pragma once

// The text of a grid cell as it is drawn, on screen and on paper alike. A
// text wider than its cell is cut, but never a figure or a date: a figure
// cut at either end reads as another figure, a date without its day as a
// month. One that does not fit is drawn whole in a smaller font, down to
// two thirds of its own height, and when even that is too wide the cell
// shows "#" across its width, as spreadsheets do. The sum sentence, which
// stands in a figure's place, is drawn smaller in the same way where that
// makes it whole. Any other text that does not fit starts at the cell's
// left edge and is cut on the right, so that it is read from its start.

#include "platform/fw/fontrecord.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <string_view>

namespace vo::fw {

class Metrics;

enum class CellAlign { Left, Centre, Right };

// The alignment words of the stored layouts: "MID" centred, "RIGHT" at the
// right, any other at the left.
CellAlign CellAlignOf(std::string_view word);

// Digits with "," between them and one ".", a sign, a currency sign in
// front and a "%" at the end, blanks around: 1,234.50, -¥12, 8.5%.
bool IsFigureText(QStringView text);

// A date of digits as the sheets write it, year first: 2024.12.05,
// 2024/12/05, blanks around.
bool IsDateText(QStringView text);

// Where a cell's text stands: `align` places it between `left` and `right`
// (the first pixel past it); what lies outside `clipLeft` to `clipRight`
// (the first pixel past it) is cut. A text that is cut where it stands does
// not fit.
struct CellRoom {
    int left = 0;
    int right = 0;
    CellAlign align = CellAlign::Left;
    int clipLeft = 0;
    int clipRight = 0;
};

// The width of a text at a font height in pixels (without sign).
using TextMeasure = std::function<int(const QString& text, int height)>;

// A cell's text as drawn: the text itself, the figure without its blanks
// or the "#"s, the font height it is drawn at, and its left end and width.
struct FittedCellText {
    QString text;
    int height = 0;
    int x = 0;
    int width = 0;
};

// The one rule above, for a text of font height `height` (pixels, without
// sign) measured by `measure`.
FittedCellText FitCellText(const QString& text, int height, const CellRoom& room, const TextMeasure& measure);

// The rule for a text in a font on a device: what to draw, in which font
// (the record with a smaller height for a smaller figure), at which x, and
// how far below the top of the text's line, which keeps a smaller text in
// the middle of the line.
struct CellTextPlan {
    QString text;
    FontRecord font;
    int x = 0;
    int dy = 0;
};
CellTextPlan PlanCellText(const Metrics& device, const FontRecord& font, const QString& text,
                          const CellRoom& room);

} // namespace vo::fw
