/*
 * Builds and runs the form for a balance table's parameters, working on its own copy of a
 * CBookQuery. Opening the dialog fills the controls from the copy; a change of table kind, an
 * account browse and the final check first read the controls back, then let the query apply its
 * rules and show the result or the refusal. UpdateData leaves out the radio buttons, so the
 * handlers read those themselves. Run copies the query back to the caller once the dialog is
 * accepted.
 */
#include "ledger/books/widgets/bookquerydlg.h"

#include "ledger/books/widgets/bookviewkit.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kIcon = 128;
// The width of an account code (SUBT.KNO) in bytes.
constexpr int kCodeBytes = 25;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Packs the loose parameters into a CBookQuery and delegates, so both constructors go through the
// same set-up.
CBookQueryDlg::CBookQueryDlg(int generalLedger, vo::db::Database& db, const std::string& startDate,
                             const std::string& endDate, const std::string& account, const std::string& scope,
                             int optA, int optB, int dropZeroBalance, int dropZeroTurnover, int balanceOnly,
                             int resource, QWidget* parent)
    : CBookQueryDlg(CBookQuery(generalLedger, db, startDate, endDate, account, scope, optA, optB,
                               dropZeroBalance, dropZeroTurnover, balanceOnly),
                    resource, parent)
{
}

CBookQueryDlg::CBookQueryDlg(const CBookQuery& query, int resource, QWidget* parent)
    : CVoDlg(static_cast<unsigned>(resource), parent, kIcon), m_query(query)
{
    setWindowTitle(QStringLiteral("账簿余额发生额查询"));
    Build();
}

CBookQueryDlg::~CBookQueryDlg() = default;

// Numbers the controls with CBookQuery's constants, by which Edit, Box and Radio find them later.
// The connects at the end already look up two radio buttons, so they must follow the rows that
// create them.
void CBookQueryDlg::Build()
{
    using C = CBookQuery;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_pYear = new QLabel(this);
    SetControlId(m_pYear, C::kYear);
    top->addWidget(new QLabel(QStringLiteral("会计年度："), this));
    top->addWidget(m_pYear);
    top->addStretch();
    layout->addLayout(top);

    auto* dates = new QGridLayout;
    // The edits of a row take consecutive numbers from first, so the constants for year, month and
    // day must follow each other in that order. The edits stand in columns 1, 3 and 5, their units
    // in 2, 4 and 6.
    auto dateRow = [this, dates](int row, const QString& caption, int first) {
        // With its buddy the label shows "&F" as the mnemonic, not as text.
        auto* label = new QLabel(caption, this);
        dates->addWidget(label, row, 0);
        static const int kLengths[] = {4, 2, 2};
        static const char* const kUnits[] = {"年", "月", "日"};
        for (int k = 0; k < 3; ++k) {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(kLengths[k]);
            // Room for three digits more than may be typed: the year edit is 7 zeros wide, month
            // and day 5.
            edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (kLengths[k] + 3));
            SetControlId(edit, first + k);
            if (k == 0)
                label->setBuddy(edit);
            dates->addWidget(edit, row, 1 + 2 * k);
            dates->addWidget(new QLabel(QString::fromUtf8(kUnits[k]), this), row, 2 + 2 * k);
        }
    };
    dateRow(0, QStringLiteral("&F.起始时间："), C::kStartYear);
    dateRow(1, QStringLiteral("&T.终止时间："), C::kEndYear);
    auto* accountLabel = new QLabel(QStringLiteral("&K.科目代码："), this);
    dates->addWidget(accountLabel, 2, 0);
    m_pAccount = new CMaskEdit(this);
    accountLabel->setBuddy(m_pAccount);
    SetControlId(m_pAccount, C::kAccount);
    // Spans columns 1 to 5, under the date edits up to the day, which leaves column 6 for the
    // browse button.
    dates->addWidget(m_pAccount, 2, 1, 1, 5);
    auto* browse = new QPushButton(QStringLiteral("浏览..."), this);
    SetControlId(browse, C::kAccountBrowse);
    // Qt makes push buttons in a dialog auto-default; without this the browse button could take
    // the Enter key from the open button.
    browse->setAutoDefault(false);
    dates->addWidget(browse, 2, 6);
    layout->addLayout(dates);

    layout->addWidget(bookview::ButtonRow(this, QStringLiteral("账户"),
                                          {{C::kNextLevel, "下一级"}, {C::kAllLevels, "所有下级"}}, true));
    layout->addWidget(bookview::ButtonRow(
        this, QStringLiteral("账簿记录状态"),
        {{C::kUnreviewed, "&P.包含未复核凭证"}, {C::kOwnBook, "本账"}, {C::kOtherSide, "对方账户"}}, false));
    layout->addWidget(bookview::ButtonRow(
        this, QStringLiteral("账户经济内容"),
        {{C::kDropZeroBalance, "去掉期末余额平的账户"}, {C::kDropZeroTurnover, "去掉零发生额的账户"}},
        false));
    layout->addWidget(bookview::ButtonRow(
        this, QString(), {{C::kBalanceOnly, "余额表"}, {C::kWithTurnover, "余额及发生额表"}}, true));

    bookview::OpenCloseRow(*this, *layout, QStringLiteral("&O.打开"), QStringLiteral("&X.关闭"));

    connect(browse, &QPushButton::clicked, this, &CBookQueryDlg::OnBrowse);
    // clicked comes from the user's action and not from setChecked, which is why OnInitDialog
    // calls OnTableKind itself after choosing the first button.
    connect(Radio(C::kBalanceOnly), &QRadioButton::clicked, this, &CBookQueryDlg::OnTableKind);
    connect(Radio(C::kWithTurnover), &QRadioButton::clicked, this, &CBookQueryDlg::OnTableKind);
}

