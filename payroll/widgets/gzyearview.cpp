/*
 * Shows one employee's pay sheet for the year and lets the user step to the previous or next one.
 * The template installs RunPickDialog as the document's parameter dialog; an accepted pick writes
 * a department and its chosen employees into the document. From then on the view asks the document
 * whether a step is possible, has it step, and reloads. In the dialog, list rows and m_staff share
 * one order until Validate cuts m_staff down to the selected employees.
 */
#include "payroll/widgets/gzyearview.h"

#include "payroll/widgets/gzeditview.h"

#include "ledger/widgets/setuphelp.h"
#include "payroll/gzyeardoc.h"
#include "payroll/payrollmodule.h"
#include "platform/db/database.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/message.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The document is written only after the dialog is accepted, so false leaves its department and
// employees as they were. State item 0 is passed as the code of the department to start on.
bool RunPickDialog(CGzSignalSheetDoc& doc)
{
    if (!doc.m_pDatabase)
        return false;
    CPayStaffPickDlg dlg(*doc.m_pDatabase, doc.GetStateItem(0), VoMainWindow());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    doc.m_dept = dlg.m_dept;
    doc.m_staff = dlg.m_staff;
    return true;
}

// Only the listed ids are refused and any other id passes, so a new editing command has to be
// added here to keep it out of the pick list.
bool IsPickCommand(int id)
{
    switch (id) {
    case ID_LIST_NEW:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

} // namespace

// ---- the view ----

CGzSignalSheetView::CGzSignalSheetView()
{
    // The handlers capture id by value because they run long after this loop variable is gone.
    for (int id : {kCmdPrevious, kCmdNext}) {
        AddCommand(id, [this, id] { OnStep(id == kCmdNext ? 1 : -1); });
        AddUpdate(id, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
    }
}

CGzSignalSheetDoc* CGzSignalSheetView::YearDoc() const
{
    return dynamic_cast<CGzSignalSheetDoc*>(GetDocument());
}

void CGzSignalSheetView::InitLayout()
{
    // Set before the base layout runs, so that the base code already finds one foot row.
    m_nBodyFootRows = 1;
    CForthView::OnInitLayout();
}

void CGzSignalSheetView::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    // The document gets the first chance to fill the field; the base class handles only what it
    // did not take.
    if (!TakeDocumentField(YearDoc(), field))
        CForthView::ResolveSystemField(dc, field);
}

void CGzSignalSheetView::AddContextMenuItems(QMenu* popup)
{
    const QList<QAction*> actions = popup->actions();
    // The id of the menu's current first entry is the position passed to InsertContextItems; an
    // empty menu gives 0.
    const int first = actions.isEmpty() ? 0 : actions.front()->data().toInt();
    InsertContextItems(popup, first,
                       {{kCmdPrevious, "上一人\tCtrl+PaUp"}, {kCmdNext, "下一人\tCtrl+PaDn"}, {0, {}}});
}

// Both step commands are off without a document or when CanStep refuses the direction. Any other
// id is enabled without asking the base class.
bool CGzSignalSheetView::IsCommandEnabled(int id)
{
    const CGzSignalSheetDoc* doc = YearDoc();
    if (id == kCmdPrevious)
        return doc && doc->CanStep(-1);
    if (id == kCmdNext)
        return doc && doc->CanStep(1);
    return true;
}

void CGzSignalSheetView::OnStep(int direction)
{
    CGzSignalSheetDoc* doc = YearDoc();
    // The document moves first and the view reloads only after a successful step, so a refused
    // step leaves the display alone.
    if (!doc || !doc->Step(direction))
        return;
    try {
        OnReload();
    } catch (const vo::db::DbError& e) {
        ShowDbError(nullptr, e);
    }
}

// ---- the employee list ----

CPayPickList::CPayPickList(QWidget* parent) : CVoListCtrl(parent) {}

void CPayPickList::InitPopupMenu(QMenu& menu)
{
    CVoListCtrl::InitPopupMenu(menu);
    // actions() returns a copy of the list, so removing entries inside the loop does not disturb
    // the iteration. Separators are kept.
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && !IsPickCommand(action->data().toInt()))
            menu.removeAction(action);
}

bool CPayPickList::IsCommandEnabled(int nId)
{
    // The filter can only narrow what the base list allows, so a command it lets through may still
    // be refused there.
    return IsPickCommand(nId) && CVoListCtrl::IsCommandEnabled(nId);
}

// ---- dialog 951 ----

