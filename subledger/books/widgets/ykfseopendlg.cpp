/*
 * Extends the ledger's balance query dialog with project, unit and dimension choices and carries
 * the result into the document. The account drives the rest: each change of its text loads the
 * account anew, which decides the code edits that are open, the type digit of each project and the
 * dimensions on offer. On OK the account, the ledger's rules and the codes are checked in that
 * order. The document is written after these have passed, so a refusal here leaves its fields as
 * they were.
 */
#include "subledger/books/widgets/ykfseopendlg.h"

#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookquery.h"
#include "ledger/widgets/setuphelp.h"
#include "subledger/books/pmbooks.h"
#include "subledger/books/ykfsedoc.h"
#include "subledger/books/widgets/ykcodepick.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

CBookQuery QueryOf(CYkFseDoc& doc)
{
    // The document stores whether turnover is shown, the query whether the balance stands alone,
    // so the flag is inverted here and inverted back in Validate.
    return CBookQuery(1, *doc.m_pDatabase, doc.m_sStartDate, doc.m_sEndDate, doc.m_sAccount, doc.m_sScope, doc.m_nOptA,
                      doc.m_nOptB, doc.m_nDropZeroBalance, doc.m_nDropZeroTurnover, doc.m_nWithTurnover ? 0 : 1);
}

} // namespace

