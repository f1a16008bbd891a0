/*
 * Keeps a list of numbered check themes with their formulas and evaluates them for one month of
 * the open year file. List and dialog refer to each other: list commands call the dialog for theme
 * editing, evaluation and the engine, and after a change the list is refilled through Reload().
 * Row i of the list belongs to entry i of m_numbers and m_statuses, which Reload() replaces
 * together; an evaluation writes its outcomes into m_statuses by row and then reloads to turn them
 * into icons. RunDataCheck() is the entry and checks the year file and the operator's rights
 * first.
 */
#include "admin/widgets/datacheckdlg.h"

#include "admin/mdbbak.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/clipboard.h"
#include "foundation/formulavar.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/variabletabledlg.h"
#include "ui/widgets/waitpopup.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace msg = vo::fw::msg;
using namespace vo::ui;

namespace {

// Shared by the whole process. While it is empty RunThemeDialog() shows the real dialog; once set
// it answers for every CDataCheckDlg.
CDataCheckDlg::ThemeHook g_themeHook;

// A value other than the three named outcomes gets the plain file icon, so each row has an icon
// whatever its status.
QIcon StatusIcon(int status)
{
    QStyle* style = QApplication::style();
    switch (status) {
    case kCheckHolds:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    case kCheckFails:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case kCheckNoNumber:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
}

} // namespace

// ---- the list ----------------------------------------------------------------

CDataCheckList::CDataCheckList(CDataCheckDlg& dlg, QWidget* pParent) : CVoListCtrl(pParent), m_dlg(dlg) {}

// Rebuilds the rows from the engine. The selection is remembered by the number text in column 0,
// not by row, because themes may have been added, removed or renumbered; it has to be read before
// clear() drops the rows.
void CDataCheckList::Reload(bool bKeepSelection)
{
    QStringList selected;
    for (int i : GetSelectedIndexes())
        selected << GetItemText(i, 0);
    clear();
    std::vector<int> numbers;
    const auto themes = m_dlg.Engine().ReadThemes();
    for (const auto& t : themes)
        numbers.push_back(t.number);
    // The old numbers and statuses go in together with the new numbers, so that an outcome follows
    // its theme rather than its row. The result is indexed by row below and must have one entry
    // per theme.
    const auto statuses = CDataCheck::CarryStatuses(m_dlg.m_numbers, m_dlg.m_statuses, numbers);
    for (std::size_t i = 0; i < themes.size(); ++i) {
        InsertRow({QString::number(themes[i].number), QString::fromStdString(themes[i].theme),
                   QString::fromStdString(themes[i].formula)});
        topLevelItem(static_cast<int>(i))->setIcon(0, StatusIcon(statuses[i]));
    }
    m_dlg.m_numbers = numbers;
    m_dlg.m_statuses = statuses;
    if (bKeepSelection)
        SelectTexts(selected);
    m_dlg.UpdateRunButton();
}

// Opening a row means evaluating here (see OnOpen()), so the open entry is relabelled. The loop
// runs over the list returned by actions(), a copy, so removing an action does not disturb it.
void CDataCheckList::InitPopupMenu(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == ID_EDIT_CUT)
            menu.removeAction(action);
        else if (action->data().toInt() == ID_LIST_OPEN)
            action->setText(QStringLiteral("检测"));
    }
}

