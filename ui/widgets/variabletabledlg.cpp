/*
 * Lets the user edit a formula-variable table through a list with buttons and a popup menu. The
 * dialog owns a working copy, and the list reads and writes it through a pointer. A row number is
 * also the table index, so after each change the list is rebuilt with Refresh before anything is
 * selected, and TableChanged then brings the buttons up to date. The working copy reaches m_result
 * only in Validate, so until then m_result equals the table passed in.
 */
#include "ui/widgets/variabletabledlg.h"

#include "foundation/clipboard.h"
#include "foundation/modulefetch.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vareditdlg.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace vo::ui;

namespace {

// One slot serves all lists in the program; an empty hook means that the real dialog is shown.
CFormulaVarList::EditHook& EditHookSlot()
{
    static CFormulaVarList::EditHook hook;
    return hook;
}

// Fields travel one per line; an expression may span lines, so line ends and
// backslashes inside a field are written as \n, \r and \\.
std::string EscapeField(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // The backslash itself has to be doubled; otherwise a field holding a backslash followed
        // by the letter n would come back as a line end.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes EscapeField, reading from left to right and using up two characters per escape, so a
// doubled backslash followed by n gives a backslash and an n, not a line end. An unknown escape
// yields its second character, and a lone backslash at the end is kept.
std::string UnescapeField(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The next line of the text from pos (without its "\n"); pos moves past it.
std::string TakeLine(const std::string& text, std::size_t& pos)
{
    // For "#A\n5" and pos 0 the line is "#A" and pos becomes 3; the next call returns "5" and sets
    // pos to the text size, 4. A call at the end returns an empty line, so pos never passes the
    // size.
    const std::size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    return line;
}

} // namespace

// The list edits the given table in place and does not own it; the table must stay alive while the
// list is in use.
CFormulaVarList::CFormulaVarList(CFormulaVarTable* pTable, QWidget* pParent)
    : CVoListCtrl(pParent), m_pTable(pTable)
{
}

CFormulaVarList::EditHook CFormulaVarList::SetEditHook(EditHook hook)
{
    // The previous hook is returned so that a caller can put it back afterwards.
    return std::exchange(EditHookSlot(), std::move(hook));
}

QString CFormulaVarList::TypeText(int nType)
{
    switch (nType) {
    case CFormulaVar::kText:
        return QStringLiteral("字符");
    case CFormulaVar::kNumber:
        return QStringLiteral("数值");
    default:
        return QStringLiteral("自动");
    }
}

// Rows are added in table order, which keeps row i equal to entry i. Clearing also drops the
// selection, so callers that want one set it afterwards.
void CFormulaVarList::Refresh()
{
    clear();
    for (int i = 0; i < m_pTable->GetSize(); ++i) {
        const CFormulaVar var = m_pTable->GetAt(i);
        InsertRow({QString::fromStdString(var.m_strName), QString::fromStdString(var.m_strExpression),
                   TypeText(var.m_nType), QString::fromStdString(var.m_strNote)});
    }
}

QString CFormulaVarList::GetDatabaseName()
{
    IModuleFetch* pApp = GetModuleFetch();
    return pApp != nullptr ? QString::fromStdString(pApp->OpenYearFilePath()) : QString();
}

void CFormulaVarList::InitPopupMenu(QMenu& menu)
{
    // The loop runs over its own copy of the action list, so inserting into and removing from the
    // menu does not disturb it.
    const auto actions = menu.actions();
    for (QAction* pCut : actions) {
        if (pCut->data().toInt() != ID_EDIT_CUT)
            continue;
        // The defaults entry takes the place of the cut entry. The cut action marks the position
        // for both insertions and therefore has to be removed last. A menu without a cut entry
        // stays as it is.
        auto* pDefaults = new QAction(QStringLiteral("取默认值"), &menu);
        pDefaults->setData(ID_VAR_DEFAULTS);
        menu.insertAction(pCut, pDefaults);
        menu.insertSeparator(pCut);
        menu.removeAction(pCut);
        break;
    }
}

bool CFormulaVarList::IsCommandEnabled(int nId)
{
    const int nSelected = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
        return nSelected == 1;
    case ID_LIST_DELETE:
    case ID_EDIT_COPY:
        return nSelected >= 1;
    case ID_EDIT_CUT:
        return false;
    // The text is fetched only to learn whether the clipboard holds something for this list
    // number; the content is dropped.
    case ID_EDIT_PASTE: {
        std::string text;
        return GetClipboardText(text, kListNumber);
    }
    default:
        return true;
    }
}

bool CFormulaVarList::OnCommand(int nId)
{
    if (nId == ID_VAR_DEFAULTS) {
        OnDefaults();
        return true;
    }
    return CVoListCtrl::OnCommand(nId);
}

// Must name the same additional command that OnCommand handles itself.
bool CFormulaVarList::HasCommand(int nId) const
{
    return nId == ID_VAR_DEFAULTS || CVoListCtrl::HasCommand(nId);
}

// Writes var only after the dialog is accepted. An installed hook replaces the dialog completely,
// including its name checks, and its answer is returned as it is.
bool CFormulaVarList::EditVariable(const QString& caption, CFormulaVar& var, bool bModify)
{
    if (EditHookSlot())
        return EditHookSlot()(caption, var, bModify);
    CVarEditDlg dlg(caption, var, m_pTable, bModify, window());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    var = dlg.m_var;
    return true;
}

void CFormulaVarList::SelectOnly(int nItem)
{
    clearSelection();
    SelectItem(nItem);
}

// Compares the exact name, including upper and lower case, and gives -1 when no entry has it.
int CFormulaVarList::IndexOf(const std::string& name) const
{
    for (int i = 0; i < m_pTable->GetSize(); ++i) {
        if (m_pTable->GetAt(i).m_strName == name)
            return i;
    }
    return -1;
}

void CFormulaVarList::OnNew()
{
    CFormulaVar var;
    const int nSelected = GetFirstSelectedItem();
    if (nSelected >= 0)
        var = m_pTable->GetAt(nSelected);
    // A new variable starts as a copy of the first selected one, if there is one, but its name is
    // reset to the bare sign. The dialog refuses that name, so the user has to complete it.
    var.m_strName.assign(1, '#');
    if (!EditVariable(QStringLiteral("新增变量"), var, false))
        return;
    m_pTable->Add(var);
    Refresh();
    SelectOnly(m_pTable->GetSize() - 1);
    emit TableChanged();
}

void CFormulaVarList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1)
        return;
    const int nIndex = selected.front();
    // The edit works on a copy, so a cancelled dialog leaves the table entry untouched.
    CFormulaVar var = m_pTable->GetAt(nIndex);
    if (!EditVariable(QStringLiteral("修改变量"), var, true))
        return;
    m_pTable->SetAt(nIndex, var);
    Refresh();
    SelectOnly(nIndex);
    emit TableChanged();
}

