/*
 * Shows the tasks of the operation log and narrows them through seven combo boxes, whose choices
 * are kept in the COpLogQuery passed in by the caller. When a combo's list closes, its text goes
 * to the query; if the query answers true, the combos that depend on it and the task list are
 * filled again. Column 0 of the list holds the task number, and selection, deletion and validation
 * all read it back from there. Validate leaves the chosen number in the query, which is how the
 * caller learns it.
 */
#include "admin/widgets/oplogquerydlg.h"

#include "admin/oplogquery.h"
#include "platform/db/value.h"
#include "platform/fw/message.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace msg = vo::fw::msg;
using namespace vo::ui;

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// ---- the combo boxes -----------------------------------------------------------

void CCloseUpCombo::hidePopup()
{
    QComboBox::hidePopup();
    // Sent after each hide, even when the user dismissed the list without choosing anything new,
    // so the receiver has to cope with an unchanged text.
    emit closedUp();
}

void CCloseUpCombo::keyPressEvent(QKeyEvent* event)
{
    // Left to QComboBox, a plain arrow key would step the current item without opening the list,
    // and no closedUp would follow to apply it. With a modifier held the key goes to the base
    // class.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
        event->modifiers() == Qt::NoModifier) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- the task list ----------------------------------------------------------------

COpLogTaskList::COpLogTaskList(COpLogQueryDlg& dlg, QWidget* pParent) : CVoListCtrl(pParent), m_dlg(dlg) {}

void COpLogTaskList::InitPopupMenu(QMenu& menu)
{
    // These are the same five commands that IsCommandEnabled refuses; a change to one list belongs
    // in the other too. Actions are matched by the command id in their data. actions() returns its
    // own list, so removing from the menu inside the loop is harmless.
    static const int kLeftOut[] = {ID_LIST_NEW, ID_LIST_MODIFY, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
    for (QAction* action : menu.actions()) {
        if (std::find(std::begin(kLeftOut), std::end(kLeftOut), action->data().toInt()) != std::end(kLeftOut))
            menu.removeAction(action);
    }
}

bool COpLogTaskList::IsCommandEnabled(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_MODIFY:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
        return false;
    case ID_LIST_OPEN:
        return GetItemCount() == 1;
    case ID_LIST_DELETE:
        return GetItemCount() >= 1;
    default:
        return true;
    }
}

void COpLogTaskList::GetIcons(QList<QIcon>& icons)
{
    icons.push_back(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

void COpLogTaskList::OnOpen()
{
    m_dlg.accept();
}

void COpLogTaskList::OnDelete()
{
    m_dlg.DeleteSelectedTasks();
}

// ---- dialog 859 -------------------------------------------------------------------

COpLogQueryDlg::COpLogQueryDlg(COpLogQuery& query, QWidget* pParent)
    : CVoDlg(859, pParent, 128), m_query(query)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("操作日志"));
    m_pList = new COpLogTaskList(*this, this);
    SetControlId(m_pList, kTaskList);
    // An id used in the layout below must have a row here: m_combos[id] would otherwise insert a
    // null pointer and hand that to the layout.
    const std::pair<int, const char*> combos[] = {
        {kYear, nullptr},        {kMonth, nullptr},         {kDay, nullptr},
        {kComputer, "机器名:"},  {kOperator, "操 作 员："}, {kOperation, "操作模块："},
        {kModule, "软件模块："},
    };
    for (const auto& [id, caption] : combos) {
        auto* combo = new CCloseUpCombo(this);
        combo->setEditable(false);
        SetControlId(combo, id);
        m_combos[id] = combo;
        // The id is copied into the capture by name because a structured binding cannot be
        // captured directly in C++17, and because the loop variable is gone by the time the signal
        // arrives.
        connect(combo, &CCloseUpCombo::closedUp, this, [this, id = id] { OnComboCloseUp(id); });
    }
    auto* pOpen = new QPushButton(QStringLiteral("打开(&S)"), this);
    BindOk(pOpen);
    auto* pClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BindCancel(pClose);

    auto* pLayout = new QVBoxLayout(this);
    auto* pDate = new QHBoxLayout;
    pDate->addWidget(m_combos[kYear]);
    pDate->addWidget(new QLabel(QStringLiteral("年"), this));
    pDate->addWidget(m_combos[kMonth]);
    pDate->addWidget(new QLabel(QStringLiteral("月"), this));
    pDate->addWidget(m_combos[kDay]);
    pDate->addWidget(new QLabel(QStringLiteral("日"), this));
    pDate->addStretch();
    pLayout->addLayout(pDate);
    auto* pFilters = new QGridLayout;
    pFilters->addWidget(new QLabel(QStringLiteral("机器名:"), this), 0, 0);
    pFilters->addWidget(m_combos[kComputer], 0, 1);
    pFilters->addWidget(new QLabel(QStringLiteral("操 作 员："), this), 0, 2);
    pFilters->addWidget(m_combos[kOperator], 0, 3);
    pFilters->addWidget(new QLabel(QStringLiteral("软件模块："), this), 1, 0);
    pFilters->addWidget(m_combos[kModule], 1, 1);
    pFilters->addWidget(new QLabel(QStringLiteral("操作模块："), this), 1, 2);
    pFilters->addWidget(m_combos[kOperation], 1, 3);
    pFilters->setColumnStretch(1, 1);
    pFilters->setColumnStretch(3, 1);
    pLayout->addLayout(pFilters);
    pLayout->addWidget(m_pList, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOpen);
    pButtons->addWidget(pClose);
    pLayout->addLayout(pButtons);
    resize(600, 420);
}

