/*
 * Keeps a CYkBookQuery in step with what the user types or picks as account, projects and unit. A
 * change of the account text reaches OnAccountChanged, which lets the query reload the account and
 * then enables, clears and refills the controls that depend on it. A change of a code reaches
 * OnCodesChanged, which stores the codes and shows their names. The pickers write their result
 * into the edits, so picked and typed values take the same path. RunOpeningBalances repeats the
 * opening-balance variant and hands each validated choice to the project or unit list.
 */
#include "subledger/widgets/ykpickdlg.h"

#include "foundation/strhelp.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "subledger/widgets/ykdwlistdlg.h"
#include "subledger/widgets/ykmodelistdlg.h"
#include "subledger/widgets/ykprglistdlg.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kDialog = 959;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Empty or non-numeric text becomes 0 in atoi, which like 13 falls outside 1 to 12 and leaves the
// box without a selection. "07" gives index 6, the item 07月.
QComboBox* MonthCombo(CVoDlg* dialog, int id, const std::string& month)
{
    auto* combo = new QComboBox(dialog);
    CVoDlg::SetControlId(combo, id);
    for (int m = 1; m <= 12; ++m)
        combo->addItem(QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0')));
    const int chosen = std::atoi(month.c_str());
    combo->setCurrentIndex(chosen >= 1 && chosen <= 12 ? chosen - 1 : -1);
    return combo;
}

} // namespace

// The query is held by reference, so it must outlive the dialog. Both variants build the full set
// of controls, which lets the handlers use them without asking for m_bBook.
CYkPickDlg::CYkPickDlg(bool book, CYkBookQuery& query, QWidget* parent)
    : CVoDlg(kDialog, parent), m_bBook(book), m_query(query)
{
    setWindowTitle(QStringLiteral("打开"));
    m_pAccount = MakeMaskEdit(this, CYkBookQuery::kAccount, QStringLiteral("MDBSTRING"), 25);
    auto* pPick = MakeDlgButton(this, QStringLiteral("..."), CYkBookQuery::kAccountPick);
    m_pAccountName = new QLineEdit(this);
    m_pAccountName->setReadOnly(true);
    SetControlId(m_pAccountName, CYkBookQuery::kAccountName);
    // Index i means the same thing in these arrays, in m_pCode, m_pName and m_pPick, and in the
    // query's Keeps(i): 0 and 1 are the projects, 2 is the unit. The three orders must stay
    // aligned.
    const int codeIds[] = {CYkBookQuery::kProject0, CYkBookQuery::kProject1, CYkBookQuery::kUnit};
    const int nameIds[] = {CYkBookQuery::kProject0Name, CYkBookQuery::kProject1Name, CYkBookQuery::kUnitName};
    const int pickIds[] = {CYkBookQuery::kProject0Pick, CYkBookQuery::kProject1Pick, CYkBookQuery::kUnitPick};
    for (int i = 0; i < 3; ++i) {
        m_pCode[i] = MakeMaskEdit(this, codeIds[i], QStringLiteral("MDBSTRING"), 20);
        m_pName[i] = new QLineEdit(this);
        m_pName[i]->setReadOnly(true);
        SetControlId(m_pName[i], nameIds[i]);
        m_pPick[i] = MakeDlgButton(this, QStringLiteral("..."), pickIds[i]);
        connect(m_pPick[i], &QPushButton::clicked, this, [this, i] { Pick(i); });
    }
    m_pFrom = MonthCombo(this, CYkBookQuery::kFromMonth, query.m_sFromMonth);
    m_pTo = MonthCombo(this, CYkBookQuery::kToMonth, query.m_sToMonth);
    m_pUnreviewed = new QCheckBox(QStringLiteral("&5.包含未核凭证"), this);
    SetControlId(m_pUnreviewed, CYkBookQuery::kUnreviewed);
    m_pMultiColumn = new QCheckBox(QStringLiteral("多栏账,栏按："), this);
    SetControlId(m_pMultiColumn, CYkBookQuery::kMultiColumn);
    m_pColumnMode = new QComboBox(this);
    SetControlId(m_pColumnMode, CYkBookQuery::kColumnMode);
    m_pHideEmpty = new QCheckBox(QStringLiteral("隐藏空栏"), this);
    SetControlId(m_pHideEmpty, CYkBookQuery::kHideEmpty);
    auto* pOk = new QPushButton(QStringLiteral("&O.确定"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("会计科目："), this), 0, 0);
    pLayout->addWidget(m_pAccount, 0, 1);
    pLayout->addWidget(pPick, 0, 2);
    pLayout->addWidget(m_pAccountName, 0, 3);
    const QString captions[] = {QStringLiteral("第一项目："), QStringLiteral("第二项目："),
                                QStringLiteral("单位或部门：")};
    for (int i = 0; i < 3; ++i) {
        pLayout->addWidget(new QLabel(captions[i], this), 1 + i, 0);
        pLayout->addWidget(m_pCode[i], 1 + i, 1);
        pLayout->addWidget(m_pPick[i], 1 + i, 2);
        pLayout->addWidget(m_pName[i], 1 + i, 3);
    }
    // Rows 0 to 3 are taken by the account and the three codes. The book adds two rows, so its
    // buttons land in row 6, otherwise in row 4. Controls that get no place in the layout have to
    // be hidden, or they would show at the dialog's origin.
    int row = 4;
    if (m_bBook) {
        auto* pMonths = new QHBoxLayout;
        pMonths->addWidget(m_pFrom);
        pMonths->addWidget(new QLabel(QStringLiteral("至"), this));
        pMonths->addWidget(m_pTo);
        pMonths->addWidget(m_pUnreviewed);
        pLayout->addLayout(pMonths, row++, 0, 1, 4);
        auto* pColumns = new QHBoxLayout;
        pColumns->addWidget(m_pMultiColumn);
        pColumns->addWidget(m_pColumnMode);
        pColumns->addWidget(m_pHideEmpty);
        pLayout->addLayout(pColumns, row++, 0, 1, 4);
    } else {
        // Without the book's controls the dialog ends below its buttons.
        for (QWidget* w : std::initializer_list<QWidget*>{m_pFrom, m_pTo, m_pUnreviewed, m_pMultiColumn,
                                                          m_pColumnMode, m_pHideEmpty})
            w->hide();
    }
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), row, 0, 1, 4);

    // Connected last, when the widgets that the handlers touch all exist.
    connect(pPick, &QPushButton::clicked, this, [this] { PickAccount(); });
    connect(m_pAccount, &QLineEdit::textChanged, this, [this] { OnAccountChanged(); });
    for (CMaskEdit* edit : m_pCode)
        connect(edit, &QLineEdit::textChanged, this, [this] { OnCodesChanged(); });
    connect(m_pMultiColumn, &QCheckBox::toggled, this, [this] { OnMultiColumn(); });
}

