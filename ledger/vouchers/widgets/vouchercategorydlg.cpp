/*
 * Puts buttons beside a voucher class list and keeps their state in step with it. The buttons do
 * no work themselves: RunOnList passes a command to m_list, which changes the data and reports
 * back. UpdateButtons runs after a command, on a change of selection and through m_onChanged.
 * OnInitDialog must set up the list and its columns before loading it, and may close the dialog
 * straight away.
 */
#include "ledger/vouchers/widgets/vouchercategorydlg.h"

#include "ledger/vouchers/voucherclassedit.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace vo::ui;

namespace {

constexpr int kDialog = 875;

} // namespace

// m_list is a member as well as a child widget. It is destroyed before the QWidget base and leaves
// the parent's children then, so Qt does not delete it a second time.
CVoucherCategoryDlg::CVoucherCategoryDlg(vo::db::Database* db, QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_list(this)
{
    setWindowTitle(QStringLiteral("设置凭证类别..."));
    m_list.m_pDatabase = db;
    SetControlId(&m_list, 1009);
    auto* pNew = MakeDlgButton(this, QStringLiteral("&A.新增"), 1006);
    auto* pModify = MakeDlgButton(this, QStringLiteral("&M.修改"), 1007);
    auto* pDelete = MakeDlgButton(this, QStringLiteral("&D.删除"), 1008);
    auto* pClose = MakeDlgButton(this, QStringLiteral("&X.关闭"), 2);
    BindCancel(pClose);

    auto* pLayout = new QHBoxLayout(this);
    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(new QLabel(QStringLiteral("凭 证 类 别 表"), this), 0, Qt::AlignHCenter);
    pLeft->addWidget(&m_list);
    pLayout->addLayout(pLeft);
    auto* pButtons = new QVBoxLayout;
    for (QPushButton* b : {pNew, pModify, pDelete, pClose})
        pButtons->addWidget(b);
    pButtons->addStretch();
    pLayout->addLayout(pButtons);

    // The selection signal alone is not enough, because the buttons also depend on the number of
    // rows.
    m_list.m_onChanged = [this] { UpdateButtons(); };
    connect(&m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(pNew, &QPushButton::clicked, this, [this] { RunOnList(ID_LIST_NEW); });
    connect(pModify, &QPushButton::clicked, this, [this] { RunOnList(ID_LIST_MODIFY); });
    connect(pDelete, &QPushButton::clicked, this, [this] { RunOnList(ID_LIST_DELETE); });
}

CVoucherCategoryDlg::~CVoucherCategoryDlg() = default;

void CVoucherCategoryDlg::Run(vo::db::Database& db)
{
    CVoucherCategoryDlg dlg(&db);
    dlg.exec();
}

bool CVoucherCategoryDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_list.InitList();
    m_list.AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_list.SetColumns({QStringLiteral("类别字"), QStringLiteral("类别名称")}, {80, 120});
    m_list.Reload();
    // Tested after Reload, since only then does a count of 0 mean that there are no classes.
    if (m_list.GetItemCount() == 0 && VoucherClassesLocked(*m_list.m_pDatabase)) {
        VoMessageBox(this, QString::fromUtf8(kVoucherClassesLockedText), MsgIcon::Warning, MsgButtons::Ok,
                     QStringLiteral("岚衡软件"));
        // Deferred to the event loop, so the dialog is not rejected while it is still
        // initialising.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    if (m_list.GetItemCount() > 0)
        m_list.SelectItem(0);
    // An empty list selects nothing and may send no signal, so the buttons are set explicitly.
    UpdateButtons();
    return true;
}

void CVoucherCategoryDlg::RunOnList(int command)
{
    // 新增 is not disabled by UpdateButtons, so availability is asked of the list before the command
    // runs.
    if (m_list.IsCommandAvailable(command))
        m_list.OnCommand(command);
    UpdateButtons();
}

void CVoucherCategoryDlg::UpdateButtons()
{
    const int selected = static_cast<int>(m_list.GetSelectedIndexes().size());
    const bool rows = m_list.GetItemCount() > 0;
    // With three rows selected, 修改 is off and 删除 is on.
    Button(1007)->setEnabled(rows && selected == 1);
    Button(1008)->setEnabled(rows && selected >= 1);
}
