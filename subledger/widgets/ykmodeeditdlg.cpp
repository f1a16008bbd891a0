/*
 * Edits the sub-ledger mode of one account: two project types, a unit flag and a balance side. The
 * values live in m_edit, and the controls only mirror them. OnInitDialog fills the type lists,
 * loads the stored mode when changing an account, then copies m_edit into the controls. UpdateData
 * moves the values in either direction, and Validate has the edit stored and turns each refusal
 * into a message at the control concerned.
 */
#include "subledger/widgets/ykmodeeditdlg.h"

#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "subledger/ykkm.h"
#include "ui/widgets/maskedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kDialog = 953;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// db is dereferenced for m_edit, so it must not be null.
CYkModeEditDlg::CYkModeEditDlg(bool adding, const std::string& code, vo::db::Database* db, QWidget* parent)
    : CVoDlg(kDialog, parent), m_pDatabase(db), m_edit(*db, adding, code)
{
    m_pAccount = MakeMaskEdit(this, 1004, QStringLiteral("MDBSTRING 0123456789-"), 25);
    auto* pPick = MakeDlgButton(this, QStringLiteral("..."), 1006);
    m_pName = new QLineEdit(this);
    m_pName->setReadOnly(true);
    SetControlId(m_pName, 1005);
    m_pType0 = new QComboBox(this);
    SetControlId(m_pType0, 1007);
    m_pType1 = new QComboBox(this);
    SetControlId(m_pType1, 1008);
    m_pUnit = new QCheckBox(QStringLiteral("单位"), this);
    SetControlId(m_pUnit, 1009);
    m_pDebit = new QRadioButton(QStringLiteral("借"), this);
    SetControlId(m_pDebit, 1085);
    m_pCredit = new QRadioButton(QStringLiteral("贷"), this);
    SetControlId(m_pCredit, 1086);
    // The group makes the two sides exclusive, so UpdateData needs to check only one button and
    // the other clears itself.
    auto* sides = new QButtonGroup(this);
    sides->addButton(m_pDebit);
    sides->addButton(m_pCredit);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(pCancel);
    connect(pPick, &QPushButton::clicked, this, [this] { PickAccount(); });
    // textChanged also fires when code sets the text, so the name follows a picked account as well
    // as a typed one.
    connect(m_pAccount, &QLineEdit::textChanged, this, [this] { ShowName(); });
    // When changing a mode the account is fixed, so both ways of entering another code are
    // switched off.
    m_pAccount->setEnabled(adding);
    pPick->setEnabled(adding);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("会计科目："), this), 0, 0);
    pLayout->addWidget(m_pAccount, 0, 1);
    pLayout->addWidget(pPick, 0, 2);
    pLayout->addWidget(m_pName, 1, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("第一项目："), this), 2, 0);
    pLayout->addWidget(m_pType0, 2, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("第二项目："), this), 3, 0);
    pLayout->addWidget(m_pType1, 3, 1, 1, 2);
    pLayout->addWidget(m_pUnit, 4, 1);
    auto* pSides = new QHBoxLayout;
    pSides->addWidget(new QLabel(QStringLiteral("余额方向："), this));
    pSides->addWidget(m_pDebit);
    pSides->addWidget(m_pCredit);
    pLayout->addLayout(pSides, 5, 0, 1, 3);
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), 6, 0, 1, 3);
}

CYkModeEditDlg::~CYkModeEditDlg() = default;

bool CYkModeEditDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    setWindowTitle(m_edit.IsAdding() ? QStringLiteral("将某一会计科目指定成分项目或单位核算...")
                                     : QStringLiteral("修改核算模式..."));
    try {
        for (QComboBox* combo : {m_pType0, m_pType1}) {
            combo->clear();
            // The blank entry at index 0 means no type, which shifts the names by one: the third
            // name from GetPrgTypeNames has index 3 in the combo and in m_edit.
            combo->addItem(QString());
            for (const std::string& text : CYkKm::GetPrgTypeNames(*m_pDatabase))
                combo->addItem(Q(text));
        }
        if (!m_edit.IsAdding())
            m_edit.Load();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // Must follow the filling of the combos: setCurrentIndex on a combo without entries selects
    // nothing.
    UpdateData(false);
    return true;
}

bool CYkModeEditDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_edit.code = m_pAccount->text().trimmed().toStdString();
        m_edit.index0 = m_pType0->currentIndex();
        m_edit.index1 = m_pType1->currentIndex();
        m_edit.unit = m_pUnit->isChecked();
        // Credit is -1 and debit is 1. With neither button checked the side becomes 1, and on the
        // way back only a negative side checks credit.
        m_edit.side = m_pCredit->isChecked() ? -1 : 1;
        return true;
    }
    m_pAccount->setText(Q(m_edit.code));
    m_pType0->setCurrentIndex(m_edit.index0);
    m_pType1->setCurrentIndex(m_edit.index1);
    m_pUnit->setChecked(m_edit.unit);
    (m_edit.side < 0 ? m_pCredit : m_pDebit)->setChecked(true);
    // Setting a text equal to the old one, such as an empty code in a new dialog, emits no
    // textChanged, so the name is refreshed here explicitly.
    ShowName();
    return true;
}

// Looks the name up at each change of the code. A database error only blanks the name, since a
// message box here would appear again with each keystroke.
void CYkModeEditDlg::ShowName()
{
    try {
        m_pName->setText(Q(m_edit.AccountName(m_pAccount->text().trimmed().toStdString())));
    } catch (const vo::db::DbError&) {
        m_pName->clear();
    }
}

void CYkModeEditDlg::PickAccount()
{
    // code takes the present text into the browser and brings the chosen account back; on cancel
    // the field stays as it was.
    QString code = m_pAccount->text();
    if (!CAccountBrowserDlg::PickAccount(1, *m_pDatabase, CAccountBrowserDlg::PickLowest, code, this))
        return;
    m_pAccount->setText(code);
    m_pAccount->setFocus();
}

bool CYkModeEditDlg::Validate()
{
    using Result = CYkModeEdit::Result;
    // result is read only after StoreEdit returns true. Refused then keeps the dialog open without
    // a message from here.
    Result result = Result::Stored;
    if (!StoreEdit(this, m_edit, result))
        return false;
    switch (result) {
    case Result::NoAccount:
        return RefuseField(this, CYkModeEdit::kNoAccountText, m_pAccount, true);
    case Result::SameTypes:
        return RefuseField(this, CYkModeEdit::kSameTypesText, m_pType0, true);
    case Result::NoneChosen:
        return RefuseField(this, CYkModeEdit::kNoneChosenText, m_pType0, true);
    case Result::TwoQuantities:
        return RefuseField(this, CYkModeEdit::kTwoQuantitiesText, m_pType0, true);
    case Result::Refused:
        return false;
    case Result::Stored:
        break;
    }
    return true;
}
