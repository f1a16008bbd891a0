/*
 * Runs one conversion after another from a single dialog: the account field drives the name shown
 * beside it, the two radio buttons and the combo choose what is converted, and OK turns that
 * choice into one of three calls. The revoke flag given at construction decides both what the
 * combo lists and how its index is read, so OnInitDialog and OnOK must agree on the order of the
 * items. Database errors raised while filling the list or converting are shown, and the dialog
 * stays open.
 */
#include "subledger/widgets/ykconvertdlg.h"

#include "foundation/dbset.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "subledger/ykconvert.h"
#include "subledger/ykkm.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kDialog = 961;

} // namespace

// The database is kept as a plain pointer and used by the later queries, so it must outlive the
// dialog.
CYkConvertDlg::CYkConvertDlg(bool revoke, vo::db::Database* db, QWidget* parent)
    : CVoDlg(kDialog, parent), m_bRevoke(revoke), m_pDatabase(db)
{
    m_pAccount = MakeMaskEdit(this, 1058, QStringLiteral("MDBSTRING 0123456789-"), 25);
    auto* pPick = MakeDlgButton(this, QStringLiteral("..."), 1059);
    m_pName = new QLineEdit(this);
    m_pName->setReadOnly(true);
    SetControlId(m_pName, 1060);
    m_pByProject = new QRadioButton(QStringLiteral("按科目"), this);
    SetControlId(m_pByProject, 1056);
    m_pByUnit = new QRadioButton(QStringLiteral("按单位"), this);
    SetControlId(m_pByUnit, 1057);
    auto* group = new QButtonGroup(this);
    group->addButton(m_pByProject);
    group->addButton(m_pByUnit);
    m_pCombo = new QComboBox(this);
    SetControlId(m_pCombo, 1061);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pClose = MakeDlgButton(this, QStringLiteral("&X.关闭"), 2);
    BindCancel(pClose);
    connect(pPick, &QPushButton::clicked, this, [this] { PickAccount(); });
    // textChanged also fires for setText, so an account set by PickAccount gets its name the same
    // way as a typed one.
    connect(m_pAccount, &QLineEdit::textChanged, this, [this] { ShowName(); });
    // The unit choice needs nothing from the list, so the combo is usable only while the project
    // button is checked.
    connect(m_pByProject, &QRadioButton::toggled, m_pCombo, &QComboBox::setEnabled);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("会计科目："), this), 0, 0);
    pLayout->addWidget(m_pAccount, 0, 1);
    pLayout->addWidget(pPick, 0, 2);
    pLayout->addWidget(m_pName, 1, 1, 1, 2);
    pLayout->addWidget(m_pByProject, 2, 0);
    pLayout->addWidget(m_pCombo, 2, 1, 1, 2);
    pLayout->addWidget(m_pByUnit, 3, 0);
    pLayout->addLayout(MakeButtonRow({pOk, pClose}), 4, 0, 1, 3);
}

CYkConvertDlg::~CYkConvertDlg() = default;

void CYkConvertDlg::Run(vo::db::Database& db, bool revoke)
{
    CYkConvertDlg dlg(revoke, &db);
    dlg.exec();
}

bool CYkConvertDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    setWindowTitle(m_bRevoke ? QStringLiteral("撤销会计科目的分项目、单位核算模式 ...")
                             : QStringLiteral("将会计科目的子目项目化或单位化 ..."));
    m_pCombo->clear();
    // OnOK passes the position of these two items on as the dimension, 0 or 1, so their order must
    // stay.
    if (m_bRevoke) {
        m_pCombo->addItems({QStringLiteral("第一项目"), QStringLiteral("第二项目")});
    } else {
        // When this read fails the list stays empty and setCurrentIndex(0) leaves the index at -1:
        // OnOK then refuses a conversion by project, while one by unit can still run.
        try {
            for (const std::string& text : CYkKm::GetPrgTypeNames(*m_pDatabase))
                m_pCombo->addItem(QString::fromStdString(text));
        } catch (const vo::db::DbError& e) {
            ShowDbError(this, e);
        }
    }
    m_pCombo->setCurrentIndex(0);
    m_pByProject->setChecked(true);
    m_pCombo->setEnabled(true);
    return true;
}

// Runs at every change of the text, so a database error just clears the name instead of raising a
// message at each keystroke.
void CYkConvertDlg::ShowName()
{
    try {
        m_pName->setText(QString::fromStdString(QueryText(
            m_pDatabase, "Select Rtrim(NA) From Subt Where KNO=?", {m_pAccount->text().trimmed().toStdString()})));
    } catch (const vo::db::DbError&) {
        m_pName->clear();
    }
}

// The field's text goes in as the starting code and the variable comes back with the choice; a
// cancelled browser leaves the field as it was.
void CYkConvertDlg::PickAccount()
{
    QString code = m_pAccount->text();
    if (!CAccountBrowserDlg::PickAccount(1, *m_pDatabase, CAccountBrowserDlg::PickAny, code, this))
        return;
    m_pAccount->setText(code);
    m_pAccount->setFocus();
}

void CYkConvertDlg::OnOK()
{
    // Never closes: the next account can follow.
    const std::string account = m_pAccount->text().trimmed().toStdString();
    try {
        // An empty field is refused before any query is made.
        if (account.empty() || QueryLong(m_pDatabase, "Select Count(*) From Subt Where KNO=?", {account}) == 0) {
            RefuseField(this, "应指定一个存在的会计科目！", m_pAccount, true);
            return;
        }
        const bool byProject = m_pByProject->isChecked();
        const int index = m_pCombo->currentIndex();
        if (byProject && index < 0) {
            RefuseField(this, m_bRevoke ? "应指定撤销哪个项目核算！" : "应指定项目类型！", m_pCombo, true);
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        yk::ConvertResult result;
        try {
            // Revoking takes the dimension: the second project is index 1, and the unit is 2
            // whatever the combo shows. Converting takes the index as the place in the list from
            // GetPrgTypeNames.
            result = m_bRevoke ? yk::RevokeDimension(*m_pDatabase, account, byProject ? index : 2)
                     : byProject ? yk::ConvertToProject(*m_pDatabase, account, index)
                                 : yk::ConvertToUnit(*m_pDatabase, account);
        } catch (...) {
            // The wait cursor is taken off before the error travels on, so the outer handler shows
            // its message with the normal cursor.
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        vo::fw::ShowMessage(QString::fromStdString(result.message),
                            vo::fw::msg::Ok | (result.done ? vo::fw::msg::IconInformation : vo::fw::msg::IconError));
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // The conversion may have changed the account table, so the name is read again, after a
    // failure too.
    ShowName();
}
