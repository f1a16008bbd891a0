/*
 * Lets the user add one account or change its code, name and, where the account shows one, its
 * opening balance. The widgets only display and collect text; m_edit holds the values and does the
 * loading, the arithmetic and the storing. OnInitDialog loads m_edit, fits the balance rows to the
 * kind of account and fills the widgets. After that UpdateData carries values both ways, and
 * leaving a balance field recalculates the price or the amount through it. Validate stores what
 * m_edit holds at that moment, so the widgets have to be read back with UpdateData(true) before it
 * runs.
 */
#include "ledger/accounts/widgets/accounteditdlg.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kDialog = 861;
// The width of SUBT.NA and XM.NA in GBK bytes.
constexpr int kNameBytes = 30;
constexpr int kAmountDigits = 16;

// Kept as UTF-8 bytes because both the constructor and ArrangeBalanceRows turn them into label
// text with fromUtf8.
const char* const kQuantityLabel = "数    量：";
const char* const kPriceLabel = "单    价：";
const char* const kAmountLabel = "金    额：";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Hides and disables together. Passing true would also enable the widgets, so such a call has to
// come before the read-only step of ArrangeBalanceRows, not after it.
void ShowRow(std::initializer_list<QWidget*> widgets, bool show)
{
    for (QWidget* w : widgets) {
        w->setVisible(show);
        w->setEnabled(show);
    }
}

} // namespace