CYkPickDlg::~CYkPickDlg() = default;

bool CYkPickDlg::OnInitDialog()
{
    const bool ok = CVoDlg::OnInitDialog();
    m_pAccount->setText(Q(m_query.m_sAccount));
    m_pCode[0]->setText(Q(m_query.m_sProject[0]));
    m_pCode[1]->setText(Q(m_query.m_sProject[1]));
    m_pCode[2]->setText(Q(m_query.m_sUnit));
    m_pUnreviewed->setChecked(m_query.m_nWithUnreviewed != 0);
    m_pMultiColumn->setChecked(m_query.m_nMultiColumn != 0);
    m_pHideEmpty->setChecked(m_query.m_nHideEmpty != 0);
    // Called directly because setText sends no textChanged when the text stays the same. With an
    // empty account nothing else would set the enabled states and the column list.
    OnAccountChanged();
    return ok;
}

void CYkPickDlg::OnAccountChanged()
{
    m_query.m_sAccount = m_pAccount->text().trimmed().toStdString();
    try {
        // After a database error the message is shown and the steps below still run, on whatever
        // account row the query then holds.
        m_query.OnAccountChanged();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    m_pAccountName->setText(Q(m_query.m_accountRow.Na()));
    for (int i = 0; i < 3; ++i) {
        // Keeps counts from 0 but IsPickerEnabled from 1. When the opening balances of the unit
        // are entered (m_nDimension 2), the override refuses 3, which is i = 2 here. A field
        // switched off is also cleared, so no code from the previous account stays in the query.
        const bool on = m_query.Keeps(i) && IsPickerEnabled(i + 1);
        m_pCode[i]->setEnabled(on);
        m_pPick[i]->setEnabled(on);
        if (!on)
            m_pCode[i]->clear();
    }
    // The choices depend on the account, so the list is rebuilt. The first item added to an empty
    // box becomes current by itself and stays so when no item matches the query's mode.
    m_pColumnMode->clear();
    for (const std::string& item : m_query.ColumnItems()) {
        m_pColumnMode->addItem(Q(item));
        if (CYkBookQuery::ColumnModeOf(item) == m_query.m_nColumnMode)
            m_pColumnMode->setCurrentIndex(m_pColumnMode->count() - 1);
    }
    // Codes that kept their text sent no signal, so their names are looked up again here for the
    // new account.
    OnCodesChanged();
    OnMultiColumn();
}

void CYkPickDlg::OnCodesChanged()
{
    m_query.m_sProject[0] = m_pCode[0]->text().trimmed().toStdString();
    m_query.m_sProject[1] = m_pCode[1]->text().trimmed().toStdString();
    m_query.m_sUnit = m_pCode[2]->text().trimmed().toStdString();
    // The codes are already stored at this point. A failed lookup skips the remaining ones, whose
    // name fields keep their former text.
    try {
        m_pName[0]->setText(Q(m_query.ProjectName(0)));
        m_pName[1]->setText(Q(m_query.ProjectName(1)));
        m_pName[2]->setText(Q(m_query.UnitName()));
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
}

void CYkPickDlg::OnMultiColumn()
{
    // The tick alone is not enough: an account that offers no column modes leaves both controls
    // disabled.
    const bool on = m_pMultiColumn->isChecked() && m_pColumnMode->count() > 0;
    m_pColumnMode->setEnabled(on);
    m_pHideEmpty->setEnabled(on);
}

void CYkPickDlg::PickAccount()
{
    CYkModeListDlg list(1, m_pAccount->text().trimmed().toStdString(), &m_query.Database(), this);
    if (list.exec() != QDialog::Accepted)
        return;
    // Changing the text triggers OnAccountChanged, so the code fields are already adjusted to the
    // new account when the focus moves.
    m_pAccount->setText(Q(RightTrimmed(list.m_account.Kno())));
    m_pCode[0]->setFocus();
}

void CYkPickDlg::Pick(int dimension)
{
    // Pick is public and can be called without a click, so the button's state is checked again.
    // This keeps a code out of a field that is switched off.
    if (!m_pPick[dimension]->isEnabled())
        return;
    try {
        if (dimension == 2) {
            CYkDwListDlg list(true, m_query.m_sUnit, &m_query.Database(), this);
            if (list.exec() != QDialog::Accepted)
                return;
            m_pCode[2]->setText(Q(list.m_unit.KNO));
        } else {
            CYkPrgListDlg list(m_query.ProjectCode(dimension), 1, &m_query.Database(), this);
            list.AllowTypeChange(false);
            if (list.exec() != QDialog::Accepted)
                return;
            m_pCode[dimension]->setText(Q(list.PickedCode()));
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    // Reached after a choice and also after a database error. A cancelled list returns earlier and
    // leaves the edit as it was.
    m_pCode[dimension]->setFocus();
}

// m_nDimension is set only after the base constructor has finished. That constructor must
// therefore not depend on IsPickerEnabled, which is first asked when the dialog is initialised.
CYkInitBalanceDlg::CYkInitBalanceDlg(int dimension, CYkBookQuery& query, QWidget* parent)
    : CYkPickDlg(false, query, parent), m_nDimension(dimension)
{
}

bool CYkInitBalanceDlg::Validate()
{
    // Takes the texts from the edits once more, so the check works on what is on screen.
    OnCodesChanged();
    m_query.m_sAccount = m_pAccount->text().trimmed().toStdString();
    CYkBookQuery::Refusal refusal;
    try {
        // The refusal names a control by its id. GetDlgItem finds the widget because the
        // constructor gave the edits the ids of CYkBookQuery.
        if (!m_query.ValidateOpening(m_nDimension, refusal))
            return RefuseField(this, refusal.text, GetDlgItem(refusal.control), true);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    return true;
}

void CYkInitBalanceDlg::RunOpeningBalances(vo::db::Database& db, int dimension)
{
    for (;;) {
        // Each round starts with a fresh query, so no choice carries over. It is declared before
        // the dialog that refers to it and is therefore destroyed after it. Cancelling the pick
        // dialog ends the loop, while closing the list starts the next round.
        CYkBookQuery query(db);
        CYkInitBalanceDlg pick(dimension, query, vo::ui::VoMainWindow());
        if (pick.exec() != QDialog::Accepted)
            return;
        const std::string account = RightTrimmed(query.m_accountRow.Kno());
        if (dimension == 2) {
            CYkDwListDlg list(false, {}, &db, vo::ui::VoMainWindow());
            list.SetBalanceMode(account, query.ProjectCode(0), query.ProjectCode(1));
            list.exec();
        } else {
            // Swaps 0 and 1 to get the project that is held fixed while the list runs through the
            // other one. If the account keeps no such project, an empty code is passed.
            const int other = 1 - dimension;
            CYkPrgListDlg list(query.TypeOf(dimension), 0, &db, vo::ui::VoMainWindow());
            list.AllowTypeChange(false);
            list.SetBalanceMode(account, dimension,
                                query.Keeps(other) ? query.ProjectCode(other) : std::string(), query.m_sUnit);
            list.exec();
        }
    }
}
