/*
 * Shows one level of a tree of codes and lets the user move between levels, choose a code, and
 * edit, delete or paste codes. m_strCode holds the code whose children are listed, empty at the
 * top; Forward and Back change it and then call FillList. The list passes its commands to the
 * dialog, which checks them and does the work through methods such as EditCode, DeleteCode and
 * PasteCode. Their defaults change nothing, so a derived dialog supplies the rows and the data
 * changes. When a code is chosen, Open leaves it in m_strCode.
 */
#include "ui/widgets/codelistdlg.h"

#include "foundation/clipboard.h"
#include "foundation/otheryearfile.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/progressdlg.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace vo::ui;

// ---------------------------------------------------------------- CCodeListCtrl

CCodeListCtrl::CCodeListCtrl(CCodeListDlg& dlg, QWidget* pParent) : CVoListCtrl(pParent), m_dlg(dlg) {}

// The dialog can refuse a command here before the base list acts on it; a refused command still
// returns true.
bool CCodeListCtrl::OnCommand(int nId)
{
    if (!m_dlg.IsCodeCommandEnabled(nId))
        return true;
    return CVoListCtrl::OnCommand(nId);
}

// Tests the selection first and then asks the dialog's IsListCommandEnabled. This is separate from
// IsCodeCommandEnabled, which OnCommand asks when the command is run.
bool CCodeListCtrl::IsCommandAvailable(int nId)
{
    const int nSelected = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_OPEN:
    case ID_LIST_DELETE:
        if (nSelected == 0)
            return false;
        break;
    case ID_LIST_MODIFY:
        if (nSelected != 1)
            return false;
        break;
    // At the top level there is no parent to go back to.
    case ID_LIST_MOVEUP:
        if (m_dlg.m_strCode.isEmpty())
            return false;
        break;
    // The count is tested first, so GetItemText gets a real row. Column 0 holds the code.
    case ID_LIST_MOVEDOWN:
        if (nSelected != 1 || !m_dlg.CanDrillDown(GetItemText(GetFirstSelectedItem(), 0)))
            return false;
        break;
    default:
        return CVoListCtrl::IsCommandAvailable(nId);
    }
    return IsCommandEnabled(nId);
}

void CCodeListCtrl::CutCopy(bool bCut)
{
    m_dlg.CutCopy(bCut);
}

int CCodeListCtrl::GetClipboardRows(QStringList& rows, bool& bCut)
{
    return m_dlg.GetClipboardRows(rows, bCut);
}

void CCodeListCtrl::InitPopupMenu(QMenu& menu)
{
    // The new entries go in front of Cut. If the menu has no Cut, pBefore stays null and Qt
    // appends them at the end.
    QAction* pBefore = nullptr;
    for (QAction* pAction : menu.actions()) {
        if (pAction->data().toInt() == ID_EDIT_CUT) {
            pBefore = pAction;
            break;
        }
    }
    auto* pBack = new QAction(QStringLiteral("后退(&X)\t←"), &menu);
    // The command number travels as the action's data, where the loop above reads it for the
    // existing entries.
    pBack->setData(static_cast<int>(ID_LIST_MOVEUP));
    auto* pForward = new QAction(QStringLiteral("前进(&I)\t→"), &menu);
    pForward->setData(static_cast<int>(ID_LIST_MOVEDOWN));
    menu.insertAction(pBefore, pBack);
    menu.insertAction(pBefore, pForward);
    menu.insertSeparator(pBefore);
    m_dlg.AddMenuItems(menu);
}

bool CCodeListCtrl::IsCommandEnabled(int nId)
{
    return m_dlg.IsListCommandEnabled(nId);
}

int CCodeListCtrl::GetListNumber()
{
    return m_dlg.GetListNumber();
}

QString CCodeListCtrl::GetDatabaseName()
{
    return m_pDatabase != nullptr ? QString::fromStdString(m_pDatabase->Path()) : QString();
}

Qt::Alignment CCodeListCtrl::GetColumnFormat(int nColumn)
{
    return m_dlg.GetColumnFormat(nColumn);
}

