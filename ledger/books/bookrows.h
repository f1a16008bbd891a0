#pragma once

// Helpers of the book sheets: finding a row by the text of one of its
// cells, and the year in the column heads.

#include <string>

class CFormStruct;
class CVoDoc;

// The first row whose cell of the shown column `id` (the column code modulo
// 100) holds the text; -1 when none does or the column is not shown.
int RowWithCell(const CVoDoc& doc, int id, const std::string& text);

// The column heads' "#fy" becomes the year followed by "年".
void PutYearInColumnHeads(CFormStruct& form, const std::string& year);
