/*
 * Edits one template line through m_edit, which holds the working values while the controls only
 * display them. OnInitDialog loads m_edit and fills the controls, and UpdateData copies in either
 * direction. OnBrowse makes a full round trip through both directions to replace the account text
 * alone. Validate has StoreEdit store the line and maps each refusal to the control the user must
 * correct.
 */
#include "ledger/vouchers/widgets/templateentrydlg.h"

#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kDialog = 873;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QRadioButton* MakeRadio(CVoDlg* dlg, const QString& text, int id)
{
    auto* radio = new QRadioButton(text, dlg);
    CVoDlg::SetControlId(radio, id);
    return radio;
}

} // namespace

CTemplateEntryDlg::CTemplateEntryDlg(vo::db::Database* db, const std::string& templateNumber,
                                     const CAutCerRec& record, bool adding, QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_pDatabase(db), m_edit(*db, templateNumber, record, adding)
{
    using E = CTemplateEntryEdit;
    m_pLine = MakeMaskEdit(this, 1019, QStringLiteral("STRING DIGIT"), E::kLineChars);
    m_pSummary = MakeMaskEdit(this, 1020, QString::fromUtf8(E::kFormulaMask), E::kSummaryChars);
    m_pAccount = MakeMaskEdit(this, 1021, QString::fromUtf8(E::kAccountMask), E::kAccountChars);
    m_pAmount = MakeMaskEdit(this, 1024, QString::fromUtf8(E::kFormulaMask), E::kFormulaChars);
    m_pQuantity = MakeMaskEdit(this, 1025, QString::fromUtf8(E::kFormulaMask), E::kFormulaChars);
    m_pDebit = MakeRadio(this, QStringLiteral("借方"), 1022);
    m_pCredit = MakeRadio(this, QStringLiteral("贷方"), 1023);
    m_pAllSubs = MakeRadio(this, QStringLiteral("所有子目"), 1036);
    m_pUsedSubs = MakeRadio(this, QStringLiteral("在使用子目"), 1037);
    // All four radio buttons share this dialog as parent, and Qt makes sibling radio buttons
    // exclusive as one set. A group for each pair lets one side and one choice of sub-accounts be
    // checked together; without them, checking 所有子目 would clear 借方.
    for (auto [a, b] : {std::pair{m_pDebit, m_pCredit}, std::pair{m_pAllSubs, m_pUsedSubs}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
    }
    m_pBrowse = MakeDlgButton(this, QStringLiteral("…"), 1027);
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    SetControlId(pOk, 1026);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    int row = 0;
    // Adds a labelled field on the current row and moves to the next. A field without an extra
    // widget spans columns 1 and 2; with one, as for the account and its browse button, it keeps
    // column 1 and the extra takes column 2.
    const auto addRow = [&](const QString& label, QWidget* field, QWidget* extra = nullptr) {
        pLayout->addWidget(new QLabel(label, this), row, 0);
        pLayout->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra)
            pLayout->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("分录序号："), m_pLine);
    addRow(QStringLiteral("分录摘要："), m_pSummary);
    addRow(QStringLiteral("会计科目："), m_pAccount, m_pBrowse);
    auto* pSides = new QHBoxLayout;
    for (QRadioButton* r : {m_pDebit, m_pCredit, m_pAllSubs, m_pUsedSubs})
        pSides->addWidget(r);
    // This row has no label, so it bypasses addRow and must advance row itself, or the amount
    // formula would land on the same row.
    pLayout->addLayout(pSides, row++, 1, 1, 2);
    addRow(QStringLiteral("金额取数公式："), m_pAmount);
    addRow(QStringLiteral("取数量外币数公式："), m_pQuantity);
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), row, 0, 1, 3);
}

CTemplateEntryDlg::~CTemplateEntryDlg() = default;

bool CTemplateEntryDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Load has to run before UpdateData(false), or the controls would show m_edit as it was before
    // loading.
    m_edit.Load();
    const QString number = Q(m_edit.TemplateNumber());
    setWindowTitle((m_edit.IsAdding() ? QStringLiteral("增加模板(") : QStringLiteral("修改模板(")) + number +
                   QStringLiteral(")分录取数公式..."));
    UpdateData(false);
    return true;
}

bool CTemplateEntryDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_edit.lineNumber = m_pLine->text().toStdString();
        m_edit.summary = m_pSummary->text().toStdString();
        m_edit.account = m_pAccount->text().toStdString();
        m_edit.amountFormula = m_pAmount->text().toStdString();
        m_edit.quantityFormula = m_pQuantity->text().toStdString();
        // Only the debit button is read; whenever it is unchecked the line counts as credit.
        m_edit.debit = m_pDebit->isChecked();
        // subChoice is 1 for 在使用子目 and 0 otherwise. Showing is equally tolerant: a loaded value of
        // 2 checks 所有子目 and is read back as 0.
        m_edit.subChoice = m_pUsedSubs->isChecked() ? 1 : 0;
        return true;
    }
    m_pLine->setText(Q(m_edit.lineNumber));
    m_pSummary->setText(Q(m_edit.summary));
    m_pAccount->setText(Q(m_edit.account));
    m_pAmount->setText(Q(m_edit.amountFormula));
    m_pQuantity->setText(Q(m_edit.quantityFormula));
    (m_edit.debit ? m_pDebit : m_pCredit)->setChecked(true);
    (m_edit.subChoice == 1 ? m_pUsedSubs : m_pAllSubs)->setChecked(true);
    return true;
}

// Lets the user pick an account from the chart and puts the pick in the account field, keeping
// what has been typed in the other fields.
void CTemplateEntryDlg::OnBrowse()
{
    // The closing UpdateData(false) rewrites every control from m_edit. Without this read first, a
    // summary or formula typed since the last read would be replaced by its older value.
    UpdateData(true);
    // code enters the browser holding the present account text and is read back only after a
    // successful pick.
    QString code = Q(m_edit.account);
    // On a cancelled pick the controls stay untouched; m_edit merely holds what they already show.
    if (!CAccountBrowserDlg::PickAccount(1, *m_pDatabase, CAccountBrowserDlg::PickAny, code, this))
        return;
    m_edit.account = code.toStdString();
    UpdateData(false);
}

bool CTemplateEntryDlg::Validate()
{
    using Result = CTemplateEntryEdit::Result;
    Result result = Result::Stored;
    // When StoreEdit fails, result may still be the initial Stored, so the switch must not be
    // reached.
    if (!StoreEdit(this, m_edit, result))
        return false;
    switch (result) {
    case Result::NoLineNumber:
        return RefuseField(this, CTemplateEntryEdit::kNoLineNumberText, m_pLine);
    case Result::NoSummary:
        return RefuseField(this, CTemplateEntryEdit::kNoSummaryText, m_pSummary);
    case Result::NoAccount:
        return RefuseField(this, CTemplateEntryEdit::kNoAccountText, m_pAccount);
    // The dialog has two formula fields; this refusal goes to the amount, not to the quantity.
    case Result::NoFormula:
        return RefuseField(this, CTemplateEntryEdit::kNoFormulaText, m_pAmount);
    // A number already in use is corrected in the line number field, the same one as a missing
    // number.
    case Result::Taken:
        return RefuseField(this, CTemplateEntryEdit::kTakenText, m_pLine);
    // No field can cure a missing right, so no control is named.
    case Result::NoRight:
        return RefuseField(this, kNoTemplateRightText, nullptr, true);
    case Result::Stored:
        break;
    }
    return true;
}