// Builds the widgets and the grid only; masks, texts and the final row layout wait for
// OnInitDialog. db is dereferenced in the initializer list, so it must not be null.
CAccountEditDlg::CAccountEditDlg(int selector, vo::db::Database* db, const QString& parentCode,
                                 const QString& code, bool isNew, QWidget* parent)
    : CPosDialog(kDialog, parent, 128),
      m_edit(selector, *db, parentCode.toStdString(), code.toStdString(), isNew)
{
    // Placeholder text, replaced in OnInitDialog by the prefix m_edit gives for this account.
    m_pPrefix = new QLabel(QStringLiteral("1-2-"), this);
    m_pPrefix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetControlId(m_pPrefix, 1037);
    m_pCode = new CMaskEdit(this);
    SetControlId(m_pCode, 1023);
    m_pName = new CMaskEdit(this);
    SetControlId(m_pName, 1024);
    m_pDirectionLabel = new QLabel(QStringLiteral("金额方向："), this);
    SetControlId(m_pDirectionLabel, 1036);
    m_pDirectionFrame = new QGroupBox(this);
    SetControlId(m_pDirectionFrame, 1035);
    // Both radio buttons have the frame as parent, which makes them exclusive: checking one clears
    // the other. UpdateData relies on this and only ever checks one.
    m_pDebit = new QRadioButton(QStringLiteral("借方"), m_pDirectionFrame);
    SetControlId(m_pDebit, 1025);
    m_pCredit = new QRadioButton(QStringLiteral("贷方"), m_pDirectionFrame);
    SetControlId(m_pCredit, 1026);
    auto* pDirections = new QHBoxLayout(m_pDirectionFrame);
    pDirections->addWidget(m_pDebit);
    pDirections->addWidget(m_pCredit);
    m_pFirstLabel = new QLabel(QString::fromUtf8(kQuantityLabel), this);
    SetControlId(m_pFirstLabel, 1032);
    m_pQuantity = new CMaskEdit(this);
    SetControlId(m_pQuantity, 1027);
    m_pUnit = new QLabel(this);
    SetControlId(m_pUnit, 1031);
    m_pSecondLabel = new QLabel(QString::fromUtf8(kPriceLabel), this);
    SetControlId(m_pSecondLabel, 1033);
    m_pPrice = new CMaskEdit(this);
    SetControlId(m_pPrice, 1028);
    m_pThirdLabel = new QLabel(QString::fromUtf8(kAmountLabel), this);
    SetControlId(m_pThirdLabel, 1034);
    m_pAmount = new CMaskEdit(this);
    SetControlId(m_pAmount, 1029);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindOk(pOk);
    BindCancel(pCancel);

    m_pGrid = new QGridLayout(this);
    m_pGrid->addWidget(new QLabel(QStringLiteral("账户代码："), this), 0, 0);
    auto* pCodeRow = new QHBoxLayout;
    pCodeRow->setSpacing(0);
    pCodeRow->addWidget(m_pPrefix);
    pCodeRow->addWidget(m_pCode, 1);
    m_pGrid->addLayout(pCodeRow, 0, 1, 1, 2);
    m_pGrid->addWidget(new QLabel(QStringLiteral("账户名称："), this), 1, 0);
    m_pGrid->addWidget(m_pName, 1, 1, 1, 2);
    m_pGrid->addWidget(m_pDirectionLabel, 2, 0);
    m_pGrid->addWidget(m_pDirectionFrame, 2, 1, 1, 2);
    m_pGrid->addWidget(m_pFirstLabel, 3, 0);
    m_pGrid->addWidget(m_pQuantity, 3, 1);
    m_pGrid->addWidget(m_pUnit, 3, 2);
    m_pGrid->addWidget(m_pSecondLabel, 4, 0);
    m_pGrid->addWidget(m_pPrice, 4, 1);
    m_pGrid->addWidget(m_pThirdLabel, 5, 0);
    m_pGrid->addWidget(m_pAmount, 5, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    m_pGrid->addLayout(pButtons, 6, 0, 1, 3);

    // editingFinished comes from the user leaving the field or pressing Enter, not from setText,
    // so the refresh at the end of one handler does not set off the other.
    connect(m_pQuantity, &QLineEdit::editingFinished, this, &CAccountEditDlg::OnQuantityOrAmountLeft);
    connect(m_pAmount, &QLineEdit::editingFinished, this, &CAccountEditDlg::OnQuantityOrAmountLeft);
    connect(m_pPrice, &QLineEdit::editingFinished, this, &CAccountEditDlg::OnPriceLeft);
}

CAccountEditDlg::~CAccountEditDlg() = default;

QString CAccountEditDlg::StoredCode() const
{
    return Q(m_edit.StoredCode());
}

bool CAccountEditDlg::OnInitDialog()
{
    m_pName->SetMask(QStringLiteral("MDBSTRING"), kNameBytes, -1);
    m_pName->LimitText(kNameBytes);
    m_pAmount->SetMask(QStringLiteral("NUMBER"), kAmountDigits, 2);
    // Price and quantity take four decimals, the amount two.
    m_pPrice->SetMask(QStringLiteral("NUMBER"), kAmountDigits, 4);
    m_pQuantity->SetMask(QStringLiteral("NUMBER"), kAmountDigits, 4);
    // Only the last part of the code is typed here; the part in front of it stands in the prefix
    // label. The longest tail allowed therefore comes from m_edit.
    m_pCode->SetMask(QStringLiteral("STRING DIGIT"), m_edit.LongestTail(), -1);
    m_pCode->LimitText(m_edit.LongestTail());
    m_pPrefix->setText(Q(m_edit.Prefix()));

    // Load takes the opening flag and direction set on the dialog beforehand, and the direction it
    // settles on is copied back. It has to precede the row layout, the title and
    // UpdateData(false), which all show the state of m_edit.
    m_edit.Load(m_bOpeningFlag, m_nDirection);
    m_nDirection = m_edit.direction;
    ArrangeBalanceRows();

    if (m_edit.IsNew())
        setWindowTitle(QStringLiteral("增加新账户..."));
    else if (m_edit.ShowsBalance())
        setWindowTitle(QStringLiteral("修改账户代码、名称和期初数..."));
    else
        setWindowTitle(QStringLiteral("修改账户代码和名称..."));
    UpdateData(false);
    // The stored place, else the bottom-right corner inside the main window.
    CPosDialog::OnInitDialog();

    // An existing account with a balance starts in the field most likely to change, the amount or
    // the quantity; a new account or one without such a layout starts in the code.
    if (!m_edit.IsNew() && m_edit.BalanceLayout() == 1)
        m_pAmount->setFocus();
    else if (!m_edit.IsNew() && m_edit.BalanceLayout() == 2)
        m_pQuantity->setFocus();
    else
        m_pCode->setFocus();
    return true;
}

// Meant to run once, after Load: it moves a widget within the grid and rewrites labels starting
// from the constructor's arrangement. A kind other than "0", "1" or "2" keeps the constructor's
// labels and an empty unit.
void CAccountEditDlg::ArrangeBalanceRows()
{
    if (!m_edit.ShowsBalance()) {
        // The code and name rows only.
        ShowRow({m_pDirectionLabel, m_pDirectionFrame, m_pDebit, m_pCredit, m_pFirstLabel, m_pQuantity,
                 m_pUnit, m_pSecondLabel, m_pPrice, m_pThirdLabel, m_pAmount},
                false);
        return;
    }
    const std::string& kind = m_edit.AuxKind();
    if (kind == "0") {
        // The amount alone, in the first row.
        m_pGrid->removeWidget(m_pAmount);
        // The quantity field stays in this same cell; the two do not collide because it is hidden
        // below.
        m_pGrid->addWidget(m_pAmount, 3, 1);
        m_pFirstLabel->setText(m_pThirdLabel->text());
        ShowRow({m_pSecondLabel, m_pThirdLabel, m_pQuantity, m_pPrice}, false);
    } else if (kind == "1") {
        m_pFirstLabel->setText(QString::fromUtf8(kQuantityLabel));
        m_pSecondLabel->setText(QString::fromUtf8(kPriceLabel));
        m_pThirdLabel->setText(QString::fromUtf8(kAmountLabel));
        m_pUnit->setText(Q(m_edit.UnitText()));
    } else if (kind == "2") {
        m_pFirstLabel->setText(QStringLiteral("外 币 数："));
        m_pSecondLabel->setText(QStringLiteral("汇    率："));
        m_pThirdLabel->setText(QStringLiteral("本 位 币："));
        m_pUnit->setText(Q(m_edit.UnitText()));
    }
    // Shown but not changed for an account kept by project or unit.
    if (m_edit.BalanceReadOnly())
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_pDebit, m_pCredit, m_pQuantity, m_pPrice, m_pAmount})
            w->setEnabled(false);
}

