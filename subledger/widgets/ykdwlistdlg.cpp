/*
 * Shows the units of a year file and starts their adding, changing, deleting, pasting and picking.
 * CYkDwList does the work on the rows and reads the mode, account and projects from its
 * CYkDwListDlg; after a stored change it refills itself and selects by code. m_codes runs parallel
 * to the rows and ties a selected row to its unit, so both are rebuilt together in Fill.
 * SetBalanceMode must come before the dialog runs, since OnInitDialog chooses the columns by
 * m_bBalance. When picking, OnOK loads the chosen unit into m_unit before it accepts.
 */
#include "subledger/widgets/ykdwlistdlg.h"

#include "admin/rootapp.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "subledger/widgets/ykbalancetext.h"
#include "subledger/widgets/ykdweditdlg.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykmodule.h"
#include "ui/commands.h"
#include "ui/widgets/progressdlg.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace vo::ui;

namespace {

constexpr int kDialog = 957;
constexpr int kListControl = 1012;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

bool MayEditUnits()
{
    return HasModuleRight(yk::kModuleNumber, "11");
}

} // namespace

CYkDwList::CYkDwList(CYkDwListDlg& dlg, QWidget* parent) : CYearFileList(parent), m_dlg(dlg) {}

void CYkDwList::Fill()
{
    // Cleared with the rows and before the database test, so a list without a database has no
    // codes left from an earlier filling.
    m_codes.clear();
    clear();
    if (m_pDatabase == nullptr)
        return;
    CYkDwArray units;
    if (!m_dlg.m_bBalance) {
        LoadYkDwList(units, *m_pDatabase);
        for (const CYkDw& unit : units) {
            m_codes.push_back(unit.KNO);
            InsertRow({Q(unit.KNO), Q(unit.NA), Q(unit.Path)}, 0);
        }
        return;
    }
    std::vector<double> amounts;
    LoadYkDwBalances(m_dlg.m_account, m_dlg.m_projects[0], m_dlg.m_projects[1], *m_pDatabase, units, amounts);
    std::vector<long long> balances;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A unit without an entry in amounts counts as 0. The sign shows only in the side column;
        // the amount column gets the absolute value, while the total is built from the signed
        // ones.
        const long long fen = i < amounts.size() ? ToFen(amounts[i]) : 0;
        balances.push_back(fen);
        m_codes.push_back(units[i].KNO);
        InsertRow({Q(units[i].KNO), Q(units[i].NA), Q(YkRowSideText(fen)), Q(FenText(std::llabs(fen)))}, 0);
    }
    if (m_dlg.m_pTotal)
        m_dlg.m_pTotal->setText(Q(YkOpeningTotalText(YkBalanceTotal(balances))));
}

std::string CYkDwList::SelectedCode() const
{
    const int selected = GetFirstSelectedItem();
    // Empty when nothing is selected or the row has no code; the callers take that as nothing to
    // do.
    return selected >= 0 && selected < static_cast<int>(m_codes.size()) ? m_codes[selected] : std::string();
}

void CYkDwList::SelectCode(const std::string& code)
{
    clearSelection();
    // A code that is not found, such as the empty start code, falls back to the first row.
    if (FindAndSelect(Q(code), false) < 0 && GetItemCount() > 0)
        SelectItem(0);
}

void CYkDwList::OnNew()
{
    if (!MayEditUnits())
        return;
    // Adding repeats with a fresh dialog until one is cancelled; the list is refilled in between,
    // so each stored unit shows behind the next dialog.
    for (;;) {
        CYkDwEditDlg dlg(true, {}, m_pDatabase, window());
        if (m_dlg.m_bBalance)
            dlg.SetBalance(m_dlg.m_account, m_dlg.m_projects[0], m_dlg.m_projects[1]);
        if (dlg.exec() != QDialog::Accepted)
            break;
        Change([this] { Fill(); });
        SelectCode(dlg.Unit().KNO);
        Changed();
    }
}

void CYkDwList::OnOpen()
{
    // When picking, opening a row is the same as OK, which loads the unit and closes the dialog.
    if (m_dlg.m_bPicking) {
        m_dlg.OnOK();
        return;
    }
    OnModify();
}

