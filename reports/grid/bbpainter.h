#pragma once

// The painters of the report grid over any paint device: headers, cells with
// their backgrounds, coded texts, spans and borders, the runs of a text in
// its fonts, and printed pages laid out from bands of fixed columns and rows
// around the page's body cells at the printer's scale. The grid view paints
// through it on screen; printing and the benchmarks use it without windows.

#include "reports/document/bbformats.h"
#include "reports/grid/bbgrid.h"

#include <QFont>
#include <QPointF>
#include <QSize>
#include <QStaticText>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CVobbDoc;
class QPainter;

class CBbGridPainter {
public:
    const CVobbDoc* doc = nullptr;
    // While printing: selected cells keep their colours and the page
    // placeholders show these texts.
    bool printing = false;
    std::string pageText, countText;

    // The headers of the pane and the visible cells of the body (without the
    // current cell when it is drawn apart), with the window colour beyond them.
    void DrawHeaders(QPainter& p, const CBbGridGeometry& g);
    void DrawBody(QPainter& p, const CBbGridGeometry& g, bool skipCurrent);
    void DrawHeaderCell(QPainter& p, int column, int row, const QRect& rect);
    // lastColumn and lastRow: the lines that close the right and bottom edges
    // (default the sheet's last).
    void DrawCellBorders(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                         const CBbCellFormat& f, bool selected, int lastColumn = -1, int lastRow = -1);
    void DrawCellText(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                      const CBbCellFormat& f, bool selected);
    void DrawSpanText(QPainter& p, const CBbGridGeometry& g, int column, int row, const QRect& rect,
                      const CBbCellFormat& f, unsigned background);
    // Paints runs of a layout with their bottom at `bottom` from x.
    void PaintRuns(QPainter& p, const CBbRunLayout& layout, int x, int bottom, unsigned background);
    CBbRunLayout Layout(const std::string& text, int spacing, int firstByte, int selFrom, int selTo,
                        int xLimit = -1) const;
    // The font of a code run, made once.
    const QFont& FontOf(const CBbFontState& state) const;

    // Prints columns c1..c2-1 and rows r1..r2-1 with the first cell at `at`;
    // the block closes the sheet's right (bottom) edge when asked.
    void PrintBlock(QPainter& p, int c1, int r1, int c2, int r2, QPoint at, bool closeRight, bool closeBottom);
    // Page `page` (from 1) of `pages` (across, down) on a printer of perTenth
    // pixels per tenth of a millimetre whose printable area starts
    // `unprintable` tenths from the paper's edges. False when it has no cells.
    bool PrintPage(QPainter& p, CVobbDoc& report, int page, std::pair<int, int> pages, QPointF perTenth,
                   QPoint unprintable);

private:
    CBbRunLayout LayoutAt(const std::string& text, double scale, int spacing, int firstByte, int selFrom,
                          int selTo, int xLimit = -1) const;
    // A figure wider than `room` is laid out anew, whole in a smaller font
    // or as "#" (vo::fw::FitCellText), in the font it starts with; true when
    // it was. Every other text keeps its layout.
    bool FitFigure(const std::string& text, int room, CBbRunLayout& laid) const;

    // A run of text in a font, measured once and laid out for painting once:
    // a repaint mostly shows the texts of the one before.
    struct ShapedText {
        QSize size;
        std::unique_ptr<QStaticText> shaped;
    };
    ShapedText& TextOf(const CBbFontState& state, const std::string& run) const;
    // The key of a font in the caches; neighbouring runs mostly share their font.
    const std::string& FontKey(const CBbFontState& state) const;

    mutable std::vector<std::pair<VoLogFont, std::string>> m_keys; // the last few fonts' keys
    mutable std::map<std::string, QFont> m_fonts;
    mutable std::unordered_map<std::string, ShapedText> m_texts;
    // The layouts of figures made to fit, by font, figure, room and zoom.
    mutable std::unordered_map<std::string, CBbRunLayout> m_fitted;
};
