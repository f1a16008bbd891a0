/*
 * Collects and checks the parameters for opening an entry sheet, by account and month or by a
 * single day. In both dialogs UpdateData moves texts between the edits and the public members, and
 * Validate checks those members, so the edits must have been read into them first. Only input that
 * passes sets the read-only choice and the joined date text that the caller takes. Database errors
 * are caught and shown inside the dialogs.
 */
#include "cash/widgets/entrydlgs.h"

#include "admin/rootapp.h"
#include "cash/journalparams.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Trims surrounding blanks, so a field holding only spaces counts as empty in the checks and for
// the buttons.
std::string S(const CMaskEdit* edit)
{
    return edit->text().trimmed().toStdString();
}

} // namespace

// ---- 880 ----------------------------------------------------------------------------

CEntryByAccountDlg::CEntryByAccountDlg(vo::db::Database& db, QWidget* parent)
    : CVoDlg(880, parent, 128), m_db(db)
{
    setWindowTitle(QStringLiteral("按账户录入数据"));
    m_pYear = MakeMaskEdit(this, 1194, QStringLiteral("STRING DIGIT"), 4);
    m_pMonth = MakeMaskEdit(this, 1195, QStringLiteral("STRING DIGIT"), 2);
    m_pAccount = MakeMaskEdit(this, 1105, QStringLiteral("CLASSNOSTRING"), 20);
    m_pReadOnly = new QCheckBox(QStringLiteral("只读打开"), this);
    SetControlId(m_pReadOnly, 1000);
    m_pOpen = MakeDlgButton(this, QStringLiteral("&O.打开"), 1196);
    m_pOpen->setDefault(true);
    connect(m_pOpen, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    QPushButton* browse = MakeDlgButton(this, QStringLiteral("浏览..."), 1193);
    connect(browse, &QPushButton::clicked, this, &CEntryByAccountDlg::OnBrowse);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    // Each edit reports its changes, so the open button follows the typing at once.
    for (CMaskEdit* edit : {m_pYear, m_pMonth, m_pAccount})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOpenButton(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("年度："), this), 0, 0);
    layout->addWidget(m_pYear, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("月份："), this), 1, 0);
    layout->addWidget(m_pMonth, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("账户："), this), 2, 0);
    layout->addWidget(m_pAccount, 2, 1);
    layout->addWidget(browse, 2, 2);
    layout->addWidget(m_pReadOnly, 3, 1);
    layout->addLayout(MakeButtonRow({m_pOpen, cancel}), 4, 0, 1, 3);
}

// The right is checked before UpdateData(false), so that a forced read-only choice is already in
// the member when the box is filled from it.
bool CEntryByAccountDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Without the right to enter rows the sheet can only be read.
    if (!HasRightCode("0213")) {
        m_bReadOnly = true;
        // The box is disabled too, so the user cannot untick it and Validate reads it back as
        // checked.
        m_pReadOnly->setEnabled(false);
    }
    UpdateData(false);
    // Setting an edit to the text it already has sends no textChanged. With all members empty no
    // signal would come, and the button would stay enabled without this call.
    UpdateOpenButton();
    return true;
}

void CEntryByAccountDlg::UpdateOpenButton()
{
    m_pOpen->setEnabled(!S(m_pYear).empty() && !S(m_pMonth).empty() && !S(m_pAccount).empty());
}

// Saving leaves out the read-only box; Validate reads it once the other input has passed.
bool CEntryByAccountDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_sYear = S(m_pYear);
        m_sMonth = S(m_pMonth);
        m_sAccount = S(m_pAccount);
        return true;
    }
    m_pYear->setText(Q(m_sYear));
    m_pMonth->setText(Q(m_sMonth));
    m_pAccount->setText(Q(m_sAccount));
    m_pReadOnly->setChecked(m_bReadOnly);
    return true;
}