void CYkDwList::OnModify()
{
    const std::string code = SelectedCode();
    if (code.empty())
        return;
    CYkDwEditDlg dlg(false, code, m_pDatabase, window());
    if (m_dlg.m_bBalance)
        dlg.SetBalance(m_dlg.m_account, m_dlg.m_projects[0], m_dlg.m_projects[1]);
    if (dlg.exec() != QDialog::Accepted)
        return;
    Change([this] { Fill(); });
    SelectCode(dlg.Unit().KNO);
    Changed();
}

void CYkDwList::OnDelete()
{
    // Read before the refill, which drops the selection.
    const int selected = GetFirstSelectedItem();
    const std::string code = SelectedCode();
    if (code.empty() || !MayEditUnits())
        return;
    bool deleted = false;
    Change([&] { deleted = DeleteYkDw(code, *m_pDatabase); });
    if (!deleted)
        return;
    Change([this] { Fill(); });
    if (GetItemCount() > 0) {
        clearSelection();
        // The row that moved up gets selected. After deleting index 4 of five rows, four remain
        // and min(4, 3) selects the new last one.
        SelectItem(std::min(selected, GetItemCount() - 1));
    }
    Changed();
}

void CYkDwList::OnPaste()
{
    if (!IsCommandEnabled(ID_EDIT_PASTE))
        return;
    const std::vector<std::string> rows = PastedRows();
    if (rows.empty())
        return;
    // Declared out here because source may point to the database it holds, which has to stay open
    // through the whole paste.
    std::unique_ptr<vo::db::Database> opened;
    vo::db::Database* source = PasteSource(opened, true);
    if (source == nullptr)
        return;
    QStringList pasted;
    Change([&] {
        CProgressDlg progress(this);
        progress.Create(static_cast<int>(rows.size()), this);
        progress.Show();
        // All units or none.
        vo::db::Transaction tx(*m_pDatabase);
        for (const std::string& row : rows) {
            progress.StepIt();
            CYkDw unit;
            // Rows the source does not know are skipped, as are codes that cannot be brought into
            // this year file's form; neither stops the paste.
            if (!unit.LoadByCode(row, *source))
                continue;
            std::string code = unit.KNO;
            if (!NormalizeYkDwCode(code))
                continue;
            CYkDw here;
            // A code already in use is replaced by the next one on offer. Units inserted earlier
            // in this loop are found too, as the lookup goes to the same database, so two rows
            // that normalise to one code do not collide.
            if (here.LoadByCode(code, *m_pDatabase))
                code = GetNextYkDwCode(*m_pDatabase);
            // Only code and name are carried over, not the folder. A refused insert leaves before
            // Commit, which gives up the units inserted so far.
            if (!InsertYkDw(CYkDw(code, unit.NA), *m_pDatabase))
                return;
            pasted << Q(code);
        }
        tx.Commit();
        progress.Hide();
    });
    Change([this] { Fill(); });
    if (!pasted.isEmpty()) {
        clearSelection();
        SelectTexts(pasted);
    }
    Changed();
}

bool CYkDwList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
    case ID_EDIT_PASTE:
        // Pasting needs the edit right and also what the base list asks for; a new unit needs the
        // right alone.
        return MayEditUnits() && (nId != ID_EDIT_PASTE || CYearFileList::IsCommandEnabled(nId));
    case ID_LIST_OPEN:
        // Picking a unit does not need the edit right.
        return n == 1 && (m_dlg.m_bPicking || MayEditUnits());
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
        return n == 1 && MayEditUnits();
    case ID_EDIT_CUT:
        return false;
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

void CYkDwList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(651);
}

