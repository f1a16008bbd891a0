#pragma once

// One cell of a card: a rectangle in card units with its border lines, its
// caption (a backslash starts a new line), the alignment of its text and
// whether the text is printed onto a pre-printed form (overlay printing).
// What a cell draws is worked out first as lines and texts (CCardDrawing),
// measured on the device it is meant for, so that the geometry is known and
// tested without a window; painting them is the last step.

#include "platform/fw/fontrecord.h"

#include <QRect>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace vo::fw {
class DrawContext;
class Metrics;
} // namespace vo::fw

// The lines and texts of a card's drawing, in device units of the device they were measured on.
struct CCardDrawing {
    struct Line {
        int x1, y1, x2, y2;
        int width;
    };
    struct Text {
        QString text;
        // The left end of the text and the top of its line.
        int x, y;
        // The band the text is clipped to and filled with the background first.
        QRect clip;
        vo::fw::FontRecord font;
        vo::fw::ColorRef color;
    };
    std::vector<Line> lines;
    std::vector<Text> texts;
    // Where each cell's lines and texts end, in drawing order: a cell's lines
    // are drawn over the text bands of the cells before it.
    struct CellEnd {
        std::size_t lines;
        std::size_t texts;
    };
    std::vector<CellEnd> cells;

    // Cell by cell: its black lines, then its texts, each on its band filled
    // with the background colour.
    void Paint(vo::fw::DrawContext& dc, vo::fw::ColorRef background) const;
};

struct CCardItem {
    // Text alignments, as the cells store them.
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignRight = 2;
    static constexpr int kAlignCentre = 6;

    std::string m_sCaption;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    // 0 no line, 1 single line, 2 double line. By default a cell draws its
    // left and top lines only, so adjacent cells share their inner lines; the
    // cells of the last column and row set their right and bottom borders.
    int m_nLeftBorder = 1;
    int m_nTopBorder = 1;
    int m_nRightBorder = 0;
    int m_nBottomBorder = 0;
    // Kept and copied with the cell for the module; drawing does not read them.
    int m_nExtra[6] = {1, 1, 0, 2, 2, 1};
    int m_nAlign = kAlignCentre;
    // 0: the text is left out in overlay printing.
    int m_nOverlay = 1;

    // Empty caption and the defaults above.
    void Reset();
    // The order the card modules pass a cell in: the rectangle, the four
    // borders, the overlay flag, the first two further values, the alignment,
    // the other four further values.
    void Assign(const std::string& caption, int left, int top, int right, int bottom, int leftBorder,
                int topBorder, int rightBorder, int bottomBorder, int overlay, int extra1, int extra2,
                int align, int extra3, int extra4, int extra5, int extra6);
    // A label (the title): no borders, left out in overlay printing, `height` high from the top.
    void InitLabel(int height, std::string caption);

    // What the cell draws with the font (in the device's units) and colour:
    // a figure too wide for the cell in a smaller font or as "#" (celltext.h).
    // With the overlay request on a printer no border is drawn and a cell
    // whose overlay flag is 0 draws no text.
    void Plan(const vo::fw::Metrics& dc, const vo::fw::FontRecord& font, vo::fw::ColorRef color,
              bool overlayRequest, CCardDrawing& out) const;
};
