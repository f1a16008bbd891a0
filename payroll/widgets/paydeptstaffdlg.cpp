/*
 * Maintains payroll departments and the employees of one department for a chosen month and pay
 * format. The dialog keeps month and format equal in both lists and passes the single selected
 * department to the employee list, which reloads from these three values. Edits go through the
 * lists' command handlers, which write to the database, log most changes and then refill and
 * reselect. When an employee is saved under another department or format, a callback makes the
 * dialog follow. The department list also serves as a picker, where editing depends on user
 * rights.
 */
#include "payroll/widgets/paydeptstaffdlg.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "ledger/widgets/setuphelp.h"
#include "payroll/gzguard.h"
#include "payroll/gzmonthly.h"
#include "payroll/payrollmodule.h"
#include "payroll/widgets/payeditdlgs.h"
#include "payroll/widgets/paylistedit.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/progressdlg.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Without an application object the right counts as missing.
bool HasRight(const char* code)
{
    CRootApp* app = GetRootApp();
    return app && app->HasRight(code);
}

// Compares the command id stored as each action's data. The result is null when the menu has no
// such entry.
QAction* FindAction(QMenu& menu, int id)
{
    for (QAction* action : menu.actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

void InsertClear(QMenu& menu, const QString& text, int before)
{
    // If the entry is missing, at is null and Qt appends both the new action and the separator at
    // the end of the menu.
    QAction* at = FindAction(menu, before);
    auto* clear = new QAction(text, &menu);
    clear->setData(44105);
    menu.insertAction(at, clear);
    // Inserted before the same entry as the action, the separator lands between the two.
    menu.insertSeparator(at);
}

// A pasted code fitted to the code length: leading zeros, or its last digits.
std::string FitCode(const std::string& code, int length)
{
    // With length 4, "7" becomes "0007" and "123456" becomes "3456". A code of exactly the right
    // length comes back unchanged.
    const auto n = static_cast<std::size_t>(length);
    if (code.size() >= n)
        return code.substr(code.size() - n);
    return std::string(n - code.size(), '0') + code;
}

// Empty text is not a number here, so a pasted row without a code is skipped.
bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

// ---- departments ----

void CPayMonthCodeList::ClearMonthValuesOf(const QStringList& codes, const char* noun, ClearOne clear, int logKind)
{
    // Nothing is touched unless the user answers yes. The noun, passed by the caller, serves both
    // this question and the log entry.
    if (VoMessageBox(this,
                     QStringLiteral("数据被清空后，不能恢复！\n\n真的要清空这%1个%2的%3格式%4月份的工资数据吗？")
                         .arg(codes.size())
                         .arg(QString::fromUtf8(noun), Q(m_fmt), Q(m_month)),
                     MsgIcon::None, MsgButtons::YesNo) != MB_RESULT_YES)
        return;
    // All codes share one transaction, and the commit comes after the last of them. An exception
    // on the way skips both the commit and the log entry, so the log lists only months that were
    // really cleared.
    Change([&] {
        vo::db::Transaction tx(*m_pDatabase);
        std::string note;
        for (const QString& code : codes) {
            clear(code.toStdString(), m_fmt, m_month, *m_pDatabase);
            note += code.toStdString() + " ";
        }
        tx.Commit();
        CLogEntry(gz::kModuleNumber, logKind, std::string("清空下列") + noun + m_month + "月份的数据：" + note);
    });
}

CPayDeptList::CPayDeptList(QWidget* parent) : CPayMonthCodeList(parent) {}

// Outside picking use the list itself does not ask for a right; as a picker it requires right
// 0602.
bool CPayDeptList::MayEdit() const
{
    return !m_bPicker || HasRight("0602");
}

// Rows and m_recs must keep the same order, because OnModify, OnDelete and the dialog use a row
// number as an index into m_recs. The records are replaced before the rows are added, so a
// selection signal during the refill finds either a matching record or an index the dialog
// rejects.
void CPayDeptList::Refill()
{
    m_recs.clear();
    clear();
    Change([this] { CGzDwRec::LoadAll(m_recs, *m_pDatabase); });
    for (const CGzDwRec& d : m_recs)
        InsertRow({Q(d.KNO), Q(d.NA)});
}

void CPayDeptList::SelectCode(const std::string& code)
{
    clearSelection();
    FindAndSelect(Q(code), false);
    // Called even if the code was not found, so listeners learn that the old selection is gone.
    Changed();
}

bool CPayDeptList::OnCommand(int nId)
{
    if (nId == ID_CLEAR_VALUES) {
        OnClearMonthValues();
        return true;
    }
    return CYearFileList::OnCommand(nId);
}

void CPayDeptList::InitPopupMenu(QMenu& menu)
{
    CYearFileList::InitPopupMenu(menu);
    // The clear entry must go in first: it is placed relative to the copy entry, which the loop
    // below removes.
    InsertClear(menu, QStringLiteral("清空所选部门和格式的月数据"), ID_EDIT_COPY);
    for (int id : {ID_EDIT_PASTE, ID_EDIT_CUT, ID_EDIT_COPY})
        if (QAction* a = FindAction(menu, id))
            menu.removeAction(a);
}

bool CPayDeptList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
        return MayEdit() && GetItemCount() < 100;
    case ID_LIST_OPEN:
        // A picker can open several departments at once, whereas otherwise opening leads to
        // editing and needs exactly one.
        return m_bPicker ? n >= 1 : n == 1;
    case ID_LIST_MODIFY:
        return MayEdit() && n == 1;
    case ID_LIST_DELETE:
        return MayEdit() && n >= 1;
    case ID_CLEAR_VALUES:
        // Clearing pay values from a picker needs both rights, one more than editing a department
        // does.
        return n >= 1 && (!m_bPicker || (HasRight("0602") && HasRight("0604")));
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

// An owner can replace what opening does through m_onOpen; without it, opening edits the selected
// department.
void CPayDeptList::OnOpen()
{
    if (m_onOpen)
        m_onOpen();
    else
        OnModify();
}

void CPayDeptList::OnNew()
{
    if (!MayEdit())
        return;
    // The selected department is the starting point for the new record. The returned note collects
    // what was added and is empty if nothing was, in which case no log entry is made.
    const std::string note = paylist::AddRecords<CPayDeptEditDlg>(
        *this, paylist::StartRecord(m_recs, GetFirstSelectedItem()), ";",
        [this](const std::string& code) { SelectCode(code); });
    if (!note.empty())
        CLogEntry(gz::kModuleNumber, gz::kLogDepartments, "新增部门：" + note);
}

void CPayDeptList::OnModify()
{
    const int first = GetFirstSelectedItem();
    if (first < 0 || !MayEdit())
        return;
    // Copied rather than referenced, because Refill rebuilds m_recs while the old values are still
    // needed for the comparison and the log.
    const CGzDwRec old = m_recs[static_cast<std::size_t>(first)];
    CPayDeptEditDlg dlg(*m_pDatabase, old, false, this);
    // Accepting the dialog without a change writes no log entry and leaves the list alone.
    if (dlg.exec() != QDialog::Accepted || dlg.m_rec == old)
        return;
    CLogEntry(gz::kModuleNumber, gz::kLogDepartments,
              "修改部门：" + old.KNO + " " + old.NA + "为 " + dlg.m_rec.KNO + " " + dlg.m_rec.NA);
    Refill();
    SelectCode(dlg.m_rec.KNO);
}

void CPayDeptList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.isEmpty() || !MayEdit())
        return;
    std::string note;
    // m_recs is not refilled until the loop ends, so the row numbers taken at the start stay
    // valid. Each code has its own Change call, and one that Delete turns down is left out of the
    // log note.
    for (int i : selected) {
        const std::string code = m_recs[static_cast<std::size_t>(i)].KNO;
        Change([&] {
            if (CGzDwRec::Delete(code, *m_pDatabase))
                note += code + " ";
        });
    }
    Refill();
    // Selects the row that moved up into the first deleted place, or the last row if there is
    // none. With rows 3 and 4 of five deleted, three remain and min(3, 2) selects row 2.
    if (GetItemCount() > 0)
        SelectItem(std::min(selected.front(), GetItemCount() - 1));
    Changed();
    if (!note.empty())
        CLogEntry(gz::kModuleNumber, gz::kLogDepartments, "删除部门：" + note);
}

