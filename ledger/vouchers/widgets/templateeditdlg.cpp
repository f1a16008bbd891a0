/*
 * Moves one template record between m_edit and three controls and reports the outcome of storing
 * it. OnInitDialog loads m_edit and shows it; UpdateData is the crossing point in both directions.
 * Validate passes m_edit to StoreEdit and turns a refused result into a message tied to the field
 * at fault, so the dialog holds no storing rules of its own.
 */
#include "ledger/vouchers/widgets/templateeditdlg.h"

#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kDialog = 874;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CTemplateEditDlg::CTemplateEditDlg(vo::db::Database* db, const CAutDirRec& record, bool adding,
                                   QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_edit(*db, record, adding)
{
    m_pNumber = MakeMaskEdit(this, 1028, QStringLiteral("STRING DIGIT"), CTemplateEdit::kNumberChars);
    m_pName =
        MakeMaskEdit(this, 1029, QString::fromUtf8(CTemplateEdit::kNameMask), CTemplateEdit::kNameChars);
    m_pFlag = new QComboBox(this);
    SetControlId(m_pFlag, 1035);
    // The items run from 0 in order, so an item's index equals its flag; UpdateData relies on this
    // when it stores currentIndex() without reading the text.
    for (int i = 0; i <= 9; ++i)
        m_pFlag->addItem(QString::number(i));
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    SetControlId(pOk, 1030);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("模板序号："), this), 0, 0);
    pLayout->addWidget(m_pNumber, 0, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("模板名称："), this), 1, 0);
    pLayout->addWidget(m_pName, 1, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("取数标志："), this), 2, 0);
    pLayout->addWidget(m_pFlag, 2, 1);
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), 3, 0, 1, 2);
}

CTemplateEditDlg::~CTemplateEditDlg() = default;

bool CTemplateEditDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Load comes before UpdateData(false), which copies the loaded values into the controls.
    m_edit.Load();
    setWindowTitle(m_edit.IsAdding() ? QStringLiteral("增加自动凭证模板目录...")
                                     : QStringLiteral("修改自动凭证模板目录..."));
    UpdateData(false);
    return true;
}

bool CTemplateEditDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_edit.number = m_pNumber->text().toStdString();
        m_edit.name = m_pName->text().toStdString();
        m_edit.flag = m_pFlag->currentIndex();
        return true;
    }
    m_pNumber->setText(Q(m_edit.number));
    m_pName->setText(Q(m_edit.name));
    // A flag outside 0 to 9 has no item and is shown as 0: a loaded 12 selects "0", and the next
    // UpdateData(true) writes 0 into m_edit.
    m_pFlag->setCurrentIndex(m_edit.flag >= 0 && m_edit.flag <= 9 ? m_edit.flag : 0);
    return true;
}

bool CTemplateEditDlg::Validate()
{
    using Result = CTemplateEdit::Result;
    Result result = Result::Stored;
    // result starts as Stored, so a failed call has to return here; the switch below would
    // otherwise accept the dialog.
    if (!StoreEdit(this, m_edit, result))
        return false;
    switch (result) {
    case Result::NoNumber:
        return RefuseField(this, CTemplateEdit::kNoNumberText, m_pNumber, true);
    case Result::NoName:
        return RefuseField(this, CTemplateEdit::kNoNameText, m_pName, true);
    case Result::Taken:
        return RefuseField(this, CTemplateEdit::kTakenText, m_pNumber);
    // The missing right belongs to no field, hence the null control.
    case Result::NoRight:
        return RefuseField(this, kNoTemplateRightText, nullptr, true);
    case Result::Stored:
        break;
    }
    return true;
}
