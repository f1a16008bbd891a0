/*
 * Drives a CTemplateVoucherRun and displays its progress. OnInitDialog opens the run and lays out
 * the result rows, which ShowRun then fills by position. Each confirmation reaches Validate, which
 * asks the run what comes next: end the dialog, cancel it, or stay and show the line processed
 * last. The run holds the step mode, the button text and the generated lines; the dialog only
 * mirrors them.
 */
#include "ledger/vouchers/widgets/templatevoucherdlg.h"

#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/uienv.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDialog = 877;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CTemplateVoucherDlg::CTemplateVoucherDlg(vo::db::Database& db, const std::string& templateNumber, int year,
                                         int month, int day, QWidget* parent)
    : CTemplateVoucherDlg(std::make_unique<CTemplateVoucherRun>(templateNumber, year, month, day, db), parent)
{
}

// Takes ownership of the run, so a derived dialog can supply its own; the public constructor also
// ends up here.
CTemplateVoucherDlg::CTemplateVoucherDlg(std::unique_ptr<CTemplateVoucherRun> run, QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_run(std::move(run))
{
    Build();
}

CTemplateVoucherDlg::~CTemplateVoucherDlg() = default;

// Runs before the run is opened, so the title is provisional and the run button has no text until
// ShowRun sets it.
void CTemplateVoucherDlg::Build()
{
    setWindowTitle(QStringLiteral("利用凭证分录模板生成凭证"));
    m_pResult = new QTreeWidget(this);
    SetControlId(m_pResult, 1172);
    m_pResult->setRootIsDecorated(false);
    m_pResult->setSelectionMode(QAbstractItemView::NoSelection);
    m_pRun = new QPushButton(this);
    m_pRun->setDefault(true);
    BindOk(m_pRun);
    m_pStep = new QRadioButton(QStringLiteral("逐条暂停"), this);
    SetControlId(m_pStep, 1171);
    // The mark follows the mode, on and off, like a check box.
    m_pStep->setAutoExclusive(false);
    // clicked fires for user clicks but not for setChecked, so ToggleStepMode can set the mark
    // without calling itself again.
    connect(m_pStep, &QRadioButton::clicked, this, [this] { ToggleStepMode(); });
    auto* pCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    pCancel->setAutoDefault(false);
    BindCancel(pCancel);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pResult);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pStep);
    pButtons->addStretch();
    pButtons->addWidget(m_pRun);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
}

bool CTemplateVoucherDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Stays false when Open throws, so an exception and a plain refusal close the dialog the same
    // way.
    bool opened = false;
    try {
        opened = m_run->Open();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    if (!opened) {
        // The zero timer puts off the reject until the event loop runs, instead of closing the
        // dialog in the middle of its initialisation.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    setWindowTitle(Q(m_run->Caption()));
    m_pResult->setHeaderLabels(
        {QStringLiteral("分录项"), QStringLiteral("结果"), QStringLiteral("模板公式")});
    for (int c = 0; c < 3; ++c)
        m_pResult->setColumnWidth(c, c == 2 ? 260 : 100);
    // Empty items separate the five entries, which therefore sit at rows 0, 2, 4, 6 and 8. ShowRun
    // depends on this spacing.
    for (const char* item : {"摘要", "", "科目", "", "方向", "", "金额", "", "数量或本位币"})
        m_pResult->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(item), {}, {}}));
    m_pStep->setChecked(false);
    ShowRun();
    return true;
}

void CTemplateVoucherDlg::ToggleStepMode()
{
    m_run->ToggleStepMode();
    // Qt has already flipped the mark on the click; setting it from the run keeps the two in
    // agreement.
    m_pStep->setChecked(m_run->StepMode());
}

void CTemplateVoucherDlg::ShowRun()
{
    m_pRun->setText(Q(m_run->RunButtonText()));
    const CTemplateLineShown& shown = m_run->LastShown();
    // The order must match the items added in OnInitDialog. Account and direction have no separate
    // formula here, so the same text fills both columns.
    const std::pair<const std::string*, const std::string*> rows[] = {
        {&shown.summary, &shown.summaryFormula},   {&shown.account, &shown.account},
        {&shown.direction, &shown.direction},      {&shown.amount, &shown.amountFormula},
        {&shown.quantity, &shown.quantityFormula},
    };
    // Entry i sits at row 2 * i: the amount, i = 3, goes to row 6.
    for (int i = 0; i < 5; ++i)
        if (QTreeWidgetItem* item = m_pResult->topLevelItem(2 * i)) {
            item->setText(1, Q(*rows[i].first));
            item->setText(2, Q(*rows[i].second));
        }
    // repaint draws at once rather than waiting for the event loop.
    m_pResult->viewport()->repaint();
}

bool CTemplateVoucherDlg::Validate()
{
    // Starting from Stay means that a database error, once shown, leaves the dialog open.
    CTemplateVoucherRun::Answer answer = CTemplateVoucherRun::Answer::Stay;
    try {
        answer = m_run->Validate();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    switch (answer) {
    case CTemplateVoucherRun::Answer::EndWithOk:
        return true;
    case CTemplateVoucherRun::Answer::Cancel:
        // The dialog is closed as cancelled here, and false keeps the confirmation from being
        // accepted as well.
        QDialog::reject();
        return false;
    case CTemplateVoucherRun::Answer::Stay:
        break;
    }
    ShowRun();
    return false;
}