void CPayDeptList::OnClearMonthValues()
{
    const QStringList codes = SelectedTexts();
    // The rights are checked again here, so the handler does not rely on the menu entry having
    // been disabled.
    if (!codes.isEmpty() && IsCommandEnabled(ID_CLEAR_VALUES))
        ClearMonthValuesOf(codes, "部门", &CGzDwRec::ClearMonthValues, gz::kLogDepartments);
}

// ---- employees ----

CPayStaffList::CPayStaffList(QWidget* parent) : CPayMonthCodeList(parent) {}

// Without a department the list just stays empty. Otherwise it shows the employees of m_dept for
// m_month and m_fmt, so those must be set before the call.
void CPayStaffList::Refill()
{
    clear();
    if (m_dept.empty())
        return;
    std::vector<CGzMenRec> staff;
    Change([&] { CGzMenRec::LoadAll(m_month, m_dept, m_fmt, staff, *m_pDatabase); });
    for (const CGzMenRec& m : staff)
        InsertRow({Q(m.KNO), Q(m.NA), Q(m.BANK)});
}

bool CPayStaffList::OnCommand(int nId)
{
    if (nId == ID_CLEAR_VALUES) {
        OnClearMonthValues();
        return true;
    }
    return CYearFileList::OnCommand(nId);
}

