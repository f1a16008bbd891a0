/*
 * Shows the accounts of one level in a list and serves several purposes with one form: choosing
 * accounts, choosing them for a query with months and options, maintaining them, and setting
 * opening balances. The constructor builds all the widgets and BeforeInitList hides those that the
 * purpose does not need. FillList shows the level below m_strCode, where an empty code means the
 * top. Account checks and changes go through m_browse or the edit dialogs. CloseOk copies the
 * options, months and selected codes into members before it accepts the dialog.
 */
#include "ledger/accounts/widgets/accountbrowserdlg.h"

#include "foundation/strhelp.h"
#include "ledger/accounts/widgets/accountattrdlg.h"
#include "ledger/accounts/widgets/accounteditdlg.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace vo::ui;

namespace {

constexpr int kDialog = 860;
constexpr int kList = 1002;
constexpr int kItemIcon = 600;
constexpr int kAccountTextChars = 200;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// An empty optional is passed on as it is, so FenText decides how a missing total reads.
QString Total(std::optional<long long> fen)
{
    return Q(FenText(fen, 17));
}

QPushButton* MakeButton(CVoDlg* dlg, const QString& text, int id)
{
    auto* button = new QPushButton(text, dlg);
    // An auto-default button takes the Enter key while it has the focus. Switching this off leaves
    // Enter to the one default button that the constructor names.
    button->setAutoDefault(false);
    CVoDlg::SetControlId(button, id);
    return button;
}

QCheckBox* MakeBox(CVoDlg* dlg, const QString& text, int id, int checked)
{
    auto* box = new QCheckBox(text, dlg);
    CVoDlg::SetControlId(box, id);
    box->setChecked(checked != 0);
    return box;
}

// The controls are disabled as well as hidden, so bringing one back takes both calls, as in
// UpdateQueryOptions.
void Hide(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets) {
        w->setEnabled(false);
        w->setVisible(false);
    }
}

} // namespace

