/*
 * Builds and runs the form for the conditions of a book record search, on its own copy of a
 * CBookSearch. Typing reads the controls into the copy, which then decides whether the open button
 * and the order buttons are enabled; a typed or picked account also lets it choose the order.
 * Validation may change the summary text, so that is shown again before a refusal is reported. Run
 * hands the copy back once the dialog is accepted.
 */
#include "ledger/books/widgets/booksearchdlg.h"

#include "ledger/books/widgets/bookviewkit.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kIcon = 128;
constexpr int kSummaryBytes = 40;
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

CBookSearchDlg::CBookSearchDlg(const CBookSearch& search, QWidget* parent)
    : CVoDlg(kDialog, parent, kIcon), m_search(search)
{
    setWindowTitle(QStringLiteral("模糊账页条件"));
    Build();
}

CBookSearchDlg::~CBookSearchDlg() = default;

void CBookSearchDlg::Build()
{
    using C = CBookSearch;
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    // Makes an edit on the dialog and numbers it, so that Edit can find it. Those for the months
    // are moved to the group box when they join its layout.
    auto edit = [this](int id) {
        auto* e = new CMaskEdit(this);
        SetControlId(e, id);
        return e;
    };
    fields->addWidget(new QLabel(QStringLiteral("摘要："), this), 0, 0);
    fields->addWidget(edit(C::kSummary), 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("科目："), this), 1, 0);
    fields->addWidget(edit(C::kAccount), 1, 1, 1, 2);
    auto* browse = new QPushButton(QStringLiteral("浏览科目..."), this);
    SetControlId(browse, C::kBrowse);
    browse->setAutoDefault(false);
    fields->addWidget(browse, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("金额在"), this), 2, 0);
    fields->addWidget(edit(C::kAmountFrom), 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("与"), this), 2, 2, Qt::AlignCenter);
    auto* amountTo = new QHBoxLayout;
    amountTo->addWidget(edit(C::kAmountTo));
    amountTo->addWidget(new QLabel(QStringLiteral("之间"), this));
    fields->addLayout(amountTo, 2, 3);
    layout->addLayout(fields);

    auto* period = new QGroupBox(QStringLiteral("时间范围"), this);
    auto* months = new QHBoxLayout(period);
    m_pYear = new QLabel(period);
    SetControlId(m_pYear, C::kYear);
    months->addWidget(m_pYear);
    months->addWidget(new QLabel(QStringLiteral("年"), period));
    months->addWidget(edit(C::kMonthFrom));
    months->addWidget(new QLabel(QStringLiteral("月 至"), period));
    months->addWidget(edit(C::kMonthTo));
    months->addWidget(new QLabel(QStringLiteral("月"), period));
    months->addStretch();
    layout->addWidget(period);

    auto* options = new QHBoxLayout;
    // Each call makes its own exclusive group, so the amount direction and the sort order are
    // chosen independently.
    options->addWidget(bookview::ButtonRow(this, QStringLiteral("金额方向"),
                                           {{C::kDebit, "借方"}, {C::kCredit, "贷方"}, {C::kEither, "自动"}},
                                           true));
    options->addWidget(bookview::ButtonRow(this, QStringLiteral("排序方式"),
                                           {{C::kByDate, "按日期"}, {C::kByAccount, "按科目"}}, true));
    layout->addLayout(options);

    // The button is kept in m_pOpen because UpdateButtons switches it on and off as the conditions
    // change.
    m_pOpen = bookview::OpenCloseRow(*this, *layout, QStringLiteral("打开"), QStringLiteral("关闭"));
    SetControlId(m_pOpen, C::kOpen);

    connect(browse, &QPushButton::clicked, this, &CBookSearchDlg::OnBrowse);
    // textEdited is sent for the user's typing and not for setText, so filling the edits from
    // m_search does not come back into OnTyped.
    for (int id : {C::kSummary, C::kAmountFrom, C::kAmountTo, C::kMonthFrom, C::kMonthTo})
        connect(Edit(id), &QLineEdit::textEdited, this, [this] { OnTyped(false); });
    connect(Edit(C::kAccount), &QLineEdit::textEdited, this, [this] { OnTyped(true); });
}

// The caller's search is replaced only after acceptance; a cancelled run leaves it unchanged.
bool CBookSearchDlg::Run(CBookSearch& search, QWidget* parent)
{
    bookview::HideInfoBox();
    CBookSearchDlg dlg(search, parent ? parent : vo::ui::VoMainWindow());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    search = dlg.Search();
    return true;
}

CMaskEdit* CBookSearchDlg::Edit(int id) const
{
    return DlgItem<CMaskEdit>(id);
}

QRadioButton* CBookSearchDlg::Radio(int id) const
{
    return DlgItem<QRadioButton>(id);
}

