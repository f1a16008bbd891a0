/*
 * Shows one formula variable in edit boxes and type buttons, and hands the edited values back in
 * m_var. UpdateData moves data both ways between the controls and m_var, while Validate looks at
 * m_var and not at the boxes, so the boxes must be stored before it runs. The caller reads m_var
 * once the dialog has been accepted.
 */
#include "ui/widgets/vareditdlg.h"

#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The widths of the stored columns: a longer name or description would be
// cut when the table is saved, and the formulas would no longer find it.
constexpr int kNameBytes = 10;
constexpr int kNoteBytes = 60;

} // namespace

// m_strOldName is taken from the variable as given, so Validate can still recognise the original
// name after m_var has been overwritten. pTable is kept as a plain pointer and must outlive the
// dialog; null turns off the check for used names.
CVarEditDlg::CVarEditDlg(const QString& caption, const CFormulaVar& var, const CFormulaVarTable* pTable,
                         bool bModify, QWidget* pParent)
    : CPosDialog(822, pParent), m_var(var), m_pTable(pTable), m_bModify(bModify), m_strOldName(var.m_strName)
{
    setWindowTitle(caption);
    m_pName = new CMaskEdit(this);
    // The character list contains # but does not say where it may stand, so Validate checks its
    // position.
    m_pName->SetMask(QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#"),
                     0, 0);
    m_pName->LimitText(kNameBytes);
    SetControlId(m_pName, 1045);
    m_pExpression = new QPlainTextEdit(this);
    // Tab moves on to the next control instead of putting a tab character into the expression.
    m_pExpression->setTabChangesFocus(true);
    SetControlId(m_pExpression, 1046);
    m_pNote = new CMaskEdit(this);
    m_pNote->LimitText(kNoteBytes);
    SetControlId(m_pNote, 1047);
    m_pText = new QRadioButton(QStringLiteral("字符"), this);
    SetControlId(m_pText, 1059);
    m_pNumber = new QRadioButton(QStringLiteral("数值"), this);
    SetControlId(m_pNumber, 1060);
    m_pAuto = new QRadioButton(QStringLiteral("自动"), this);
    SetControlId(m_pAuto, 1053);
    auto* pConfirm = new QPushButton(QStringLiteral("&S.确认"), this);
    SetControlId(pConfirm, 1062);
    connect(pConfirm, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("变量名:"), this), 0, 0);
    pLayout->addWidget(m_pName, 0, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("变量值:"), this), 1, 0, Qt::AlignTop);
    pLayout->addWidget(m_pExpression, 1, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("类  型:"), this), 2, 0);
    auto* pTypes = new QHBoxLayout;
    pTypes->addWidget(m_pText);
    pTypes->addWidget(m_pNumber);
    pTypes->addWidget(m_pAuto);
    pTypes->addStretch();
    pLayout->addLayout(pTypes, 2, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("说  明:"), this), 3, 0);
    pLayout->addWidget(m_pNote, 3, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pConfirm);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons, 4, 0, 1, 2);

    connect(m_pName, &QLineEdit::textChanged, this, &CVoDlg::OnEditChange);
    connect(m_pNote, &QLineEdit::textChanged, this, &CVoDlg::OnEditChange);
    connect(m_pExpression, &QPlainTextEdit::textChanged, this, &CVoDlg::OnEditChange);
}

// Any value other than kText and kNumber gives the automatic button, so the result can be used
// without a null check.
QRadioButton* CVarEditDlg::TypeButton(int nType) const
{
    switch (nType) {
    case CFormulaVar::kText:
        return m_pText;
    case CFormulaVar::kNumber:
        return m_pNumber;
    default:
        return m_pAuto;
    }
}

bool CVarEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    UpdateData(false);
    return true;
}

bool CVarEditDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_var.m_strName = m_pName->text().toStdString();
        m_var.m_strExpression = m_pExpression->toPlainText().toStdString();
        m_var.m_strNote = m_pNote->text().toStdString();
        // The automatic type is what remains when neither of the other two buttons is checked.
        m_var.m_nType = m_pText->isChecked()     ? CFormulaVar::kText
                        : m_pNumber->isChecked() ? CFormulaVar::kNumber
                                                 : CFormulaVar::kAuto;
        return true;
    }
    const CFormulaVar var = m_var; // setting one box stores all of them again
    m_pName->setText(QString::fromStdString(var.m_strName));
    m_pExpression->setPlainText(QString::fromStdString(var.m_strExpression));
    m_pNote->setText(QString::fromStdString(var.m_strNote));
    TypeButton(var.m_nType)->setChecked(true);
    // The stores set off by the first boxes ran while later boxes were still empty and no type was
    // chosen, so m_var is put back from the copy.
    m_var = var;
    return true;
}

bool CVarEditDlg::Validate()
{
    const std::string& name = m_var.m_strName;
    // "#A1" passes. "#" alone is too short, "A1" lacks the leading sign, and "#A#" fails because
    // the search from position 1 finds a second one.
    if (name.size() < 2 || name[0] != '#' || name.find('#', 1) != std::string::npos) {
        vo::ui::VoMessageBox(
            this,
            QStringLiteral("变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。"),
            vo::ui::MsgIcon::Error);
        m_pName->setFocus();
        return false;
    }
    // The table still holds the variable being changed, so its own name would be found there and
    // refused. Changing "#A" to "#B" goes on to the lookup.
    if (m_bModify && name == m_strOldName)
        return true;
    if (m_pTable != nullptr && m_pTable->Find(name) != nullptr) {
        vo::ui::VoMessageBox(this, QStringLiteral("变量名“%1”已被使用！").arg(QString::fromStdString(name)),
                             vo::ui::MsgIcon::Error);
        m_pName->setFocus();
        return false;
    }
    return true;
}
