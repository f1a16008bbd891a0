#pragma once

// Grids exchange cells with the clipboard as text: the cells of a row joined
// by a tab, every row ended by a line feed, the last one too, and no carriage
// return. A text read back is measured and split by CHelper::GetTextGridSize
// and CHelper::GetGridCellText, under which any other character, a carriage
// return included, belongs to its cell.

#include <string>
#include <vector>

// The clipboard text of a block of cells, row by row.
std::string MakeGridText(const std::vector<std::vector<std::string>>& rows);

// The expression the calculator opens with over the texts of a block: each
// text that is a number once its "," are dropped, followed by "+", without
// the last "+" (1,200.50, an empty cell, abc and -3 give "1200.50+-3").
std::string SumExpression(const std::vector<std::string>& texts);