// A query takes precedence: with both flags set, m_bOpening is false. The argument
// includeUnreviewed also starts the counter-account choice, because for selector 0 ReadOptions
// hands that choice back through the same member. The database pointer is dereferenced for
// m_browse and must not be null.
CAccountBrowserDlg::CAccountBrowserDlg(int selector, vo::db::Database* db, int mode, const QString& startCode,
                                       int queryFlag, int openingFlag, int includeUnreviewed, int ownAccount,
                                       int multiColumn, int hideEmptyColumns, QWidget* parent)
    : CCodeListDlg(kDialog, kList, db, mode, parent), m_nIncludeUnreviewed(includeUnreviewed),
      m_nOwnAccount(ownAccount), m_nCounterAccount(includeUnreviewed), m_nMultiColumn(multiColumn),
      m_nHideEmptyColumns(hideEmptyColumns), m_browse(selector, *db), m_bQuery(queryFlag != 0),
      m_bOpening(openingFlag != 0 && queryFlag == 0), m_bEditRight(m_browse.HasEditRight())
{
    // With "-" as the separator, a start code of "101-" opens at "101".
    m_strCode = startCode.endsWith(m_strSeparator) ? startCode.chopped(m_strSeparator.size()) : startCode;

    m_pParent = new QLabel(this);
    SetControlId(m_pParent, 1022);
    m_pNew = MakeButton(this, QStringLiteral("&A.新增"), 1005);
    m_pModify = MakeButton(this, QStringLiteral("&M.修改"), 1006);
    m_pDelete = MakeButton(this, QStringLiteral("&D.删除"), 1003);
    m_pDown = MakeButton(this, QStringLiteral("&I.进子目"), 1004);
    m_pOpen = MakeButton(this, QStringLiteral("&O.打开"), 1021);
    m_pOpen->setDefault(true);
    m_pClose = MakeButton(this, QStringLiteral("&X.关闭"), 1007);
    m_pAttributes = MakeButton(this, QStringLiteral("&P.属性"), 1047);
    m_pAccount = new CMaskEdit(this);
    SetControlId(m_pAccount, 1000);
    m_pCaption = new QLabel(this);
    SetControlId(m_pCaption, 1008);
    m_pFromMonth = new QLineEdit(this);
    m_pFromMonth->setMaxLength(2);
    SetControlId(m_pFromMonth, 1001);
    m_pToMonth = new QLineEdit(this);
    m_pToMonth->setMaxLength(2);
    SetControlId(m_pToMonth, 1009);
    m_pUnreviewed = MakeBox(this, QStringLiteral("&P.包含未复核凭证"), 1052, includeUnreviewed);
    m_pOwn = MakeBox(this, QStringLiteral("本账"), 1054, ownAccount);
    m_pCounter = MakeBox(this, QStringLiteral("对方账户"), 1057, includeUnreviewed);
    m_pMulti = MakeBox(this, QStringLiteral("多栏账"), 1012, multiColumn);
    m_pHideEmpty = MakeBox(this, QStringLiteral("隐藏空栏"), 1013, hideEmptyColumns);
    m_pDebitTotal = new QLabel(this);
    SetControlId(m_pDebitTotal, 1015);
    m_pCreditTotal = new QLabel(this);
    SetControlId(m_pCreditTotal, 1016);
    m_pBalanceTotal = new QLabel(this);
    SetControlId(m_pBalanceTotal, 1017);

    auto* layout = new QVBoxLayout(this);
    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(new QLabel(QStringLiteral("父科目："), this));
    parentRow->addWidget(m_pParent, 1);
    layout->addLayout(parentRow);
    auto* middle = new QHBoxLayout;
    middle->addWidget(&List(), 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_pNew, m_pModify, m_pDelete, m_pDown, m_pAttributes, m_pOpen, m_pClose})
        buttons->addWidget(b);
    buttons->addStretch();
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);

    m_pMonthRow = new QWidget(this);
    auto* monthRow = new QHBoxLayout(m_pMonthRow);
    monthRow->setContentsMargins(0, 0, 0, 0);
    monthRow->addWidget(new QLabel(QStringLiteral("当前科目："), m_pMonthRow));
    monthRow->addWidget(m_pAccount, 1);
    monthRow->addWidget(m_pCaption);
    m_pMonthLabels[0] = new QLabel(QStringLiteral("月至"), m_pMonthRow);
    m_pMonthLabels[1] = new QLabel(QStringLiteral("月"), m_pMonthRow);
    monthRow->addWidget(m_pFromMonth);
    monthRow->addWidget(m_pMonthLabels[0]);
    monthRow->addWidget(m_pToMonth);
    monthRow->addWidget(m_pMonthLabels[1]);
    layout->addWidget(m_pMonthRow);

    // The boxes sit in a widget of their own, so hiding that one widget removes the whole row and
    // the layout closes the gap.
    m_pOptionsRow = new QWidget(this);
    auto* optionsRow = new QHBoxLayout(m_pOptionsRow);
    optionsRow->setContentsMargins(0, 0, 0, 0);
    for (QCheckBox* box : {m_pUnreviewed, m_pOwn, m_pCounter, m_pMulti, m_pHideEmpty})
        optionsRow->addWidget(box);
    optionsRow->addStretch();
    layout->addWidget(m_pOptionsRow);

    m_pTotalsRow = new QWidget(this);
    auto* totalsRow = new QHBoxLayout(m_pTotalsRow);
    totalsRow->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, QLabel*> totals[] = {
        {"借方：", m_pDebitTotal}, {"贷方：", m_pCreditTotal}, {"借－贷：", m_pBalanceTotal}};
    // The captions take the ids 1018, 1019 and 1020 in the order of the table, so a reordered
    // table changes which caption has which id.
    int id = 1018;
    // Room for the largest figure from the start, whatever a total reads
    // now: the dialog kept widening as its totals grew.
    const int figureWidth = fontMetrics().horizontalAdvance(QStringLiteral("-99,999,999,999.99"));
    for (const auto& [text, value] : totals) {
        auto* label = new QLabel(QString::fromUtf8(text), m_pTotalsRow);
        SetControlId(label, id++);
        totalsRow->addWidget(label);
        value->setMinimumWidth(figureWidth);
        // With the Ignored policy the layout disregards the width of the text, so the minimum set
        // above decides and a longer figure cannot push the dialog wider.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        totalsRow->addWidget(value, 1);
    }
    layout->addWidget(m_pTotalsRow);

    connect(m_pNew, &QPushButton::clicked, this, [this] { NewCode(); });
    // Asks the list first, by the same test with which UpdateButtons enables the button.
    connect(m_pModify, &QPushButton::clicked, this, [this] {
        if (List().IsCommandAvailable(ID_LIST_MODIFY))
            ModifyCode();
    });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { DeleteCodes(); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { Forward(); });
    connect(m_pAttributes, &QPushButton::clicked, this, [this] { EditAttributes(); });
    // Goes through OnOK and not straight to CloseOk, so that the choice between any account and
    // the base class's rule is made there.
    connect(m_pOpen, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnCloseButton(); });
    connect(&List(), &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // Typing changes the account without a change of selection, so the query options need this
    // signal of their own.
    connect(m_pAccount, &QLineEdit::textChanged, this, [this] { UpdateQueryOptions(); });
    connect(m_pMulti, &QCheckBox::clicked, this, [this] { UpdateQueryOptions(); });
}

