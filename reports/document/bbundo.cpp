/*
 * Stores the old values of a sheet's sizes, layout or borders as lines of numbers, and writes such
 * lines back into a sheet. A line holds a type that picks the array, an index into it and one or
 * two values. Each encoder has an applier that must agree with it on the type numbers and on how
 * the index is counted.
 */
#include "reports/document/bbundo.h"

#include "reports/data/vobbdata.h"

#include <sstream>

namespace {

// An index outside the array reads as zero, so a short array compares equal to a longer one whose
// extra entries are zero.
template <class V> auto At(const V& v, int i) -> typename V::value_type
{
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)]
                                                             : typename V::value_type{};
}

template <class V> void Put(V& v, long i, const typename V::value_type& value)
{
    // The upper bound keeps a damaged index from growing the array without limit; such an entry is
    // dropped.
    if (i < 0 || i > 1000000)
        return;
    if (v.size() <= static_cast<std::size_t>(i))
        v.resize(static_cast<std::size_t>(i) + 1);
    v[static_cast<std::size_t>(i)] = value;
}

// Calls f with the numbers of every line; a line shorter than `shortest`
// ends the text.
template <class F> void ForLines(const std::string& text, std::size_t shortest, F f)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The length is counted in characters, not in numbers, so an empty line ends the text.
        if (line.size() < shortest)
            break;
        std::istringstream fields(line);
        long a = 0, b = 0, c = 0, d = 0;
        fields >> a >> b >> c;
        // Size lines carry three numbers only; the fourth then counts as 0.
        if (!(fields >> d))
            d = 0;
        f(a, b, c, d);
    }
}

} // namespace

bool EncodeSizes(const CVobbData& s, const std::vector<std::int32_t>& widths,
                 const std::vector<std::int32_t>& heights, CBbUndoRec& rec)
{
    rec.text.clear();
    rec.kind = CBbUndoRec::kSizes;
    // A column that was 80 wide in the copy and is 120 now gives "0 3 80" at index 3. Only indexes
    // within the present counts are compared.
    for (int c = 0; c < s.nColNum; ++c)
        if (At(s.aColWidth, c) != At(widths, c))
            rec.text += "0 " + std::to_string(c) + " " + std::to_string(At(widths, c)) + "\n";
    for (int r = 0; r < s.nRowNum; ++r)
        if (At(s.aRowHeight, r) != At(heights, r))
            rec.text += "1 " + std::to_string(r) + " " + std::to_string(At(heights, r)) + "\n";
    return !rec.text.empty();
}

void ApplySizes(CVobbData& s, const CBbUndoRec& rec)
{
    ForLines(rec.text, 2, [&](long type, long index, long value, long) {
        Put(type == 0 ? s.aColWidth : s.aRowHeight, index, static_cast<std::int32_t>(value));
    });
}

bool EncodeCellLayout(const CVobbData& s, const CIntPairArray& align, const CIntPairArray& spanFrom,
                      const CIntPairArray& spanTo, CBbUndoRec& rec)
{
    rec.text.clear();
    rec.kind = CBbUndoRec::kCellLayout;
    auto line = [&](int type, int i, const std::pair<std::int32_t, std::int32_t>& p) {
        rec.text += std::to_string(type) + " " + std::to_string(i) + " " + std::to_string(p.first) + " " +
                    std::to_string(p.second) + "\n";
    };
    // One cell can give up to three lines, one for each array that differs.
    for (int i = 0; i < s.CellCount(); ++i) {
        if (At(s.aAlign, i) != At(align, i))
            line(0, i, At(align, i));
        if (At(s.aSpanFrom, i) != At(spanFrom, i))
            line(1, i, At(spanFrom, i));
        if (At(s.aSpanTo, i) != At(spanTo, i))
            line(2, i, At(spanTo, i));
    }
    return !rec.text.empty();
}

void ApplyCellLayout(CVobbData& s, const CBbUndoRec& rec)
{
    ForLines(rec.text, 3, [&](long type, long index, long a, long b) {
        const std::pair<std::int32_t, std::int32_t> p{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)};
        if (type == 0)
            Put(s.aAlign, index, p);
        else if (type == 1)
            Put(s.aSpanFrom, index, p);
        else if (type == 2)
            Put(s.aSpanTo, index, p);
    });
}

bool EncodeBorders(const CVobbData& s, const CIntPairArray& styles, const CIntPairArray& colors,
                   const std::vector<std::int32_t>& backgrounds, CBbUndoRec& rec)
{
    rec.text.clear();
    rec.kind = CBbUndoRec::kBorders;
    auto line = [&](int type, int i, long a, long b) {
        rec.text += std::to_string(type) + " " + std::to_string(i) + " " + std::to_string(a) + " " +
                    std::to_string(b) + "\n";
    };
    // Both loops run one past the last row and column, because lines are kept for the corners of
    // the grid and not for its cells.
    for (int r = 0; r <= s.nRowNum; ++r)
        for (int c = 0; c <= s.nColNum; ++c) {
            const int p = r * (s.nColNum + 1) + c;
            if (At(s.aLineStyle, p) != At(styles, p))
                line(0, p, At(styles, p).first, At(styles, p).second);
            if (At(s.aLineColor, p) != At(colors, p))
                line(1, p, At(colors, p).first, At(colors, p).second);
            // Backgrounds are numbered by cell. With 3 columns, row 1 and column 2 give p = 1 * 4
            // + 2 = 6 but cell = 1 * 3 + 2 = 5. The test below leaves out the extra column, whose
            // number would be that of the next row's first cell.
            const int cell = r * s.nColNum + c;
            if (r < s.nRowNum && c < s.nColNum && At(s.aBackColor, cell) != At(backgrounds, cell))
                line(2, cell, At(backgrounds, cell), 0);
        }
    return !rec.text.empty();
}

void ApplyBorders(CVobbData& s, const CBbUndoRec& rec)
{
    // Indexes depend on the column count, so the sheet must have as many columns as when the text
    // was written.
    ForLines(rec.text, 3, [&](long type, long index, long a, long b) {
        const std::pair<std::int32_t, std::int32_t> p{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)};
        if (type == 0)
            Put(s.aLineStyle, index, p);
        else if (type == 1)
            Put(s.aLineColor, index, p);
        else if (type == 2)
            Put(s.aBackColor, index, static_cast<std::int32_t>(a));
    });
}

bool IsUnchangedGrid(const std::string& text)
{
    // An empty text also counts as unchanged.
    return text.find_first_not_of("\x03\t\n") == std::string::npos;
}
