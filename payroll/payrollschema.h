#pragma once

// The payroll tables of a year file (GzFmt, gzCol, gzDw, GzMen, GzVal):
// created in a file without them, and files of the two older shapes
// upgraded (text values and item types; then departments and formats kept
// per employee and month, and the code length counting the department).
// Each step is one transaction, so a step cut short runs again at the next
// check. The upgrade notices go through the message hook.

namespace vo::db {
class Database;
}

void CheckPayrollSchema(vo::db::Database& db);