bool CBookSearchDlg::OnInitDialog()
{
    using C = CBookSearch;
    CVoDlg::OnInitDialog();
    for (int id : {C::kAmountFrom, C::kAmountTo})
        Edit(id)->SetMask(QStringLiteral("STRING 0123456789.-"), -1, -1);
    Edit(C::kAccount)->SetMask(QStringLiteral("CLASSNOSTRING"), -1, -1);
    Edit(C::kAccount)->LimitText(kCodeBytes);
    // The summary refuses the bar, the brackets, both quotes and the blank.
    Edit(C::kSummary)->SetMask(QStringLiteral("STRING NOT |[]'\" "), -1, -1);
    Edit(C::kSummary)->LimitText(kSummaryBytes);
    for (int id : {C::kMonthFrom, C::kMonthTo})
        Edit(id)->setMaxLength(2);
    // Comes last because it also sets the state of the buttons, so the open button fits the
    // starting conditions before anything is typed.
    UpdateData(false);
    return true;
}

// Moves the conditions between the controls and m_search, to m_search when the argument is true.
// The year is only shown and never read back. Nothing is checked here; that is left to Validate.
bool CBookSearchDlg::UpdateData(bool bSaveAndValidate)
{
    using C = CBookSearch;
    const std::pair<int, std::string*> texts[] = {
        {C::kSummary, &m_search.m_sSummary},       {C::kAccount, &m_search.m_sAccount},
        {C::kAmountFrom, &m_search.m_sAmountFrom}, {C::kAmountTo, &m_search.m_sAmountTo},
        {C::kMonthFrom, &m_search.m_sMonthFrom},   {C::kMonthTo, &m_search.m_sMonthTo}};
    const std::pair<int, int*> radios[] = {{C::kDebit, &m_search.m_nDebit},
                                           {C::kCredit, &m_search.m_nCredit},
                                           {C::kEither, &m_search.m_nEither},
                                           {C::kByDate, &m_search.m_nByDate},
                                           {C::kByAccount, &m_search.m_nByAccount}};
    if (bSaveAndValidate) {
        for (const auto& [id, text] : texts)
            *text = S(Edit(id)->text());
        for (const auto& [id, value] : radios)
            *value = Radio(id)->isChecked() ? 1 : 0;
    } else {
        m_pYear->setText(Q(m_search.m_sYear));
        for (const auto& [id, text] : texts)
            Edit(id)->setText(Q(*text));
        // Only set flags are applied, since checking one button of an exclusive group clears the
        // others. Flags debit 0, credit 1, either 0 check the credit button and read back the
        // same. If two flags of a group were set, the later one in the table would win.
        for (const auto& [id, value] : radios) {
            if (*value)
                Radio(id)->setChecked(true);
        }
    }
    // UpdateButtons asks m_search and not the controls, so it has to follow the transfer.
    UpdateButtons();
    return true;
}

void CBookSearchDlg::UpdateButtons()
{
    m_pOpen->setEnabled(m_search.CanOpen());
    for (int id : {CBookSearch::kByDate, CBookSearch::kByAccount})
        Radio(id)->setEnabled(m_search.OrderEnabled());
}

// Any typing refreshes m_search and the buttons; the account also goes through OnAccountTyped,
// which may change the order flags.
void CBookSearchDlg::OnTyped(bool account)
{
    UpdateData(true);
    if (!account)
        return;
    m_search.OnAccountTyped();
    // Sets just the order button. A full UpdateData(false) would rewrite the edit being typed in
    // and move its cursor to the end.
    Radio(m_search.m_nByAccount ? CBookSearch::kByAccount : CBookSearch::kByDate)->setChecked(true);
}

void CBookSearchDlg::OnBrowse()
{
    // Keeps the other typed conditions, which the UpdateData(false) after a pick would otherwise
    // overwrite with older values.
    UpdateData(true);
    if (bookview::BrowseAccount(this, m_search.m_nLedger, m_search.Database(), m_search.m_sAccount)) {
        // A picked account counts as a typed one, so the order is settled before the controls are
        // refilled. A cancelled pick changes nothing.
        m_search.OnAccountTyped();
        UpdateData(false);
    }
    Edit(CBookSearch::kAccount)->setFocus();
}

bool CBookSearchDlg::Validate()
{
    UpdateData(true);
    CBookSearch::Refusal refusal;
    // The result is held back so that the summary, as Validate left it, is shown after success and
    // refusal alike.
    const bool ok = m_search.Validate(refusal);
    // The summary shows without its blanks.
    Edit(CBookSearch::kSummary)->setText(Q(m_search.m_sSummary));
    if (ok)
        return true;
    vo::ui::VoMessageBox(this, Q(refusal.text), vo::ui::MsgIcon::Warning, vo::ui::MsgButtons::Ok,
                         QStringLiteral("岚衡软件"));
    // The focus goes to the control the refusal names; if the dialog has none of that number, it
    // stays where it is.
    if (QWidget* field = GetDlgItem(refusal.control))
        field->setFocus();
    return false;
}