void CFormulaVarList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.isEmpty())
        return;
    // Removing from the highest index down keeps the remaining indexes valid: with 1 and 3
    // selected, removing 1 first would move entry 3 to 2. This relies on the selection being in
    // ascending order.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        m_pTable->RemoveAt(*it);
    Refresh();
    // Selects the entry that moved into the first deleted place, or the last one when the end was
    // cut off. With entries 0 to 4 and 3 and 4 deleted, three remain and min(3, 2) selects 2.
    if (m_pTable->GetSize() > 0)
        SelectOnly(std::min(selected.front(), m_pTable->GetSize() - 1));
    emit TableChanged();
}

void CFormulaVarList::OnCopy()
{
    std::string text;
    for (int i : GetSelectedIndexes()) {
        const CFormulaVar var = m_pTable->GetAt(i);
        // Each variable takes four lines: name, expression, type number and description. OnPaste
        // reads them back in this order, so both must change together.
        text += EscapeField(var.m_strName) + "\n" + EscapeField(var.m_strExpression) + "\n" +
                std::to_string(var.m_nType) + "\n" + EscapeField(var.m_strNote) + "\n";
    }
    SetClipboardText(text, kListNumber);
}

void CFormulaVarList::OnPaste()
{
    std::string text;
    if (!GetClipboardText(text, kListNumber))
        return;
    std::size_t pos = 0;
    // TakeLine keeps pos within the text, so the unsigned difference cannot wrap. A single
    // leftover character does not start a record. A record that is cut short gets empty strings
    // for its missing fields, and a missing type becomes 0.
    while (text.size() - pos > 1) {
        CFormulaVar var;
        var.m_strName = UnescapeField(TakeLine(text, pos));
        var.m_strExpression = UnescapeField(TakeLine(text, pos));
        var.m_nType = std::atoi(TakeLine(text, pos).c_str());
        var.m_strNote = UnescapeField(TakeLine(text, pos));
        // The table is searched anew for each record, so a name that occurs twice in the pasted
        // text meets the entry just added and brings up the question.
        const int nExisting = IndexOf(var.m_strName);
        if (nExisting < 0) {
            m_pTable->Add(var);
            continue;
        }
        const int answer = VoMessageBox(
            MsgRequest{this,
                       QStringLiteral("变量“") + QString::fromStdString(var.m_strName) +
                           QStringLiteral("”已存在，覆盖它吗？"),
                       QStringLiteral("黄牌警告："), MsgButtons::YesNoDefaultNo, MsgIcon::Warning});
        // Any other answer keeps the existing entry, and the loop goes on with the next record.
        if (answer == MB_RESULT_YES)
            m_pTable->SetAt(nExisting, var);
    }
    Refresh();
    if (m_pTable->GetSize() > 0)
        SelectOnly(m_pTable->GetSize() - 1);
    emit TableChanged();
}