// OnPaste relies on this layout: two employees give 1 + 2 * 3 = 7 texts. With nothing selected
// only the month is returned.
int CPayStaffList::CollectSelectedTexts(QStringList& texts)
{
    // The month, then code, name and bank account of each employee.
    texts.clear();
    texts << Q(m_month);
    for (int i : GetSelectedIndexes())
        texts << GetItemText(i, 0) << GetItemText(i, 1) << GetItemText(i, 2);
    return static_cast<int>(texts.size());
}

void CPayStaffList::InitPopupMenu(QMenu& menu)
{
    CYearFileList::InitPopupMenu(menu);
    InsertClear(menu, QStringLiteral("清空所选员工的月数据"), ID_EDIT_COPY);
}

bool CPayStaffList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
        return !m_dept.empty();
    case ID_CLEAR_VALUES:
        return n >= 1;
    case ID_EDIT_COPY:
        return true;
    case ID_EDIT_PASTE:
        // Pasted employees are stored under the current department and format, so both must be
        // known.
        return !m_dept.empty() && !m_fmt.empty();
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

void CPayStaffList::OnNew()
{
    if (m_dept.empty())
        return;
    // The new record starts as a copy of the selected employee, or of the last one if none is
    // selected. With an empty list, or if that employee cannot be loaded, it starts blank apart
    // from department, format and month.
    int row = GetFirstSelectedItem();
    if (row < 0)
        row = GetItemCount() - 1;
    CGzMenRec start;
    if (row < 0 || !start.Load(m_month, GetItemText(row, 0).toStdString(), *m_pDatabase))
        start = CGzMenRec{{}, m_dept, m_fmt, {}, {}, m_month};
    start.TT = m_month;
    const CGzMenRec first = start;
    const int length = CGzMenRec::GetCodeLength(*m_pDatabase);
    std::string note;
    // Keeps asking for another employee until the dialog is cancelled. Each saved record becomes
    // the starting point for the next, so shared values need not be typed again.
    for (;;) {
        CPayStaffEditDlg dlg(*m_pDatabase, start, true, length, this);
        if (dlg.exec() != QDialog::Accepted)
            break;
        start = dlg.m_rec;
        ShowEmployee(first, start);
        note += start.KNO + ";";
    }
    if (!note.empty())
        CLogEntry(gz::kModuleNumber, gz::kLogStaff, "新增员工：" + note);
}

