/*
 * Edits one project subject, or its opening balance, and in a second small dialog the name and
 * quantity flag of a project type. SetBalance has to come before the edit dialog opens, because
 * OnInitDialog decides from it what to load, show and lock. While the user types an opening,
 * Recompute keeps quantity, price and amount consistent. On OK, Validate checks the code and name
 * and then either inserts or renames the subject or saves the opening line. StoredCode is filled
 * only when that succeeded.
 */
#include "subledger/widgets/ykprgeditdlg.h"

#include "foundation/strhelp.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykkm.h"
#include "subledger/ykpmrecord.h"
#include "ui/widgets/maskedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

double Number(const CMaskEdit* edit)
{
    return edit->text().remove(QLatin1Char(',')).toDouble();
}

} // namespace

CYkPrgEditDlg::CYkPrgEditDlg(bool adding, int type, const std::string& parent, const std::string& code,
                             vo::db::Database* db, QWidget* parent_)
    : CPosDialog(956, parent_), m_bAdding(adding), m_nType(type), m_parent(parent), m_code(code),
      m_pDatabase(db)
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    // Full codes start with the type digit: type 1 and parent "01" give "101". The new subject
    // lies one level below its parent, or at level 0 without one. Beyond the last level digits is
    // 0; the edit still gets a width of 1, but Validate then refuses any code.
    const std::string full = std::to_string(type) + parent;
    const int level = parent.empty() ? 0 : cs.GetCodeLevel(full) + 1;
    const int digits = level >= 0 && level < CYkCodeStructure::kLevels ? cs.GetLevelLength(type, level) : 0;
    m_pCode = MakeMaskEdit(this, 1008, QStringLiteral("STRING DIGIT"), std::max(1, digits));
    m_pPrefix = new QLabel(Q(parent), this);
    SetControlId(m_pPrefix, 1010);
    m_pName = MakeMaskEdit(this, 1009, QStringLiteral("MDBSTRING"), 40);
    m_pUnit = MakeMaskEdit(this, 1012, QStringLiteral("MDBSTRING"), 10);
    m_pQuantity = MakeMaskEdit(this, 1011, QStringLiteral("NUMBER"), 14);
    m_pSide = new QComboBox(this);
    m_pSide->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    SetControlId(m_pSide, 1020);
    m_pPrice = MakeMaskEdit(this, 1013, QStringLiteral("NUMBER"), 14);
    m_pAmount = MakeAmountEdit(this, 1014);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    int row = 0;
    // Adds one row and moves the row counter on. An extra widget goes between caption and field,
    // as the prefix does before the code. The label is returned so that OnInitDialog can hide or
    // rename it together with its field.
    auto add = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(caption, this);
        pLayout->addWidget(label, row, 0);
        if (extra) {
            pLayout->addWidget(extra, row, 1);
            pLayout->addWidget(field, row, 2);
        } else {
            pLayout->addWidget(field, row, 1, 1, 2);
        }
        ++row;
        return label;
    };
    add(QStringLiteral("代码："), m_pCode, m_pPrefix);
    add(QStringLiteral("名称："), m_pName);
    m_unitLabel = add(QStringLiteral("单位："), m_pUnit);
    m_quantityLabel = add(QStringLiteral("年初数量："), m_pQuantity, m_pSide);
    m_priceLabel = add(QStringLiteral("单价："), m_pPrice);
    m_amountLabel = add(QStringLiteral("年初金额："), m_pAmount);
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), row, 0, 1, 3);

    // textEdited is sent for the user's typing but not for setText, so filling the fields from
    // code starts no calculation. The number tells Recompute which field was changed.
    connect(m_pQuantity, &QLineEdit::textEdited, this, [this] { Recompute(0); });
    connect(m_pPrice, &QLineEdit::textEdited, this, [this] { Recompute(1); });
    connect(m_pAmount, &QLineEdit::textEdited, this, [this] { Recompute(2); });
}

CYkPrgEditDlg::~CYkPrgEditDlg() = default;

// Only stores the values. column is 0 or 1 and says which project position the edited subject
// takes; otherProject fills the opposite one.
void CYkPrgEditDlg::SetBalance(const std::string& account, int column, const std::string& otherProject,
                               const std::string& unit)
{
    m_bBalance = true;
    m_account = account;
    m_nColumn = column;
    m_otherProject = otherProject;
    m_unit = unit;
}

