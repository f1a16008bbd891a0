#pragma once

// The total row of a module sheet: the row under the body that shows, per
// summed column, the sum of the rows covered (vertical sums) or the column
// formula worked over the total row (computed columns), and a caption
// "合计" or "累计" over the widest text column before the summed ones. The
// views draw it; the figures are worked out here. Sums are exact: each
// amount is rounded to the column's decimals (at least the fen) and added
// as a whole number of those units. A sum that is no amount (see
// foundation/fenbounds.h) shows the sum sentence in place of a figure.

#include "foundation/exactunits.h"
#include "foundation/strarray.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CVoDoc;

class CTotalRow {
public:
    explicit CTotalRow(CVoDoc& doc);

    // Columns are the document's shown (data) columns.
    int Columns() const { return static_cast<int>(m_units.size()); }
    // Whether a column takes part in totals: a number column, or one worked
    // out by a formula.
    bool TakesPart(int col) const;
    // A column that takes part and has a total kind (1 vertical sum, 2 computed).
    bool IsSummed(int col) const;
    int TotalKind(int col) const;

    // The column that carries the caption: the first of the widest text
    // columns left of the summed columns; -1 when there is none.
    int CaptionColumn() const;
    // "合计", or "累计" on paper when each page shows the running total; in a
    // column of 7 characters or more its two characters stand apart.
    static std::string CaptionText(bool printing, bool perPageSum, int width);

    // The rows a total covers, [first, end): on screen every row; on paper
    // the rows of the page, or from the first row to the page's last when
    // the pages show running totals.
    static std::pair<int, int> RowRange(bool printing, bool perPageSum, int pageFirstRow, int rowsPerPage,
                                        int rowCount);

    // Adds the row's figures of the vertical-sum columns.
    void AccumulateRow(int row);
    // Adds one figure to a column's sum.
    void Add(int col, double value);
    // Adds a cell's figure; a cell that shows the sum sentence (a figure
    // that is no amount) leaves the column's sum none.
    void AddCell(int col, const std::string& cell);
    // None when the column's sum is no amount.
    std::optional<double> Sum(int col) const;

    // The total row's texts, one per column: every sum, then the computed
    // columns worked over the row by the document's formulas (one that reads
    // a sum that is no amount shows the sum sentence), the vertical sums
    // again on top (they win over a formula).
    CStrArray Texts() const;
    // A total as drawn: the column's minimum and maximum decimals; the sum
    // sentence as it is.
    std::string DrawnText(int col, const std::string& text) const;

    // The texts of the total row over the rows [first, end).
    static CStrArray Compute(CVoDoc& doc, int first, int end);

private:
    std::string SumText(int col) const;

    CVoDoc& m_doc;
    std::vector<ExactUnits> m_units;
    std::vector<int> m_decimals;
    std::vector<char> m_outOfBounds;
};
