#pragma once

// What the set-up dialogs of the ledger share: their buttons and masked
// edits, a field refusal as their message boxes word it, and the year file
// a paste names.

#include "platform/db/value.h"
#include "ui/widgets/uienv.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <string>

class CMaskEdit;
class CVoDlg;
class QHBoxLayout;
class QPushButton;
class QWidget;
namespace vo::db {
class Database;
}

// A button numbered as the dialog's rules name it, which Enter does not press.
QPushButton* MakeDlgButton(CVoDlg* dialog, const QString& text, int id);
// A masked edit numbered id that takes what the mask lets in, up to bytes GBK bytes.
CMaskEdit* MakeMaskEdit(CVoDlg* dialog, int id, const QString& mask, int bytes);
// A masked edit numbered id for an amount: it takes every amount the
// program accepts (CMaskEdit::SetAmountMask); type may keep the sign out.
CMaskEdit* MakeAmountEdit(CVoDlg* dialog, int id, const QString& type = QStringLiteral("NUMBER"));
// The buttons in a row at the right.
QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> buttons);

// Shows a database failure with the error icon.
using vo::ui::ShowDbError;
// Stores what an edit dialog took: false (the failure shown) when the
// database failed, else true with the edit's result.
template <class Edit> bool StoreEdit(QWidget* dialog, Edit& edit, typename Edit::Result& result)
{
    try {
        result = edit.Store();
        return true;
    } catch (const vo::db::DbError& e) {
        ShowDbError(dialog, e);
        return false;
    }
}

// Shows the refusal under the title "岚衡软件" (warning icon, or the error
// icon with error set), puts the focus into the field and answers false.
bool RefuseField(QWidget* dialog, const std::string& text, QWidget* field, bool error = false);

// The year file rows were copied from, opened read-only; null after the
// message "打开源数据库：... 失败！" when the text names no year data file of
// this system under the data root.
std::unique_ptr<vo::db::Database> OpenPasteSource(QWidget* parent, const QString& source);
