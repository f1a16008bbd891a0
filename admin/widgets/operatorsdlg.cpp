/*
 * Manages operators, their rights and their passwords in the database. In the rights dialog the
 * operator selected on the left and the tab on the right decide which rights are listed; a changed
 * tick is written to the database at once and turned back if that fails. Adding and modifying go
 * through a small edit dialog, after which the operator list is read anew, because its rows must
 * match the records kept beside them. The password dialog stands apart and works in two stages,
 * the old password first and then the new one twice.
 */
#include "admin/widgets/operatorsdlg.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/maskedit.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kCmdNew = 43004, kCmdOpen = 43005, kCmdModify = 43006, kCmdDelete = 43007;
constexpr int kCmdCopy = 57634, kCmdCut = 57635, kCmdPaste = 57637;
constexpr int kCmdToggleRight = 43116;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
std::string S(const QString& s)
{
    return s.toStdString();
}

void Error(const std::string& text)
{
    vo::fw::ShowMessage(Q(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

} // namespace

// --- Operator list -----------------------------------------------------------

COperatorList::COperatorList(vo::db::Database& db, QWidget* parent) : CVoListCtrl(parent), m_db(db)
{
    SetColumns({"代码", "姓  名"}, {60, 100});
    AddExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SetSingleSelection(true);
}

// Row i of the list stands for m_operators[i]; modify, delete and select rely on it, so both are
// emptied and filled together.
void COperatorList::Reload()
{
    m_operators.clear();
    clear();
    ListOperators(m_operators, m_db, true);
    for (const auto& rec : m_operators)
        InsertRow({Q(rec.OPNO), Q(rec.NA)});
}

std::string COperatorList::SelectedNumber() const
{
    const QList<int> rows = GetSelectedIndexes();
    if (rows.size() != 1)
        return {};
    return S(GetItemText(rows.front(), 0));
}

void COperatorList::SelectNumber(const std::string& number)
{
    const int row = FindOperatorIndex(number, m_operators);
    clearSelection();
    // An index at or past the row count means the number is not in the list; nothing is selected
    // then.
    if (row < GetItemCount())
        SelectItem(row);
}

bool COperatorList::IsCommandEnabled(int nId)
{
    switch (nId) {
    case kCmdOpen:
    case kCmdModify:
        return GetSelectedIndexes().size() == 1;
    // The administrator's entry is kept out of deletion here by its number; OnDelete also refuses
    // row 0.
    case kCmdDelete:
        return GetSelectedIndexes().size() == 1 && SelectedNumber() != kAdministratorNo;
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste:
        return false;
    default:
        return true;
    }
}

void COperatorList::InitPopupMenu(QMenu& menu)
{
    vo::ui::RemoveMenuCommands(menu, {kCmdCut, kCmdCopy, kCmdPaste});
}

void COperatorList::OnNew()
{
    const QList<int> rows = GetSelectedIndexes();
    // With nothing selected the last operator serves as the pattern: five operators give row 4. An
    // empty list gives -1 and so a blank record.
    const int row = rows.isEmpty() ? static_cast<int>(m_operators.size()) - 1 : rows.front();
    m_current = row >= 0 && row < static_cast<int>(m_operators.size())
                    ? m_operators[static_cast<std::size_t>(row)]
                    : COperatorRec();
    COperatorEditDlg dlg(m_db, m_current.OPNO, m_current.NA, true, this);
    for (;;) {
        // Asked for inside the loop, because Reload has added the operator just saved and the
        // suggestion must take it into account. The loop ends when the user cancels.
        dlg.SetNumber(SuggestOperatorNumber(m_operators));
        if (dlg.exec() != QDialog::Accepted)
            break;
        Reload();
        SelectNumber(dlg.Number());
        dlg.SetName(dlg.Name());
    }
}

void COperatorList::OnModify()
{
    const QList<int> rows = GetSelectedIndexes();
    if (rows.size() != 1)
        return;
    const COperatorRec rec = m_operators.at(static_cast<std::size_t>(rows.front()));
    COperatorEditDlg dlg(m_db, rec.OPNO, rec.NA, false, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    Reload();
    SelectNumber(dlg.Number());
}

void COperatorList::OnDelete()
{
    const QList<int> rows = GetSelectedIndexes();
    if (rows.size() != 1 || rows.front() == 0 || !GetRootApp())
        return;
    const int row = rows.front();
    const COperatorRec rec = m_operators.at(static_cast<std::size_t>(row));
    try {
        const auto result = DeleteOperator(m_db, *GetRootApp(), rec.OPNO, rec.NA);
        if (result == OperatorDeleteResult::InUse) {
            Error(kOperatorInUseText);
            return;
        }
        if (result != OperatorDeleteResult::Deleted)
            return;
    } catch (const std::exception& e) {
        Error(e.what());
        return;
    }
    Reload();
    clearSelection();
    // The selection stays at the same place: after deleting row 2 the record that moved up is
    // selected, and after deleting row 4 of five rows min(4, 3) gives the new last row.
    if (GetItemCount() > 0)
        SelectItem(std::min(row, GetItemCount() - 1));
}

// --- Rights list -------------------------------------------------------------

CRightsList::CRightsList(vo::db::Database& db, QWidget* parent) : CVoListCtrl(parent), m_db(db)
{
    SetColumns({"操作权限"}, {240});
    AddExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    SetSingleSelection(false);
    connect(this, &QTreeWidget::itemChanged, this, &CRightsList::OnItemChanged);
}

// The two arrays are parallel: names[i] is the text for codes[i]. If their lengths differ, Refill
// stops at the shorter.
void CRightsList::SetCatalogue(const CStrArray& codes, const CStrArray& names)
{
    m_codes = codes;
    m_names = names;
}

// Operator and tab are set together with the refill, because OnItemChanged writes to m_operator;
// rows left from another operator would be booked to the wrong one.
void CRightsList::Show(const std::string& number, int tab)
{
    m_operator = number;
    m_tab = tab;
    Refill();
}

void CRightsList::Refill()
{
    // Inserting rows and setting ticks raises itemChanged; the flag keeps OnItemChanged from
    // writing the rights just read back to the database.
    m_filling = true;
    clear();
    m_shown.clear();
    const std::string group = m_tab >= 0 && m_tab < static_cast<int>(m_groups.size())
                                  ? m_groups[static_cast<std::size_t>(m_tab)]
                                  : std::string();
    const bool admin = m_operator == kAdministratorNo;
    const std::set<std::string> held = admin ? std::set<std::string>() : ReadOperatorRights(m_db, m_operator);
    for (std::size_t i = 0; i < m_codes.size() && i < m_names.size(); ++i) {
        const std::string& code = m_codes[i];
        // For ordinary operators a code belongs to the tab when its first two characters equal the
        // group: under "01" a code starting with "01" is shown and one starting with "02" is not.
        // The first catalogue entry is left out for them; it is the single row the administrator
        // gets, whatever the tab, since the loop breaks after it.
        if (!admin && (code.compare(0, 2, group) != 0 || i == 0))
            continue;
        InsertRow({Q(m_names[i])});
        m_shown.push_back(code);
        SetCheck(GetItemCount() - 1, admin ? code.compare(0, 2, "00") == 0 : held.count(code) > 0);
        if (admin)
            break;
    }
    m_filling = false;
}

void CRightsList::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != 0)
        return;
    const int row = indexOfTopLevelItem(item);
    if (row < 0 || row >= static_cast<int>(m_shown.size()))
        return;
    // The item already has its new state, so this is the state wished for, and undoing it means
    // setting the opposite.
    const bool grant = item->checkState(0) == Qt::Checked;
    bool done = false;
    try {
        done = SetOperatorRight(m_db, m_operator, m_shown[static_cast<std::size_t>(row)], grant,
                                S(item->text(0)));
    } catch (const std::exception& e) {
        Error(e.what());
    }
    if (!done) {
        // Refused: the box keeps its state.
        m_filling = true;
        // setCheckState raises itemChanged again; without the flag the undo would itself be sent
        // to SetOperatorRight.
        item->setCheckState(0, grant ? Qt::Unchecked : Qt::Checked);
        m_filling = false;
    }
}

// Each row flips its own tick, so a mixed selection is swapped and not made equal. SetCheck leads
// to OnItemChanged, so each right is stored or refused on its own.
void CRightsList::ToggleSelected()
{
    for (int row : GetSelectedIndexes())
        SetCheck(row, !GetCheck(row));
}

bool CRightsList::IsCommandEnabled(int nId)
{
    if (nId == kCmdToggleRight)
        return !GetSelectedIndexes().isEmpty();
    return true;
}

void CRightsList::InitPopupMenu(QMenu& menu)
{
    vo::ui::RemoveMenuCommands(menu,
                               {kCmdNew, kCmdOpen, kCmdModify, kCmdDelete, kCmdCut, kCmdCopy, kCmdPaste});
    auto* toggle = new QAction(QStringLiteral("收授操作权"), &menu);
    toggle->setData(kCmdToggleRight);
    QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().front();
    menu.insertAction(first, toggle);
}

bool CRightsList::OnCommand(int nId)
{
    if (nId == kCmdToggleRight) {
        ToggleSelected();
        return true;
    }
    return CVoListCtrl::OnCommand(nId);
}

// --- Dialog 810 --------------------------------------------------------------

COperatorRightsDlg::COperatorRightsDlg(vo::db::Database& db, QWidget* parent) : CVoDlg(810, parent), m_db(db)
{
    setWindowTitle(QStringLiteral("操作员及其操作权限表"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 0);
    m_operators = new COperatorList(db, this);
    SetControlId(m_operators, 1044);
    layout->addWidget(m_operators, 1, 0, 2, 1);
    m_caption = new QLabel(this);
    SetControlId(m_caption, 1047);
    layout->addWidget(m_caption, 0, 1);
    m_tabs = new QTabBar(this);
    SetControlId(m_tabs, 1045);
    layout->addWidget(m_tabs, 1, 1);
    m_rights = new CRightsList(db, this);
    SetControlId(m_rights, 1046);
    layout->addWidget(m_rights, 2, 1);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    SetControlId(close, 1063);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 3, 1, Qt::AlignRight);
    m_bEnterMovesFocus = false;
}

bool COperatorRightsDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Tabs and groups grow in step: the index of a tab is the index of its group, with "00" for
    // the shared rights in front.
    CStrArray groups{"00"};
    m_tabs->addTab(QStringLiteral("共享权限"));
    if (CRootApp* app = GetRootApp()) {
        for (const auto& m : app->Modules()) {
            char group[8];
            // Two digits with a leading zero, so module 3 gives "03", the form the two-character
            // comparison in Refill needs.
            std::snprintf(group, sizeof group, "%02d", m->m_nSoft);
            groups.emplace_back(group);
            m_tabs->addTab(Q(m->m_sTabLabel));
        }
        CStrArray codes, names;
        app->GetRightsCatalogue(codes, names);
        m_rights->SetCatalogue(codes, names);
    }
    // The groups and the catalogue have to be in place before Show, which fills the list from
    // them.
    m_rights->SetGroups(groups);
    m_operators->Reload();
    if (m_operators->GetItemCount() > 0) {
        m_operators->SelectItem(0);
        const auto& first = m_operators->Operators().front();
        m_caption->setText(Q(first.OPNO + " " + first.NA + "的操作权限："));
    }
    m_rights->Show(kAdministratorNo, 0);
    // Connected last, so that adding tabs and selecting row 0 above do not set off extra fills.
    connect(m_operators, &QTreeWidget::itemSelectionChanged, this, &COperatorRightsDlg::OnOperatorChanged);
    connect(m_tabs, &QTabBar::currentChanged, this,
            [this](int tab) { m_rights->Show(m_rights->Operator(), tab); });
    return true;
}

