/*
 * Joins a currency list and a rate list and sends the buttons and Enter to whichever of the two is
 * active. Focus entering a list makes it active through the event filter; m_nActive keeps that
 * choice and decides the arrow, the target of RunOnActive and the button states. A new selection
 * or a refill of the currency list ends in OnCurrencyChanged, which hands the code to the rate
 * list in m_strCurrency and fills it. The lists edit and store by themselves and report back
 * through callbacks.
 */
#include "ledger/accounts/widgets/currencydlg.h"

#include "ledger/widgets/setuphelp.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace vo::ui;

namespace {

constexpr int kDialog = 863;

} // namespace

// The lists are members and also Qt children of the dialog. That works because members are
// destroyed before the QWidget base, so each takes itself off the child list before the base
// deletes the children left there.
CCurrencyDlg::CCurrencyDlg(vo::db::Database* db, QWidget* parent)
    : CPosDialog(kDialog, parent, 128), m_currencies(this), m_rates(this)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("外币币种设置..."));
    m_currencies.m_pDatabase = db;
    m_rates.m_pDatabase = db;
    SetControlId(&m_currencies, 1032);
    SetControlId(&m_rates, 1033);
    m_pMarker = new QLabel(this);
    SetControlId(m_pMarker, 1034);
    m_pNew = MakeDlgButton(this, QStringLiteral("&A.增加"), 1030);
    m_pModify = MakeDlgButton(this, QStringLiteral("&R.修改"), 1036);
    m_pDelete = MakeDlgButton(this, QStringLiteral("&D.删除"), 1037);
    auto* pClose = MakeDlgButton(this, QStringLiteral("&X.关闭"), 2);
    BindCancel(pClose);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("币 种 目 录 资 料"), this), 0, 0, Qt::AlignHCenter);
    pLayout->addWidget(m_pMarker, 0, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("汇  率"), this), 0, 2, Qt::AlignHCenter);
    pLayout->addWidget(&m_currencies, 1, 0, 1, 2);
    pLayout->addWidget(&m_rates, 1, 2);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    for (QPushButton* b : {m_pNew, m_pModify, m_pDelete, pClose})
        pButtons->addWidget(b);
    pLayout->addLayout(pButtons, 2, 0, 1, 3);

    m_currencies.m_onChanged = [this] { OnCurrencyChanged(); };
    m_rates.m_onChanged = [this] { UpdateButtons(); };
    // The rate list doesn't know the currency list, so it asks here how many currencies are
    // selected; with any count but 1 it doesn't enable adding a rate.
    m_rates.m_selectedCurrencies = [this] {
        return static_cast<int>(m_currencies.GetSelectedIndexes().size());
    };
    connect(&m_currencies, &QTreeWidget::itemSelectionChanged, this, [this] { OnCurrencyChanged(); });
    connect(&m_rates, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_pNew, &QPushButton::clicked, this, [this] { RunOnActive(ID_LIST_NEW); });
    connect(m_pModify, &QPushButton::clicked, this, [this] { RunOnActive(ID_LIST_MODIFY); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { RunOnActive(ID_LIST_DELETE); });
    m_currencies.installEventFilter(this);
    m_rates.installEventFilter(this);
}

CCurrencyDlg::~CCurrencyDlg() = default;

void CCurrencyDlg::Run(vo::db::Database& db)
{
    CCurrencyDlg dlg(&db);
    dlg.exec();
}

// Null when the id belongs to something other than a push button, such as 1032, the currency list.
QPushButton* CCurrencyDlg::Button(int id) const
{
    return qobject_cast<QPushButton*>(GetDlgItem(id));
}