bool CYkPrgEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    setWindowTitle(m_bAdding ? QStringLiteral("新增项目科目") : QStringLiteral("修改项目科目"));
    const std::string parentFull = std::to_string(m_nType) + m_parent;
    try {
        // If this read fails, m_bQuantity stays false and the dialog still opens, without the
        // quantity fields.
        m_bQuantity = CYkKm::KeepsQuantities(m_nType, *m_pDatabase);
        if (m_bAdding) {
            const std::string next = CYkKm(parentFull, "").NextChildCode(*m_pDatabase);
            // The proposed code includes the parent, so only the part after it is shown: "10103"
            // under "101" leaves "03". A result no longer than the parent leaves the edit empty.
            m_pCode->setText(next.size() > parentFull.size() ? Q(next.substr(parentFull.size())) : QString());
        } else {
            CYkKm km(parentFull + m_code, "");
            if (km.SelectPrg(*m_pDatabase, 0) > 0) {
                m_pName->setText(Q(km.NA));
                m_pUnit->setText(Q(km.UN));
            }
            m_pCode->setText(Q(m_code));
        }
        if (m_bBalance) {
            CYkPmRecord line;
            line.KNO = m_account;
            line.KNOS[m_nColumn] = parentFull + m_code;
            line.KNOS[1 - m_nColumn] = m_otherProject;
            line.DW = m_unit;
            double amount = 0, quantity = 0;
            ReadOpeningPmBalance(*m_pDatabase, line, amount, quantity);
            // The amount decides the side, and the quantity does so only when the amount is
            // practically zero. An amount of -500 with quantity -10 gives side -1, shown as 贷 with
            // 500 and 10. Amount 0 with quantity -3 also gives 贷, while a wholly empty balance
            // gives 借.
            const int side = amount > -0.00001 && (amount > 0.00001 || quantity >= -0.00001) ? 1 : -1;
            m_pSide->setCurrentIndex(side > 0 ? 0 : 1);
            m_pAmount->setText(Q(PlainNumber(amount * side, 2, 2)));
            m_pQuantity->setText(Q(PlainNumber(quantity * side, 0, 4)));
            // Without a quantity there is no price to derive, so the field stays empty. The side
            // does not matter here, because the signs cancel: -500 / -10 is 50.
            if (std::fabs(quantity) > 0.00001)
                m_pPrice->setText(Q(PlainNumber(amount / quantity, 4, 4)));
        }
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // In plain use the opening fields are hidden, without quantities the unit too.
    for (QWidget* w : {static_cast<QWidget*>(m_pUnit), static_cast<QWidget*>(m_unitLabel)})
        w->setVisible(m_bQuantity);
    for (QWidget* w : {static_cast<QWidget*>(m_pQuantity), static_cast<QWidget*>(m_pSide),
                       static_cast<QWidget*>(m_quantityLabel), static_cast<QWidget*>(m_pPrice),
                       static_cast<QWidget*>(m_priceLabel)})
        w->setVisible(m_bBalance && m_bQuantity);
    // Must follow the loop above, which hides the side box and its caption when no quantities are
    // kept. A balance needs its side in that case too.
    m_pSide->setVisible(m_bBalance);
    m_quantityLabel->setVisible(m_bBalance);
    // Without quantities the row holds the side alone.
    m_quantityLabel->setText(m_bQuantity ? QStringLiteral("年初数量：") : QStringLiteral("余额方向："));
    for (QWidget* w : {static_cast<QWidget*>(m_pAmount), static_cast<QWidget*>(m_amountLabel)})
        w->setVisible(m_bBalance);
    // The opening belongs to an existing subject: code, name and unit stay.
    for (CMaskEdit* edit : {m_pCode, m_pName, m_pUnit})
        edit->setReadOnly(m_bBalance);
    m_pCode->setFocus();
    m_pCode->selectAll();
    // Shrinks the dialog to the rows still visible, so it has to come after the visibility
    // changes.
    adjustSize();
    return true;
}

// A changed quantity (0) or price (1) gives a new amount, and a changed amount (2) gives a new
// price. Quantity 12 at price 2.5 makes 30; typing 36 as the amount then makes the price 3.
void CYkPrgEditDlg::Recompute(int changed)
{
    if (!m_bBalance || !m_bQuantity || m_bRecomputing)
        return;
    m_bRecomputing = true;
    const double quantity = Number(m_pQuantity);
    const double price = Number(m_pPrice);
    const double amount = Number(m_pAmount);
    // Needs a price above zero, so typing a quantity before any price does not overwrite the
    // amount with 0. A changed price may be zero, but a negative one is ignored. A changed amount
    // needs a quantity to divide by and a quotient that is not negative.
    if (changed == 0 && price >= 0.00001)
        m_pAmount->setText(Q(PlainNumber(RoundTo(quantity * price, 2), 0, 2)));
    else if (changed == 1 && price >= -0.00001)
        m_pAmount->setText(Q(PlainNumber(RoundTo(quantity * price, 2), 0, 2)));
    else if (changed == 2 && std::fabs(quantity) >= 0.00001 && amount / quantity >= -0.00001)
        m_pPrice->setText(Q(PlainNumber(amount / quantity, 0, 4)));
    m_bRecomputing = false;
}

