/*
 * Lists the units with a mark for data reported in the chosen month, and deletes that data or
 * pulls it from the units' own account sets. The month lives in CYkImportListDlg, and the list
 * reads it through m_dlg, so OnInitDialog has to settle the month before the first Fill. Menu
 * commands arrive in OnCommand, which checks IsCommandEnabled and passes them to DeleteReported or
 * Pull; both work on the selected codes and then refill the list. The month is written back to the
 * year file when the dialog is closed through OnCancel.
 */
#include "subledger/widgets/ykimportlistdlg.h"

#include "admin/rootapp.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "subledger/ykexchange.h"
#include "ui/commands.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kDialog = 965;
constexpr int kListControl = 1083;
constexpr int kMonthControl = 1084;
// SysCsTab 9152/1000 of the year file: the month last chosen.
constexpr int kMonthCsN = 1000;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CYkImportList::CYkImportList(CYkImportListDlg& dlg, QWidget* parent) : CYearFileList(parent), m_dlg(dlg) {}

void CYkImportList::Fill()
{
    // Taken first, because SelectedCodes looks the rows up in m_units, which is cleared below.
    // Selecting again by code keeps the choice even when rows have moved.
    const std::vector<std::string> selected = SelectedCodes();
    clearSelection();
    clear();
    m_units.clear();
    if (!m_pDatabase)
        return;
    std::vector<int> flags;
    LoadReportedYkDw(*m_pDatabase, m_dlg.m_month, m_units, flags);
    for (std::size_t i = 0; i < m_units.size(); ++i)
        InsertRow({Q(m_units[i].KNO), Q(m_units[i].NA), flags[i] ? QStringLiteral("√") : QString(),
                   Q(m_units[i].Path)});
    SelectCodes(selected);
    Changed();
}

std::vector<std::string> CYkImportList::SelectedCodes() const
{
    std::vector<std::string> codes;
    // Row numbers without a unit behind them are skipped, so the result can be shorter than the
    // selection.
    for (int i : GetSelectedIndexes())
        if (i >= 0 && static_cast<std::size_t>(i) < m_units.size())
            codes.push_back(m_units[static_cast<std::size_t>(i)].KNO);
    return codes;
}

void CYkImportList::SelectCodes(const std::vector<std::string>& codes)
{
    for (std::size_t i = 0; i < m_units.size(); ++i)
        if (std::find(codes.begin(), codes.end(), m_units[i].KNO) != codes.end())
            SelectItem(static_cast<int>(i));
}

void CYkImportList::InitPopupMenu(QMenu& menu)
{
    CYearFileList::InitPopupMenu(menu);
    // The new items go in before Cut. Without a Cut item this stays null, and QMenu then appends
    // them at the end.
    QAction* cut = nullptr;
    for (QAction* action : menu.actions())
        if (action->data().toInt() == vo::ui::ID_EDIT_CUT)
            cut = action;
    const auto add = [&](const char* text, int id) {
        auto* action = new QAction(QString::fromUtf8(text), &menu);
        action->setData(id);
        menu.insertAction(cut, action);
    };
    add("删除当月数据 ...", kCmdDeleteMonth);
    add("删除全年数据 ...", kCmdDeleteYear);
    menu.insertSeparator(cut);
    add("从对应账套汇入项目数据", kCmdPull);
    menu.insertSeparator(cut);
}