// Right "0004" covers changes to themes and "0003" covers the check. Modify and delete also need
// exactly one selected row, since their handlers work on the first selected row only.
bool CDataCheckList::IsCommandEnabled(int nId)
{
    const auto nSelected = GetSelectedIndexes().size();
    switch (nId) {
    case ID_LIST_NEW:
        return m_dlg.App().HasRight("0004");
    case ID_LIST_OPEN:
        return m_dlg.App().HasRight("0003");
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
        return nSelected == 1 && m_dlg.App().HasRight("0004");
    case ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

// Offers the dialog again after each stored theme, so several can be entered in a row; cancelling
// ends the loop. The list is reloaded each time and the new theme selected by the number the
// dialog returned.
void CDataCheckList::OnNew()
{
    int number = 0;
    while (m_dlg.RunThemeDialog(true, number)) {
        Reload(false);
        FindAndSelect(QString::number(number), false);
    }
    setFocus();
}

void CDataCheckList::OnOpen()
{
    m_dlg.OnEvaluate();
}

void CDataCheckList::OnModify()
{
    const int row = GetFirstSelectedItem();
    if (row < 0)
        return;
    // Goes in as the theme's present number and comes back as the stored one. The two differ when
    // the user renumbers the theme, so the row is looked up by number after the reload.
    int number = GetItemText(row, 0).toInt();
    if (m_dlg.RunThemeDialog(false, number)) {
        Reload(false);
        FindAndSelect(QString::number(number), false);
    }
    setFocus();
}

void CDataCheckList::OnDelete()
{
    const int row = GetFirstSelectedItem();
    if (row < 0)
        return;
    if (vo::fw::ShowMessage(QStringLiteral("真的以删除此主题吗？"), msg::YesNo | msg::IconQuestion) !=
        msg::IdYes)
        return;
    m_dlg.Engine().DeleteTheme(GetItemText(row, 0).toInt());
    Reload(false);
    // The row that followed the deleted one moves into its place and is selected. Deleting the
    // last of five rows (row 4) leaves four, and min(4, 3) selects row 3.
    if (GetItemCount() > 0)
        SelectItem(std::min(row, GetItemCount() - 1));
}

void CDataCheckList::OnCopy()
{
    std::vector<CheckTheme> themes;
    // The number is passed as 0 and only theme and formula are taken from the row; the numbers of
    // pasted themes come from Paste().
    for (int i : GetSelectedIndexes())
        themes.push_back({0, GetItemText(i, 1).toStdString(), GetItemText(i, 2).toStdString()});
    if (!themes.empty())
        SetClipboardText(CDataCheck::CopyText(themes), CDataCheck::kListNumber);
}

void CDataCheckList::OnPaste()
{
    std::string text;
    if (!GetClipboardText(text, CDataCheck::kListNumber))
        return;
    // Paste() returns the numbers of the themes it added, which are selected once the reload has
    // given them rows.
    const auto numbers = m_dlg.Engine().Paste(text);
    Reload(false);
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    SelectTexts(texts);
}

// ---- dialog 797 ------------------------------------------------------------------

CDataCheckDlg::ThemeHook CDataCheckDlg::SetThemeHook(ThemeHook hook)
{
    // After the swap the parameter holds the previous hook, which is returned so that the caller
    // can put it back.
    std::swap(g_themeHook, hook);
    return hook;
}

CDataCheckDlg::CDataCheckDlg(CRootApp& app, vo::db::Database& db, QWidget* pParent)
    : CVoDlg(797, pParent), m_app(app), m_check(db)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("数据关系检测..."));
    m_pList = new CDataCheckList(*this, this);
    SetControlId(m_pList, 1068);
    m_pMonth = new QComboBox(this);
    SetControlId(m_pMonth, 1072);
    m_pVars = new QPushButton(QStringLiteral("&V.变量表"), this);
    SetControlId(m_pVars, 1069);
    m_pRun = new QPushButton(QStringLiteral("&S.检测"), this);
    BindOk(m_pRun);
    auto* pClose = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pClose);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(QStringLiteral("月份："), this));
    pRow->addWidget(m_pMonth);
    pRow->addWidget(m_pVars);
    pRow->addStretch();
    pRow->addWidget(m_pRun);
    pRow->addWidget(pClose);
    pLayout->addLayout(pRow);
    resize(760, 400);
    connect(m_pVars, &QPushButton::clicked, this, &CDataCheckDlg::OnVariables);
    // The list is still empty here, so the check button starts disabled until OnInitDialog() has
    // filled the list.
    UpdateRunButton();
}

