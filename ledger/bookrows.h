#pragma once

// Finding a row of a book sheet by the text of one of its cells.

#include <string>

class CVoDoc;

// The first row whose cell of the shown column `id` (the column code modulo
// 100) holds the text; -1 when none does or the column is not shown.
int RowWithCell(const CVoDoc& doc, int id, const std::string& text);
