/*
 * Asks for the parameters of a balance reconciliation, an interest calculation and the posting of
 * interest. The first two share a base that creates, reads, shows and lays out a start date, a
 * stop date and an account; the posting dialog has its own date edits and a summary. In the two
 * period dialogs UpdateData(true) has to fill the members before Validate checks them, while the
 * posting dialog reads its edits in Validate itself. A refusal carries the field it concerns,
 * which is mapped to the edit the user is led to. An opening check that finds nothing to work on
 * shows its reason and then cancels the dialog through the event loop.
 */
#include "cash/widgets/interestdlgs.h"

#include "cash/interest.h"
#include "cash/journalparams.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/books/bookquery.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Surrounding blanks are dropped, so an edit with only spaces reads as empty.
std::string S(const CMaskEdit* edit)
{
    return edit->text().trimmed().toStdString();
}

// Gives the rate with four decimals. The thousands commas are removed because the rate edit is set
// up for digits and a point only, and because the text is read back as a number later.
std::string Rate4(double rate)
{
    return RemoveChars(FormatNumber(rate, 0, 0, 4), ",");
}

// Cancels the dialog from its event loop, after a refusal shown at its opening.
void CancelSoon(QDialog* dialog)
{
    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
}

} // namespace

// ---- dates --------------------------------------------------------------------------

CPeriodDlg::CPeriodDlg(unsigned number, vo::db::Database& db, QWidget* parent) : CVoDlg(number, parent, 128), m_db(db)
{
}

// Built from the members, so it reflects the last ReadPeriod or what the caller set, not what is
// being typed. The start 2024, 3, 5 gives 20240305.
std::string CPeriodDlg::StartDate() const
{
    return JournalDateText(m_sStartYear, m_sStartMonth, m_sStartDay);
}

std::string CPeriodDlg::StopDate() const
{
    return JournalDateText(m_sStopYear, m_sStopMonth, m_sStopDay);
}

// Both id arrays are in the order year, month, day, which is also the index order of m_pStart and
// m_pStop. Must run before LayPeriod, which places these edits. The browse button is not kept in a
// member; the constructors fetch it again by browseId.
void CPeriodDlg::MakePeriodEdits(int startIds[3], int stopIds[3], int accountId, int browseId, int selector,
                                 int mode)
{
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the year with four digits; month and day take two.
        m_pStart[i] = MakeMaskEdit(this, startIds[i], QStringLiteral("STRING DIGIT"), i == 0 ? 4 : 2);
        m_pStop[i] = MakeMaskEdit(this, stopIds[i], QStringLiteral("STRING DIGIT"), i == 0 ? 4 : 2);
    }
    m_pAccount = MakeMaskEdit(this, accountId, QStringLiteral("CLASSNOSTRING"), 20);
    QPushButton* browse = MakeDlgButton(this, QStringLiteral("浏览..."), browseId);
    // Selector and mode are captured by value, since the click comes long after this method has
    // returned.
    connect(browse, &QPushButton::clicked, this, [this, selector, mode] {
        QString code = m_pAccount->text().trimmed();
        try {
            // The code is both input and result; the edit is overwritten only when an account was
            // picked.
            if (CAccountBrowserDlg::PickAccount(selector, m_db, mode, code, this))
                m_pAccount->setText(code);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(this, e);
        }
        m_pAccount->setFocus();
    });
}

// Takes the field as an int that must hold a JournalParamField value. The account edit is the
// target for the account and for any field without a case here, so a derived dialog with further
// fields has to handle them before calling this.
bool CPeriodDlg::Refuse(const std::string& text, int field)
{
    QWidget* target = nullptr;
    switch (static_cast<JournalParamField>(field)) {
    case JournalParamField::Year: target = m_pStart[0]; break;
    case JournalParamField::Month: target = m_pStart[1]; break;
    case JournalParamField::Day: target = m_pStart[2]; break;
    case JournalParamField::StopYear: target = m_pStop[0]; break;
    case JournalParamField::StopMonth: target = m_pStop[1]; break;
    case JournalParamField::StopDay: target = m_pStop[2]; break;
    default: target = m_pAccount; break;
    }
    return RefuseField(this, text, target, true);
}

