#pragma once

// The figures of one drawing pass of a sheet page, worked out once when the
// pass begins so that drawing each cell measures no font again: the body
// rows that fit, the width of "T" in the four fonts, where each body column
// starts and where the body rows lie. Held only while the pass lasts and
// only for the device it was worked out for.

#include "platform/fw/metrics.h"

#include <QRect>
#include <QSize>

#include <string>
#include <vector>

class CFormGrid;

class CPageMetrics {
public:
    // Works the figures out for the device (the grid's own rows per page,
    // not a derived view's).
    void Compute(const CFormGrid& grid, const vo::fw::Metrics& dc);
    // The pass has ended: nothing is kept.
    void Clear() { m_valid = false; }
    // Whether the figures are those of this device at this scroll position.
    bool Matches(const vo::fw::Metrics& dc) const;

    // Where each body column's text starts, one entry more than there are
    // columns (the table's right end). On screen the columns keep their
    // character widths and share the spare room of the window, the last one
    // taking what the even shares leave; on paper they share the printable
    // width in proportion to their widths plus one, cut to whole characters,
    // the cut-off parts given back a character at a time, and the table ends
    // exactly at the right margin.
    static std::vector<int> ColumnPositions(const CFormGrid& grid, const vo::fw::Metrics& dc);

    // The body range from the selection anchor to the current cell, cut to
    // the page's rows (from firstRow, rowsPerPage of them) and columns; empty
    // unless both lie in the body.
    static QRect SelectionRect(const CFormGrid& grid, const vo::fw::Metrics& dc, int firstRow,
                               int rowsPerPage);

    // The lines of a column-head block text: a backslash breaks the line,
    // two backslashes stand for one.
    static std::vector<std::string> SplitBlockText(const std::string& text);

    int rowsPerPage = 0;
    // Width of "T" in the title, head, body and foot fonts.
    int charTopic = 0;
    int charHead = 0;
    int charText = 0;
    int charTail = 0;
    std::vector<int> columnX;
    // The first body row's text top and the distance from row to row.
    int firstBodyY = 0;
    int rowPitch = 0;
    // The first body row of the page (the negated viewport origin).
    int pageRowOffset = 0;

private:
    bool m_valid = false;
    bool m_printing = false;
    QSize m_client;
};