void CCodeListCtrl::GetIcons(QList<QIcon>& icons)
{
    m_dlg.GetIcons(icons);
}

void CCodeListCtrl::OnNew()
{
    m_dlg.NewCode();
}

void CCodeListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Not the list's own Open: the dialog decides first, as for Enter and the menu.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (IsCommandAvailable(ID_LIST_OPEN))
        OnCommand(ID_LIST_OPEN);
}

void CCodeListCtrl::OnOpen()
{
    m_dlg.Open();
}

void CCodeListCtrl::OnModify()
{
    m_dlg.ModifyCode();
}

void CCodeListCtrl::OnDelete()
{
    m_dlg.DeleteCodes();
}

void CCodeListCtrl::OnCut()
{
    m_dlg.CutCopyCodes(true);
}

void CCodeListCtrl::OnCopy()
{
    m_dlg.CutCopyCodes(false);
}

void CCodeListCtrl::OnPaste()
{
    m_dlg.PasteCodes();
}

void CCodeListCtrl::OnMoveUp()
{
    m_dlg.Back();
}

void CCodeListCtrl::OnMoveDown()
{
    m_dlg.Forward();
}

// ---------------------------------------------------------------- CCodeListDlg

CCodeListDlg::CCodeListDlg(unsigned nTemplate, unsigned nListId, vo::db::Database* pDatabase, int nMode,
                           QWidget* pParent)
    : CVoDlg(nTemplate, pParent, 128), m_pDatabase(pDatabase), m_pDatabaseAtOpen(pDatabase),
      m_nListId(nListId), m_nMode(nMode), m_list(*this, this)
{
    m_bEnterMovesFocus = false;
    m_list.m_pDatabase = pDatabase;
    SetControlId(&m_list, static_cast<int>(nListId));
}

void CCodeListDlg::MakeDefaultLayout()
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(&m_list);
    auto* pButtons = new QDialogButtonBox(this);
    auto* pOk = pButtons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    auto* pCancel = pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    BindOk(pOk);
    BindCancel(pCancel);
    pLayout->addWidget(pButtons);
}

// m_list is a member and also a child widget. It is destroyed before the QWidget base and removes
// itself from its parent, so the base does not delete it a second time.
CCodeListDlg::~CCodeListDlg() = default;

bool CCodeListDlg::OnInitDialog()
{
    CWaitPopup wait;
    // A derived dialog that places the list among its own controls has its layout already.
    if (layout() == nullptr)
        MakeDefaultLayout();
    CVoDlg::OnInitDialog();
    BeforeInitList();
    m_list.InitList();
    m_list.AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    InitColumns();

    QString preselect;
    // m_strCode comes in as the code to start at. With "-" as separator, "101-02" opens the
    // children of "101" and selects "101-02". In mode 1 a code that is not a lowest one cannot be
    // chosen, so the list opens on its children instead. A code that does not exist starts at the
    // top.
    if (!m_strCode.isEmpty()) {
        if (!CodeExists(m_strCode)) {
            m_strCode.clear();
        } else if (!(m_nMode == 1 && !IsLowestCode(m_strCode))) {
            preselect = m_strCode;
            m_strCode = GetParentCode(m_strCode);
        }
    }
    // Must follow InitColumns, so that the rows find their columns, and precede the selection
    // below.
    FillList();
    if (preselect.isEmpty() || m_list.FindAndSelect(preselect, false) < 0)
        SelectFirstRow();
    AfterInitList();
    m_list.setFocus();
    return true;
}

// OK does not close the dialog by itself: Open decides whether the selected code is chosen or
// entered.
void CCodeListDlg::OnOK()
{
    if (IsCodeCommandEnabled(ID_LIST_OPEN))
        Open();
}

void CCodeListDlg::SelectFirstRow()
{
    m_list.clearSelection();
    if (m_list.GetItemCount() > 0)
        m_list.SelectItem(0);
}

void CCodeListDlg::SelectOnly(const QStringList& codes)
{
    m_list.clearSelection();
    m_list.SelectTexts(codes);
}