// Overwrites all seven members with the trimmed edit texts, without any check; the checks belong
// to Validate of the derived dialogs.
void CPeriodDlg::ReadPeriod()
{
    m_sStartYear = S(m_pStart[0]);
    m_sStartMonth = S(m_pStart[1]);
    m_sStartDay = S(m_pStart[2]);
    m_sStopYear = S(m_pStop[0]);
    m_sStopMonth = S(m_pStop[1]);
    m_sStopDay = S(m_pStop[2]);
    m_sAccount = S(m_pAccount);
}

// The counterpart of ReadPeriod. The pointer arrays put the members in the same year, month, day
// order as the edits, so one index serves both.
void CPeriodDlg::ShowPeriod()
{
    const std::string* start[] = {&m_sStartYear, &m_sStartMonth, &m_sStartDay};
    const std::string* stop[] = {&m_sStopYear, &m_sStopMonth, &m_sStopDay};
    for (int i = 0; i < 3; ++i) {
        m_pStart[i]->setText(Q(*start[i]));
        m_pStop[i]->setText(Q(*stop[i]));
    }
    m_pAccount->setText(Q(m_sAccount));
}

// Lays out the two dates and the account in rows 0 to 2 of the grid.
static void LayPeriod(CPeriodDlg& dlg, QGridLayout* grid, const QString& start, const QString& stop,
                      const QString& account, QWidget* browse)
{
    grid->addWidget(new QLabel(start, &dlg), 0, 0);
    grid->addWidget(new QLabel(stop, &dlg), 1, 0);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(dlg.m_pStart[i], 0, 1 + i);
        grid->addWidget(dlg.m_pStop[i], 1, 1 + i);
    }
    grid->addWidget(new QLabel(account, &dlg), 2, 0);
    // The account spans two columns, so the browse button lands under the day edits in column 3.
    grid->addWidget(dlg.m_pAccount, 2, 1, 1, 2);
    grid->addWidget(browse, 2, 3);
}

// ---- 882 ----------------------------------------------------------------------------

CReconcileDlg::CReconcileDlg(vo::db::Database& db, QWidget* parent) : CPeriodDlg(882, db, parent)
{
    setWindowTitle(QStringLiteral("岚衡软件(余额调节)"));
    int start[] = {1105, 1221, 1223}, stop[] = {1220, 1222, 1224};
    // Comes before the layout code, which needs the edits and finds the browse button under id
    // 1226.
    MakePeriodEdits(start, stop, 1225, 1226, 0, 1);
    m_pBalance = MakeAmountEdit(this, 1227);
    QPushButton* ok = MakeDlgButton(this, QStringLiteral("&S.确认"), 1228);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("输入下列条件"), this), 0, 0, 1, 4);
    auto* period = new QGridLayout;
    LayPeriod(*this, period, QStringLiteral("起始时间"), QStringLiteral("终止时间"), QStringLiteral("账 户 代 码"),
              GetDlgItem(1226));
    period->addWidget(new QLabel(QStringLiteral("对方账户余额"), this), 3, 0);
    period->addWidget(m_pBalance, 3, 1, 1, 3);
    grid->addLayout(period, 1, 0, 1, 4);
    grid->addLayout(MakeButtonRow({ok, cancel}), 2, 0, 1, 4);
}

// The edits are filled before the database is asked, so they show the kept texts even if a query
// fails and the dialog stays open.
bool CReconcileDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    UpdateData(false);
    try {
        if (!HasJournalAccounts(m_db)) {
            RefuseField(this, "本年度尚未设置账户", nullptr);
            CancelSoon(this);
            return true;
        }
        // The years are locked only if the kept start year is the year of the open book.
        // Parameters kept from another year leave the edits enabled, so that the user can correct
        // them.
        if (BusinessYearInOneCalendarYear(m_db) && m_sStartYear == std::to_string(YearOfYearFile(m_db))) {
            m_pStart[0]->setEnabled(false);
            m_pStop[0]->setEnabled(false);
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    return true;
}

bool CReconcileDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        ReadPeriod();
        m_sBalance = S(m_pBalance);
        return true;
    }
    ShowPeriod();
    // The kept balance shows as the amount the table reads (whole fen), which the field takes.
    const std::string balance = RemoveChars(m_sBalance, ", ");
    // Commas and blanks are stripped only for the test and the conversion: 1,234.5 is read as
    // 1234.5 and then written with kAmountDecimals places. An empty or non-numeric text is shown
    // as it was kept, and m_sBalance itself does not change here.
    m_pBalance->setText(Q(balance.empty() || !IsNumericString(balance)
                              ? m_sBalance
                              : PlainNumber(StrToDouble(balance), 0, kAmountDecimals)));
    return true;
}