void CPayStaffList::OnModify()
{
    const int row = GetFirstSelectedItem();
    CGzMenRec old;
    // Loaded from the database because the rows hold only code, name and account, while
    // ShowEmployee also compares format and department.
    if (row < 0 || !old.Load(m_month, GetItemText(row, 0).toStdString(), *m_pDatabase))
        return;
    CPayStaffEditDlg dlg(*m_pDatabase, old, false, CGzMenRec::GetCodeLength(*m_pDatabase), this);
    if (dlg.exec() != QDialog::Accepted || dlg.m_rec == old)
        return;
    CLogEntry(gz::kModuleNumber, gz::kLogStaff,
              "修改" + m_month + "月份员工：" + old.KNO + " " + old.NA + " " + old.BANK + "为 " +
                  dlg.m_rec.KNO + " " + dlg.m_rec.NA + " " + dlg.m_rec.BANK);
    ShowEmployee(old, dlg.m_rec);
}

// If format or department changed, the employee no longer belongs in this list, so m_onMoved lets
// the owner switch to the new place. Otherwise, or with no callback set, the current list is
// reloaded. The employee is selected last, because both ways rebuild the rows.
void CPayStaffList::ShowEmployee(const CGzMenRec& old, const CGzMenRec& now)
{
    if (m_onMoved && (now.Fmt != old.Fmt || now.DW != old.DW))
        m_onMoved(old, now);
    else
        Refill();
    clearSelection();
    FindAndSelect(Q(now.KNO), false);
}

void CPayStaffList::OnDelete()
{
    const QStringList codes = SelectedTexts();
    if (codes.isEmpty())
        return;
    // Employees that Delete turns down are collected and selected again after the refill, so the
    // user sees which ones remain. If none was deleted, the list and its selection stay untouched.
    QStringList refused;
    bool deleted = false;
    for (const QString& code : codes)
        Change([&] {
            if (CGzMenRec::Delete(m_month, code.toStdString(), *m_pDatabase))
                deleted = true;
            else
                refused << code;
        });
    if (!deleted)
        return;
    Refill();
    clearSelection();
    if (refused.isEmpty())
        FindAndSelect(codes.back(), true);
    else
        SelectTexts(refused);
}

void CPayStaffList::OnPaste()
{
    const std::vector<std::string> rows = PastedRows();
    if (rows.size() < 1 || m_dept.empty() || m_fmt.empty())
        return;
    const QString source = GetPasteSource();
    // The first text is the month the rows were copied from. Copying is refused only if both month
    // and database match; another month of the same file, or the same month of another file, is
    // allowed.
    if (rows.front() == m_month && source.compare(GetDatabaseName(), Qt::CaseInsensitive) == 0) {
        VoMessageBox(this, QStringLiteral("不能执行同月同库复制！"), MsgIcon::Error);
        return;
    }
    // After the month the texts must form whole groups of three, otherwise nothing is pasted.
    if ((rows.size() - 1) % 3 != 0)
        return;
    // The source file must be a year data file of ours, though only the
    // clipboard's texts are read.
    std::unique_ptr<vo::db::Database> opened;
    if (!PasteSource(opened, true))
        return;
    // Released before the inserts begin, since the source file was needed only for the check.
    opened.reset();
    const int length = CGzMenRec::GetCodeLength(*m_pDatabase);
    QStringList inserted;
    CProgressDlg progress(this);
    progress.Create(static_cast<int>((rows.size() - 1) / 3), this);
    progress.Show();
    Change([&] {
        // With 7 texts i takes the values 1 and 4, and the loop ends at 7. The progress bar
        // advances for skipped rows too, so it matches the count given to Create.
        for (std::size_t i = 1; i + 2 < rows.size(); i += 3) {
            progress.StepIt();
            if (!IsDigits(rows[i]))
                continue;
            // The code is fitted to this database's code length, which may differ from the
            // source's. Department, format and month come from the current list, not from the
            // clipboard.
            const CGzMenRec man{FitCode(rows[i], length), m_dept, m_fmt, gz::Fit(rows[i + 1], 20),
                                gz::Fit(rows[i + 2], 30), m_month};
            // Rows with an empty name or a failed insert are left out, so the final selection
            // shows exactly the employees that were added.
            if (!man.NA.empty() && man.Insert(*m_pDatabase))
                inserted << Q(man.KNO);
        }
    });
    progress.Hide();
    Refill();
    SelectTexts(inserted);
}

void CPayStaffList::OnClearMonthValues()
{
    const QStringList codes = SelectedTexts();
    if (!codes.isEmpty())
        ClearMonthValuesOf(codes, "员工", &CGzMenRec::ClearMonthValues, gz::kLogStaff);
}