// The dialog edits a copy, so a cancelled run leaves the caller's query as it was.
bool CBookQueryDlg::Run(CBookQuery& query, QWidget* parent)
{
    CBookQueryDlg dlg(query, kDialog, parent ? parent : vo::ui::VoMainWindow());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    query = dlg.Query();
    return true;
}

QLineEdit* CBookQueryDlg::Edit(int id) const
{
    return DlgItem<QLineEdit>(id);
}

QCheckBox* CBookQueryDlg::Box(int id) const
{
    return DlgItem<QCheckBox>(id);
}

QRadioButton* CBookQueryDlg::Radio(int id) const
{
    return DlgItem<QRadioButton>(id);
}

bool CBookQueryDlg::OnInitDialog()
{
    using C = CBookQuery;
    CVoDlg::OnInitDialog();
    m_pYear->setText(Q(m_query.m_sYear));
    m_pAccount->SetMask(QStringLiteral("CLASSNOSTRING"), -1, -1);
    m_pAccount->LimitText(kCodeBytes);
    std::string message;
    // When the chart check fails, its message is shown and the fields stay unfilled. The rejection
    // is queued with a zero timer, so it runs from the event loop after this method has returned.
    if (!m_query.CheckChart(message)) {
        vo::ui::VoMessageBox(this, Q(message), vo::ui::MsgIcon::Error);
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    // The record-status boxes of the other ledger are not offered.
    const bool ledger = m_query.IsGeneralLedger();
    for (int id : {C::kOwnBook, C::kOtherSide}) {
        Box(id)->setEnabled(!ledger);
        Box(id)->setVisible(!ledger);
    }
    // The general ledger gets the unreviewed box and not the other two; another ledger gets the
    // reverse. Hidden boxes still take part in UpdateData, so their options keep their on or off
    // state.
    Box(C::kUnreviewed)->setEnabled(ledger);
    Box(C::kUnreviewed)->setVisible(ledger);
    // Scope "0" chooses all levels; any other text, an empty one included, chooses the next level.
    Radio(m_query.m_sScope == "0" ? C::kAllLevels : C::kNextLevel)->setChecked(true);
    Radio(m_query.m_nBalanceOnly ? C::kBalanceOnly : C::kWithTurnover)->setChecked(true);
    // The controls must be filled before OnTableKind, which starts by reading them back; with
    // empty edits it would wipe the dates and the account in m_query.
    UpdateData(false);
    OnTableKind();
    return true;
}

// Moves texts and check boxes between the controls and m_query, to m_query when the argument is
// true. Nothing is checked here and the result is true both ways; the rules are applied in
// Validate.
bool CBookQueryDlg::UpdateData(bool bSaveAndValidate)
{
    using C = CBookQuery;
    std::string* const dateTexts[] = {&m_query.m_sStartYear, &m_query.m_sStartMonth, &m_query.m_sStartDay,
                                      &m_query.m_sEndYear,   &m_query.m_sEndMonth,   &m_query.m_sEndDay};
    const int dateIds[] = {C::kStartYear, C::kStartMonth, C::kStartDay,
                           C::kEndYear,   C::kEndMonth,   C::kEndDay};
    // Options come back as 0 or 1: a value of 2 shows as checked and is read back as 1.
    const std::pair<int, int*> boxes[] = {{C::kUnreviewed, &m_query.m_nOptA},
                                          {C::kOwnBook, &m_query.m_nOptB},
                                          {C::kOtherSide, &m_query.m_nOtherSide},
                                          {C::kDropZeroBalance, &m_query.m_nDropZeroBalance},
                                          {C::kDropZeroTurnover, &m_query.m_nDropZeroTurnover}};
    if (bSaveAndValidate) {
        for (int k = 0; k < 6; ++k)
            *dateTexts[k] = S(Edit(dateIds[k])->text());
        m_query.m_sAccount = S(m_pAccount->text());
        for (const auto& [id, value] : boxes)
            *value = Box(id)->isChecked() ? 1 : 0;
        return true;
    }
    for (int k = 0; k < 6; ++k)
        Edit(dateIds[k])->setText(Q(*dateTexts[k]));
    m_pAccount->setText(Q(m_query.m_sAccount));
    for (const auto& [id, value] : boxes)
        Box(id)->setChecked(*value != 0);
    return true;
}

// Saves what was typed, stores the new kind and only then asks the query which fields are open.
// ApplyTableKind may change the values, so the controls are rewritten last; without the first read
// that rewrite would lose unsaved typing.
void CBookQueryDlg::OnTableKind()
{
    using C = CBookQuery;
    UpdateData(true);
    m_query.m_nBalanceOnly = Radio(C::kBalanceOnly)->isChecked() ? 1 : 0;
    for (int id : {C::kStartYear, C::kStartMonth, C::kStartDay})
        Edit(id)->setEnabled(m_query.StartEnabled());
    Box(C::kDropZeroTurnover)->setEnabled(m_query.StartEnabled());
    m_query.ApplyTableKind();
    UpdateData(false);
}

void CBookQueryDlg::OnBrowse()
{
    // Reading first passes the typed code to the chart as the starting choice and keeps the other
    // typed fields when a pick rewrites the controls. After a cancel nothing is rewritten.
    UpdateData(true);
    if (bookview::BrowseAccount(this, m_query.IsGeneralLedger() ? 1 : 0, m_query.Database(),
                                m_query.m_sAccount))
        UpdateData(false);
    m_pAccount->setFocus();
}

bool CBookQueryDlg::Validate()
{
    using C = CBookQuery;
    UpdateData(true);
    // No handler follows the level buttons, so m_sScope keeps its starting value until it is read
    // here.
    m_query.m_nBalanceOnly = Radio(C::kBalanceOnly)->isChecked() ? 1 : 0;
    m_query.m_sScope = Radio(C::kNextLevel)->isChecked() ? "1" : "0";
    // The query fills in the refusal's text and the number of the control at fault, which then
    // gets the focus so that the user can correct it.
    CBookQuery::Refusal refusal;
    if (!m_query.Validate(refusal)) {
        vo::ui::VoMessageBox(this, Q(refusal.text), vo::ui::MsgIcon::Error);
        // The account edit by its pointer: a dialog built on this one may
        // number it otherwise.
        if (QWidget* field = refusal.control == C::kAccount ? m_pAccount : GetDlgItem(refusal.control))
            field->setFocus();
        return false;
    }
    return true;
}