bool CYkPrgEditDlg::Validate()
{
    const CYkCodeStructure& cs = GetYkCodeStructure();
    const std::string parentFull = std::to_string(m_nType) + m_parent;
    const int level = m_parent.empty() ? 0 : cs.GetCodeLevel(parentFull) + 1;
    const int digits =
        level >= 0 && level < CYkCodeStructure::kLevels ? cs.GetLevelLength(m_nType, level) : 0;
    std::string code = m_pCode->text().trimmed().toStdString();
    // With digits at 0, as below the deepest level, no code can pass. Since the test admits digits
    // only, stoll below never meets other characters; it serves to refuse codes made up of zeros.
    const bool number = !code.empty() && static_cast<int>(code.size()) <= digits &&
                        code.find_first_not_of("0123456789") == std::string::npos;
    if (!number || std::stoll(code) == 0)
        return RefuseField(this, "代码不合适!", m_pCode, true);
    // Brings the code to the full width of its level, "7" becoming "007" at three digits, because
    // the levels of a full code are told apart by length alone.
    code = IntToPaddedStr(static_cast<int>(std::stoll(code)), digits);
    m_pCode->setText(Q(code));
    const std::string name = m_pName->text().trimmed().toStdString();
    if (name.empty())
        return RefuseField(this, "名称不能为空，请重输!", m_pName);
    // The unit field is hidden when the type keeps no quantities, so its text is not used then.
    const std::string unit = m_bQuantity ? m_pUnit->text().trimmed().toStdString() : std::string();
    const std::string full = parentFull + code;
    try {
        if (!m_bBalance) {
            CYkKm km(full, name, unit);
            if (m_bAdding) {
                if (!km.Insert(*m_pDatabase, true))
                    return false;
            } else {
                // m_code still holds the code under which the subject is stored, while km carries
                // the newly entered one. Rename gets both.
                const std::string oldFull = parentFull + m_code;
                CYkKm old(oldFull, "");
                old.SelectPrg(*m_pDatabase, 0);
                if (!km.Rename(*m_pDatabase, old, true))
                    return false;
            }
            // A second OK after a refused opening changes the stored subject.
            m_bAdding = false;
            // Moves along with the stored subject, so that another OK in the same dialog renames
            // from the code now in the database.
            m_code = code;
        } else {
            // The side goes into F as 1 or -1, while amount and quantity are passed as typed. This
            // mirrors OnInitDialog, which multiplies by the side before showing them.
            const int side = m_pSide->currentIndex() == 1 ? -1 : 1;
            CYkPmRecord line;
            line.KNO = m_account;
            line.KNOS[m_nColumn] = full;
            line.KNOS[1 - m_nColumn] = m_otherProject;
            line.DW = m_unit;
            line.F = side;
            line.MY = Number(m_pAmount);
            line.NU = m_bQuantity ? Number(m_pQuantity) : 0.0;
            if (!SaveOpeningPmLine(*m_pDatabase, line))
                return false;
        }
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return false;
    }
    // Reached only after a successful save. Cutting one character removes the type, which relies
    // on types having a single digit.
    m_stored = full.substr(1);
    return true;
}

CYkPrgTypeDlg::CYkPrgTypeDlg(int type, vo::db::Database* db, QWidget* parent)
    : CVoDlg(963, parent), m_nType(type), m_pDatabase(db)
{
    setWindowTitle(QStringLiteral("项目名、项目核算方式"));
    auto* pNumber = new QLabel(QString::asprintf("%d", type), this);
    SetControlId(pNumber, 1063);
    m_pName = MakeMaskEdit(this, 1064, QStringLiteral("MDBSTRING"), 40);
    m_pQuantity = new QCheckBox(QStringLiteral("数量核算："), this);
    SetControlId(m_pQuantity, 1065);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(pCancel);
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(pNumber, 0, 0);
    pLayout->addWidget(m_pName, 0, 1);
    pLayout->addWidget(m_pQuantity, 1, 1);
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), 2, 0, 1, 2);
}

bool CYkPrgTypeDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // If the read fails, the message is shown and the dialog still opens, with an empty name and
    // no tick.
    try {
        int flag = 0;
        std::string name;
        CYkKm::GetPrgTypeInfo(m_nType, flag, name, *m_pDatabase);
        m_pName->setText(Q(name));
        m_pQuantity->setChecked(flag != 0);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    return true;
}

bool CYkPrgTypeDlg::Validate()
{
    try {
        // Name and flag are written together. Any nonzero flag shows as a tick but is written back
        // as 1.
        CYkKm::SetProjectType(m_nType, m_pQuantity->isChecked() ? 1 : 0,
                              m_pName->text().trimmed().toStdString(), *m_pDatabase);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return false;
    }
    return true;
}
