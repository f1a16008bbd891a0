#include "generator/widgets/costsheetdlg.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "generator/costsheet.h"
#include "generator/linkedfile.h"
#include "generator/widgets/dlgtext.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using gen::dlg::Q;

namespace {

std::string LoggedOperator()
{
    CRootApp* app = GetRootApp();
    return app ? app->YearFile().GetOperatorNo() : std::string();
}

} // namespace

CCostSheetDlg::CCostSheetDlg(int month, const std::string& caption, int, vo::db::Database& linked,
                             QWidget* parent)
    : QDialog(parent), m_db(linked), m_month(month)
{
    setWindowTitle(caption.empty() ? QStringLiteral("出库存货成本计算单") : Q(caption));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("月份"), QStringLiteral("操作员"), QStringLiteral("销售成本凭证"),
                             QStringLiteral("内部调拨凭证"), QStringLiteral("领用存货成本凭证"),
                             QStringLiteral("移库存货成本凭证")});
    for (int c = 0; c < 6; ++c)
        m_list->setColumnWidth(c, c == 0 ? 80 : c == 1 ? 100 : 150);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("打开(&S)"), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(QStringLiteral("关闭(&X)"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { accept(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* open = menu.addAction(QStringLiteral("打开(&O)"));
        open->setEnabled(m_list->selectedItems().size() == 1);
        QAction* del = menu.addAction(QStringLiteral("删除(&D)\tDel"));
        del->setEnabled(CanDelete());
        QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(at));
        if (chosen == open)
            accept();
        else if (chosen == del)
            Delete();
    });
    resize(820, 360);
    Refill();
}

void CCostSheetDlg::Refill()
{
    m_list->clear();
    QTreeWidgetItem* noted = nullptr;
    try {
        CCostSheetList sheets;
        sheets.Fill(m_db);
        for (const CCostSheetRow& row : sheets.rows) {
            QStringList cells{Q(CCostSheetList::MonthText(row.month)), Q(row.maker)};
            for (const std::string& slot : row.vouchers)
                cells << Q(slot);
            auto* item = new QTreeWidgetItem(cells);
            item->setData(0, Qt::UserRole, row.month);
            m_list->addTopLevelItem(item);
            if (row.month == m_month)
                noted = item;
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    if (m_list->topLevelItemCount() == 0)
        return;
    // The month handed in, else the first row.
    if (!noted)
        noted = m_list->topLevelItem(0);
    m_list->setCurrentItem(noted);
    noted->setSelected(true);
    m_list->scrollToItem(noted);
}

int CCostSheetDlg::SelectedMonth() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.size() == 1 ? selected.front()->data(0, Qt::UserRole).toInt() : 0;
}

void CCostSheetDlg::accept()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    const int month = selected.front()->data(0, Qt::UserRole).toInt();
    // A month whose slot of the kind holds a voucher stays open, without a message.
    if (m_nSlotKind >= 1 && m_nSlotKind <= 4 && !selected.front()->text(1 + m_nSlotKind).trimmed().isEmpty())
        return;
    m_month = month;
    QDialog::accept();
}

bool CCostSheetDlg::CanDelete()
{
    const int month = SelectedMonth();
    if (month == 0)
        return false;
    try {
        return CanDeleteCostSheet(month, true, LoggedOperator(), m_db);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
}

void CCostSheetDlg::Delete()
{
    if (!CanDelete())
        return;
    const int month = SelectedMonth();
    try {
        // The picker reads the linked file; the delete has a connection of its own.
        auto writable = gen::OpenLinkedFile(m_db.Path(), "SysCsTab", vo::db::OpenMode::ReadWrite);
        if (!writable || !DeleteCostSheet(month, LoggedOperator(), *writable))
            return;
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return;
    }
    Refill();
}

void CCostSheetDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        Delete();
        return;
    }
    QDialog::keyPressEvent(event);
}
