/*
 * Edits one currency through m_edit, which holds the values and does the checking and storing,
 * while the dialog moves text between it and three boxes. OnInitDialog loads the proposed values
 * and shows them; after that a change in a box goes to OnEditChange, which reads the boxes back
 * into m_edit. Validate stores from m_edit, not from the boxes, and turns a refusal into a
 * message. The caller then finds the stored currency in Record().
 */
#include "ledger/accounts/widgets/currencyeditdlg.h"

#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kDialog = 865;
const char* const kCaption = "岚衡软件";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// db is dereferenced at once for m_edit, so it must not be null.
CCurrencyEditDlg::CCurrencyEditDlg(vo::db::Database* db, const CCurrencyRecord& record, bool isNew,
                                   QWidget* parent)
    : CPosDialog(kDialog, parent, 128), m_edit(*db, record, isNew)
{
    m_pCode = new CMaskEdit(this);
    SetControlId(m_pCode, 1031);
    m_pCode->SetMask(QStringLiteral("STRING DIGIT"), CCurrencyEdit::kCodeChars, -1);
    m_pCode->LimitText(CCurrencyEdit::kCodeChars);
    m_pName = new CMaskEdit(this);
    SetControlId(m_pName, 1032);
    m_pName->SetMask(QStringLiteral("STRING NOT |[]'\""), CCurrencyEdit::kNameBytes, -1);
    m_pName->LimitText(CCurrencyEdit::kNameBytes);
    m_pAccount = new CMaskEdit(this);
    SetControlId(m_pAccount, 1033);
    m_pAccount->SetMask(QStringLiteral("CLASSNOSTRING"), 13, CCurrencyEdit::kAccountBytes);
    m_pAccount->LimitText(CCurrencyEdit::kAccountBytes);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    SetControlId(pOk, 1034);
    connect(pOk, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("币种代码"), this), 0, 0);
    pLayout->addWidget(m_pCode, 0, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("币种名称"), this), 1, 0);
    pLayout->addWidget(m_pName, 1, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("汇兑损益科目"), this), 2, 0);
    pLayout->addWidget(m_pAccount, 2, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons, 3, 0, 1, 2);

    for (CMaskEdit* edit : {m_pCode, m_pName, m_pAccount})
        connect(edit, &QLineEdit::textChanged, this, &CVoDlg::OnEditChange);
}

CCurrencyEditDlg::~CCurrencyEditDlg() = default;

// Load has to come before UpdateData(false), which shows what it put into m_edit.
bool CCurrencyEditDlg::OnInitDialog()
{
    m_edit.Load();
    setWindowTitle(m_edit.IsNew() ? QStringLiteral("增加外币币种...") : QStringLiteral("修改外币币种..."));
    UpdateData(false);
    CPosDialog::OnInitDialog();
    return true;
}

bool CCurrencyEditDlg::UpdateData(bool bSaveAndValidate)
{
    // Takes the texts as typed and refuses nothing; bad input is found later, by Store.
    if (bSaveAndValidate) {
        m_edit.code = m_pCode->text().toStdString();
        m_edit.name = m_pName->text().toStdString();
        m_edit.account = m_pAccount->text().toStdString();
        return true;
    }
    // Setting one box reads all of them back.
    const CCurrencyEdit values = m_edit;
    // Hence the copy: when the code is set, the name box is still blank, and reading it back makes
    // m_edit.name blank too. Taken from m_edit, the next line would then show an empty name;
    // values.name still holds the loaded one.
    m_pCode->setText(Q(values.code));
    m_pName->setText(Q(values.name));
    m_pAccount->setText(Q(values.account));
    return true;
}

// Stores as well as checks: true means that the currency has been stored, not just that the input
// is good. On a database error the message is shown and the boxes keep what was typed.
bool CCurrencyEditDlg::Validate()
{
    // Always returns false, so a case can show its message, put the focus on the box at fault and
    // refuse in one statement.
    auto refuse = [this](const char* text, QWidget* focus) {
        vo::ui::VoMessageBox(this, QString::fromUtf8(text), vo::ui::MsgIcon::Warning, vo::ui::MsgButtons::Ok,
                             QString::fromUtf8(kCaption));
        focus->setFocus();
        return false;
    };
    CCurrencyEdit::Result result = CCurrencyEdit::Result::Stored;
    try {
        result = m_edit.Store();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
        return false;
    }
    switch (result) {
    case CCurrencyEdit::Result::BadCode:
        return refuse(CCurrencyEdit::kBadCodeText, m_pCode);
    case CCurrencyEdit::Result::NoName:
        // The code box is set to the code m_edit holds after Store, here and in the three refusals
        // below. BadCode leaves the typed text alone so that it can be corrected.
        m_pCode->setText(Q(m_edit.code));
        return refuse(CCurrencyEdit::kNoNameText, m_pName);
    case CCurrencyEdit::Result::BadAccount:
        m_pCode->setText(Q(m_edit.code));
        return refuse(CCurrencyEdit::kBadAccountText, m_pAccount);
    case CCurrencyEdit::Result::Taken:
        m_pCode->setText(Q(m_edit.code));
        vo::ui::VoMessageBox(this, Q(m_edit.TakenText()));
        return false;
    case CCurrencyEdit::Result::Stale:
        m_pCode->setText(Q(m_edit.code));
        vo::ui::VoMessageBox(this, Q(m_edit.StaleText()), vo::ui::MsgIcon::Warning);
        return false;
    case CCurrencyEdit::Result::Stored:
        break;
    }
    // Shows the values as m_edit holds them after storing, which need not be letter for letter
    // what was typed.
    UpdateData(false);
    return true;
}