// A database error is shown and counts as not validated; a refusal goes through Refuse to the edit
// it names.
bool CReconcileDlg::Validate()
{
    try {
        const JournalParamRefusal r = CheckReconcileParams(m_db, m_sStartYear, m_sStartMonth, m_sStartDay,
                                                           m_sStopYear, m_sStopMonth, m_sStopDay, m_sAccount);
        if (r.Refused())
            return Refuse(r.text, static_cast<int>(r.field));
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    return true;
}

// ---- 866 ----------------------------------------------------------------------------

CInterestDlg::CInterestDlg(bool ledger, vo::db::Database& db, QWidget* parent)
    : CPeriodDlg(866, db, parent), m_bLedger(ledger)
{
    setWindowTitle(QStringLiteral("岚衡软件(利息计算)"));
    int start[] = {1105, 1201, 1202}, stop[] = {1203, 1204, 1205};
    // The ledger and the journals browse different account sets, chosen by the selector 1 or 0.
    MakePeriodEdits(start, stop, 1211, 1212, ledger ? 1 : 0, 3);
    m_pRate = MakeMaskEdit(this, 1206, QStringLiteral("NUMBER 0123456789."), 14);
    m_pRateType = new QComboBox(this);
    SetControlId(m_pRateType, 1000);
    m_pRateType->addItems({QStringLiteral("0 日利率"), QStringLiteral("1 月利率"), QStringLiteral("2 年利率")});
    // Each radio button joins a group because those under one parent otherwise exclude each other.
    // With three groups, method, balance side and account scope are chosen independently.
    auto radio = [this](const char* text, int id, QButtonGroup* group) {
        auto* b = new QRadioButton(QString::fromUtf8(text), this);
        SetControlId(b, id);
        group->addButton(b);
        return b;
    };
    auto* method = new QButtonGroup(this);
    auto* side = new QButtonGroup(this);
    auto* scope = new QButtonGroup(this);
    m_pThirty = radio("等月法", 1207, method);
    m_pCalendar = radio("实月法", 1208, method);
    m_pDebit = radio("借", 1209, side);
    m_pCredit = radio("贷", 1210, side);
    m_pNextLevel = radio("下一级", 1045, scope);
    m_pAllSub = radio("所有下级", 1046, scope);
    auto check = [this](const char* text, int id) {
        auto* b = new QCheckBox(QString::fromUtf8(text), this);
        SetControlId(b, id);
        return b;
    };
    m_pOwnBook = check("本账", 1054);
    m_pOtherParty = check("对方账户", 1057);
    m_pUnreviewed = check("&P.包含未复核凭证", 1052);
    m_pDropZero = check("去掉利息为零的账户", 1008);
    QPushButton* ok = MakeDlgButton(this, QStringLiteral("&S.确认"), 1200);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    // The signal activated comes only from a choice by the user. Setting the index in
    // UpdateData(false) therefore does not start a conversion of the rate.
    connect(m_pRateType, qOverload<int>(&QComboBox::activated), this, &CInterestDlg::OnRateTypeChanged);

    auto* grid = new QGridLayout(this);
    auto* period = new QGridLayout;
    LayPeriod(*this, period, QStringLiteral("起息时间"), QStringLiteral("止息时间"), QStringLiteral("账户代码"),
              GetDlgItem(1212));
    period->addWidget(new QLabel(QStringLiteral("利率"), this), 3, 0);
    period->addWidget(m_pRate, 3, 1);
    period->addWidget(new QLabel(QStringLiteral("‰"), this), 3, 2);
    period->addWidget(m_pRateType, 3, 3);
    grid->addLayout(period, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("计息方法"), this), 1, 0);
    grid->addWidget(m_pThirty, 1, 1);
    grid->addWidget(m_pCalendar, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("余额方向"), this), 2, 0);
    grid->addWidget(m_pDebit, 2, 1);
    grid->addWidget(m_pCredit, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("账户"), this), 3, 0);
    grid->addWidget(m_pNextLevel, 3, 1);
    grid->addWidget(m_pAllSub, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("账簿记录状态"), this), 4, 0);
    grid->addWidget(m_pOwnBook, 4, 1);
    grid->addWidget(m_pOtherParty, 4, 2);
    grid->addWidget(m_pUnreviewed, 4, 3);
    grid->addWidget(m_pDropZero, 5, 1, 1, 3);
    grid->addLayout(MakeButtonRow({ok, cancel}), 6, 0, 1, 4);
}