// The child combos are deleted by the QWidget base destructor, after m_combos and the other
// members are destroyed but before QObject drops the connections. A closedUp sent in between would
// run OnComboCloseUp on members that no longer exist.
COpLogQueryDlg::~COpLogQueryDlg()
{
    // A combo box closes its list as it goes; the dialog is no longer there to hear it.
    for (const auto& [id, combo] : m_combos)
        combo->disconnect(this);
}

CCloseUpCombo* COpLogQueryDlg::Combo(int nId) const
{
    // find is used because operator[] would add an entry for an unknown id; such an id gives null,
    // which OnComboCloseUp checks.
    const auto it = m_combos.find(nId);
    return it == m_combos.end() ? nullptr : it->second;
}

void COpLogQueryDlg::Fill(QComboBox* combo, const std::vector<std::string>& items, const std::string& current)
{
    combo->clear();
    int chosen = -1;
    for (const std::string& item : items) {
        // count() is read before the item is added, so it is the index the item is about to get.
        // Of equal items the first is chosen: with "01", "02", "03" and current "02", chosen
        // becomes 1.
        if (item == current && chosen < 0)
            chosen = combo->count();
        combo->addItem(Text(item));
    }
    // Needed even when nothing matched: a combo that is not editable makes its first added item
    // current, and -1 takes that back so that the box shows no choice. Setting the index sends no
    // closedUp, so filling never comes back as a user's choice.
    combo->setCurrentIndex(chosen);
}

bool COpLogQueryDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_pList->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_pList->SetColumns({QStringLiteral("任务号"), QStringLiteral("开始时间"), QStringLiteral("机器名"),
                         QStringLiteral("用户名")},
                        {50, 170, 160, 150});
    m_pList->InitList();
    // A database error ends the filling at that point and is reported, but the dialog still opens
    // with whatever was filled before it.
    try {
        Fill(m_combos[kYear], COpLogQuery::YearItems(QDate::currentDate().year()), m_query.Year());
        Fill(m_combos[kMonth], COpLogQuery::MonthItems(), m_query.Month());
        FillDays();
        Fill(m_combos[kOperator], m_query.OperatorItems(), m_query.m_sOperator);
        Fill(m_combos[kComputer], m_query.ComputerItems(), m_query.m_sComputer);
        Fill(m_combos[kModule], m_query.ModuleItems(), std::string());
        // The module is chosen by position, not by text, so this replaces whatever Fill picked for
        // the empty string.
        m_combos[kModule]->setCurrentIndex(m_query.ModuleItemIndex());
        FillOperations();
        FillTaskList();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    // The query's m_task serves both ways: its number is the row to start on here, and Validate
    // writes the user's choice back to it.
    m_pList->FindAndSelect(QString::number(m_query.m_task.nTask), false);
    m_pList->setFocus();
    return true;
}

void COpLogQueryDlg::FillDays()
{
    // The items are fetched in a statement of their own, so DayItems has finished before Day() is
    // read. As two arguments of one call their order would be unspecified.
    const std::vector<std::string> days = m_query.DayItems();
    Fill(m_combos[kDay], days, m_query.Day());
}