// Asks first only when there are entries to lose. No row is selected afterwards, so the signal
// leads to the modify and delete buttons being disabled.
void CFormulaVarList::OnDefaults()
{
    if (m_pTable->GetSize() > 0 &&
        VoMessageBox(this, QStringLiteral("取默认值时将先清除当前变量表，继续吗？"), MsgIcon::Question,
                     MsgButtons::YesNo) != MB_RESULT_YES)
        return;
    while (m_pTable->GetSize() > 0)
        m_pTable->RemoveAt(m_pTable->GetSize() - 1);
    m_pTable->SetDefaults();
    Refresh();
    emit TableChanged();
}

// Both tables start as copies of the given one, so m_result already holds a usable table if the
// dialog is never confirmed.
CVariableTableDlg::CVariableTableDlg(const CFormulaVarTable& table, QWidget* pParent)
    : CVoDlg(820, pParent), m_result(table), m_working(table)
{
    setWindowTitle(QStringLiteral("变量的增加、修改及删除"));
    m_pList = new CFormulaVarList(&m_working, this);
    SetControlId(m_pList, 1057);
    auto* pNew = new QPushButton(QStringLiteral("&A.新增"), this);
    SetControlId(pNew, 1059);
    m_pModify = new QPushButton(QStringLiteral("&M.修改"), this);
    SetControlId(m_pModify, 1003);
    m_pDelete = new QPushButton(QStringLiteral("&D.删除"), this);
    SetControlId(m_pDelete, 1004);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pCancel = new QPushButton(QStringLiteral("&X. 取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QHBoxLayout;
    for (QPushButton* b : {pNew, m_pModify, m_pDelete})
        pButtons->addWidget(b);
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    resize(720, 360);

    // The buttons send command numbers through OnCommand, because the handlers such as OnNew are
    // protected in the list.
    connect(pNew, &QPushButton::clicked, this, [this] { m_pList->OnCommand(ID_LIST_NEW); });
    connect(m_pModify, &QPushButton::clicked, this, [this] { m_pList->OnCommand(ID_LIST_MODIFY); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { m_pList->OnCommand(ID_LIST_DELETE); });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CVariableTableDlg::UpdateButtons);
    // Needed besides the selection signal, since a rebuild of the list can change what is
    // selected.
    connect(m_pList, &CFormulaVarList::TableChanged, this, &CVariableTableDlg::UpdateButtons);
}

bool CVariableTableDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_pList->AddExtendedStyle(CVoListCtrl::LVS_EX_FULLROWSELECT | CVoListCtrl::LVS_EX_GRIDLINES);
    // Column order must match the texts that Refresh passes to InsertRow: name, expression, type,
    // description. The columns are set up before the rows are filled in.
    m_pList->SetColumns(
        {QStringLiteral("变量名"), QStringLiteral("公式"), QStringLiteral("类型"), QStringLiteral("说明")},
        {65, 400, 50, 160});
    m_pList->InitList();
    m_pList->Refresh();
    UpdateButtons();
    return true;
}

// Uses the same limits as IsCommandEnabled, exactly one row for modify and at least one for
// delete, so buttons and menu agree.
void CVariableTableDlg::UpdateButtons()
{
    const auto nSelected = m_pList->GetSelectedIndexes().size();
    m_pModify->setEnabled(nSelected == 1);
    m_pDelete->setEnabled(nSelected >= 1);
}

// Hands over the working table and refuses nothing, as names typed in dialog 822 were checked
// there.
bool CVariableTableDlg::Validate()
{
    m_result = m_working;
    return true;
}