bool CYkImportList::IsCommandEnabled(int nId)
{
    const std::vector<std::string> codes = SelectedCodes();
    switch (nId) {
    case kCmdDeleteMonth:
    case kCmdDeleteYear:
        // An empty month disables both deletions, the whole year's included.
        return !m_dlg.m_month.empty() && !codes.empty() && HasRightCode("0111");
    case kCmdPull: {
        if (!HasRightCode("0141") || codes.empty())
            return false;
        // With several units selected the command is on even if some have no folder, as Pull
        // passes over those; a single unit must have one.
        if (codes.size() > 1)
            return true;
        const int i = GetSelectedIndexes().front();
        return !m_units[static_cast<std::size_t>(i)].Path.empty();
    }
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

bool CYkImportList::OnCommand(int nId)
{
    if (nId == kCmdDeleteMonth || nId == kCmdDeleteYear || nId == kCmdPull) {
        // A disabled command still counts as handled, so it does not go on to the base class.
        if (!IsCommandEnabled(nId))
            return true;
        if (nId == kCmdPull)
            Pull();
        else
            DeleteReported(nId == kCmdDeleteYear);
        return true;
    }
    return CYearFileList::OnCommand(nId);
}

Qt::Alignment CYkImportList::GetColumnFormat(int nColumn)
{
    return nColumn == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

void CYkImportList::DeleteReported(bool wholeYear)
{
    const std::vector<std::string> codes = SelectedCodes();
    const std::string when = wholeYear ? "全年" : m_dlg.m_month + "月";
    if (vo::fw::ShowMessage(Q("真的要删除被选择单位" + when + "的报入数据吗？"),
                            vo::fw::msg::YesNo | vo::fw::msg::IconQuestion) != vo::fw::msg::IdYes)
        return;
    try {
        // An empty month stands for the whole year here; otherwise it is the two-digit month, such
        // as "03".
        DeleteReportedPmLines(*m_pDatabase, wholeYear ? std::string() : m_dlg.m_month, codes);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return;
    }
    // Refilled so that the marks are read anew from the database.
    Fill();
    vo::fw::ShowMessage(QStringLiteral("数据删除完毕！"));
}

void CYkImportList::Pull()
{
    const std::vector<std::string> codes = SelectedCodes();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each unit has its own try block, so an error in one is shown and the next units are still
    // pulled.
    for (const std::string& code : codes) {
        CYkDw unit;
        try {
            if (unit.LoadByCode(code, *m_pDatabase) && !unit.Path.empty())
                unit.PullUnitData(*m_pDatabase, m_pDatabase->FinalPath());
        } catch (const vo::db::DbError& e) {
            // Override cursors stack in Qt, so the wait cursor is taken off for the message and
            // set again, keeping one restore for each set.
            QApplication::restoreOverrideCursor();
            ShowDbError(this, e);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    Fill();
    vo::fw::ShowMessage(QStringLiteral("数据汇入完毕！"));
}

CYkImportListDlg::CYkImportListDlg(vo::db::Database* db, QWidget* parent)
    : CVoDlg(kDialog, parent), m_pDatabase(db), m_list(*this, this)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("报入数据管理"));
    m_list.m_pDatabase = db;
    SetControlId(&m_list, kListControl);
    m_pMonth = new QComboBox(this);
    SetControlId(m_pMonth, kMonthControl);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("&T.月份："), this));
    row->addWidget(m_pMonth);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(&m_list);
    // Fires only for a choice by the user, so the setCurrentIndex in OnInitDialog does not fill
    // the list an extra time.
    connect(m_pMonth, &QComboBox::activated, this, [this](int index) { ChooseMonth(index); });
    resize(620, 360);
}

CYkImportListDlg::~CYkImportListDlg() = default;

void CYkImportListDlg::Run(vo::db::Database& db)
{
    CYkImportListDlg dlg(&db);
    dlg.exec();
}

bool CYkImportListDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // The two leading digits matter: ChooseMonth takes the month from the first two characters of
    // the item.
    for (int m = 1; m <= 12; ++m)
        m_pMonth->addItem(QString::asprintf("%02d 月", m));
    // An unreadable setting is not reported; it is treated like an empty one and today's month is
    // used.
    try {
        m_month = yk::ReadExchangeSetting(*m_pDatabase, kMonthCsN);
    } catch (const vo::db::DbError&) {
        m_month.clear();
    }
    const int stored = std::atoi(m_month.c_str());
    // atoi gives 0 for an empty text, so that, like a stored "13", falls outside 1 to 12. The
    // month then comes from characters five and six of today's date: "20240315" gives 3.
    const int month = stored >= 1 && stored <= 12 ? stored : std::atoi(TodayText().substr(4, 2).c_str());
    // Brought back to two digits, 3 to "03", to match what ChooseMonth compares with.
    m_month = QString::asprintf("%02d", month).toStdString();
    m_pMonth->setCurrentIndex(month - 1);
    m_list.InitList();
    m_list.AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_list.SetColumns({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("报入数据"),
                       QStringLiteral("账套位置")},
                      {60, 150, 80, 300});
    try {
        m_list.Fill();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    return true;
}

void CYkImportListDlg::ChooseMonth(int index)
{
    // "03 月" gives "03"; a negative index gives an empty month. Choosing the same month again does
    // not refill the list.
    const std::string month = index >= 0 ? m_pMonth->itemText(index).left(2).toStdString() : std::string();
    if (month == m_month)
        return;
    m_month = month;
    try {
        m_list.Fill();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
}

void CYkImportListDlg::OnCancel()
{
    // A failed write is reported but does not keep the dialog from closing.
    try {
        yk::WriteExchangeSetting(*m_pDatabase, kMonthCsN, m_month);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    CVoDlg::OnCancel();
}