// ---- the dialog ----

CPayDeptStaffDlg::CPayDeptStaffDlg(vo::db::Database& db, QWidget* parent)
    : CVoDlg(905, parent, 128), m_depts(this), m_staff(this), m_db(db)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("工资部门员工表"));
    m_depts.m_pDatabase = &db;
    m_staff.m_pDatabase = &db;
    SetControlId(&m_depts, 1001);
    SetControlId(&m_staff, 1002);
    m_pMonth = new QComboBox(this);
    SetControlId(m_pMonth, 1003);
    m_pFmt = new QComboBox(this);
    SetControlId(m_pFmt, 1004);
    // A handler for the list's own change notice, next to the tree's selection signal below; both
    // lead to the same reload.
    m_depts.m_onChanged = [this] { OnDeptSelChanged(); };
    // The highlighted department is the one whose employees are shown, however it came to be highlighted.
    connect(&m_depts, &QTreeWidget::itemSelectionChanged, this, &CPayDeptStaffDlg::OnDeptSelChanged);
    m_depts.m_onOpen = [this] { m_depts.OnModify(); };
    // Makes the dialog follow an employee to another format or department. Setting the combo index
    // in code does not fire activated, so the format is also written to both lists here, before
    // the department is selected and its employees are loaded.
    m_staff.m_onMoved = [this](const CGzMenRec&, const CGzMenRec& now) {
        // The combo texts begin with the format code, so a match on the start finds the entry.
        const int at = m_pFmt->findText(Q(now.Fmt), Qt::MatchStartsWith);
        m_pFmt->setCurrentIndex(at);
        m_staff.m_fmt = m_depts.m_fmt = now.Fmt;
        m_depts.SelectCode(now.DW);
        m_staff.m_dept.clear();
        OnDeptSelChanged();
    };
    connect(m_pMonth, &QComboBox::activated, this, [this] { OnMonthCloseUp(); });
    connect(m_pFmt, &QComboBox::activated, this, [this] { OnFormatCloseUp(); });
    auto* layout = new QGridLayout(this);
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    layout->addWidget(label("&1.部门：", &m_depts), 0, 0);
    layout->addWidget(label("&2.员工：", &m_staff), 0, 1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(label("&3.月份：", m_pMonth));
    boxes->addWidget(m_pMonth);
    boxes->addWidget(label("&4.格式：", m_pFmt));
    boxes->addWidget(m_pFmt, 1);
    layout->addLayout(boxes, 0, 2);
    layout->addWidget(&m_depts, 1, 0);
    layout->addWidget(&m_staff, 1, 1, 1, 2);
    layout->addLayout(MakeListButtons(this, m_depts,
                                      {{QStringLiteral("&A.新增"), kDeptNew, ID_LIST_NEW},
                                       {QStringLiteral("&M.修改"), kDeptModify, ID_LIST_MODIFY},
                                       {QStringLiteral("&D.删除"), kDeptDelete, ID_LIST_DELETE}}),
                      2, 0);
    // Also fills m_updateStaffButtons, which OnDeptSelChanged calls to refresh these buttons.
    layout->addLayout(MakeListButtons(this, m_staff,
                                      {{QStringLiteral("&N.新增"), kStaffNew, ID_LIST_NEW},
                                       {QStringLiteral("&E.修改"), kStaffModify, ID_LIST_MODIFY},
                                       {QStringLiteral("&R.删除"), kStaffDelete, ID_LIST_DELETE}},
                                      &m_updateStaffButtons),
                      2, 1, 1, 2);
    layout->setColumnStretch(1, 2);
    resize(820, 420);
}

// Blocks until the dialog is closed; edits are saved by the lists as they happen, so no result is
// returned.
void CPayDeptStaffDlg::Run(vo::db::Database& db)
{
    CPayDeptStaffDlg dlg(db);
    dlg.exec();
}

