#pragma once

// The paper texts of the page setup dialogs: the papers they offer, how a
// typed paper text ("2100 x 2970 A4纸", "2000*3000") is read, and how a size
// is shown again. Sizes are in tenths of a millimetre.

#include <QString>
#include <QStringList>

namespace vo::ui {

// The papers every page setup dialog offers, in this order.
QStringList PaperTexts();

enum class PaperTextResult {
    Ok,
    NoWidth,  // the text does not begin with a width written as a plain decimal number
    TooSmall, // a side is below 500 (50 millimetres)
};

// Leading blanks are skipped. The width is the number the text begins with;
// the text must begin with exactly that number as "%d" writes it (no plus
// sign, no leading zero). After it, characters up to the next digit are
// skipped and the length read from there; when no digit follows, the length
// keeps its value. Each side read is stored, also when it is too small.
PaperTextResult ParsePaperText(const QString& text, int& width, int& length);

// "%d x %d" of the size.
QString PaperSizeText(int width, int length);
// The first offered paper whose text begins with the size's text, or -1.
int FindPaperText(int width, int length);
// What the paper box shows for a size: that paper's text, else the size's
// text followed by " 自定义".
QString PaperDisplayText(int width, int length);

} // namespace vo::ui