CPayStaffPickDlg::CPayStaffPickDlg(vo::db::Database& db, const std::string& deptCode, QWidget* parent)
    : CVoDlg(951, parent, 128), m_list(this), m_db(db), m_startCode(deptCode)
{
    setWindowTitle(QStringLiteral("打开个人年度工资表"));
    m_pDept = new QComboBox(this);
    SetControlId(m_pDept, 1030);
    SetControlId(&m_list, 1029);
    // activated fires on a user's choice but not on setCurrentIndex, which is why OnInitDialog
    // calls FillStaff itself.
    connect(m_pDept, &QComboBox::activated, this, [this] { OnDeptCloseUp(); });
    auto* ok = new QPushButton(QStringLiteral("&O.打开"), this);
    BindOk(ok);
    auto* cancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(cancel);
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("&B.部门："), this);
    label->setBuddy(m_pDept);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pDept, 0, 1);
    layout->addWidget(&m_list, 1, 0, 1, 2);
    layout->addLayout(MakeButtonRow({ok, cancel}), 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    resize(420, 380);
}

bool CPayStaffPickDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_list.InitList();
    m_list.AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_list.SetColumns({QStringLiteral("姓名")}, {80});
    std::vector<CGzDwRec> depts;
    try {
        CGzDwRec::LoadAll(depts, m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // A load that failed without yielding a department also ends here, after its own error
    // message.
    if (depts.empty()) {
        vo::fw::ShowMessage(QStringLiteral("未定义部门！"), vo::fw::msg::Ok | vo::fw::msg::IconError);
        // The rejection is queued with a zero timer, so OnInitDialog returns before the dialog
        // closes.
        QTimer::singleShot(0, this, [this] { reject(); });
        return true;
    }
    // The first department stays chosen when the start code is empty or not in the list.
    int chosen = 0;
    for (std::size_t i = 0; i < depts.size(); ++i) {
        // OnDeptCloseUp reads the code back out of this text, so the bracket and the code must
        // stay in front.
        m_pDept->addItem(Q("(" + depts[i].KNO + ")" + depts[i].NA));
        if (depts[i].KNO == m_startCode)
            chosen = static_cast<int>(i);
    }
    m_pDept->setCurrentIndex(chosen);
    // The combo index also indexes depts, because both were filled in the same loop.
    m_dept = depts[static_cast<std::size_t>(chosen)];
    FillStaff();
    return true;
}

void CPayStaffPickDlg::FillStaff()
{
    m_list.clear();
    // m_staff is emptied along with the rows, since Validate uses a row number as an index into
    // it.
    m_staff.clear();
    if (m_dept.KNO.empty())
        return;
    try {
        CGzMenRec::LoadDeptStaff(m_dept.KNO, m_staff, m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    for (const CGzMenRec& man : m_staff)
        m_list.InsertRow({Q(man.NA)});
}

// The code is cut from the combo text: "(05)Office" gives "05", and a text under three bytes gives
// an empty code. A department that cannot be found becomes an empty record, which empties the
// employee list, while a database error keeps the old department and list.
void CPayStaffPickDlg::OnDeptCloseUp()
{
    const std::string text = m_pDept->currentText().toStdString();
    const std::string code = text.size() >= 3 ? text.substr(1, 2) : std::string();
    CGzDwRec dept;
    try {
        if (!dept.Load(code, m_db))
            dept = {};
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return;
    }
    // Choosing the same department again keeps the list and its selection.
    if (dept.KNO != m_dept.KNO) {
        m_dept = dept;
        FillStaff();
    }
}

// On success m_staff holds just the selected employees: with rows 0 and 2 selected out of four,
// two records remain. Row numbers no longer match m_staff after that, so it must not be indexed by
// row again without FillStaff.
bool CPayStaffPickDlg::Validate()
{
    const QList<int> selected = m_list.GetSelectedIndexes();
    if (selected.isEmpty())
        return RefuseField(this, "未选择员工！", &m_list, true);
    std::vector<CGzMenRec> picked;
    for (int i : selected)
        picked.push_back(m_staff.at(static_cast<std::size_t>(i)));
    m_staff = std::move(picked);
    return true;
}

// ---- the template ----

std::unique_ptr<CVoDocTemplate> MakeAnnualSheetTemplate()
{
    // The dialog is set on the document class, not on one document, so it must be in place before
    // a document asks for its parameters.
    CGzSignalSheetDoc::SetParamDialog(RunPickDialog);
    // Each factory casts to the framework's base pointer, so that the template can create the
    // document, frame and view without knowing their classes.
    auto made = std::make_unique<CVoDocTemplate>(
        gz::kMenuResource, [] { return static_cast<vo::fw::Document*>(new CGzSignalSheetDoc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new CGzSignalSheetView); }, CGzSignalSheetDoc::kTemplate, 1);
    made->SetModuleNumber(gz::kModuleNumber);
    made->AddEntry(0, "个人年度工资表", "查询个人年度工资表", 1, "0609", 632);
    return made;
}
