#pragma once

// What the set-up dialogs of the ledger share: a field refusal as their
// message boxes word it, and the year file a paste names.

#include <QString>

#include <memory>
#include <string>

class QWidget;
namespace vo::db {
class Database;
}

// Shows the refusal under the title "岚衡软件" (warning icon, or the error
// icon with error set), puts the focus into the field and answers false.
bool RefuseField(QWidget* dialog, const std::string& text, QWidget* field, bool error = false);

// The year file rows were copied from, opened read-only; null after the
// message "打开源数据库：... 失败！" when the text names no year data file of
// this system under the data root.
std::unique_ptr<vo::db::Database> OpenPasteSource(QWidget* parent, const QString& source);