CAccountBrowserDlg::~CAccountBrowserDlg() = default;

// Runs the dialog as a plain picker. The code goes in as the level to start from and comes back as
// the choice; when the dialog is cancelled, it keeps the value it came with.
bool CAccountBrowserDlg::PickAccount(int selector, vo::db::Database& db, int mode, QString& code,
                                     QWidget* parent)
{
    // After the code come: no query, no opening balances, unreviewed vouchers off, own account on,
    // multi-column off, hiding of empty columns off.
    CAccountBrowserDlg dlg(selector, &db, mode, code, 0, 0, 0, 1, 0, 0, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    code = dlg.ChosenCode();
    return true;
}

void CAccountBrowserDlg::RunSetup(int selector, vo::db::Database& db, bool opening)
{
    // Starts at the top level, and the opening flag alone decides between the balance columns and
    // the attribute columns.
    CAccountBrowserDlg dlg(selector, &db, Maintain, QString(), 0, opening ? 1 : 0, 0, 1, 0, 0);
    dlg.exec();
}

// Answers null when the control of that id is of another type, so a caller has to allow for it.
// Box and TotalLabel work the same way.
QPushButton* CAccountBrowserDlg::Button(int id) const
{
    return qobject_cast<QPushButton*>(GetDlgItem(id));
}

QCheckBox* CAccountBrowserDlg::Box(int id) const
{
    return qobject_cast<QCheckBox*>(GetDlgItem(id));
}

QLabel* CAccountBrowserDlg::TotalLabel(int id) const
{
    return qobject_cast<QLabel*>(GetDlgItem(id));
}

// ---------------------------------------------------------------- opening

void CAccountBrowserDlg::BeforeInitList()
{
    m_pAccount->SetMask(QStringLiteral("STRING 0123456789-;*?"), kAccountTextChars, -1);
    m_pAccount->LimitText(kAccountTextChars);
    const bool bLedger = Selector() != 0;
    if (m_bQuery)
        setWindowTitle(QStringLiteral("查询选取账户"));
    else if (m_bOpening)
        setWindowTitle(QStringLiteral("设置修改账户、调整年初账户余额"));
    else
        setWindowTitle(QStringLiteral("设置或修改账户"));
    // Outside a query in the mode PickOrType this edit takes no typing and only shows the account
    // that OnSelectionChanged puts there.
    m_pAccount->setEnabled(m_bQuery && GetMode() == PickOrType);
    if (m_bQuery) {
        // The input is read by position: "20240103" gives the year 2024, the first month 01 and
        // the last month 03. With fewer than eight characters the last month stays empty.
        const QString year = m_strQueryInput.left(4);
        m_nQueryYear = year.toInt();
        m_pFromMonth->setText(m_strQueryInput.mid(4, 2));
        m_pToMonth->setText(m_strQueryInput.size() >= 8 ? m_strQueryInput.right(2) : QString());
        m_strQueryCaption = QStringLiteral("查询时间：") + year + QStringLiteral(" 年");
    }
    // New depends on the right alone and not on the selection, so it is set once here and
    // UpdateButtons leaves it out.
    m_pNew->setEnabled(m_bEditRight);
    m_pNew->setToolTip(NoRightHint());
    // Without a query or opening balances the month edits stay visible but disabled, whereas the
    // opening form below hides them together with their labels.
    if (!m_bQuery && !m_bOpening) {
        m_pFromMonth->setEnabled(false);
        m_pToMonth->setEnabled(false);
        Hide({m_pUnreviewed, m_pOwn, m_pCounter, m_pOptionsRow, m_pTotalsRow});
    }
    if (m_bOpening) {
        Hide({m_pCaption, m_pFromMonth, m_pToMonth, m_pMonthLabels[0], m_pMonthLabels[1], m_pUnreviewed,
              m_pOwn, m_pCounter, m_pOptionsRow});
    }
    // A query of the general ledger keeps the box for unreviewed vouchers; one of the cash
    // journals (selector 0) keeps the own-account and counter-account boxes instead.
    if (m_bQuery) {
        // The options row closes up where a box is hidden.
        if (bLedger)
            Hide({m_pOwn, m_pCounter});
        else
            Hide({m_pUnreviewed});
        Hide({m_pTotalsRow});
        m_pCaption->setText(m_strQueryCaption);
    }
}

// Both sets have six columns. FillList puts code and name into the first two and the cells of the
// row into the others, so the order here must agree with what LoadLevel delivers for the same
// m_bOpening. GetColumnFormat relies on the positions as well.
void CAccountBrowserDlg::InitColumns()
{
    if (m_bOpening)
        List().SetColumns({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("数量/外币"),
                           QStringLiteral("单价/汇率"), QStringLiteral("借/贷"), QStringLiteral("金额余额")},
                          {95, 145, 68, 68, 50, 110});
    else
        List().SetColumns({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("辅助核算"),
                           QStringLiteral("多栏账"), QStringLiteral("多栏方向"), QStringLiteral("多栏宽")},
                          {120, 170, 68, 68, 50, 70});
    // The list is as wide as its columns: the opening balances' 借/贷 and
    // amount columns were out of sight until the dialog was maximised.
    int width =
        2 * List().frameWidth() + List().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &List());
    // The frame and a vertical scroll bar are already counted, so all the columns fit even when
    // the list is long enough to scroll.
    for (int c = 0; c < List().columnCount(); ++c)
        width += List().columnWidth(c);
    List().setMinimumWidth(width);
}