void COpLogQueryDlg::FillOperations()
{
    const std::vector<std::string> operations = m_query.OperationItems();
    Fill(m_combos[kOperation], operations, m_query.m_sOperation);
}

void COpLogQueryDlg::FillTaskList()
{
    // Selected tasks are remembered by number, since row positions shift when the filters change:
    // task 17 may move from row 3 to row 0. This has to happen before clear().
    QStringList selected;
    for (int row : m_pList->GetSelectedIndexes())
        selected << m_pList->GetItemText(row, 0);
    m_pList->clear();
    // The list is already empty here, so a DbError leaves it empty. It is not caught in this
    // method; a caller has to do so, as the three in this class do.
    for (const CLogEntry& task : m_query.ListTasks()) {
        m_pList->InsertRow({QString::number(task.nTask), Text(COpLogQuery::StartText(task.sT1)),
                            Text(task.sComputer), Text(task.sUser)},
                           0);
    }
    m_pList->SelectTexts(selected);
    m_pList->setFocus();
}

void COpLogQueryDlg::OnComboCloseUp(int nId)
{
    CCloseUpCombo* combo = Combo(nId);
    if (!combo)
        return;
    // Done before the query is asked, so the keyboard goes to the list even when the choice
    // changes nothing.
    m_pList->setFocus();
    const std::string text = combo->currentText().toStdString();
    try {
        switch (nId) {
        case kYear:
        case kMonth:
            // Year and month share a branch because the days offered depend on both. A false
            // answer from a Choose method means there is nothing to refill.
            if (!(nId == kYear ? m_query.ChooseYear(text) : m_query.ChooseMonth(text)))
                return;
            FillDays();
            break;
        case kDay:
            if (!m_query.ChooseDay(text))
                return;
            break;
        case kComputer:
            if (!m_query.ChooseComputer(text))
                return;
            break;
        case kOperator:
            if (!m_query.ChooseOperator(text))
                return;
            break;
        case kOperation:
            if (!m_query.ChooseOperation(text))
                return;
            break;
        case kModule:
            if (!m_query.ChooseModule(text))
                return;
            // The operations offered depend on the module, so that combo is refilled before the
            // tasks are.
            FillOperations();
            break;
        default:
            return;
        }
        // Reached only after the query answered true; the other paths have returned by now.
        FillTaskList();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

void COpLogQueryDlg::DeleteSelectedTasks()
{
    const QList<int> rows = m_pList->GetSelectedIndexes();
    if (rows.isEmpty())
        return;
    // Numbers are collected for the query, while rows is kept for placing the selection after the
    // list has been refilled.
    std::vector<int> numbers;
    for (int row : rows)
        numbers.push_back(m_pList->GetItemText(row, 0).toInt());
    COpLogQuery::Deletion deletion;
    try {
        deletion = m_query.DeleteTasks(numbers);
    } catch (const vo::db::DbError& e) {
        // The deletion is one transaction: the log is as it was.
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    // A refusal concerns the current task alone; others in the same selection may have been
    // deleted, so the method goes on. Selecting just that task shows which one was meant, and this
    // selection stands if nothing was deleted.
    if (deletion.currentRefused) {
        vo::fw::ShowMessage(QStringLiteral("不能删除当前任务！"), msg::Ok);
        m_pList->clearSelection();
        m_pList->FindAndSelect(QString::number(m_query.m_nCurrentTask), false);
    }
    if (deletion.deleted.empty())
        return;
    // The deletion has already succeeded, so a failure here is only reported. The list is then
    // empty and the row count check below skips the selection.
    try {
        FillTaskList();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    // Puts the selection where the topmost selected row was, or on the last row if the list is now
    // too short. Deleting rows 4 and 5 of six leaves four rows, and min(4, 3) selects row 3.
    const int first = *std::min_element(rows.begin(), rows.end());
    if (m_pList->GetItemCount() > 0)
        m_pList->SelectItem(std::min(first, m_pList->GetItemCount() - 1));
    m_pList->setFocus();
}

bool COpLogQueryDlg::Validate()
{
    const QList<int> rows = m_pList->GetSelectedIndexes();
    if (rows.size() != 1)
        return false;
    // Only the number is written; the other fields of m_task keep what they held before.
    m_query.m_task.nTask = m_pList->GetItemText(rows.front(), 0).toInt();
    return true;
}