// Prepares the boxes for the kind of book, fills the edits, and then makes sure there are accounts
// and rows to calculate on.
bool CInterestDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // The ledger has no marks of the other party, the journals no review.
    const std::vector<QCheckBox*> unused =
        m_bLedger ? std::vector<QCheckBox*>{m_pOwnBook, m_pOtherParty} : std::vector<QCheckBox*>{m_pUnreviewed};
    for (QCheckBox* box : unused) {
        box->setVisible(false);
        box->setEnabled(false);
    }
    UpdateData(false);
    try {
        // The ledger keeps its accounts and rows in Subt and P0, the journals in XM and PX; both
        // checks below use the pair chosen here.
        const std::string accounts = m_bLedger ? "Subt" : "XM";
        const std::string rows = m_bLedger ? "P0" : "PX";
        if (m_db.Query("Select Count(*) From " + accounts).GetLong(0) <= 0) {
            RefuseField(this, "本年度未建立账户无需计息！", nullptr, true);
            // The rows are counted only if accounts exist, so at most one refusal is shown and one
            // cancel queued.
            CancelSoon(this);
        } else if (m_db.Query("Select Count(*) From " + rows + " Where MK='4'").GetLong(0) <= 0) {
            RefuseField(this, "本年度无任何数据，无需计息！", nullptr, true);
            CancelSoon(this);
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    return true;
}

// Keeps the rate the same while its unit changes. Going from 1 to 2, the text is read as a monthly
// rate, turned into a daily one and shown again as a yearly one.
void CInterestDlg::OnRateTypeChanged(int type)
{
    // Has to come before the assignment below: m_nRateType must still name the unit in which the
    // text was entered.
    const double daily = DailyRate(StrToDouble(S(m_pRate)), m_nRateType);
    // A negative index means no selection and is taken as 0, the daily rate.
    m_nRateType = type < 0 ? 0 : type;
    m_pRate->setText(Q(Rate4(ShownRate(daily, m_nRateType))));
}

bool CInterestDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        ReadPeriod();
        // The member holds a daily rate whatever unit is shown. The unit is not read from the
        // combo box, because OnRateTypeChanged has already kept m_nRateType in step with it.
        m_dDailyRate = DailyRate(StrToDouble(S(m_pRate)), m_nRateType);
        // Reading one button of each pair is enough, as its group allows only one to be checked.
        m_bThirtyDays = m_pThirty->isChecked();
        m_bDebit = m_pDebit->isChecked();
        m_bAllSub = m_pAllSub->isChecked();
        m_bOptionB = m_pOwnBook->isChecked();
        // One member serves two boxes: unreviewed vouchers for the ledger, marks of the other
        // party for the journals.
        m_bOptionA = m_bLedger ? m_pUnreviewed->isChecked() : m_pOtherParty->isChecked();
        m_bDropZero = m_pDropZero->isChecked();
        return true;
    }
    ShowPeriod();
    m_pRateType->setCurrentIndex(m_nRateType >= 0 && m_nRateType <= 2 ? m_nRateType : 0);
    m_pRate->setText(Q(Rate4(ShownRate(m_dDailyRate, m_nRateType))));
    (m_bThirtyDays ? m_pThirty : m_pCalendar)->setChecked(true);
    (m_bDebit ? m_pDebit : m_pCredit)->setChecked(true);
    (m_bAllSub ? m_pAllSub : m_pNextLevel)->setChecked(true);
    m_pOwnBook->setChecked(m_bOptionB);
    // Both boxes get the shared value; OnInitDialog has hidden the one that does not apply, and
    // saving reads only the other.
    m_pOtherParty->setChecked(m_bOptionA);
    m_pUnreviewed->setChecked(m_bOptionA);
    m_pDropZero->setChecked(m_bDropZero);
    return true;
}