// Sets the first state of the options and buttons, which are otherwise updated only by a signal
// from the selection or the edit.
void CAccountBrowserDlg::AfterInitList()
{
    UpdateQueryOptions();
    UpdateButtons();
}

// Rebuilds the list for the current m_strCode, which also drops the selection. After a database
// error the level is still the empty one made here, so the old rows go and none take their place.
void CAccountBrowserDlg::FillList()
{
    CAccountBrowse::Level level;
    try {
        level = m_browse.LoadLevel(m_strCode.toStdString(), m_bOpening);
    } catch (const vo::db::DbError& e) {
        VoMessageBox(this, Q(e.UserMessage()), MsgIcon::Error);
    }
    m_pParent->setText(Q(level.parentText));
    // The caption follows what OnCloseButton does: it leaves the dialog at the top level and goes
    // back from any level below it.
    m_pClose->setText(m_strCode.isEmpty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
    List().clear();
    for (const CAccountBrowse::Row& row : level.rows) {
        QStringList texts{Q(row.code), Q(row.name)};
        for (const std::string& cell : row.cells)
            texts << Q(cell);
        List().InsertRow(texts, 0);
    }
    if (m_bOpening) {
        m_pDebitTotal->setText(Total(level.debitFen));
        m_pCreditTotal->setText(Total(level.creditFen));
        m_pBalanceTotal->setText(Total(level.BalanceFen()));
    }
    List().setFocus();
}

// ---------------------------------------------------------------- commands

bool CAccountBrowserDlg::IsCodeCommandEnabled(int nId)
{
    // This carries commands out as well as answering. False means that the command has been dealt
    // with or refused here, and true leaves it to the caller. A case that runs its command must
    // therefore return false, or the caller would go on with it as well.
    switch (nId) {
    case ID_ACCOUNT_ATTRIBUTES:
        EditAttributes();
        return false;
    case ID_ACCOUNT_SELECT_ANY: {
        if (!IsListCommandEnabled(ID_ACCOUNT_SELECT_ANY))
            return false;
        // Of several selected rows the first gives m_strCode, while CloseOk still collects all of
        // them in m_selectedCodes.
        m_strCode = List().GetItemText(List().GetFirstSelectedItem(), 0);
        CloseOk();
        return false;
    }
    case ID_LIST_OPEN: {
        if (!m_bOpening)
            return true;
        // The opening-balance form edits a lowest-level account and goes into any other.
        const QStringList codes = SelectedCodes();
        if (codes.size() != 1)
            return false;
        if (IsLowestCode(codes.front()))
            ModifyCode();
        else
            Forward();
        return false;
    }
    default:
        return true;
    }
}

// With m_bSelectAny the choice is not bound to lowest-level accounts, so the select-any command
// takes the place of the base class's OK. The answer is ignored because that command returns false
// whether it closed the dialog or refused.
void CAccountBrowserDlg::OnOK()
{
    if (m_bSelectAny)
        IsCodeCommandEnabled(ID_ACCOUNT_SELECT_ANY);
    else
        CCodeListDlg::OnOK();
}

void CAccountBrowserDlg::OnCloseButton()
{
    if (m_strCode.isEmpty())
        reject();
    else
        Back();
}

void CAccountBrowserDlg::OnCancel()
{
    // The option members follow the boxes on a cancel too, not only when CloseOk accepts.
    ReadOptions();
    CCodeListDlg::OnCancel();
}

// Says which commands the right and the selection permit. Changes need the edit right; modify and
// open work on exactly one account, whereas attributes take several because their dialog accepts a
// list of codes. A command not named here counts as permitted, so a new one that changes accounts
// needs its own case.
bool CAccountBrowserDlg::IsListCommandEnabled(int nId)
{
    const int nSelected = static_cast<int>(List().GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_DELETE:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return m_bEditRight;
    case ID_LIST_MODIFY:
        return m_bEditRight && nSelected == 1;
    case ID_ACCOUNT_ATTRIBUTES:
        return m_bEditRight && nSelected >= 1;
    case ID_ACCOUNT_SELECT_ANY:
        return m_bSelectAny && nSelected >= 1;
    case ID_LIST_OPEN:
        return nSelected == 1;
    default:
        return true;
    }
}

void CAccountBrowserDlg::AddMenuItems(QMenu& menu)
{
    // Qt returns the actions as a list by value, so inserting one into the menu does not disturb
    // the loop. The attributes entry lands directly before delete.
    for (QAction* action : menu.actions()) {
        const int nId = action->data().toInt();
        if (nId == ID_LIST_DELETE) {
            auto* attributes = new QAction(QStringLiteral("属性(&K)"), &menu);
            attributes->setData(static_cast<int>(ID_ACCOUNT_ATTRIBUTES));
            menu.insertAction(action, attributes);
        } else if (nId == ID_LIST_OPEN && m_bSelectAny) {
            // The open entry gets another command, so that it chooses the selected account
            // whatever its level.
            action->setText(QStringLiteral("打开(&O)"));
            action->setData(static_cast<int>(ID_ACCOUNT_SELECT_ANY));
        }
    }
}

void CAccountBrowserDlg::GetIcons(QList<QIcon>& icons)
{
    icons << ResourceIcon(kItemIcon);
}

Qt::Alignment CAccountBrowserDlg::GetColumnFormat(int nColumn)
{
    if (!m_bOpening)
        return Qt::AlignLeft;
    // Positions from the opening columns of InitColumns: 4 is 借/贷, while 2, 3 and 5 hold the
    // quantity, the price or rate and the amount.
    if (nColumn == 4)
        return Qt::AlignHCenter;
    return nColumn == 2 || nColumn == 3 || nColumn == 5 ? Qt::AlignRight : Qt::AlignLeft;
}

int CAccountBrowserDlg::GetListNumber()
{
    return Selector() != 0 ? 520 : 532;
}

// Until this runs, the option members still hold what the constructor was given, so it has to come
// before the dialog ends.
void CAccountBrowserDlg::ReadOptions()
{
    m_strAccountText = m_pAccount->text();
    m_nIncludeUnreviewed = m_pUnreviewed->isChecked() ? 1 : 0;
    m_nOwnAccount = m_pOwn->isChecked() ? 1 : 0;
    m_nCounterAccount = m_pCounter->isChecked() ? 1 : 0;
    m_nMultiColumn = m_pMulti->isChecked() ? 1 : 0;
    m_nHideEmptyColumns = m_pHideEmpty->isChecked() ? 1 : 0;
    // The cash journals' query finds the counter-account choice here.
    if (Selector() == 0)
        m_nIncludeUnreviewed = m_nCounterAccount;
}

// Accepts the dialog once its answers are in the members. In a query a refused month shows its
// message, moves the focus to the edit in question and returns, so the dialog stays open and
// m_selectedCodes is not touched.
void CAccountBrowserDlg::CloseOk()
{
    ReadOptions();
    if (m_bQuery) {
        // CheckMonths gets these copies, and after it the members and the edits are both filled
        // from them. Whatever form it leaves the months in is thus what is shown and what is kept.
        std::string from = m_pFromMonth->text().toStdString();
        std::string to = m_pToMonth->text().toStdString();
        switch (CAccountBrowse::CheckMonths(from, to)) {
        case CAccountBrowse::MonthCheck::BadFrom:
            VoMessageBox(this, QString::fromUtf8(CAccountBrowse::kBadFromText));
            m_pFromMonth->setFocus();
            return;
        case CAccountBrowse::MonthCheck::BadTo:
            VoMessageBox(this, QString::fromUtf8(CAccountBrowse::kBadToText));
            m_pToMonth->setFocus();
            return;
        case CAccountBrowse::MonthCheck::ToBeforeFrom:
            VoMessageBox(this, QString::fromUtf8(CAccountBrowse::kToBeforeFromText));
            m_pToMonth->setFocus();
            return;
        case CAccountBrowse::MonthCheck::Ok:
            break;
        }
        m_strFromMonth = Q(from);
        m_strToMonth = Q(to);
        m_pFromMonth->setText(m_strFromMonth);
        m_pToMonth->setText(m_strToMonth);
    }
    m_selectedCodes = SelectedCodes();
    QDialog::accept();
}

// ---------------------------------------------------------------- accounts

bool CAccountBrowserDlg::CodeExists(const QString& code)
{
    return m_browse.CodeExists(code.toStdString());
}

bool CAccountBrowserDlg::IsCodeReferenced(const QString& code)
{
    return m_browse.IsReferenced(code.toStdString());
}

bool CAccountBrowserDlg::IsLowestCode(const QString& code)
{
    // An empty code names no account and is answered without asking m_browse.
    return !code.isEmpty() && m_browse.IsLowestLevel(code.toStdString());
}

bool CAccountBrowserDlg::CanDrillDown(const QString& code)
{
    return m_browse.CanOpenInto(code.toStdString());
}

// Opens the edit form for an account of the level m_strCode. The code is replaced by the one
// stored, which may differ from the one passed in, and is left alone when the form is cancelled or
// the right is missing.
bool CAccountBrowserDlg::EditCode(QString& code, bool bNew)
{
    if (!m_bEditRight)
        return false;
    CAccountEditDlg dlg(Selector(), m_pDatabase, m_strCode, code, bNew, this);
    dlg.m_bOpeningFlag = m_bOpening;
    // The direction goes into the form and comes back after a successful store, so the next form
    // starts with the one last used.
    dlg.m_nDirection = m_nDirection;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    code = dlg.StoredCode();
    m_nDirection = dlg.m_nDirection;
    return true;
}

bool CAccountBrowserDlg::CanDeleteCode(const QString& code)
{
    if (!m_bEditRight)
        return false;
    std::string message;
    // Any answer above zero permits the deletion. Otherwise the message filled in by CanDelete is
    // shown as the reason.
    if (m_browse.CanDelete(code.toStdString(), message) > 0)
        return true;
    VoMessageBox(this, Q(message));
    return false;
}

// Tests neither the right nor the account itself. CanDeleteCode does both and belongs before it.
void CAccountBrowserDlg::DeleteCode(const QString& code)
{
    m_browse.Delete(code.toStdString());
}

bool CAccountBrowserDlg::PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode,
                                   bool bCut)
{
    if (!m_bEditRight)
        return false;
    // Works on a local copy, because MoveOrCopy may settle on another code than the one wanted.
    // The caller's newCode changes only after success.
    std::string target = newCode.toStdString();
    if (!m_browse.MoveOrCopy(source, oldCode.toStdString(), target, bCut))
        return false;
    newCode = Q(target);
    return true;
}

