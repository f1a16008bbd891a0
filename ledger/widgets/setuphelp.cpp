/*
 * Makes numbered controls for the set-up dialogs and shows their refusals and failed paste
 * sources. Each control is created as a child of the dialog, so Qt deletes it with the dialog and
 * callers must not.
 */
#include "ledger/widgets/setuphelp.h"

#include "foundation/otheryearfile.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* MakeDlgButton(CVoDlg* dialog, const QString& text, int id)
{
    auto* button = new QPushButton(text, dialog);
    button->setAutoDefault(false);
    CVoDlg::SetControlId(button, id);
    return button;
}

CMaskEdit* MakeMaskEdit(CVoDlg* dialog, int id, const QString& mask, int bytes)
{
    auto* edit = new CMaskEdit(dialog);
    CVoDlg::SetControlId(edit, id);
    edit->SetMask(mask, bytes, -1);
    edit->LimitText(bytes);
    return edit;
}

CMaskEdit* MakeAmountEdit(CVoDlg* dialog, int id, const QString& type)
{
    auto* edit = new CMaskEdit(dialog);
    CVoDlg::SetControlId(edit, id);
    edit->SetAmountMask(type);
    return edit;
}

QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> buttons)
{
    // The row has no parent yet; the caller adds it to the dialog's layout, which then owns it.
    // The stretch in front takes the spare width and pushes the buttons to the right.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

bool RefuseField(QWidget* dialog, const std::string& text, QWidget* field, bool error)
{
    vo::ui::VoMessageBox(dialog, QString::fromStdString(text),
                         error ? vo::ui::MsgIcon::Error : vo::ui::MsgIcon::Warning, vo::ui::MsgButtons::Ok,
                         QStringLiteral("岚衡软件"));
    // The focus moves after the message has been shown, and a null field leaves it alone. The
    // constant false lets a check end with the refusal as its return value.
    if (field)
        field->setFocus();
    return false;
}

std::unique_ptr<vo::db::Database> OpenPasteSource(QWidget* parent, const QString& source)
{
    std::unique_ptr<vo::db::Database> db = OpenYearFileUnderDataRoot(source.toStdString());
    // The null is passed on after the message, so a caller has to test the pointer but need not
    // report the failure again.
    if (!db)
        vo::ui::VoMessageBox(parent, QStringLiteral("打开源数据库：") + source + QStringLiteral(" 失败！"));
    return db;
}