QStringList CCodeListDlg::SelectedCodes() const
{
    QStringList codes;
    for (int i : m_list.GetSelectedIndexes())
        codes << m_list.GetItemText(i, 0);
    return codes;
}

// Needs exactly one selected code. Mode 1 lets the user choose lowest codes, a higher mode any
// code; otherwise Open goes one level down if it can.
void CCodeListDlg::Open()
{
    const QStringList codes = SelectedCodes();
    if (codes.size() != 1)
        return;
    const QString& code = codes.front();
    if ((m_nMode == 1 && IsLowestCode(code)) || m_nMode > 1) {
        // A CloseOk that keeps the dialog open leaves the list where it was.
        const QString current = m_strCode;
        m_strCode = code;
        CloseOk();
        // accept() hides the dialog, so one that is still visible was not closed.
        if (isVisible())
            m_strCode = current;
        return;
    }
    // Goes through the list's OnCommand so that the dialog's IsCodeCommandEnabled can still refuse
    // the move.
    if (CanDrillDown(code))
        m_list.OnCommand(ID_LIST_MOVEDOWN);
}

void CCodeListDlg::Forward()
{
    // Also guarantees the single selected row that the next line reads.
    if (!m_list.IsCommandAvailable(ID_LIST_MOVEDOWN))
        return;
    m_strCode = m_list.GetItemText(m_list.GetFirstSelectedItem(), 0);
    FillList();
    SelectFirstRow();
}

void CCodeListDlg::Back()
{
    if (!m_list.IsCommandAvailable(ID_LIST_MOVEUP))
        return;
    // Kept so that the level just left is selected in its parent's list.
    const QString former = m_strCode;
    const QString parent = GetParentCode(m_strCode);
    if (parent != m_strCode)
        m_strCode = parent;
    FillList();
    m_list.clearSelection();
    m_list.FindAndSelect(former, false);
}

// Asks for codes one after another until EditCode returns false. The selected code goes in first;
// each new code comes back through the same variable and is the starting point for the next.
void CCodeListDlg::NewCode()
{
    const int nSelected = m_list.GetFirstSelectedItem();
    QString code = nSelected >= 0 ? m_list.GetItemText(nSelected, 0) : QString();
    while (EditCode(code, true)) {
        FillList();
        m_list.clearSelection();
        m_list.FindAndSelect(code, false);
    }
}

void CCodeListDlg::ModifyCode()
{
    const QStringList codes = SelectedCodes();
    if (codes.size() != 1)
        return;
    QString code = codes.front();
    if (!EditCode(code, false))
        return;
    // EditCode may have changed the code through its reference, so the list is filled again and
    // the returned code is looked up.
    FillList();
    m_list.clearSelection();
    m_list.FindAndSelect(code, false);
}

void CCodeListDlg::ShowDbError(const std::exception& e)
{
    // A DbError has its own text for the user; other exceptions show what().
    const auto* pDb = dynamic_cast<const vo::db::DbError*>(&e);
    VoMessageBox(this, QString::fromStdString(pDb != nullptr ? pDb->UserMessage() : std::string(e.what())),
                 MsgIcon::Error);
}