void CAccountBrowserDlg::EditAttributes()
{
    if (!List().IsCommandAvailable(ID_ACCOUNT_ATTRIBUTES))
        return;
    const QStringList codes = SelectedCodes();
    CAccountAttrDlg dlg(Selector(), m_pDatabase, m_strCode, codes, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The rows are filled anew to show the changed attributes, which loses the selection. It is
    // restored from the codes taken before the dialog opened, and the current row is scrolled into
    // view.
    FillList();
    List().clearSelection();
    List().SelectTexts(codes);
    if (QTreeWidgetItem* item = List().currentItem()) {
        List().scrollToItem(item);
        item->setSelected(true);
    }
    List().setFocus();
}

// ---------------------------------------------------------------- query form

void CAccountBrowserDlg::OnSelectionChanged()
{
    const QStringList codes = SelectedCodes();
    // With none or several selected, the edit keeps its last text. A text that does change already
    // updates the options through its signal, and the call below covers the cases where it stays.
    if (codes.size() == 1)
        m_pAccount->setText(codes.front());
    UpdateQueryOptions();
    UpdateButtons();
}

void CAccountBrowserDlg::UpdateButtons()
{
    const std::pair<QPushButton*, int> buttons[] = {{m_pModify, ID_LIST_MODIFY},
                                                    {m_pDelete, ID_LIST_DELETE},
                                                    {m_pDown, ID_LIST_MOVEDOWN},
                                                    {m_pAttributes, ID_ACCOUNT_ATTRIBUTES}};
    for (const auto& [button, command] : buttons) {
        // A button can also be off for want of a fitting selection. NoRightHint is then empty, so
        // no misleading hint appears.
        const bool available = List().IsCommandAvailable(command);
        button->setEnabled(available);
        // A button off for want of the right says so.
        if (button != m_pDown)
            button->setToolTip(available ? QString() : NoRightHint());
    }
}

QString CAccountBrowserDlg::NoRightHint() const
{
    return m_bEditRight ? QString() : QStringLiteral("没有“会计科目设置”权限");
}

void CAccountBrowserDlg::UpdateQueryOptions()
{
    const QString text = m_pAccount->text();
    // The options depend on each other: an account that is not lowest-level brings up the
    // multi-column box, and ticking that brings up the one for empty columns. An empty text or a
    // form without a query shows neither. A box hidden here keeps its tick.
    const bool open = m_bQuery && !text.isEmpty() && !IsLowestCode(text);
    m_pMulti->setEnabled(open);
    m_pMulti->setVisible(open);
    const bool hide = open && m_pMulti->isChecked();
    m_pHideEmpty->setEnabled(hide);
    m_pHideEmpty->setVisible(hide);
}