void CDataCheckDlg::UpdateRunButton()
{
    // Nothing to check without a theme: the check waits for the first one.
    m_pRun->setEnabled(m_pList->isEnabled() && m_pList->GetItemCount() > 0);
}

// The columns are set before Reload() inserts rows of three texts. Months are added in order, so
// index 0 is month 1; in July the preselected index is 6.
bool CDataCheckDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_check.EnsureDefaultVariables();
    m_pList->AddExtendedStyle(CVoListCtrl::LVS_EX_FULLROWSELECT | CVoListCtrl::LVS_EX_GRIDLINES);
    m_pList->SetColumns({QStringLiteral("序号"), QStringLiteral("主题"), QStringLiteral("公式")},
                        {60, 250, 400});
    m_pList->InitList();
    m_pList->Reload(false);
    for (int m = 1; m <= 12; ++m)
        m_pMonth->addItem(QString::asprintf("%-3d月", m));
    m_pMonth->setCurrentIndex(QDate::currentDate().month() - 1);
    return true;
}

// Does not call the base handler: the OK button runs the check and the dialog stays open for the
// next one.
void CDataCheckDlg::OnOK()
{
    OnEvaluate();
}

void CDataCheckDlg::OnEnterKey()
{
    OnEvaluate();
}

// Evaluates the selected themes, or all of them when none is selected. With rows 1 and 3 selected
// only m_statuses[1] and m_statuses[3] are written, and the other rows keep their earlier outcome.
void CDataCheckDlg::OnEvaluate()
{
    if (m_pList->GetItemCount() == 0)
        return;
    if (m_pMonth->currentIndex() < 0) {
        vo::fw::ShowMessage(QStringLiteral("未选择月份！"), msg::Ok | msg::IconError);
        m_pMonth->setFocus();
        return;
    }
    // Figures read from damaged pages would be checked as if they were sound.
    if (const std::string damage = m_check.FileDamage(); !damage.empty()) {
        vo::fw::ShowMessage(QString::fromStdString(damage), msg::Ok | msg::IconError);
        return;
    }
    // Sets year and month for the Evaluate() calls below, so it must come before them. The month
    // is the box index plus one.
    m_check.Prepare(m_app.YearFile().GetYear(), m_pMonth->currentIndex() + 1);
    // The controls stay disabled while the rows are evaluated, because the row numbers collected
    // below index both the list and m_statuses and must keep their meaning.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pRun, m_pVars, m_pList, m_pMonth})
        w->setEnabled(false);
    {
        CWaitPopup wait;
        QList<int> rows = m_pList->GetSelectedIndexes();
        if (rows.isEmpty())
            for (int i = 0; i < m_pList->GetItemCount(); ++i)
                rows << i;
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            if (row < static_cast<int>(m_statuses.size()))
                m_statuses[static_cast<std::size_t>(row)] =
                    m_check.Evaluate(m_pList->GetItemText(row, 2).toStdString());
        // The check button is left out on purpose: Reload() ends in UpdateRunButton(), which
        // enables it again. That function tests whether the list is enabled, so the list must be
        // switched on before the reload.
        for (QWidget* w : std::initializer_list<QWidget*>{m_pVars, m_pList, m_pMonth})
            w->setEnabled(true);
        m_pList->Reload(true);
    }
}

// The edited table is saved only when the dialog was accepted and its result differs from what was
// loaded, so confirming without a change writes nothing.
void CDataCheckDlg::OnVariables()
{
    vo::db::Database* db = m_app.GetYearDatabase();
    if (db == nullptr)
        return;
    CFormulaVarTable vars(0, 0);
    vars.Load(*db);
    CVariableTableDlg dlg(vars, this);
    if (dlg.exec() == QDialog::Accepted && !dlg.m_result.IsEqual(vars))
        dlg.m_result.Save(*db);
}