// With true, copies the widgets into m_edit without checking anything; with false, shows m_edit in
// the widgets.
bool CAccountEditDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_edit.tail = m_pCode->text().toStdString();
        m_edit.name = m_pName->text().toStdString();
        // The direction is a sign: 1 for debit, -1 for credit.
        m_edit.direction = m_pDebit->isChecked() ? 1 : -1;
        m_edit.quantityText = m_pQuantity->text().toStdString();
        m_edit.priceText = m_pPrice->text().toStdString();
        m_edit.amountText = m_pAmount->text().toStdString();
        return true;
    }
    m_pCode->setText(Q(m_edit.tail));
    m_pName->setText(Q(m_edit.name));
    (m_edit.direction == 1 ? m_pDebit : m_pCredit)->setChecked(true);
    m_pQuantity->setText(Q(m_edit.quantityText));
    m_pPrice->setText(Q(m_edit.priceText));
    // Remembers the price as displayed, so that OnPriceLeft can tell a typed price from an
    // untouched one.
    m_shownPrice = m_edit.priceText;
    m_pAmount->setText(Q(m_edit.amountText));
    return true;
}

// Reads every field first, since the refresh at the end rewrites them all and would otherwise
// discard what was just typed.
void CAccountEditDlg::OnQuantityOrAmountLeft()
{
    UpdateData(true);
    m_edit.priceText = CAccountEdit::UnitPriceText(m_edit.quantityText, m_edit.amountText, 4, 4, 1e-6);
    UpdateData(false);
}

// Works out the amount from quantity and price. For example, if 100.00 over a quantity of 30000 is
// shown as 0.0033, multiplying back would give 99.00, hence the test below. An empty price leaves
// the amount alone. After a real change the refresh records the new price as shown, so leaving the
// field again does nothing.
void CAccountEditDlg::OnPriceLeft()
{
    UpdateData(true);
    // Only a price the user changed sets the amount: the price shown was
    // worked out from it and rounded, so passing through must not move it.
    if (m_edit.priceText.empty() || StrToDouble(m_edit.priceText) == StrToDouble(m_shownPrice))
        return;
    m_edit.amountText = CAccountEdit::AmountText(m_edit.quantityText, m_edit.priceText);
    UpdateData(false);
}

// Returns true once the account is stored, even if its balance was refused; a database error, a
// bad code or a refusal returns false.
bool CAccountEditDlg::Validate()
{
    CAccountEdit::Result result = CAccountEdit::Result::Refused;
    try {
        result = m_edit.Store();
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(this, Q(e.UserMessage()), vo::ui::MsgIcon::Error);
        return false;
    }
    // Shows the tail as m_edit holds it after Store, before any message about the code appears.
    m_pCode->setText(Q(m_edit.tail));
    switch (result) {
    case CAccountEdit::Result::BadCode:
        vo::ui::VoMessageBox(this, QString::fromUtf8(CAccountEdit::kBadCodeText));
        m_pCode->setFocus();
        return false;
    case CAccountEdit::Result::Refused:
        return false;
    case CAccountEdit::Result::BalanceRefused:
        // The account itself is stored.
        vo::ui::VoMessageBox(this, QString::fromUtf8(CAccountEdit::kNoCalendarText));
        break;
    case CAccountEdit::Result::Stored:
        break;
    }
    // Handed back only on success; after a false return m_nDirection still has the value from
    // OnInitDialog.
    m_nDirection = m_edit.direction;
    return true;
}