// The trimmed code goes in as the starting point and comes back as the choice. The edit changes
// only when PickAccount returns true, and it gets the focus back in either case, also after a
// database error.
void CEntryByAccountDlg::OnBrowse()
{
    QString code = m_pAccount->text().trimmed();
    try {
        if (CAccountBrowserDlg::PickAccount(0, m_db, CAccountBrowserDlg::PickLowest, code, this))
            m_pAccount->setText(code);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    m_pAccount->setFocus();
}

// Works on the members, not the edits. A database error returns false after its message, and
// m_sYearMonth keeps its former value then.
bool CEntryByAccountDlg::Validate()
{
    JournalParamRefusal refusal;
    try {
        refusal = CheckEntryByAccount(m_db, m_sYear, m_sMonth, m_sAccount);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    if (refusal.Refused()) {
        // Any refused field other than month and account leads to the year edit.
        QWidget* field = refusal.field == JournalParamField::Month     ? m_pMonth
                         : refusal.field == JournalParamField::Account ? m_pAccount
                                                                       : m_pYear;
        return RefuseField(this, refusal.text, field);
    }
    m_bReadOnly = m_pReadOnly->isChecked();
    // Joined only after the check, for example year 2024 and month 3 to 202403.
    m_sYearMonth = JournalMonthText(m_sYear, m_sMonth);
    return true;
}

// ---- 881 ----------------------------------------------------------------------------

CEntryByDateDlg::CEntryByDateDlg(vo::db::Database& db, QWidget* parent) : CVoDlg(881, parent, 128), m_db(db)
{
    setWindowTitle(QStringLiteral("按日期录入数据"));
    m_pYear = MakeMaskEdit(this, 1105, QStringLiteral("STRING DIGIT"), 4);
    m_pMonth = MakeMaskEdit(this, 1197, QStringLiteral("STRING DIGIT"), 2);
    m_pDay = MakeMaskEdit(this, 1198, QStringLiteral("STRING DIGIT"), 2);
    m_pReadOnly = new QCheckBox(QStringLiteral("只读打开"), this);
    SetControlId(m_pReadOnly, 1001);
    QPushButton* open = MakeDlgButton(this, QStringLiteral("&O.打开"), 1199);
    // Unlike the account dialog, no code here disables the open button for empty edits; they reach
    // CheckEntryByDate when the user confirms.
    open->setDefault(true);
    connect(open, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("年："), this), 0, 0);
    layout->addWidget(m_pYear, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("月："), this), 1, 0);
    layout->addWidget(m_pMonth, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("日："), this), 2, 0);
    layout->addWidget(m_pDay, 2, 1);
    layout->addWidget(m_pReadOnly, 3, 1);
    layout->addLayout(MakeButtonRow({open, cancel}), 4, 0, 1, 2);
}

bool CEntryByDateDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    try {
        if (!HasJournalAccounts(m_db)) {
            RefuseField(this, "本年度尚未设置任何账户", nullptr);
            // The reject is queued, so it runs from the event loop after this method has returned
            // rather than in the middle of the initialisation.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            // Leaves before UpdateData(false), as the dialog is about to close and its edits need
            // no texts.
            return true;
        }
        // When the business year lies within one calendar year there is no other year to enter, so
        // the edit is locked and shows the year the caller put into m_sYear.
        m_pYear->setEnabled(!BusinessYearInOneCalendarYear(m_db));
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    // Runs after a database error too, so the dialog then stays open with its texts filled in.
    UpdateData(false);
    return true;
}

bool CEntryByDateDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_sYear = S(m_pYear);
        m_sMonth = S(m_pMonth);
        m_sDay = S(m_pDay);
        return true;
    }
    m_pYear->setText(Q(m_sYear));
    m_pMonth->setText(Q(m_sMonth));
    m_pDay->setText(Q(m_sDay));
    m_pReadOnly->setChecked(m_bReadOnly);
    return true;
}

// Same order as in the account dialog: check the members, lead to the refused edit, and only then
// take the read-only choice and the date.
bool CEntryByDateDlg::Validate()
{
    JournalParamRefusal refusal;
    try {
        refusal = CheckEntryByDate(m_db, m_sYear, m_sMonth, m_sDay);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    if (refusal.Refused()) {
        // The year edit is the fallback for a refusal that names neither month nor day.
        QWidget* field = refusal.field == JournalParamField::Month ? m_pMonth
                         : refusal.field == JournalParamField::Day ? m_pDay
                                                                   : m_pYear;
        return RefuseField(this, refusal.text, field);
    }
    m_bReadOnly = m_pReadOnly->isChecked();
    // Year 2024, month 3 and day 5 give 20240305.
    m_sDate = JournalDateText(m_sYear, m_sMonth, m_sDay);
    return true;
}