// The list is a member and also a child widget of the dialog. Members are destroyed before the
// QWidget base deletes its children, and the list leaves its parent then, so it is not deleted
// twice.
CYkDwListDlg::CYkDwListDlg(bool picking, const std::string& code, vo::db::Database* db, QWidget* parent)
    : CVoDlg(kDialog, parent), m_bPicking(picking), m_pDatabase(db), m_startCode(code), m_list(*this, this)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("单位或部门"));
    m_list.m_pDatabase = db;
    SetControlId(&m_list, kListControl);
    m_pLength = new QComboBox(this);
    SetControlId(m_pLength, 1015);
    m_pTotal = new QLabel(this);
    SetControlId(m_pTotal, 1024);
    auto* pOpen = new QPushButton(QStringLiteral("&O,打开"), this);
    BindOk(pOpen);
    auto* pClose = MakeDlgButton(this, QStringLiteral("&X,关闭"), 2);
    BindCancel(pClose);
    auto* pLayout = new QGridLayout(this);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(new QLabel(QStringLiteral("&L.代码长度："), this));
    pTop->addWidget(m_pLength);
    pTop->addWidget(new QLabel(QStringLiteral("位"), this));
    pTop->addStretch();
    pTop->addWidget(m_pTotal);
    pLayout->addLayout(pTop, 0, 0);
    pLayout->addWidget(&m_list, 1, 0);
    QHBoxLayout* buttons = MakeListButtons(this, m_list,
                                           {{QStringLiteral("&A.新增"), kNewButton, ID_LIST_NEW},
                                            {QStringLiteral("&M.修改"), kModifyButton, ID_LIST_MODIFY},
                                            {QStringLiteral("&D.删除"), kDeleteButton, ID_LIST_DELETE}});
    buttons->addWidget(pOpen);
    buttons->addWidget(pClose);
    pLayout->addLayout(buttons, 2, 0);
    // activated fires only on a choice by the user, so the setCurrentIndex calls in OnInitDialog
    // and ChangeCodeLength do not start another change.
    connect(m_pLength, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ChangeCodeLength(); });
    resize(460, 320);
}

CYkDwListDlg::~CYkDwListDlg() = default;

void CYkDwListDlg::Run(vo::db::Database& db)
{
    CYkDwListDlg dlg(false, {}, &db);
    dlg.exec();
}

void CYkDwListDlg::SetBalanceMode(const std::string& account, const std::string& project0,
                                  const std::string& project1)
{
    m_bBalance = true;
    m_account = account;
    m_projects[0] = project0;
    m_projects[1] = project1;
}

bool CYkDwListDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_list.InitList();
    m_list.AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    if (m_bBalance)
        m_list.SetColumns(
            {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("方向"), QStringLiteral("金额")},
            {60, 170, 50, 100});
    else
        m_list.SetColumns({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("账套位置")},
                          {60, 170, 170});
    m_pTotal->setVisible(m_bBalance);
    for (int n = 1; n <= 4; ++n)
        m_pLength->addItem(QString::number(n));
    // Index and length differ by one: length 3 is entry 2. ChangeCodeLength adds the one back.
    m_pLength->setCurrentIndex(GetYkCodeStructure().UnitCodeLength() - 1);
    m_pLength->setEnabled(MayEditUnits());
    try {
        m_list.Fill();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    m_list.SelectCode(m_startCode);
    m_list.setFocus();
    return true;
}

// The combo already shows the new length on entry. Unless the database change succeeds, whether by
// a No, a refusal or an error, it is put back to the old one.
void CYkDwListDlg::ChangeCodeLength()
{
    const int oldLength = GetYkCodeStructure().UnitCodeLength();
    const int newLength = m_pLength->currentIndex() + 1;
    if (newLength == oldLength)
        return;
    bool changed = false;
    if (VoMessageBox(this, QStringLiteral("真的要修改单位或部门代码的长度吗？"), MsgIcon::Question,
                     MsgButtons::YesNo) == MB_RESULT_YES) {
        try {
            // Set before the refill, so an error in Fill leaves the combo on the new length that
            // the units already have.
            changed = ChangeYkDwCodeLength(oldLength, newLength, *m_pDatabase);
            if (changed)
                m_list.Fill();
        } catch (const vo::db::DbError& e) {
            ShowDbError(this, e);
        }
    }
    if (!changed)
        m_pLength->setCurrentIndex(oldLength - 1);
}

void CYkDwListDlg::OnOK()
{
    // Outside picking mode OK does not close the dialog but opens the selected unit for changing.
    if (!m_bPicking) {
        if (m_list.IsCommandAvailable(ID_LIST_MODIFY))
            m_list.OnCommand(ID_LIST_MODIFY);
        return;
    }
    if (!m_list.IsCommandAvailable(ID_LIST_OPEN))
        return;
    CYkDw unit;
    try {
        // The unit is read again by its code; if it is gone, the dialog stays open and m_unit is
        // untouched.
        if (!unit.LoadByCode(m_list.SelectedCode(), *m_pDatabase))
            return;
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return;
    }
    m_unit = unit;
    QDialog::accept();
}
