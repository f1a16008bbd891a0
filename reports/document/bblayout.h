#pragma once

// Rows and columns of a report sheet inserted and deleted with their texts,
// formats, spans, borders and sizes, and the replay of such changes onto a
// sheet that holds only cell texts (a stored sub-table of the report).

#include <string>
#include <vector>

class CVobbData;

// One insertion (positive counts) or deletion (negative counts).
struct CBbLayoutChange {
    int col = 0;  // first column
    int row = 0;  // first row
    int cols = 0; // column count
    int rows = 0; // row count
    bool operator==(const CBbLayoutChange&) const = default;
};

inline constexpr int kBbMaxRows = 900;
inline constexpr int kBbMaxCols = 60;
// New lines without a model: the window colour behind them, thin grey borders.
inline constexpr int kBbWindowColor = 16777215;
inline constexpr int kBbGridColor = 12632256;
inline constexpr int kBbDefaultRowHeight = 70;
inline constexpr int kBbDefaultColWidth = 300;

// Inserts `count` rows at `start` (appends when start is outside the sheet),
// copies of the row at start (or of the last row) with empty texts and
// number format (2, 2); spans that reach the model row grow.
void InsertSheetRows(CVobbData& s, int start, int count);
void InsertSheetColumns(CVobbData& s, int start, int count);
// Deletes c columns from column a and d rows from row b; nothing when the
// area does not lie in the sheet. Spans shrink and fall apart when they
// cover less than two lines; the current cell and the range follow.
void DeleteSheetRowsColumns(CVobbData& s, int a, int b, int c, int d);
// A column or row index after the deletion of count lines from first.
int AdjustedPosition(int position, int first, int count, int limit);

// Replays the changes onto a sheet of cell texts; 0, or -3 (a start
// outside the sheet), -4 (a deletion beyond it), -5 (the sheet does not end
// with rows x cols).
int ReplayLayoutChanges(const std::vector<CBbLayoutChange>& changes, CVobbData& target, int rows, int cols);
// The message of a replay error after the label.
std::string LayoutErrorText(const std::string& label, int code);