void COperatorRightsDlg::OnOperatorChanged()
{
    const std::string number = m_operators->SelectedNumber();
    if (number.empty() || number == m_rights->Operator())
        return;
    COperatorRec rec;
    LookupOperator(number, rec, m_db);
    m_rights->Show(number, m_tabs->currentIndex());
    m_caption->setText(Q("“" + number + rec.NA + "”的操作权限："));
}

void COperatorRightsDlg::OnOK()
{
    // Enter modifies the selected operator and never closes the dialog.
    m_operators->OnCommand(kCmdModify);
}

// --- Dialog 811 --------------------------------------------------------------

COperatorEditDlg::COperatorEditDlg(vo::db::Database& db, const std::string& number, const std::string& name,
                                   bool add, QWidget* parent)
    : CPosDialog(811, parent), m_db(db), m_add(add), m_number(number), m_name(name), m_openNumber(number),
      m_openName(name)
{
    setWindowTitle(add ? QStringLiteral("增加操作员...") : QStringLiteral("修改操作员..."));
    auto* layout = new QGridLayout(this);
    auto* numberLabel = new QLabel(QStringLiteral("&N.代码："), this);
    layout->addWidget(numberLabel, 0, 0);
    m_numberEdit = new QLineEdit(Q(number), this);
    numberLabel->setBuddy(m_numberEdit);
    m_numberEdit->setMaxLength(3);
    m_numberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), m_numberEdit));
    SetControlId(m_numberEdit, 1042);
    layout->addWidget(m_numberEdit, 0, 1);
    auto* nameLabel = new QLabel(QStringLiteral("&M.姓名："), this);
    layout->addWidget(nameLabel, 1, 0);
    m_nameEdit = new CMaskEdit(this);
    nameLabel->setBuddy(m_nameEdit);
    m_nameEdit->SetMask(QStringLiteral("STRING NOT |[]'\""), 0, 0);
    m_nameEdit->LimitText(kOperatorNameBytes);
    m_nameEdit->setText(Q(name));
    SetControlId(m_nameEdit, 1043);
    layout->addWidget(m_nameEdit, 1, 1);
    auto* save = new QPushButton(QStringLiteral("&S.保存"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindOk(save);
    BindCancel(cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
}

// Sets m_openNumber too, so the check in OnOK is given the new starting number and not the one
// from the constructor.
void COperatorEditDlg::SetNumber(const std::string& number)
{
    m_number = m_openNumber = number;
    m_numberEdit->setText(Q(number));
}

void COperatorEditDlg::SetName(const std::string& name)
{
    m_name = name;
    m_nameEdit->setText(Q(name));
}

bool COperatorEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    // When modifying, the administrator's number is locked and the name alone can change. The
    // focus is moved because a disabled box cannot take it.
    if (!m_add && m_openNumber == kAdministratorNo) {
        m_numberEdit->setEnabled(false);
        m_nameEdit->setFocus();
    }
    return true;
}

void COperatorEditDlg::OnOK()
{
    m_number = S(m_numberEdit->text().trimmed());
    m_name = S(m_nameEdit->text().trimmed());
    std::string message;
    int field = 0;
    // On refusal, field brings back a control id, which GetDlgItem turns into the box that gets
    // the focus.
    if (!CheckOperatorEdit(m_db, m_add, m_number, m_name, m_openNumber, message, field)) {
        Error(message);
        if (QWidget* w = GetDlgItem(field))
            w->setFocus();
        return;
    }
    try {
        if (m_add)
            AddOperator(m_db, m_number, m_name);
        else if (GetRootApp())
            ModifyOperator(m_db, *GetRootApp(), m_openNumber, m_number, m_name);
    } catch (const std::exception& e) {
        Error(e.what());
        return;
    }
    QDialog::accept();
}

// --- Dialog 812 --------------------------------------------------------------

CPasswordDlg::CPasswordDlg(vo::db::Database& db, const std::string& number, QWidget* parent, Purpose purpose)
    : CVoDlg(812, parent, 610), m_db(db), m_number(number), m_purpose(purpose)
{
    setWindowTitle(QStringLiteral("操作员口令设置"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(purpose == Purpose::First
                                     ? QStringLiteral("您还没有口令，请先设置口令再开始工作")
                                     : QStringLiteral("设置口令是保护操作员身份的有效手段"),
                                 this),
                      0, 0, 1, 2);
    m_firstLabel = new QLabel(QStringLiteral("输入老口令："), this);
    SetControlId(m_firstLabel, 1065);
    layout->addWidget(m_firstLabel, 1, 0);
    m_secondLabel = new QLabel(QStringLiteral("确认口令："), this);
    SetControlId(m_secondLabel, 1066);
    layout->addWidget(m_secondLabel, 2, 0);
    for (CMaskEdit** edit : {&m_first, &m_second}) {
        *edit = new CMaskEdit(this);
        (*edit)->SetMask(QStringLiteral("STRING 0123456789abcdefghijklmnopqrstuvwxyz"), 0, 0);
        (*edit)->setMaxLength(10);
        (*edit)->setEchoMode(QLineEdit::Password);
    }
    SetControlId(m_first, 1005);
    SetControlId(m_second, 1006);
    layout->addWidget(m_first, 1, 1);
    layout->addWidget(m_second, 2, 1);
    // The first stage asks for one password, so the second row is hidden, and its box disabled as
    // well, until ShowNewPasswordStage.
    m_secondLabel->hide();
    m_second->hide();
    m_second->setEnabled(false);
    auto* ok = new QPushButton(QStringLiteral("&S.确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindOk(ok);
    BindCancel(cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // There is no old password to verify on first use, so the dialog starts at the second stage.
    if (purpose == Purpose::First)
        ShowNewPasswordStage();
}

// The first box is reused for the new password: it is relabelled and emptied, otherwise the old
// password would still be in it as the new one. Setting m_stage to 1 makes the next OK store
// instead of verify.
void CPasswordDlg::ShowNewPasswordStage()
{
    m_second->show();
    m_second->setEnabled(true);
    m_firstLabel->setText(QStringLiteral("输入口令："));
    m_secondLabel->show();
    m_first->clear();
    m_first->setFocus();
    m_stage = 1;
}

void CPasswordDlg::OnOK()
{
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    CYearFile& yearFile = app->YearFile();
    // The first OK verifies the old password and, if it passes, switches the stage and returns,
    // leaving the dialog open; the next OK goes on below.
    if (m_stage == 0) {
        if (!VerifyOperatorPassword(yearFile.GetOperatorPassword(), S(m_first->text()))) {
            Error("老口令校验不能通过！");
            m_first->setFocus();
            return;
        }
        ShowNewPasswordStage();
        return;
    }
    const std::string typed = S(m_first->text());
    if (m_purpose == Purpose::First && typed.empty()) {
        Error("口令不能为空，请重输！");
        m_first->setFocus();
        return;
    }
    if (typed != S(m_second->text())) {
        Error("两次输入不一致！请重新确认。");
        m_second->setFocus();
        return;
    }
    const std::string present = yearFile.GetOperatorPassword();
    // True when nothing would change: an empty entry with no password present, or an entry that
    // matches the present one. The dialog then closes without a write or a message.
    if (typed.empty() ? present.empty() : VerifyOperatorPassword(present, typed)) {
        QDialog::accept();
        return;
    }
    try {
        const std::string stored = SetOperatorPassword(m_db, m_number, typed);
        // The year file gets the stored form returned by the database step, so later checks in
        // this run compare against the new password. If that step throws, this line is skipped and
        // the year file keeps the old one.
        yearFile.SetOperatorPassword(stored);
    } catch (const std::exception& e) {
        Error(e.what());
        return;
    }
    vo::fw::ShowMessage(typed.empty() ? QStringLiteral("您的口令已被取消!")
                                      : QStringLiteral("您的口令设置成功，请牢记之！"),
                        vo::fw::msg::Ok | vo::fw::msg::IconInformation);
    QDialog::accept();
}
