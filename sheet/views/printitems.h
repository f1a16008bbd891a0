#pragma once

// Special print layouts: where a module prints the fields of one of its print
// items on paper of a given size. A print item is a numbered kind of
// printout a module offers (a code of at most four digits and a name); its
// layout is a paper size (row 0) and print fields (rows 1 and up) in
// SysCsTab of the year file under the item's code. Fields numbered below
// 1000 are the module's own (fixed number and name, never deleted); the
// user's own fields are numbered from 1000 on.

#include "foundation/strarray.h"
#include "sheet/layoutrefusal.h"
#include "ui/printfield.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QWidget;
namespace vo::db {
class Database;
}

namespace printitems {

// Controls of the print-field dialog that a refusal puts the focus into.
inline constexpr int kNumberControl = 1005;
// No item is chosen.
inline constexpr int kNoItem = -1;

// The items every module offers, in registration order (empty lists when no
// module offers any or there is no application).
void CollectItems(std::vector<int>& codes, CStrArray& names, QWidget* window);
// Lets the module owning the item write its default fields.
void WriteDefaultFields(int code, QWidget* window);

// How an item stands in the item list: "%-5d%s" of code and name.
std::string ItemText(int code, const std::string& name);
// The code of an item-list text: its first four characters as a number, blanks
// around it ignored (a code of fewer than four digits is followed by blanks).
int ItemCode(const std::string& text);

// The texts of a field's row in the field list: number, name, "(x,y)",
// height, weight, 是/否 italic, 有/无 underline, face, print width.
QStringList FieldRowTexts(const CPrintField& field);

// The number a new field of the item is offered: one above the largest, at least 1000.
int ProposeFieldNumber(vo::db::Database& db, int code);

// Stores the field edited in the print-field dialog. A new field needs a
// number from 1000 on; a number other than the field's old one must be
// free. A changed field is stored under its (possibly new) number in place
// of its old row, in one transaction. The refusal names the control to focus.
CLayoutRefusal StoreField(vo::db::Database& db, int code, const CPrintField& field, int oldNumber,
                          bool isNew);

// Only the user's own fields may be deleted.
inline bool MayDeleteField(int number)
{
    return number >= kFirstUserField;
}
void DeleteField(vo::db::Database& db, int code, int number);

// Reads the paper text of the print items dialog and of the card page setup
// (a missing length counts as 0); the refusal when the width is missing or a
// side is below 500.
CLayoutRefusal ReadPaperText(const QString& text, int& width, int& length);

} // namespace printitems
