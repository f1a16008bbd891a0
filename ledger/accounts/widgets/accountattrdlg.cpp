/*
 * Shows the shared attributes of the chosen accounts and hands the answers to m_attr, which does
 * the loading, checking and storing. OnInitDialog loads m_attr and sets up the boxes, after which
 * UpdateData moves values between the controls and m_attr in either direction. Validate stores
 * what m_attr holds at that moment, so the controls must have been read into it first. The
 * quantity and currency boxes exclude each other.
 */
#include "ledger/accounts/widgets/accountattrdlg.h"

#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int kDialog = 862;

std::vector<std::string> Codes(const QStringList& codes)
{
    std::vector<std::string> out;
    for (const QString& code : codes)
        out.push_back(code.toStdString());
    return out;
}

// Carries the three answers of the ledger over to Qt. A value that is neither Ticked nor Undecided
// shows as an empty box; CheckOf is the way back.
Qt::CheckState StateOf(int check)
{
    switch (check) {
    case CAccountAttributes::Ticked:
        return Qt::Checked;
    case CAccountAttributes::Undecided:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

int CheckOf(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return CAccountAttributes::Ticked;
    case Qt::PartiallyChecked:
        return CAccountAttributes::Undecided;
    default:
        return CAccountAttributes::Unticked;
    }
}

void ShowBox(QCheckBox* widget, const CAccountAttributes::Box& box)
{
    // Qt switches tristate on by itself when a partial state is set. Setting the flag first
    // therefore lets an undecided state show, whatever threeState says.
    widget->setTristate(box.threeState);
    widget->setCheckState(StateOf(box.state));
    widget->setEnabled(box.enabled);
}

} // namespace

// The database pointer is dereferenced here for m_attr, so it must not be null. The accounts are
// loaded only in OnInitDialog.
CAccountAttrDlg::CAccountAttrDlg(int selector, vo::db::Database* db, const QString& parentCode,
                                 const QStringList& codes, QWidget* parent)
    : CPosDialog(kDialog, parent, 128), m_attr(selector, *db, parentCode.toStdString(), Codes(codes))
{
    setWindowTitle(QStringLiteral("账户属性设置、修改"));
    m_pQuantity = new QCheckBox(QStringLiteral("数量金额"), this);
    SetControlId(m_pQuantity, 1038);
    m_pUnit = new CMaskEdit(this);
    SetControlId(m_pUnit, 1001);
    m_pCurrency = new QCheckBox(QStringLiteral("外币核算"), this);
    SetControlId(m_pCurrency, 1039);
    m_pCurrencies = new QComboBox(this);
    SetControlId(m_pCurrencies, 1040);
    m_pMulti = new QCheckBox(QStringLiteral("需要"), this);
    SetControlId(m_pMulti, 1041);
    m_pDebit = new QCheckBox(QStringLiteral("借方栏"), this);
    SetControlId(m_pDebit, 1048);
    // The edit with its up-down buttons.
    m_pWidth = new QSpinBox(this);
    SetControlId(m_pWidth, 1044);
    // The spin box itself holds the width between 0 and kMaxWidth, so Validate has no refusal for
    // it.
    m_pWidth->setRange(0, CAccountAttributes::kMaxWidth);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindOk(pOk);
    BindCancel(pCancel);

    auto* pAux = new QGroupBox(QStringLiteral("辅助核算"), this);
    auto* pAuxGrid = new QGridLayout(pAux);
    pAuxGrid->addWidget(m_pQuantity, 0, 0);
    pAuxGrid->addWidget(new QLabel(QStringLiteral("数量单位："), pAux), 0, 1);
    pAuxGrid->addWidget(m_pUnit, 0, 2);
    pAuxGrid->addWidget(m_pCurrency, 1, 0);
    pAuxGrid->addWidget(new QLabel(QStringLiteral("币种："), pAux), 1, 1);
    pAuxGrid->addWidget(m_pCurrencies, 1, 2);
    auto* pPage = new QGroupBox(QStringLiteral("多栏式账页"), this);
    auto* pPageGrid = new QGridLayout(pPage);
    pPageGrid->addWidget(m_pMulti, 0, 0);
    pPageGrid->addWidget(new QLabel(QStringLiteral("多栏方向："), pPage), 1, 0);
    pPageGrid->addWidget(m_pDebit, 1, 1);
    pPageGrid->addWidget(new QLabel(QStringLiteral("输出栏宽："), pPage), 2, 0);
    pPageGrid->addWidget(m_pWidth, 2, 1);
    pPageGrid->addWidget(new QLabel(QStringLiteral("个汉字"), pPage), 2, 2);
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(pAux, 0, 0);
    pLayout->addWidget(pPage, 1, 0);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons, 2, 0);

    // The clicked signal comes from the user's click and not from setChecked, so clearing the
    // other box in OnAuxClicked does not call the handler a second time.
    connect(m_pQuantity, &QCheckBox::clicked, this, [this] { OnAuxClicked(m_pQuantity, m_pCurrency); });
    connect(m_pCurrency, &QCheckBox::clicked, this, [this] { OnAuxClicked(m_pCurrency, m_pQuantity); });
    // An undecided box, once clicked, takes one of the two answers only.
    for (QCheckBox* box : {m_pMulti, m_pDebit})
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
}

