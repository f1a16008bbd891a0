/*
 * Lets the user edit a set of report parameters and hands them back only when they pass their own
 * check. The constructor builds and connects the controls, OnInitDialog fills them from the
 * caller's CYkRptParams, and Validate reads them into a copy that replaces the caller's set on
 * success. In between, small handlers keep the controls consistent: a project code is tied to its
 * type, and neither the empty-row switches nor the line kinds can all be off. Combo positions
 * stand for stored values, in places shifted by one for a leading empty item.
 */
#include "subledger/books/widgets/ykrptopendlg.h"

#include "foundation/strhelp.h"
#include "ledger/widgets/setuphelp.h"
#include "subledger/books/widgets/ykcodepick.h"
#include "subledger/widgets/ykmodelistdlg.h"
#include "subledger/ykkm.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Row combos: an empty item, then the elements 0 to 3.
const char* const kElements[] = {"第1项目", "第2项目", "单位", "会计科目"};
// The position in this list is what is stored as amountUnit, so reordering the entries would
// change the meaning of stored parameters.
const char* const kUnits[] = {"分", "元", "百元", "千元", "万元", "百万元", "亿元"};

} // namespace

// Holds a reference to the caller's params, which must outlive the dialog. The controls get no
// values here beyond their lists; the handlers are already connected when OnInitDialog fills them,
// so the filling order there matters.
CYkRptOpenDlg::CYkRptOpenDlg(vo::db::Database& db, CYkRptParams& params, QWidget* parent)
    : CVoDlg(960, parent), m_db(db), m_params(params)
{
    setWindowTitle(QStringLiteral("打开项目、单位明细表"));
    auto combo = [this](int id) {
        auto* c = new QComboBox(this);
        SetControlId(c, id);
        return c;
    };
    auto check = [this](int id, const QString& text) {
        auto* c = new QCheckBox(text, this);
        SetControlId(c, id);
        return c;
    };
    m_pMonth = combo(kMonth);
    for (int m = 1; m <= 12; ++m)
        m_pMonth->addItem(QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0')));
    m_pAccount = MakeMaskEdit(this, kAccount, QStringLiteral("STRING 0123456789-"), 25);
    auto* pPick = MakeDlgButton(this, QStringLiteral("..."), kAccountPick);
    // A name's position in this list serves as the type number: Pick turns the combo position back
    // into that number for the code list.
    const std::vector<std::string> types = CYkKm::GetPrgTypeNames(db);
    for (int d = 0; d < 2; ++d) {
        m_pType[d] = combo(d == 0 ? kType0 : kType1);
        // The empty first item means no type. It shifts the list by one, so type 0 sits at
        // position 1.
        m_pType[d]->addItem(QString());
        for (const std::string& type : types)
            m_pType[d]->addItem(Q(type));
        // Project and unit codes accept the characters ? and * besides digits, unlike the account
        // edit, which takes digits and hyphens.
        m_pProject[d] = MakeMaskEdit(this, d == 0 ? kProject0 : kProject1, QStringLiteral("STRING 0123456789?*"), 15);
        m_pPick[d] = MakeDlgButton(this, QStringLiteral("..."), d == 0 ? kProject0Pick : kProject1Pick);
        m_pLevel[d] = combo(d == 0 ? kLevel0 : kLevel1);
        for (int l = 1; l <= 6; ++l)
            m_pLevel[d]->addItem(QString::number(l));
    }
    m_pUnit = MakeMaskEdit(this, kUnit, QStringLiteral("STRING 0123456789?*"), 4);
    m_pPick[2] = MakeDlgButton(this, QStringLiteral("..."), kUnitPick);
    const int rows[] = {kRow1, kRow2, kRow3};
    for (int k = 0; k < 3; ++k) {
        m_pRow[k] = combo(rows[k]);
        m_pRow[k]->addItem(QString());
        for (const char* e : kElements)
            m_pRow[k]->addItem(QString::fromUtf8(e));
    }
    m_pDrop[0] = check(kDrop0, QStringLiteral("消空行"));
    m_pDrop[1] = check(kDrop1, QStringLiteral("消空行"));
    m_pDrop[2] = check(kDropUnit, QStringLiteral("消空行"));
    m_pDrop[3] = check(kDropAccount, QStringLiteral("消空行"));
    m_pOwn = check(kOwn, QStringLiteral("账簿记录"));
    m_pReported = check(kReported, QStringLiteral("报入报表"));
    m_pAmountUnit = combo(kAmountUnit);
    for (const char* u : kUnits)
        m_pAmountUnit->addItem(QString::fromUtf8(u));
    m_pUnreviewed = check(kUnreviewed, QStringLiteral("&L.包含未核凭证"));
    auto* pMore = MakeDlgButton(this, QStringLiteral("&K.更多..."), kMore);
    auto* pOk = new QPushButton(QStringLiteral("&O.确定"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(pCancel);

    auto* top = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    top->addWidget(label("报告期："), 0, 0);
    top->addWidget(m_pMonth, 0, 1);
    top->addWidget(label("会计科目："), 1, 0);
    top->addWidget(m_pAccount, 1, 1);
    top->addWidget(pPick, 1, 2);
    for (int d = 0; d < 2; ++d) {
        top->addWidget(label(d == 0 ? "第一项目：" : "第二项目："), 2 + d, 0);
        top->addWidget(m_pType[d], 2 + d, 1);
        top->addWidget(m_pProject[d], 2 + d, 2);
        top->addWidget(m_pPick[d], 2 + d, 3);
    }
    top->addWidget(label("单位或部门："), 4, 0);
    top->addWidget(m_pUnit, 4, 1);
    top->addWidget(m_pPick[2], 4, 2);
    top->addWidget(label("金额单位："), 5, 0);
    top->addWidget(m_pAmountUnit, 5, 1);

    m_pLower = new QWidget(this);
    auto* lower = new QGridLayout(m_pLower);
    for (int k = 0; k < 3; ++k) {
        lower->addWidget(new QLabel(QStringLiteral("行输出要素%1：").arg(k + 1), m_pLower), k, 0);
        lower->addWidget(m_pRow[k], k, 1);
    }
    for (int d = 0; d < 2; ++d) {
        lower->addWidget(new QLabel(d == 0 ? QStringLiteral("第一项目级次：") : QStringLiteral("第二项目级次："),
                                    m_pLower),
                         3 + d, 0);
        lower->addWidget(m_pLevel[d], 3 + d, 1);
        lower->addWidget(m_pDrop[d], 3 + d, 2);
    }
    lower->addWidget(new QLabel(QStringLiteral("单位："), m_pLower), 5, 0);
    lower->addWidget(m_pDrop[2], 5, 2);
    lower->addWidget(new QLabel(QStringLiteral("会计科目："), m_pLower), 6, 0);
    lower->addWidget(m_pDrop[3], 6, 2);
    lower->addWidget(new QLabel(QStringLiteral("汇总范围："), m_pLower), 7, 0);
    lower->addWidget(m_pOwn, 7, 1);
    lower->addWidget(m_pReported, 7, 2);
    lower->addWidget(m_pUnreviewed, 8, 1);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(m_pLower);
    all->addLayout(MakeButtonRow({pMore, pOk, pCancel}));

    // Shows or hides the lower block of controls and refits the window. Hidden controls keep their
    // values, and Validate reads them all the same.
    connect(pMore, &QPushButton::clicked, this, [this] {
        m_pLower->setVisible(!m_pLower->isVisible());
        adjustSize();
    });
    connect(pPick, &QPushButton::clicked, this, [this] {
        CYkModeListDlg list(1, m_pAccount->text().trimmed().toStdString(), &m_db, this);
        if (list.exec() == QDialog::Accepted)
            m_pAccount->setText(Q(RightTrimmed(list.m_account.Kno())));
    });
    // A code belongs to its type, so a change of type empties the code. Without a type (position
    // 0) the code edit and its pick button are disabled.
    for (int d = 0; d < 2; ++d)
        connect(m_pType[d], &QComboBox::currentIndexChanged, this, [this, d](int index) {
            m_pProject[d]->clear();
            m_pProject[d]->setEnabled(index > 0);
            m_pPick[d]->setEnabled(index > 0);
        });
    for (int d = 0; d < 3; ++d)
        connect(m_pPick[d], &QPushButton::clicked, this, [this, d] { Pick(d); });
    // The clicked signal comes from the user only, not from setChecked, so a handler that sets a
    // switch back does not call itself again.
    for (QCheckBox* drop : m_pDrop)
        connect(drop, &QCheckBox::clicked, this, [this, drop] { OnDropClicked(drop); });
    // The signal carries the state after the click; its negation is the state before.
    connect(m_pOwn, &QCheckBox::clicked, this, [this](bool on) { OnLinesClicked(m_pOwn, !on); });
    connect(m_pReported, &QCheckBox::clicked, this, [this](bool on) { OnLinesClicked(m_pReported, !on); });
}

CYkRptOpenDlg::~CYkRptOpenDlg() = default;

// True only when the dialog was accepted; after a cancel, params is as it was, because only a
// successful Validate writes to it.
bool CYkRptOpenDlg::Run(vo::db::Database& db, CYkRptParams& params)
{
    CYkRptOpenDlg dlg(db, params, vo::ui::VoMainWindow());
    return dlg.exec() == QDialog::Accepted;
}

bool CYkRptOpenDlg::OnInitDialog()
{
    const bool ok = CVoDlg::OnInitDialog();
    const CYkRptParams& p = m_params;
    // Months count from 1 and positions from 0: month 03 selects position 2.
    m_pMonth->setCurrentIndex(StrToInt(p.month) - 1);
    m_pAccount->setText(Q(p.account));
    for (int d = 0; d < 2; ++d) {
        // The type has to be set before the code text. A changed position fires the handler that
        // clears the code, so the other order would lose the stored code.
        m_pType[d]->setCurrentIndex(p.types[static_cast<std::size_t>(d)] + 1);
        m_pProject[d]->setText(Q(p.project[static_cast<std::size_t>(d)]));
        // Enabled explicitly, because the handler does not run when the position stays the same: a
        // stored type of -1 gives position 0, which the filled combo already shows.
        m_pProject[d]->setEnabled(p.types[static_cast<std::size_t>(d)] >= 0);
        m_pPick[d]->setEnabled(p.types[static_cast<std::size_t>(d)] >= 0);
        // Levels are stored from 0 while the combo shows them from 1: a stored 2 appears as 3.
        m_pLevel[d]->setCurrentIndex(p.levels[static_cast<std::size_t>(d)]);
    }
    m_pUnit->setText(Q(p.unit));
    for (int k = 0; k < 3; ++k)
        m_pRow[k]->setCurrentIndex(p.elements[static_cast<std::size_t>(k)] + 1);
    for (int i = 0; i < 4; ++i)
        m_pDrop[i]->setChecked(p.dropEmpty[static_cast<std::size_t>(i)] != 0);
    m_pOwn->setChecked(p.own != 0);
    m_pReported->setChecked(p.reported != 0);
    m_pAmountUnit->setCurrentIndex(p.amountUnit);
    m_pUnreviewed->setChecked(p.unreviewed != 0);
    return ok;
}

// Unit codes are picked with an empty type. For a project, the type is the combo position less
// one, and nothing happens while no type is chosen.
void CYkRptOpenDlg::Pick(int d)
{
    if (d == 2) {
        PickYkCodeInto(m_db, {}, m_pUnit);
        return;
    }
    const int type = m_pType[d]->currentIndex() - 1;
    if (type >= 0)
        PickYkCodeInto(m_db, std::to_string(type), m_pProject[d]);
}

// Runs after the click has taken effect, so if no switch is on, the clicked one was the last and
// is switched on again.
void CYkRptOpenDlg::OnDropClicked(QCheckBox* clicked)
{
    // The four switches cannot all be off.
    if (std::none_of(std::begin(m_pDrop), std::end(m_pDrop), [](QCheckBox* c) { return c->isChecked(); }))
        clicked->setChecked(true);
}

// Acts only when the click has left both kinds off. Switching off 报入报表 as the last kind therefore
// turns 账簿记录 on and leaves 报入报表 off.
void CYkRptOpenDlg::OnLinesClicked(QCheckBox* clicked, bool before)
{
    // One kind of lines at least: 账簿记录 takes back its state, or is set.
    if (m_pOwn->isChecked() || m_pReported->isChecked())
        return;
    m_pOwn->setChecked(clicked == m_pOwn ? before : true);
    if (!m_pOwn->isChecked())
        m_pOwn->setChecked(true);
}

// Collects all controls into a copy, so a refusal leaves the caller's parameters untouched. The
// copy starts from the current set, which keeps members that have no control here.
bool CYkRptOpenDlg::Validate()
{
    CYkRptParams p = m_params;
    // No selection gives an empty month, which is left to the parameters' own check; position 2
    // gives "3", without a leading zero.
    p.month = m_pMonth->currentIndex() < 0 ? std::string() : std::to_string(m_pMonth->currentIndex() + 1);
    p.account = m_pAccount->text().trimmed().toStdString();
    for (int d = 0; d < 2; ++d) {
        // Undoes the shift of the empty item: position 0 becomes -1, for no type.
        p.types[static_cast<std::size_t>(d)] = m_pType[d]->currentIndex() - 1;
        p.project[static_cast<std::size_t>(d)] = m_pProject[d]->text().trimmed().toStdString();
        p.levels[static_cast<std::size_t>(d)] = m_pLevel[d]->currentIndex();
    }
    p.unit = m_pUnit->text().trimmed().toStdString();
    for (int k = 0; k < 3; ++k)
        p.elements[static_cast<std::size_t>(k)] = m_pRow[k]->currentIndex() - 1;
    for (int i = 0; i < 4; ++i)
        p.dropEmpty[static_cast<std::size_t>(i)] = m_pDrop[i]->isChecked() ? 1 : 0;
    p.own = m_pOwn->isChecked() ? 1 : 0;
    p.reported = m_pReported->isChecked() ? 1 : 0;
    p.amountUnit = m_pAmountUnit->currentIndex();
    p.unreviewed = m_pUnreviewed->isChecked() ? 1 : 0;
    const std::string refusal = p.Validate();
    if (!refusal.empty()) {
        // The check returns only a text, so the field to point at is found by words in it. The
        // first match wins and the first row combo is the fallback; a reworded refusal needs the
        // matching words changed here too.
        QWidget* field = m_pRow[0];
        if (refusal.find("报告期") != std::string::npos)
            field = m_pMonth;
        else if (refusal.find("金额单位") != std::string::npos)
            field = m_pAmountUnit;
        else if (refusal.find("第1项目") != std::string::npos)
            field = m_pLevel[0];
        else if (refusal.find("第2项目") != std::string::npos)
            field = m_pLevel[1];
        else if (refusal.find("代码") != std::string::npos)
            field = m_pAccount;
        return RefuseField(this, refusal, field, true);
    }
    m_params = p;
    return true;
}