bool CPayDeptStaffDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    for (int m = 1; m <= 12; ++m)
        m_pMonth->addItem(QString::asprintf("%02d", m));
    // These defaults hold if the reads below fail: an empty key leads to the fallback branch, and
    // the month is then January.
    std::string key, working = "01";
    try {
        for (const std::string& text : CGzFmtRec::ComboTexts(m_db))
            m_pFmt->addItem(Q(text));
        key = CGzMenRec::LatestKey(m_db);
        working = WorkingMonth(m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    std::string startDept;
    // The key is two characters of month, two of department and one of format: "03121" opens
    // March, department 12, format 1. With any other length the working month and the first format
    // are used.
    if (key.size() == 5) {
        m_pMonth->setCurrentIndex(m_pMonth->findText(Q(key.substr(0, 2))));
        m_pFmt->setCurrentIndex(m_pFmt->findText(Q(key.substr(4, 1)), Qt::MatchStartsWith));
        startDept = key.substr(2, 2);
    } else {
        m_pMonth->setCurrentIndex(m_pMonth->findText(Q(working)));
        m_pFmt->setCurrentIndex(m_pFmt->count() > 0 ? 0 : -1);
    }
    // Called by hand because setCurrentIndex does not fire activated. No department is set yet, so
    // the two calls only store month and format, and the employees are first loaded once a
    // department is known.
    OnMonthCloseUp();
    OnFormatCloseUp();
    paylist::InitGridLists({&m_depts, &m_staff});
    m_depts.SetColumns({QStringLiteral("序号"), QStringLiteral("名称")}, {50, 150});
    m_staff.SetColumns({QStringLiteral("代码"), QStringLiteral("姓名"), QStringLiteral("银行账号")},
                       {80, 90, 120});
    m_depts.Refill();
    if (m_depts.GetItemCount() > 0) {
        if (startDept.empty())
            m_depts.SelectItem(0);
        else
            m_depts.FindAndSelect(Q(startDept), false);
    }
    // Called directly so that the employee list and its buttons are also set up when there is no
    // department to select.
    OnDeptSelChanged();
    return true;
}

void CPayDeptStaffDlg::OnMonthCloseUp()
{
    // The index counts from 0, so index 8 is month 9. With no selection, -1 is raised to 0 and
    // gives the first month.
    const std::string month = gz::Digits(std::max(m_pMonth->currentIndex(), 0) + 1, 2);
    if (month == m_staff.m_month)
        return;
    // The department list does not show the month but needs it for clearing month values, so both
    // lists are kept equal.
    m_staff.m_month = m_depts.m_month = month;
    if (!m_staff.m_fmt.empty() && !m_staff.m_dept.empty())
        m_staff.Refill();
}

void CPayDeptStaffDlg::OnFormatCloseUp()
{
    // Only the first character of the combo text is the format code; no selection gives an empty
    // format.
    const std::string fmt =
        m_pFmt->currentIndex() < 0 ? std::string() : m_pFmt->currentText().left(1).toStdString();
    if (fmt == m_staff.m_fmt)
        return;
    m_staff.m_fmt = m_depts.m_fmt = fmt;
    if (!fmt.empty() && !m_staff.m_dept.empty())
        m_staff.Refill();
}

// During destruction the object loses its CPayDeptList type before its Qt base sends its last
// signals. The cast then gives null, and the handler leaves before touching the employee list.
void CPayDeptStaffDlg::OnDeptSelChanged()
{
    // The department list still signals while the dialog is destroyed, after the employee list.
    if (!qobject_cast<CPayDeptList*>(static_cast<QObject*>(&m_depts)))
        return;
    const QList<int> selected = m_depts.GetSelectedIndexes();
    // Only a single selected department shows employees; none or several give an empty code, which
    // empties the list. The size check covers rows for which m_recs has no record at that moment.
    const bool one = selected.size() == 1 && selected.front() < static_cast<int>(m_depts.m_recs.size());
    const std::string dept = one ? m_depts.m_recs[static_cast<std::size_t>(selected.front())].KNO : std::string();
    m_staff.m_dept = dept;
    m_staff.Refill();
    // New of employees depends on the department even when the list stays empty.
    if (m_updateStaffButtons)
        m_updateStaffButtons();
}

bool CPayDeptStaffDlg::Validate()
{
    // Confirming the dialog is passed on to the focused list, and the helper's answer decides
    // whether validation succeeds.
    return paylist::ModifyFocusedList(m_depts, m_staff);
}