CAccountAttrDlg::~CAccountAttrDlg() = default;

bool CAccountAttrDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    {
        // The inner block ends the popup as soon as the loading is through.
        CWaitPopup wait;
        m_attr.Load();
    }
    // The visible text pads the code to four characters, while the item data keeps it bare.
    // UpdateData searches and reads the item data, so the layout of the text can change freely.
    for (const CCurrencyRecord& currency : m_attr.Currencies())
        m_pCurrencies->addItem(QString::fromStdString(currency.WNO).leftJustified(4) + QLatin1Char(' ') +
                                   QString::fromStdString(currency.NA),
                               QString::fromStdString(currency.WNO));
    // Qt selects the first item added to an empty combo box. Without this reset that currency
    // would look chosen.
    m_pCurrencies->setCurrentIndex(-1);
    m_pUnit->SetMask(QStringLiteral("STRING NOT |[]'\""), CAccountAttributes::kUnitBytes, -1);
    m_pUnit->LimitText(CAccountAttributes::kUnitBytes);
    // The boxes have to be set before UpdateData(false), which enables the unit edit and the
    // currency list according to them.
    ShowBox(m_pQuantity, m_attr.quantity);
    ShowBox(m_pCurrency, m_attr.currency);
    ShowBox(m_pMulti, m_attr.multiColumn);
    ShowBox(m_pDebit, m_attr.debitColumn);
    m_pWidth->setEnabled(m_attr.ParentIsMultiColumn());
    UpdateData(false);
    return true;
}

bool CAccountAttrDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_attr.quantity.state = CheckOf(m_pQuantity);
        m_attr.currency.state = CheckOf(m_pCurrency);
        m_attr.multiColumn.state = CheckOf(m_pMulti);
        m_attr.debitColumn.state = CheckOf(m_pDebit);
        m_attr.unit = m_pUnit->text().toStdString();
        // With nothing selected the item data is invalid and becomes an empty text, which stands
        // for no currency.
        m_attr.currencyCode = m_pCurrencies->currentData().toString().toStdString();
        m_attr.width = m_pWidth->value();
    } else {
        m_pUnit->setText(QString::fromStdString(m_attr.unit));
        // A code that is not in the list gives index -1, which leaves the list without a
        // selection.
        m_pCurrencies->setCurrentIndex(m_pCurrencies->findData(QString::fromStdString(m_attr.currencyCode)));
        m_pWidth->setValue(m_attr.width);
    }
    // Done in both directions, so a click and a load both bring the two fields into line with
    // their boxes. In Qt isChecked is also true for a partially checked box, so an undecided one
    // leaves its field open.
    m_pUnit->setEnabled(m_pQuantity->isChecked());
    m_pCurrencies->setEnabled(m_pCurrency->isChecked());
    return true;
}

// Ticking one of the pair clears the other; unticking leaves the other alone, so both may be off.
// The closing UpdateData stores the new states in m_attr and adjusts the fields beside the boxes.
void CAccountAttrDlg::OnAuxClicked(QCheckBox* clicked, QCheckBox* other)
{
    if (clicked->isChecked())
        other->setChecked(false);
    UpdateData(true);
}

bool CAccountAttrDlg::Validate()
{
    CAccountAttributes::Result result = CAccountAttributes::Result::Stored;
    try {
        // The popup belongs to the try block, so it is already gone when the handler or the switch
        // below shows a message box.
        CWaitPopup wait;
        result = m_attr.Store();
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(this, QString::fromStdString(e.UserMessage()), vo::ui::MsgIcon::Error);
        return false;
    }
    switch (result) {
    case CAccountAttributes::Result::Gone:
        vo::ui::VoMessageBox(this, QString::fromUtf8(CAccountAttributes::kGoneText));
        // This refusal cannot be corrected in the form, so the dialog closes as cancelled. The
        // next two keep it open and put the focus on the field to fill.
        QDialog::reject();
        return false;
    case CAccountAttributes::Result::NeedUnit:
        vo::ui::VoMessageBox(this, QString::fromUtf8(CAccountAttributes::kNeedUnitText));
        m_pUnit->setFocus();
        return false;
    case CAccountAttributes::Result::NeedCurrency:
        vo::ui::VoMessageBox(this, QString::fromUtf8(CAccountAttributes::kNeedCurrencyText));
        m_pCurrencies->setFocus();
        return false;
    case CAccountAttributes::Result::Stored:
        break;
    }
    return true;
}
