/*
 * Lets the user change the dates of the thirteen calendar rows of a year. The list loads the rows
 * and holds them; the dialog shows the selected one in an edit field that opens only on the list's
 * modify command. Confirm checks the typed date against all rows, saves it, logs it, and only then
 * updates the held row and the list. The dialog works on the list's own row array, so list items
 * and array entries must keep the same order.
 */
#include "admin/widgets/businessmonthdlg.h"

#include "admin/businessmonth.h"
#include "admin/rootapp.h"
#include "platform/fw/message.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int kCmdOpen = 43005, kCmdModify = 43006;
constexpr int kCalendarRows = 13;

void Refuse(const std::string& text)
{
    // An empty text shows no box, so a check can refuse a date silently.
    if (!text.empty())
        vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok);
}

} // namespace

CBusinessMonthList::CBusinessMonthList(vo::db::Database& db, int year, QWidget* parent)
    : CVoListCtrl(parent), m_db(db), m_year(year)
{
    SetColumns({"业务月", " 年 月日"}, {150, 100});
    AddExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SetSingleSelection(true);
}

// Height is the header plus the rows plus the frame on both sides: a header of 24, 13 rows of 20
// and a frame width of 1 give 24 + 260 + 2 = 286. An empty list has no row to measure, so the font
// height plus 4 stands in.
void CBusinessMonthList::FitRows(int rows)
{
    // The thirteen dates and both columns are shown whole, without scrolling.
    const int rowHeight = GetItemCount() > 0 ? sizeHintForRow(0) : fontMetrics().height() + 4;
    const int frame = 2 * frameWidth();
    setMinimumHeight(header()->sizeHint().height() + rows * rowHeight + frame);
    int width = frame;
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    setMinimumWidth(width);
}

void CBusinessMonthList::Load()
{
    clear();
    ReadCalendar(m_rows, m_db);
    // Longer calendars are cut to thirteen rows here, so the count check in OnInitDialog reacts
    // only to shorter ones.
    if (m_rows.size() > 13)
        m_rows.resize(13);
    for (const auto& row : m_rows)
        InsertRow({QString::fromStdString(row.sCsNa), QString::fromStdString(row.sCsVal)});
}

bool CBusinessMonthList::IsCommandEnabled(int nId)
{
    if (nId == kCmdOpen || nId == kCmdModify)
        return GetSelectedIndexes().size() == 1;
    return true;
}

void CBusinessMonthList::InitPopupMenu(QMenu& menu)
{
    static const int kDropped[] = {43004, kCmdOpen, 43007, 57635, 57634, 57637};
    bool afterModify = false;
    // actions() returns a copy of the list, so removing from the menu during the loop is possible.
    // A separator is removed only when it directly follows the modify command, because any other
    // action in between, even a dropped one, resets the flag.
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            if (afterModify)
                menu.removeAction(a);
            afterModify = false;
            continue;
        }
        const int id = a->data().isValid() ? a->data().toInt() : 0;
        afterModify = id == kCmdModify;
        if (std::find(std::begin(kDropped), std::end(kDropped), id) != std::end(kDropped))
            menu.removeAction(a);
    }
}

void CBusinessMonthList::OnModify()
{
    if (GetSelectedIndexes().size() == 1)
        emit EditRequested();
}

CBusinessMonthDlg::CBusinessMonthDlg(vo::db::Database& db, int year, QWidget* parent)
    : CVoDlg(814, parent, 609), m_db(db), m_year(year)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("设置") + QStringLiteral("业务") + QStringLiteral("月"));
    // Escape and Enter close the dialog; the close box and a button do too,
    // so a mouse user is not left without a way out.
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    auto* layout = new QGridLayout(this);
    m_list = new CBusinessMonthList(db, year, this);
    SetControlId(m_list, 1011);
    layout->addWidget(m_list, 0, 0, 1, 4);
    m_name = new QLabel(this);
    SetControlId(m_name, 1013);
    layout->addWidget(m_name, 1, 0);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(8);
    // The validator lets through partial input such as "2024", which is needed while typing; the
    // full check comes in Confirm.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,8}"), m_edit));
    m_edit->setEnabled(false);
    SetControlId(m_edit, 1012);
    layout->addWidget(m_edit, 1, 1);
    m_confirm = new QPushButton(QStringLiteral("&S.确认"), this);
    m_confirm->setEnabled(false);
    SetControlId(m_confirm, 1015);
    layout->addWidget(m_confirm, 1, 2);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    BindCancel(close);
    layout->addWidget(close, 1, 3);
    connect(m_confirm, &QPushButton::clicked, this, &CBusinessMonthDlg::Confirm);
    // textEdited is sent for the user's typing but not for setText, so showing another row does
    // not enable the confirm button.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_confirm->setEnabled(true); });
    connect(m_list, &CBusinessMonthList::EditRequested, this, &CBusinessMonthDlg::StartEdit);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<int> rows = m_list->GetSelectedIndexes();
        // When the selection becomes empty, as it may while the list is reloaded, the last row
        // shown stays in the fields.
        if (rows.size() == 1)
            SelectRow(rows.front());
    });
}

