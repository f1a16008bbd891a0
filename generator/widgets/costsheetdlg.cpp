/*
 * Lists the months that have a cost sheet, so that one can be opened or deleted. The list control
 * holds no logic of its own and hands opening and deleting to the dialog. The month passed in
 * selects the starting row, and the same member holds the chosen month after OK. Reading uses the
 * caller's connection; a delete opens a second, writable one, after which the list is filled
 * again.
 */
#include "generator/widgets/costsheetdlg.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "generator/costsheet.h"
#include "generator/linkedfile.h"
#include "generator/widgets/dlgtext.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/volistctrl.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using gen::dlg::Q;
using namespace vo::ui;

namespace {

// Empty when there is no application object. The result is passed to both the delete check and the
// delete itself.
std::string LoggedOperator()
{
    CRootApp* app = GetRootApp();
    return app ? app->YearFile().GetOperatorNo() : std::string();
}

// The month list: the list framework's menu and keys without Copy, New and
// Modify; Open takes the month, Delete removes the latest sheet.
class CCostSheetListCtrl : public CVoListCtrl {
public:
    CCostSheetListCtrl(CCostSheetDlg& dlg, const QString& databaseName)
        : CVoListCtrl(&dlg), m_dlg(dlg), m_database(databaseName)
    {
    }

protected:
    void InitPopupMenu(QMenu& menu) override
    {
        // actions() returns a copy of the list, so removing entries from the menu does not disturb
        // the loop.
        for (QAction* a : menu.actions()) {
            const int id = a->data().toInt();
            if (id == ID_EDIT_COPY || id == ID_LIST_NEW || id == ID_LIST_MODIFY)
                menu.removeAction(a);
        }
    }
    bool IsCommandEnabled(int nId) override
    {
        // Whether a month can be deleted depends on the data as well as on the selection, so the
        // dialog is asked.
        if (nId == ID_LIST_DELETE)
            return m_dlg.CanDelete();
        if (nId == ID_EDIT_CUT || nId == ID_EDIT_PASTE || nId == ID_EDIT_COPY)
            return false;
        return CVoListCtrl::IsCommandEnabled(nId);
    }
    QString GetDatabaseName() override { return m_database; }
    // Opening from the list takes the same way as the Open button, with the same checks in accept.
    void OnOpen() override { m_dlg.accept(); }
    void OnDelete() override { m_dlg.Delete(); }

private:
    CCostSheetDlg& m_dlg;
    QString m_database;
};

} // namespace

// The unnamed number is not used. An empty caption gives the standard title.
CCostSheetDlg::CCostSheetDlg(int month, const std::string& caption, int, vo::db::Database& linked,
                             QWidget* parent)
    : QDialog(parent), m_db(linked), m_month(month)
{
    setWindowTitle(caption.empty() ? QStringLiteral("出库存货成本计算单") : Q(caption));
    auto* layout = new QVBoxLayout(this);
    auto* list = new CCostSheetListCtrl(*this, Q(linked.Path()));
    m_list = list;
    list->InitList();
    list->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    // Several rows can be marked at once, which is why accept and SelectedMonth insist on exactly
    // one.
    list->SetSingleSelection(false);
    list->SetColumns({QStringLiteral("月份"), QStringLiteral("操作员"), QStringLiteral("销售成本凭证"),
                      QStringLiteral("内部调拨凭证"), QStringLiteral("领用存货成本凭证"),
                      QStringLiteral("移库存货成本凭证")},
                     {80, 100, 150, 150, 150, 150});
    layout->addWidget(m_list);
    layout->addWidget(
        gen::dlg::OpenCloseButtons(this, QStringLiteral("打开(&S)"), QStringLiteral("关闭(&X)")));
    resize(820, 360);
    Refill();
}

// Rebuilds the rows and chooses the current one. After a delete the month in m_month may be gone,
// and the first row is taken instead.
void CCostSheetDlg::Refill()
{
    m_list->clear();
    QTreeWidgetItem* noted = nullptr;
    try {
        CCostSheetList sheets;
        sheets.Fill(m_db);
        for (const CCostSheetRow& row : sheets.rows) {
            QStringList cells{Q(CCostSheetList::MonthText(row.month)), Q(row.maker)};
            // The voucher slots follow month and operator and so begin in column 2. The test in
            // accept counts on this.
            for (const std::string& slot : row.vouchers)
                cells << Q(slot);
            auto* item = new QTreeWidgetItem(cells);
            // The plain number is kept beside the formatted text, so that reading the selection
            // needs no parsing.
            item->setData(0, Qt::UserRole, row.month);
            m_list->addTopLevelItem(item);
            if (row.month == m_month)
                noted = item;
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    // An empty list has no first row to fall back on.
    if (m_list->topLevelItemCount() == 0)
        return;
    // The month handed in, else the first row.
    if (!noted)
        noted = m_list->topLevelItem(0);
    m_list->setCurrentItem(noted);
    noted->setSelected(true);
    m_list->scrollToItem(noted);
}

// Returns 0 when no row or more than one is selected, which the callers take as no month.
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
    // Set only once the checks are passed, so a refused or cancelled dialog keeps the month it was
    // given. A slot kind of 2 looks at column 3, the internal transfer voucher; kinds outside 1 to
    // 4 skip that test.
    m_month = month;
    QDialog::accept();
}

// A database error is shown and counts as a refusal, so the command is then disabled.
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

// Asks again before deleting, as the data may have changed since the command was enabled.
void CCostSheetDlg::Delete()
{
    if (!CanDelete())
        return;
    // The month must be read now, because Refill discards the rows and changes the selection.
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
    // Reached only after a successful delete, when the writable connection has already gone out of
    // scope.
    Refill();
}
