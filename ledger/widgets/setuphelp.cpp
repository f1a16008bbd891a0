#include "ledger/widgets/setuphelp.h"

#include "foundation/otheryearfile.h"
#include "platform/db/database.h"
#include "ui/widgets/uienv.h"

#include <QWidget>

bool RefuseField(QWidget* dialog, const std::string& text, QWidget* field, bool error)
{
    vo::ui::VoMessageBox(dialog, QString::fromStdString(text),
                         error ? vo::ui::MsgIcon::Error : vo::ui::MsgIcon::Warning, vo::ui::MsgButtons::Ok,
                         QStringLiteral("岚衡软件"));
    if (field)
        field->setFocus();
    return false;
}

std::unique_ptr<vo::db::Database> OpenPasteSource(QWidget* parent, const QString& source)
{
    std::unique_ptr<vo::db::Database> db = OpenYearFileUnderDataRoot(source.toStdString());
    if (!db)
        vo::ui::VoMessageBox(parent, QStringLiteral("打开源数据库：") + source + QStringLiteral(" 失败！"));
    return db;
}