bool CBusinessMonthDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_list->Load();
    const std::size_t count = m_list->Rows().size();
    if (count != 13) {
        // An empty calendar gets the default rows without a question, while one with, say, 12 rows
        // is replaced only after the user agrees. If he declines, the rows that exist are shown.
        const bool restore =
            count == 0 || vo::fw::ShowMessage(QStringLiteral("警告：\n\n\t月份参数已被破坏，是否恢复默认值?"),
                                              vo::fw::msg::YesNo) == vo::fw::msg::IdYes;
        if (restore) {
            InsertDefaultCalendar(m_db, m_year);
            m_list->Load();
        }
    }
    // Selecting the first row fires the selection signal, which fills the edit field through
    // SelectRow.
    if (m_list->GetItemCount() > 0)
        m_list->SelectItem(0);
    m_list->FitRows(kCalendarRows);
    return true;
}

void CBusinessMonthDlg::SelectRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_list->Rows().size()))
        return;
    // Choosing a row also ends an edit in progress: the typed text is replaced by the row's stored
    // date and both controls are disabled again.
    m_selected = row;
    const CalendarRow& r = m_list->Rows()[static_cast<std::size_t>(row)];
    m_name->setText(QString::fromStdString(r.sCsNa));
    m_edit->setText(QString::fromStdString(r.sCsVal));
    m_edit->setEnabled(false);
    m_confirm->setEnabled(false);
}

void CBusinessMonthDlg::StartEdit()
{
    m_edit->setEnabled(true);
    m_edit->setFocus();
    // Selects the day part of a YYYYMMDD date: in "20240131" the two characters from position 6
    // are "31", so typing replaces the day alone.
    m_edit->setSelection(6, 2);
}

bool CBusinessMonthDlg::SavePeriodDate(int csn, const std::string& newDate, const std::string& oldDate)
{
    CRootApp* app = GetRootApp();
    if (!app)
        return false;
    try {
        // The leading :: is needed because this method hides the free function of the same name.
        // An exception becomes a message and false, so Confirm leaves the row unchanged.
        return ::SavePeriodDate(*app, m_db, csn, newDate, oldDate);
    } catch (const std::exception& e) {
        vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return false;
    }
}

void CBusinessMonthDlg::Confirm()
{
    CalendarRowArray& rows = m_list->Rows();
    if (m_selected < 0 || m_selected >= static_cast<int>(rows.size()))
        return;
    const std::string typed = m_edit->text().toStdString();
    std::string message;
    switch (CheckPeriodDate(rows, m_selected, typed, m_year, message)) {
    case PeriodDateCheck::Refused:
        Refuse(message);
        // The field stays open after a refusal, so the user can correct the date.
        return;
    case PeriodDateCheck::Unchanged:
        return;
    case PeriodDateCheck::Accepted:
        break;
    }
    CalendarRow& row = rows[static_cast<std::size_t>(m_selected)];
    // The old date is copied before the row is overwritten, since both saving and logging need it.
    const std::string old = row.sCsVal;
    if (!SavePeriodDate(row.nCsN, typed, old))
        return;
    LogPeriodDateChange(old, typed);
    row.sCsVal = typed;
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_selected))
        item->setText(1, QString::fromStdString(typed));
    m_edit->setEnabled(false);
    m_confirm->setEnabled(false);
}