void CCodeListDlg::DeleteCodes()
{
    QStringList codes = SelectedCodes();
    if (codes.isEmpty())
        return;
    // Remembered now because FillList replaces the rows before the new selection is made.
    const int nFirst = m_list.GetFirstSelectedItem();
    if (VoMessageBox(this, QStringLiteral("真的要删除吗？"), MsgIcon::Question, MsgButtons::YesNo) !=
        MB_RESULT_YES)
        return;

    bool bDeleted = false;
    try {
        // One transaction, so a failure leaves every code of the selection in place.
        std::unique_ptr<vo::db::Transaction> pTrans;
        if (m_pDatabase != nullptr)
            pTrans = std::make_unique<vo::db::Transaction>(*m_pDatabase);
        // Runs from the end because removeAt shifts the entries behind it. What remains in codes
        // are those CanDeleteCode refused.
        for (int i = static_cast<int>(codes.size()) - 1; i >= 0; --i) {
            if (CanDeleteCode(codes[i])) {
                DeleteCode(codes[i]);
                codes.removeAt(i);
                bDeleted = true;
            }
        }
        if (pTrans)
            pTrans->Commit();
    } catch (const std::exception& e) {
        // Leaving the try block has already destroyed the uncommitted transaction, so the list is
        // filled from the data as it stands after that.
        ShowDbError(e);
        FillList();
        return;
    }
    if (!bDeleted)
        return;

    FillList();
    // Refused codes stay selected, so the user sees which ones were kept.
    if (!codes.isEmpty()) {
        SelectOnly(codes);
        return;
    }
    m_list.clearSelection();
    const int nCount = m_list.GetItemCount();
    if (nCount > 0) {
        // Selects the row now at the first deleted place, or the last row: with rows 3 and 4 of 0
        // to 4 deleted, min(3, 2) gives row 2.
        m_list.SelectItem(std::min(nFirst, nCount - 1));
    } else if (!m_strCode.isEmpty()) {
        // The level has become empty, so its parent's level is shown with the emptied code
        // selected.
        const QString former = m_strCode;
        m_strCode = GetParentCode(m_strCode);
        FillList();
        m_list.FindAndSelect(former, false);
    }
}

void CCodeListDlg::CutCopyCodes(bool bCut)
{
    if (IsCodeCommandEnabled(bCut ? ID_EDIT_CUT : ID_EDIT_COPY))
        CutCopy(bCut);
}

void CCodeListDlg::PasteCodes()
{
    if (!IsCodeCommandEnabled(ID_EDIT_PASTE))
        return;
    QStringList rows;
    bool bCut = false;
    if (GetClipboardRows(rows, bCut) <= 0 || rows.isEmpty())
        return;

    const QString ownPath = m_pDatabase != nullptr ? QString::fromStdString(m_pDatabase->Path()) : QString();
    const QString sourcePath = m_list.GetPasteSource();
    // A cut moves codes only within one file; rows from another file are pasted as a copy.
    const bool bOtherFile = !IsSameFile(sourcePath.toStdString(), ownPath.toStdString());
    if (bOtherFile)
        bCut = false;

    // Pasting here would put children under m_strCode. At the top the question is asked for the
    // empty code too, and since both defaults return true, a derived dialog must answer at least
    // one differently to allow any paste.
    if (IsLowestCode(m_strCode) && IsCodeReferenced(m_strCode)) {
        VoMessageBox(this, QStringLiteral("该项为最低级且已被引用，不能在此粘贴！"));
        return;
    }

    // Owns the other file's database for the whole paste; pSource merely points to it or to the
    // dialog's own.
    std::unique_ptr<vo::db::Database> pOpened;
    vo::db::Database* pSource = m_pDatabase;
    if (bOtherFile) {
        pOpened = OpenPasteSource(sourcePath.toStdString());
        if (!pOpened) {
            VoMessageBox(this, QStringLiteral("打开源数据库：") + sourcePath + QStringLiteral(" 失败！"));
            return;
        }
        pSource = pOpened.get();
    }
    if (pSource == nullptr)
        return;

    CProgressDlg progress(this);
    progress.Create(static_cast<int>(rows.size()), this);
    progress.Show();

    // The first row's parent gives the prefix length for every row, so the rows must come from one
    // level. With "-" as separator, "101-02" pasted under "205" drops 4 characters and becomes
    // "205-02".
    const QString firstParent = GetParentCode(rows.front());
    const int nPrefix = static_cast<int>(firstParent.size()) +
                        (firstParent.isEmpty() ? 0 : static_cast<int>(m_strSeparator.size()));
    QStringList pasted;
    try {
        std::unique_ptr<vo::db::Transaction> pTrans;
        if (m_pDatabase != nullptr)
            pTrans = std::make_unique<vo::db::Transaction>(*m_pDatabase);
        for (const QString& row : rows) {
            progress.StepIt();
            QString newCode =
                (m_strCode.isEmpty() ? QString() : m_strCode + m_strSeparator) + row.mid(nPrefix);
            // A code cannot be moved onto itself or below itself, such as "101" into "101-02".
            // Adding the separator before comparing keeps "1010" from counting as a child of
            // "101". Only the offending row is skipped; the others are still pasted.
            if (bCut && CheckCutTarget() &&
                (newCode == row || row == m_strCode || m_strCode.startsWith(row + m_strSeparator))) {
                VoMessageBox(this, QStringLiteral("不能剪切：") + row);
                continue;
            }
            // newCode is passed by reference, so PasteCode may settle on another code; the one it
            // leaves is selected afterwards.
            if (PasteCode(*pSource, row, newCode, bCut))
                pasted << newCode;
        }
        if (pTrans)
            pTrans->Commit();
    } catch (const std::exception& e) {
        // The progress window goes first, so that it does not stand beside the error message.
        progress.Hide();
        ShowDbError(e);
        FillList();
        return;
    }
    progress.Hide();
    // Closes the other file; pSource must not be used from here on.
    pOpened.reset();
    // Cut codes have left their old place, so the clipboard is emptied and the same cut cannot be
    // pasted again.
    if (bCut)
        ::SetClipboardText(std::string(), kClipboardText);
    if (!pasted.isEmpty()) {
        FillList();
        SelectOnly(pasted);
    }
}

