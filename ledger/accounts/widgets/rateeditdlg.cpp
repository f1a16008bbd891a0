/*
 * Edits one exchange rate as text: three boxes for the date and two for the amounts, mirrored in
 * m_edit. OnInitDialog loads the proposed values and shows them, and a change in a box goes to
 * OnEditChange, which reads the five boxes back. Validate has m_edit check and store the rate; it
 * maps a refusal to a message and, where one box is at fault, to the box that gets the focus.
 * After success the caller reads the stored rate from Record().
 */
#include "ledger/accounts/widgets/rateeditdlg.h"

#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 864;
const char* const kCaption = "岚衡软件";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A plain edit limited only in length, so letters can be typed too; it is Store that reports a bad
// year, month or day.
QLineEdit* DatePart(CVoDlg* dlg, int id, int chars)
{
    auto* edit = new QLineEdit(dlg);
    edit->setMaxLength(chars);
    CVoDlg::SetControlId(edit, id);
    return edit;
}

CMaskEdit* AmountEdit(CVoDlg* dlg, int id)
{
    auto* edit = new CMaskEdit(dlg);
    edit->SetAmountMask();
    CVoDlg::SetControlId(edit, id);
    return edit;
}

} // namespace

// db is dereferenced at once for m_edit, so it must not be null.
CRateEditDlg::CRateEditDlg(vo::db::Database* db, const QString& currency, const CRateRecord& rate, bool isNew,
                           QWidget* parent)
    : CPosDialog(kDialog, parent, 128), m_edit(*db, currency.toStdString(), rate, isNew)
{
    m_pYear = DatePart(this, 1009, 4);
    m_pMonth = DatePart(this, 1062, 2);
    m_pDay = DatePart(this, 1063, 2);
    m_pForeign = AmountEdit(this, 1010);
    m_pHome = AmountEdit(this, 1011);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    SetControlId(pOk, 1012);
    connect(pOk, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QVBoxLayout(this);
    auto* pDate = new QHBoxLayout;
    pDate->addWidget(new QLabel(QStringLiteral("设置时间"), this));
    pDate->addWidget(m_pYear);
    pDate->addWidget(new QLabel(QStringLiteral("年"), this));
    pDate->addWidget(m_pMonth);
    pDate->addWidget(new QLabel(QStringLiteral("月"), this));
    pDate->addWidget(m_pDay);
    pDate->addWidget(new QLabel(QStringLiteral("日"), this));
    pLayout->addLayout(pDate);
    auto* pAmounts = new QHBoxLayout;
    pAmounts->addWidget(new QLabel(QStringLiteral("外币数"), this));
    pAmounts->addWidget(m_pForeign);
    pAmounts->addWidget(new QLabel(QStringLiteral("本位币数"), this));
    pAmounts->addWidget(m_pHome);
    pLayout->addLayout(pAmounts);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);

    // The amount boxes are cast because a braced list in a range for needs one element type, and
    // CMaskEdit* beside QLineEdit* would not compile.
    for (QLineEdit* edit :
         {m_pYear, m_pMonth, m_pDay, static_cast<QLineEdit*>(m_pForeign), static_cast<QLineEdit*>(m_pHome)})
        connect(edit, &QLineEdit::textChanged, this, &CVoDlg::OnEditChange);
}

CRateEditDlg::~CRateEditDlg() = default;

bool CRateEditDlg::OnInitDialog()
{
    const QDate today = QDate::currentDate();
    // Load gets today's month and day but not the year, and must run before UpdateData(false)
    // shows the result.
    m_edit.Load(today.month(), today.day());
    setWindowTitle(m_edit.IsNew() ? QStringLiteral("增加汇率...") : QStringLiteral("修改汇率..."));
    UpdateData(false);
    CPosDialog::OnInitDialog();
    return true;
}

bool CRateEditDlg::UpdateData(bool bSaveAndValidate)
{
    // The amounts are kept as text too; nothing is converted or refused here, so half-typed input
    // does no harm while the user is still typing.
    if (bSaveAndValidate) {
        m_edit.year = m_pYear->text().toStdString();
        m_edit.month = m_pMonth->text().toStdString();
        m_edit.day = m_pDay->text().toStdString();
        m_edit.foreign = m_pForeign->text().toStdString();
        m_edit.home = m_pHome->text().toStdString();
        return true;
    }
    // Setting one box reads all of them back.
    const CRateEdit values = m_edit;
    // Setting the year makes OnEditChange read the month while its box is still blank, which
    // blanks m_edit.month. The month shown next is right only because it comes from the copy taken
    // before.
    m_pYear->setText(Q(values.year));
    m_pMonth->setText(Q(values.month));
    m_pDay->setText(Q(values.day));
    m_pForeign->setText(Q(values.foreign));
    m_pHome->setText(Q(values.home));
    return true;
}

// Stores the rate, so true means it has been stored. Store works on the texts in m_edit, which
// UpdateData(true) must have brought up to date. A database error is shown and refuses, with the
// boxes left as typed.
bool CRateEditDlg::Validate()
{
    CRateEdit::Result result = CRateEdit::Result::Stored;
    try {
        result = m_edit.Store();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    // The five Bad results fill in both pointers and go on to the shared message below; the other
    // results return inside the switch. A result added to the enum needs its own case, or focus
    // would still be null when it is used.
    const char* text = nullptr;
    QWidget* focus = nullptr;
    switch (result) {
    case CRateEdit::Result::BadYear:
        text = CRateEdit::kBadYearText, focus = m_pYear;
        break;
    case CRateEdit::Result::BadMonth:
        text = CRateEdit::kBadMonthText, focus = m_pMonth;
        break;
    case CRateEdit::Result::BadDay:
        text = CRateEdit::kBadDayText, focus = m_pDay;
        break;
    case CRateEdit::Result::BadForeign:
        text = CRateEdit::kBadForeignText, focus = m_pForeign;
        break;
    case CRateEdit::Result::BadHome:
        text = CRateEdit::kBadHomeText, focus = m_pHome;
        break;
    // Taken and Stale show their own message and return, as the shared one below has the error
    // icon and caption meant for bad input.
    case CRateEdit::Result::Taken:
        vo::ui::VoMessageBox(this, QString::fromUtf8(CRateEdit::kTakenText));
        m_pYear->setFocus();
        return false;
    case CRateEdit::Result::Stale:
        vo::ui::VoMessageBox(this, QString::fromStdString(m_edit.StaleText()), vo::ui::MsgIcon::Warning);
        return false;
    case CRateEdit::Result::Stored:
        return true;
    }
    vo::ui::VoMessageBox(this, QString::fromUtf8(text), vo::ui::MsgIcon::Error, vo::ui::MsgButtons::Ok,
                         QString::fromUtf8(kCaption));
    focus->setFocus();
    return false;
}