// nNumber is the theme to change on entry and the stored number on success. When the dialog is
// cancelled it keeps its value.
bool CDataCheckDlg::RunThemeDialog(bool bAdd, int& nNumber)
{
    if (g_themeHook)
        return g_themeHook(bAdd, nNumber);
    CDataCheckThemeDlg dlg(m_check, bAdd, nNumber, this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    nNumber = dlg.m_nNumber;
    return true;
}

// ---- dialog 798 ---------------------------------------------------------------

CDataCheckThemeDlg::CDataCheckThemeDlg(CDataCheck& check, bool bAdd, int nNumber, QWidget* pParent)
    : CPosDialog(798, pParent), m_nNumber(nNumber), m_check(check), m_bAdd(bAdd), m_nOpening(nNumber)
{
    setWindowTitle(bAdd ? QStringLiteral("新增数据关系检测主题") : QStringLiteral("修改数据关系检测主题"));
    m_pNumber = new CMaskEdit(this);
    m_pNumber->SetMask(QStringLiteral("STRING DIGIT"), -1, -1);
    // Four characters at most, so the toInt() in Validate() cannot overflow.
    m_pNumber->LimitText(4);
    SetControlId(m_pNumber, 1071);
    m_pTheme = new CMaskEdit(this);
    m_pTheme->SetMask(QStringLiteral("MDBSTRING"), -1, -1);
    m_pTheme->LimitText(200);
    SetControlId(m_pTheme, 1072);
    m_pFormula = new CMaskEdit(this);
    m_pFormula->SetMask(QStringLiteral("MDBSTRING"), -1, -1);
    m_pFormula->LimitText(200);
    SetControlId(m_pFormula, 1073);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("&H.序号："), m_pNumber);
    pForm->addRow(QStringLiteral("&H.主题："), m_pTheme);
    pForm->addRow(QStringLiteral("&H.公式："), m_pFormula);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    resize(520, 160);
}

// A new theme starts with the number the engine proposes and empty texts. An existing one is read
// again by the number the dialog was opened with; if it is gone, the dialog reports it and closes
// itself.
bool CDataCheckThemeDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    if (m_bAdd) {
        m_pNumber->setText(QString::number(m_check.NextNumber()));
        return true;
    }
    CheckTheme theme;
    if (!m_check.ReadTheme(m_nOpening, theme)) {
        vo::fw::ShowMessage(QStringLiteral("无此主题！"), msg::Ok | msg::IconError);
        reject();
        return false;
    }
    m_pNumber->setText(QString::number(theme.number));
    m_pTheme->setText(QString::fromStdString(theme.theme));
    m_pFormula->setText(QString::fromStdString(theme.formula));
    return true;
}

// StoreTheme() both checks and stores, and an empty message means success. It receives the opening
// number beside the typed one, since the user may have changed the number. m_nNumber is updated
// only after success, so the caller reads a stored number.
bool CDataCheckThemeDlg::Validate()
{
    const std::string message =
        m_check.StoreTheme(m_bAdd, m_nOpening, m_pNumber->text().toStdString(),
                           m_pTheme->text().toStdString(), m_pFormula->text().toStdString());
    if (!message.empty()) {
        vo::fw::ShowMessage(QString::fromStdString(message), msg::Ok | msg::IconError);
        m_pNumber->setFocus();
        return false;
    }
    m_nNumber = m_pNumber->text().toInt();
    return true;
}

// Returns without a message when a condition is missing. The null test must stay first, as
// IsOpen() is called on the same pointer; either of the two rights is enough to enter.
void RunDataCheck(CRootApp& app, QWidget* pParent)
{
    vo::db::Database* db = app.GetYearDatabase();
    if (db == nullptr || !db->IsOpen() || IsYearFileBlocked() ||
        !(app.HasRight("0003") || app.HasRight("0004")))
        return;
    CDataCheckDlg dlg(app, *db, pParent);
    dlg.exec();
}