// Checks the converted daily rate in m_dDailyRate, not the text of the rate edit, so the limits do
// not depend on the chosen unit.
bool CInterestDlg::Validate()
{
    try {
        const JournalParamRefusal r =
            CheckInterestParams(m_db, m_bLedger, m_sStartYear, m_sStartMonth, m_sStartDay, m_sStopYear,
                                m_sStopMonth, m_sStopDay, m_sAccount, m_dDailyRate);
        if (r.Refused()) {
            // The rate is handled here because Refuse knows no such field and would lead the user
            // to the account edit.
            if (r.field == JournalParamField::Rate)
                return RefuseField(this, r.text, m_pRate, true);
            return Refuse(r.text, static_cast<int>(r.field));
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    return true;
}

// ---- 867 ----------------------------------------------------------------------------

CInterestPostDlg::CInterestPostDlg(vo::db::Database& db, const std::string& defaultDate, QWidget* parent)
    : CVoDlg(867, parent, 128), m_db(db)
{
    setWindowTitle(QStringLiteral("岚衡软件(利息记账)"));
    m_pYear = MakeMaskEdit(this, 1105, QStringLiteral("STRING DIGIT"), 4);
    m_pMonth = MakeMaskEdit(this, 1230, QStringLiteral("STRING DIGIT"), 2);
    m_pDay = MakeMaskEdit(this, 1231, QStringLiteral("STRING DIGIT"), 2);
    m_pSummary = MakeMaskEdit(this, 1232, QStringLiteral("STRING NOT |[]'\""), 40);
    m_pConfirm = MakeDlgButton(this, QStringLiteral("&S.确认"), 1229);
    m_pConfirm->setDefault(true);
    connect(m_pConfirm, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(cancel);
    // The button needs all four texts, so each edit triggers the same test.
    for (CMaskEdit* edit : {m_pYear, m_pMonth, m_pDay, m_pSummary})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateConfirm(); });
    // Only a text of eight characters is split: 20240305 fills in 2024, 3 and 5, the numbers
    // losing their leading zeros. With any other length the date edits stay empty.
    if (defaultDate.size() == 8) {
        m_pYear->setText(QString::number(StrToInt(defaultDate.substr(0, 4))));
        m_pMonth->setText(QString::number(StrToInt(defaultDate.substr(4, 2))));
        m_pDay->setText(QString::number(StrToInt(defaultDate.substr(6, 2))));
    }
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("输入下列相关内容"), this), 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("记账日期"), this), 1, 0);
    grid->addWidget(m_pYear, 1, 1);
    grid->addWidget(m_pMonth, 1, 2);
    grid->addWidget(m_pDay, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("摘    要"), this), 2, 0);
    grid->addWidget(m_pSummary, 2, 1, 1, 3);
    grid->addLayout(MakeButtonRow({m_pConfirm, cancel}), 3, 0, 1, 4);
}

// Only the summary is filled here, since the constructor has already set the date.
bool CInterestPostDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_pSummary->setText(Q(m_sSummary));
    // Needed because an empty summary put into an empty edit sends no textChanged, which would
    // leave the button untested.
    UpdateConfirm();
    return true;
}

void CInterestPostDlg::UpdateConfirm()
{
    m_pConfirm->setEnabled(!S(m_pYear).empty() && !S(m_pMonth).empty() && !S(m_pDay).empty() &&
                           !S(m_pSummary).empty());
}

// The summary is stored before the check and so survives a refusal, while m_sDate changes only
// after the check has passed. Callers should take the date only from a confirmed dialog.
bool CInterestPostDlg::Validate()
{
    const std::string year = S(m_pYear), month = S(m_pMonth), day = S(m_pDay);
    m_sSummary = S(m_pSummary);
    try {
        const JournalParamRefusal r = CheckPostingParams(m_db, year, month, day, m_sSummary);
        if (r.Refused()) {
            // The year edit also stands in for any field not named here.
            QWidget* field = r.field == JournalParamField::Month     ? m_pMonth
                             : r.field == JournalParamField::Day     ? m_pDay
                             : r.field == JournalParamField::Summary ? m_pSummary
                                                                     : m_pYear;
            return RefuseField(this, r.text, field, true);
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    // Joins the parts back into one text, so 2024, 3 and 5 become 20240305 again, the form the
    // constructor accepts as its default date.
    m_sDate = JournalDateText(year, month, day);
    return true;
}
