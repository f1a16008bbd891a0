/*
 * Runs the year-end carry from the user's side, with CYearEnd doing the data work. Prepare must
 * succeed first: it opens the previous year's file and fills the list, and OnInitDialog calls it
 * if the caller has not. Carry then hands the selected rows to CYearEnd as indexes into its items,
 * so list and items must stay in the same order. During the run a status callback keeps the window
 * painted and the timer turning the bar; afterwards the list is refilled and the outcome reported.
 */
#include "admin/widgets/yearenddlg.h"

#include "admin/rootapp.h"
#include "platform/fw/message.h"
#include "ui/widgets/waitpopup.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kCmdOpen = 43005;
constexpr int kIconEmpty = 0; // icon 612: the item's tables are empty
constexpr int kIconData = 1;  // icon 613: the open year holds its data

} // namespace

CCarryItemList::CCarryItemList(QWidget* parent) : CVoListCtrl(parent)
{
    SetColumns({"结转项目"}, {400});
    // Several items may be selected and carried in one run.
    SetSingleSelection(false);
}

void CCarryItemList::Fill(const std::vector<CarryItem>& items)
{
    clear();
    for (const auto& item : items)
        InsertRow({QString::fromStdString(item.name)}, item.hasData ? kIconData : kIconEmpty);
}

void CCarryItemList::InitPopupMenu(QMenu& menu)
{
    static const int kDropped[] = {43004, 43006, 43007, 57635, 57634, 57637};
    // QMenu::actions() returns a copy of the list, so removing actions inside the loop does not
    // disturb the iteration.
    for (QAction* a : menu.actions()) {
        // Actions without data, such as separators, get 0, which matches no command here, and stay
        // in the menu.
        const int id = a->data().isValid() ? a->data().toInt() : 0;
        if (id == kCmdOpen)
            a->setText(QStringLiteral("结转"));
        else if (std::find(std::begin(kDropped), std::end(kDropped), id) != std::end(kDropped))
            menu.removeAction(a);
    }
}

CYearEndDlg::CYearEndDlg(CRootApp& app, QWidget* parent) : CPosDialog(809, parent), m_carry(app)
{
    setWindowTitle(QStringLiteral("年末转账"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("账   套:"), this), 0, 0);
    m_unit = new QLabel(this);
    SetControlId(m_unit, 1089);
    layout->addWidget(m_unit, 0, 1, 1, 3);
    m_list = new CCarryItemList(this);
    SetControlId(m_list, 1026);
    layout->addWidget(m_list, 1, 0, 1, 4);
    m_status = new QLabel(this);
    SetControlId(m_status, 1092);
    layout->addWidget(m_status, 2, 0, 1, 4);
    m_source = new QLabel(this);
    SetControlId(m_source, 1090);
    layout->addWidget(m_source, 3, 0);
    m_arrow = new QLabel(QStringLiteral("==========>>"), this);
    SetControlId(m_arrow, 1062);
    layout->addWidget(m_arrow, 3, 1);
    m_progress = new QProgressBar(this);
    // The bar shows activity, not a share of the work done. From 1 it climbs by 3 per tick to 100;
    // the next step would be 103, so it starts again at 1.
    m_progress->setRange(1, 100);
    m_progress->setValue(1);
    m_progress->setTextVisible(false);
    m_progress->hide();
    SetControlId(m_progress, 1101);
    layout->addWidget(m_progress, 3, 2);
    m_target = new QLabel(this);
    SetControlId(m_target, 1091);
    layout->addWidget(m_target, 3, 3);
    m_carryButton = new QPushButton(QStringLiteral("结转(&S)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BindOk(m_carryButton);
    BindCancel(close);
    layout->addWidget(m_carryButton, 4, 2);
    layout->addWidget(close, 4, 3);
    m_timer = new QTimer(this);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, [this] {
        const int next = m_progress->value() + 3;
        m_progress->setValue(next > m_progress->maximum() ? m_progress->minimum() : next);
    });
    // The list's open command and the dialog's OK both end in Carry.
    connect(m_list, &CCarryItemList::CarryRequested, this, &CYearEndDlg::Carry);
    m_bEnterMovesFocus = false;
}

CYearEndDlg::~CYearEndDlg() = default;

bool CYearEndDlg::Prepare()
{
    bool opened = false;
    // An exception while opening is treated like a missing previous year: the same refusal is
    // shown and the caller gets false.
    try {
        opened = m_carry.Open();
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) {
        vo::fw::ShowMessage(QString::fromUtf8(CYearEnd::kNoPreviousText),
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
        return false;
    }
    m_unit->setText(QString::fromStdString(m_carry.UnitName()));
    m_source->setText(QString::fromStdString(m_carry.SourceYear()));
    m_target->setText(QString::fromStdString(m_carry.TargetYear()));
    // The items can be loaded once the previous file is open; the icons, however, tell of data in
    // the open year, not in the source.
    m_carry.LoadItems();
    m_list->Fill(m_carry.Items());
    return true;
}

bool CYearEndDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    // A previous database that is already open means Prepare has run, so it is not repeated. On
    // failure the reject is queued for the event loop, because the dialog is still being
    // initialised here.
    if (!m_carry.PreviousDatabase() && !Prepare()) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    return true;
}

void CYearEndDlg::Carry()
{
    QList<int> rows = m_list->GetSelectedIndexes();
    if (rows.isEmpty()) {
        vo::fw::ShowMessage(QStringLiteral("未选择结转项目！"), vo::fw::msg::Ok);
        return;
    }
    // CYearEnd carries in the order of the indexes, so sorting makes the run follow the list and
    // not the order of selection.
    std::sort(rows.begin(), rows.end());
    std::vector<int> indexes(rows.begin(), rows.end());
    bool failed = false;
    {
        CWaitPopup wait;
        m_carryButton->setEnabled(false);
        m_arrow->hide();
        m_progress->show();
        m_timer->start();
        try {
            m_carry.Carry(indexes, [this](const std::string& text) {
                m_status->setText(QString::fromStdString(text));
                // The carry runs on this thread, so without this call neither the status text nor
                // the timer would get a turn. User input is held back, which keeps a click from
                // starting a second carry or closing the dialog in the middle of one.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const std::exception& e) {
            wait.Hide();
            vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
            // CYearEnd::Carry reloads its items at its end, which an exception skips; they are
            // reloaded here so that the icons show what was already written.
            m_carry.LoadItems();
            failed = true;
        }
        // Refilled after success and failure alike, since either may have put data into the open
        // year.
        m_list->Fill(m_carry.Items());
        m_status->clear();
        m_timer->stop();
        m_progress->hide();
        m_arrow->show();
    }
    // The table list describes a run that reached its end; after an exception the error has been
    // shown already and no closing message follows.
    if (!failed && !m_carry.FailedTables().empty()) {
        QString tables;
        for (const std::string& table : m_carry.FailedTables())
            tables += (tables.isEmpty() ? QString() : QStringLiteral("、")) + QString::fromStdString(table);
        vo::fw::ShowMessage(QStringLiteral("结转完毕，但以下数据表未能结转：") + tables,
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
    } else if (!failed) {
        vo::fw::ShowMessage(QStringLiteral("结转完毕！"), vo::fw::msg::Ok);
    }
    m_carryButton->setEnabled(true);
}
