/*
 * Runs the unit or project list modally over the edit's window and writes back an accepted choice.
 * Cancelling leaves the text alone, and a database error is shown here instead of reaching the
 * caller.
 */
#include "subledger/books/widgets/ykcodepick.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "subledger/widgets/ykdwlistdlg.h"
#include "subledger/widgets/ykprglistdlg.h"
#include "ui/widgets/uienv.h"

#include <QLineEdit>

void PickYkCodeInto(vo::db::Database& db, const std::string& type, QLineEdit* edit)
{
    const std::string code = edit->text().trimmed().toStdString();
    QWidget* parent = edit->window();
    try {
        if (type.empty()) {
            CYkDwListDlg list(true, code, &db, parent);
            if (list.exec() == QDialog::Accepted)
                edit->setText(QString::fromStdString(RightTrimmed(list.m_unit.KNO)));
        } else {
            // The list starts on a full code: type "1" and text "02" give "102". The type stays
            // fixed because the edit holds no type digit, so a change of type would be lost.
            CYkPrgListDlg list(type + code, 1, &db, parent);
            list.AllowTypeChange(false);
            if (list.exec() == QDialog::Accepted)
                edit->setText(QString::fromStdString(list.PickedCode()));
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(parent, e);
    }
    edit->setFocus();
}