bool CCurrencyDlg::OnInitDialog()
{
    for (CVoListCtrl* list :
         {static_cast<CVoListCtrl*>(&m_currencies), static_cast<CVoListCtrl*>(&m_rates)}) {
        list->InitList();
        list->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    }
    m_currencies.SetColumns(
        {QStringLiteral("代码"), QStringLiteral("外币名称"), QStringLiteral("汇兑损益科目")}, {80, 120, 120});
    m_rates.SetColumns({QStringLiteral("设置日期"), QStringLiteral("外币数"), QStringLiteral("本位币数")},
                       {90, 90, 90});
    {
        // Selecting row 0 would otherwise run OnCurrencyChanged and load the rates, and the Fill
        // below would load them a second time. With the signals blocked, m_strCurrency has to be
        // set by hand.
        const QSignalBlocker block(&m_currencies);
        m_currencies.Fill();
        if (m_currencies.GetItemCount() > 0) {
            m_currencies.SelectItem(0);
            m_rates.m_strCurrency = m_currencies.m_records.front().WNO;
        }
    }
    m_rates.Fill();
    if (m_rates.GetItemCount() > 0)
        m_rates.SelectItem(0);
    CPosDialog::OnInitDialog();
    SetActive(1);
    return true;
}

void CCurrencyDlg::SetActive(int active)
{
    // Set first: MarkerPicture, and Active inside UpdateButtons, read it. The keyboard focus isn't
    // moved here.
    m_nActive = active;
    const QIcon arrow = ResourceIcon(MarkerPicture());
    if (arrow.isNull())
        m_pMarker->setText(active == 1 ? QStringLiteral("◀") : QStringLiteral("▶"));
    else
        m_pMarker->setPixmap(arrow.pixmap(29, 16));
    UpdateButtons();
}

CVoListCtrl& CCurrencyDlg::Active()
{
    return m_nActive == 1 ? static_cast<CVoListCtrl&>(m_currencies) : static_cast<CVoListCtrl&>(m_rates);
}

// Asks the list again whether the command is available, because Enter comes here through OnOK
// without passing a button that could be disabled.
void CCurrencyDlg::RunOnActive(int command)
{
    CVoListCtrl& list = Active();
    if (list.IsCommandAvailable(command))
        list.OnCommand(command);
    UpdateButtons();
}

void CCurrencyDlg::OnOK()
{
    // Enter modifies; the dialog closes through 关闭 only.
    RunOnActive(ID_LIST_MODIFY);
}

bool CCurrencyDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus entering a list switches the active one. Clicking a button takes the focus away
    // from the list but leaves it active, so the button still works on it.
    if (event->type() == QEvent::FocusIn) {
        if (watched == &m_currencies)
            SetActive(1);
        else if (watched == &m_rates)
            SetActive(0);
    }
    return CPosDialog::eventFilter(watched, event);
}

// Loads rates only when the first selected code differs from the one shown. If currency 01 is
// changed to 02, the refilled list selects 02, which differs from 01, so the rates are read again.
// With rows present but none selected, as between clearSelection and SelectItem in SelectCode,
// neither branch runs and the rates stay; they are emptied only once no currency is left.
void CCurrencyDlg::OnCurrencyChanged()
{
    const int first = m_currencies.GetFirstSelectedItem();
    if (first >= 0 && first < static_cast<int>(m_currencies.m_records.size()) &&
        m_currencies.m_records[first].WNO != m_rates.m_strCurrency) {
        m_rates.m_strCurrency = m_currencies.m_records[first].WNO;
        m_rates.Fill();
    } else if (m_currencies.GetItemCount() == 0 && !m_rates.m_strCurrency.empty()) {
        m_rates.m_strCurrency.clear();
        m_rates.Fill();
    }
    UpdateButtons();
}

void CCurrencyDlg::UpdateButtons()
{
    // The buttons follow the active list's own rules, so none is on while
    // its command would do nothing.
    CVoListCtrl& list = Active();
    m_pNew->setEnabled(list.IsCommandAvailable(ID_LIST_NEW));
    m_pModify->setEnabled(list.IsCommandAvailable(ID_LIST_MODIFY));
    m_pDelete->setEnabled(list.IsCommandAvailable(ID_LIST_DELETE));
}