// ---------------------------------------------------------------- defaults

bool CCodeListDlg::IsCodeCommandEnabled(int)
{
    return true;
}

void CCodeListDlg::InitColumns() {}

void CCodeListDlg::FillList() {}

void CCodeListDlg::AddMenuItems(QMenu&) {}

bool CCodeListDlg::IsListCommandEnabled(int)
{
    return true;
}

void CCodeListDlg::GetIcons(QList<QIcon>&) {}

Qt::Alignment CCodeListDlg::GetColumnFormat(int)
{
    return Qt::AlignLeft;
}

int CCodeListDlg::GetListNumber()
{
    return 0x200;
}

void CCodeListDlg::CloseOk()
{
    QDialog::accept();
}

bool CCodeListDlg::CodeExists(const QString&)
{
    return true;
}

bool CCodeListDlg::IsCodeReferenced(const QString&)
{
    return true;
}

bool CCodeListDlg::IsLowestCode(const QString&)
{
    // With this default every code counts as lowest, so in mode 1 Open chooses the selected code
    // and does not go down a level.
    return true;
}

bool CCodeListDlg::CanDrillDown(const QString&)
{
    return true;
}

QString CCodeListDlg::GetParentCode(const QString& code)
{
    // Cuts at the last separator: with "-", "101-02-03" gives "101-02", and "101" gives the empty
    // code of the top level.
    const qsizetype at = code.lastIndexOf(m_strSeparator);
    return at < 0 ? QString() : code.left(at);
}

bool CCodeListDlg::EditCode(QString&, bool)
{
    // Returning false ends NewCode's loop at once and makes ModifyCode leave the list alone.
    return false;
}

bool CCodeListDlg::CanDeleteCode(const QString&)
{
    // Refuses every code, so DeleteCodes reaches DeleteCode only where a derived dialog allows it.
    return false;
}

void CCodeListDlg::DeleteCode(const QString&) {}

bool CCodeListDlg::PasteCode(vo::db::Database&, const QString&, QString&, bool)
{
    return false;
}

std::unique_ptr<vo::db::Database> CCodeListDlg::OpenPasteSource(const std::string& path)
{
    return OpenYearFileUnderDataRoot(path);
}

bool CCodeListDlg::CheckCutTarget()
{
    // True keeps the test in PasteCodes against moving a code onto or below itself.
    return true;
}

void CCodeListDlg::CutCopy(bool bCut)
{
    // Must be ListCutCopy: the list's own CutCopy calls this method, and the two would call each
    // other without end.
    m_list.ListCutCopy(bCut);
}

int CCodeListDlg::GetClipboardRows(QStringList& rows, bool& bCut)
{
    // ListGetClipboardRows for the same reason, as the list's GetClipboardRows comes back here.
    return m_list.ListGetClipboardRows(rows, bCut);
}

void CCodeListDlg::BeforeInitList() {}

void CCodeListDlg::AfterInitList() {}