CYkFseOpenDlg::CYkFseOpenDlg(CYkFseDoc& doc, QWidget* parent)
    : CBookQueryDlg(QueryOf(doc), kDialog, parent), m_doc(doc)
{
    setWindowTitle(QStringLiteral("打开余额及发生额表"));
    // The ledger's account edit and browse button (the chart of accounts,
    // dialog 860) under this dialog's numbers.
    SetControlId(GetDlgItem(CBookQuery::kAccount), kAccount);
    SetControlId(GetDlgItem(CBookQuery::kAccountBrowse), kAccountBrowse);
    auto* grid = new QGridLayout;
    const int pickIds[] = {kProject0Pick, kProject1Pick, kUnitPick};
    const int ids[] = {kProject0, kProject1, kUnit};
    const QString captions[] = {QStringLiteral("第一项目："), QStringLiteral("第二项目："),
                                QStringLiteral("单位或部门：")};
    for (int i = 0; i < 3; ++i) {
        m_pCode[i] = i < 2 ? MakeMaskEdit(this, ids[i], QStringLiteral("STRING 0123456789-"), 20)
                           : MakeMaskEdit(this, ids[i], QStringLiteral("STRING DIGIT"), 4);
        grid->addWidget(new QLabel(captions[i], this), i, 0);
        grid->addWidget(m_pCode[i], i, 1);
        m_pPick[i] = MakeDlgButton(this, QStringLiteral("..."), pickIds[i]);
        m_pPick[i]->setAutoDefault(false);
        grid->addWidget(m_pPick[i], i, 2);
        connect(m_pPick[i], &QPushButton::clicked, this, [this, i] { Pick(i); });
    }
    m_pDimension = new QComboBox(this);
    SetControlId(m_pDimension, kDimension);
    grid->addWidget(new QLabel(QStringLiteral("按何种子目"), this), 3, 0);
    grid->addWidget(m_pDimension, 3, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertLayout(box->count() - 1, grid);
    if (QLineEdit* account = Edit(kAccount))
        connect(account, &QLineEdit::textChanged, this, [this] { OnAccountChanged(); });
}

CYkFseOpenDlg::~CYkFseOpenDlg() = default;

bool CYkFseOpenDlg::Run(CYkFseDoc& doc)
{
    CYkFseOpenDlg dlg(doc, vo::ui::VoMainWindow());
    return dlg.exec() == QDialog::Accepted;
}

bool CYkFseOpenDlg::OnInitDialog()
{
    const bool ok = CBookQueryDlg::OnInitDialog();
    // Stored project codes begin with the type digit, which the edits leave out: "102" is shown as
    // "02", and a lone digit as nothing.
    for (int d = 0; d < 2; ++d)
        m_pCode[d]->setText(Q(m_doc.m_sProject[d].size() > 1 ? m_doc.m_sProject[d].substr(1) : std::string()));
    m_pCode[2]->setText(Q(m_doc.m_sUnit));
    // Called directly because an unchanged text sends no signal. It comes after the codes are
    // filled in, so that those the account does not use are cleared again.
    OnAccountChanged();
    return ok;
}

void CYkFseOpenDlg::OnAccountChanged()
{
    const std::string account = Edit(kAccount)->text().trimmed().toStdString();
    CZwSubt row(1);
    const bool loaded = !account.empty() && row.LoadSubLedgerAccount(account, m_doc.m_pDatabase);
    // A blank text, or an account that does not load, closes the edit, the picker and the
    // dimension of the same index.
    const std::string kept[3] = {loaded ? RightTrimmed(row.K0()) : "",
                                 loaded ? RightTrimmed(row.m_Texts.at(CZwSubt::kK1)) : "",
                                 loaded ? RightTrimmed(row.m_Texts.at(CZwSubt::kDw)) : ""};
    static const char* const kItems[] = {"0 第一项目", "1 第二项目", "2 单位"};
    // The number is read from the entry's text, not its position, because unused dimensions are
    // left out: with just the second project and the unit, "2 单位" stands at position 1. The
    // present choice outlives a change of account; the document's dimension counts while nothing
    // is selected. If the new account lacks the chosen one, the first entry stays current, as Qt
    // selects the first item put into an empty list.
    const int chosen = m_pDimension->currentIndex() >= 0
                           ? m_pDimension->currentText().left(1).toInt()
                           : m_doc.m_nDimension;
    m_pDimension->clear();
    for (int d = 0; d < 3; ++d) {
        if (d < 2)
            m_types[d] = kept[d].substr(0, 1);
        m_pCode[d]->setEnabled(!kept[d].empty());
        m_pPick[d]->setEnabled(!kept[d].empty());
        if (kept[d].empty()) {
            m_pCode[d]->clear();
            continue;
        }
        m_pDimension->addItem(QString::fromUtf8(kItems[d]));
        if (d == chosen)
            m_pDimension->setCurrentIndex(m_pDimension->count() - 1);
    }
    m_pDimension->setEnabled(loaded);
}

void CYkFseOpenDlg::Pick(int d)
{
    // The check matters beyond the button: a project the account lacks has an empty type, and
    // PickYkCodeInto takes an empty type as a request for the unit list.
    if (m_pPick[d]->isEnabled())
        PickYkCodeInto(*m_doc.m_pDatabase, d == 2 ? std::string() : m_types[d], m_pCode[d]);
}

bool CYkFseOpenDlg::Validate()
{
    QLineEdit* accountEdit = Edit(kAccount);
    const QString typed = accountEdit->text().trimmed();
    const std::string account = typed.toStdString();
    CZwSubt row(1);
    const bool subLedger = !account.empty() && row.LoadSubLedgerAccount(account, m_doc.m_pDatabase);
    // The count includes the code itself, so 1 means nothing lies below it and 0 that it does not
    // exist. An empty account goes on to the ledger's checks.
    if (!account.empty() && !subLedger && row.CountCodeAndBelow(m_doc.m_pDatabase, account) <= 1)
        return RefuseField(this, "会计科目“" + account + "”不存在或没有子科目，请重输！", accountEdit, true);
    // The ledger's checks of dates and options; a sub-ledger account has no
    // sub-accounts, which they would refuse.
    bool checked = false;
    {
        // Without the account change running: it would clear the codes.
        const QSignalBlocker quiet(accountEdit);
        if (subLedger)
            accountEdit->setText(QString());
        // The typed account is put back whether or not the checks pass, and before the blocker
        // ends, so the codes survive either way.
        checked = CBookQueryDlg::Validate();
        if (subLedger)
            accountEdit->setText(typed);
    }
    if (!checked)
        return false;
    int dimension = 0;
    std::string codes[3];
    if (subLedger) {
        if (m_pDimension->currentIndex() < 0)
            return RefuseField(this, "未选择按何种子目输出余额表！", m_pDimension, true);
        dimension = m_pDimension->currentText().left(1).toInt();
        // An empty code passes, as all_of holds for an empty range; that covers the edits
        // OnAccountChanged has closed and cleared.
        for (int d = 0; d < 3; ++d) {
            codes[d] = m_pCode[d]->text().trimmed().toStdString();
            if (!std::all_of(codes[d].begin(), codes[d].end(), [](char c) { return c >= '0' && c <= '9'; }))
                return RefuseField(this, "项目或单位代码“" + codes[d] + "”不合理！", m_pCode[d], true);
        }
    }
    const CBookQuery& q = Query();
    m_doc.m_sStartDate = q.m_sStartDate;
    m_doc.m_sEndDate = q.m_sEndDate;
    // Taken from the text read at the start, because the ledger's checks ran on an emptied edit
    // for a sub-ledger account.
    m_doc.m_sAccount = account;
    m_doc.m_sScope = subLedger && dimension == 2 ? "1" : q.m_sScope;
    m_doc.m_nOptA = q.m_nOptA;
    m_doc.m_nOptB = q.m_nOptB;
    m_doc.m_nDropZeroBalance = q.m_nDropZeroBalance;
    m_doc.m_nDropZeroTurnover = q.m_nDropZeroTurnover;
    m_doc.m_nWithTurnover = q.m_nBalanceOnly ? 0 : 1;
    m_doc.m_nDimension = dimension;
    // The type digit goes back in front, "1" and "02" becoming "102", but an empty code stays
    // empty and does not turn into the bare digit. Without a sub-ledger account the codes are
    // empty, which clears earlier choices from the document.
    for (int d = 0; d < 2; ++d)
        m_doc.m_sProject[d] = codes[d].empty() ? std::string() : m_types[d] + codes[d];
    m_doc.m_sUnit = codes[2];
    return true;
}
