/*
 * Edits one voucher class through a CVoucherClassEdit, which holds the code and name, knows the
 * allowed code length and reports the outcome of storing. Each change in a box is copied into it
 * at once, and the confirm button is on only while both boxes have text. On confirming, Validate
 * stores the pair and turns each refusal into a message tied to the box at fault. The edit must be
 * loaded before the boxes are filled, since the length limit and first texts come from it.
 */
#include "ledger/vouchers/widgets/categoryeditdlg.h"

#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kDialog = 876;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The database is dereferenced here, so it must not be null.
CCategoryEditDlg::CCategoryEditDlg(vo::db::Database* db, const CCodeName& pair, bool adding, QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_edit(*db, pair, adding)
{
    m_pCode = new CMaskEdit(this);
    SetControlId(m_pCode, 1011);
    m_pCode->SetMask(QString::fromUtf8(CVoucherClassEdit::kCodeMask), 2, -1);
    m_pName = MakeMaskEdit(this, 1012, QString::fromUtf8(CVoucherClassEdit::kNameMask),
                           CVoucherClassEdit::kNameChars);
    m_pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    SetControlId(m_pOk, 1010);
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("类 别 字："), this), 0, 0);
    pLayout->addWidget(m_pCode, 0, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("类别名称："), this), 1, 0);
    pLayout->addWidget(m_pName, 1, 1);
    pLayout->addLayout(MakeButtonRow({m_pOk, pCancel}), 2, 0, 1, 2);

    // Connected before the boxes are first filled, so the texts set by UpdateData(false) also pass
    // through this handler.
    for (CMaskEdit* edit : {m_pCode, m_pName})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            UpdateData(true);
            UpdateConfirm();
        });
}

CCategoryEditDlg::~CCategoryEditDlg() = default;

bool CCategoryEditDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_edit.Load();
    m_pCode->LimitText(m_edit.Length());
    setWindowTitle(m_edit.IsAdding() ? QStringLiteral("增加凭证类别...") : QStringLiteral("修改凭证类别..."));
    UpdateData(false);
    // Asked for explicitly, because setting an empty box to empty text sends no change signal.
    UpdateConfirm();
    return true;
}

bool CCategoryEditDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_edit.code = m_pCode->text().toStdString();
        m_edit.name = m_pName->text().toStdString();
        return true;
    }
    // Setting one box reads both back.
    const std::string code = m_edit.code;
    // Both texts are copied before either box is set. Otherwise setting the code would read the
    // still empty name box into the edit, and the name would be lost.
    const std::string name = m_edit.name;
    m_pCode->setText(Q(code));
    m_pName->setText(Q(name));
    return true;
}

// Looks only for missing text; length and duplicates are judged when the class is stored.
void CCategoryEditDlg::UpdateConfirm()
{
    m_pOk->setEnabled(!m_pCode->text().isEmpty() && !m_pName->text().isEmpty());
}

// A false from StoreEdit ends the attempt before the result is looked at. Otherwise only Stored
// passes straight to true, while the other results are answered through RefuseField.
bool CCategoryEditDlg::Validate()
{
    using Result = CVoucherClassEdit::Result;
    Result result = Result::Stored;
    if (!StoreEdit(this, m_edit, result))
        return false;
    // The length may have changed since the dialog opened.
    m_pCode->LimitText(m_edit.Length());
    switch (result) {
    case Result::NoCode:
        return RefuseField(this, CVoucherClassEdit::kNoCodeText, m_pCode);
    case Result::NoName:
        return RefuseField(this, CVoucherClassEdit::kNoNameText, m_pName);
    case Result::BadLength:
        return RefuseField(this, m_edit.BadLengthText(), m_pCode);
    case Result::Taken:
        return RefuseField(this, CVoucherClassEdit::kTakenText, m_pCode);
    case Result::Stored:
        break;
    }
    return true;
}
