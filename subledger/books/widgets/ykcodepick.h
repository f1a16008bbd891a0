#pragma once

// The pickers of the books' opening dialogs: the project subject list of a
// type (dialog 955) or the unit list (dialog 957) in picking mode, started
// on the code in an edit; OK puts the chosen code into the edit (a project
// code without its type digit). The edit has the focus afterwards.

#include <string>

namespace vo::db {
class Database;
}
class QLineEdit;

// type: the project type digit, or empty to pick a unit.
void PickYkCodeInto(vo::db::Database& db, const std::string& type, QLineEdit* edit);
