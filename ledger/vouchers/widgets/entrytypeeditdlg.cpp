/*
 * Edits one entry type through m_edit, which holds the values and does the loading, checking and
 * storing. UpdateData is the link between the two sides: true reads the controls into m_edit,
 * false writes m_edit to the controls. OnInitDialog loads and shows the type, and PickAccounts
 * appends accounts from the chart to one of the two lists. Validate stores the type and leads each
 * refusal back to the field it concerns.
 */
#include "ledger/vouchers/widgets/entrytypeeditdlg.h"

#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kDialog = 967;
// The widths of Flxz.NA, KNOJ and KNOD in GBK bytes.
constexpr int kTextBytes = 250;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QComboBox* MakeCombo(CVoDlg* dlg, int id, const QStringList& items)
{
    auto* combo = new QComboBox(dlg);
    CVoDlg::SetControlId(combo, id);
    combo->addItems(items);
    return combo;
}

} // namespace

// db must not be null: it is dereferenced to build m_edit before the body runs.
CEntryTypeEditDlg::CEntryTypeEditDlg(bool adding, const std::string& code, vo::db::Database* db,
                                     QWidget* parent, const CFlxzRec& proposal)
    : CVoDlg(kDialog, parent, 128), m_pDatabase(db), m_edit(*db, adding, code, proposal)
{
    const QString list = QString::fromUtf8(CEntryTypeEdit::kListMask);
    m_pCode = MakeMaskEdit(this, 1038, QStringLiteral("STRING DIGIT"), 4);
    m_pName = MakeMaskEdit(this, 1039, QStringLiteral("MDBSTRING"), kTextBytes);
    m_pDebit = MakeMaskEdit(this, 1040, list, kTextBytes);
    m_pCredit = MakeMaskEdit(this, 1041, list, kTextBytes);
    // The position of an item is the value kept: UpdateData puts the index into use0 or use1, so
    // 禁止使用 is 0, 分录取数 is 1 and 不指定, offered for the reverse entry alone, is 2. Reordering the
    // items would change the meaning of stored types.
    m_pUse0 = MakeCombo(this, 1042, {QStringLiteral("禁止使用"), QStringLiteral("分录取数")});
    m_pUse1 = MakeCombo(this, 1043,
                        {QStringLiteral("禁止使用"), QStringLiteral("分录取数"), QStringLiteral("不指定")});
    auto* pDebitPick = MakeDlgButton(this, QStringLiteral("..."), 1044);
    auto* pCreditPick = MakeDlgButton(this, QStringLiteral("..."), 1045);
    connect(pDebitPick, &QPushButton::clicked, this, [this] { PickAccounts(true); });
    connect(pCreditPick, &QPushButton::clicked, this, [this] { PickAccounts(false); });
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("代码："), this), 0, 0);
    pLayout->addWidget(m_pCode, 0, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("名称："), this), 1, 0);
    pLayout->addWidget(m_pName, 1, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("借方科目："), this), 2, 0);
    pLayout->addWidget(m_pDebit, 2, 1);
    pLayout->addWidget(pDebitPick, 2, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("贷方科目："), this), 3, 0);
    pLayout->addWidget(m_pCredit, 3, 1);
    pLayout->addWidget(pCreditPick, 3, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("本分录："), this), 4, 0);
    pLayout->addWidget(m_pUse0, 4, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("反向分录："), this), 5, 0);
    pLayout->addWidget(m_pUse1, 5, 1, 1, 2);
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), 6, 0, 1, 3);
}

CEntryTypeEditDlg::~CEntryTypeEditDlg() = default;

bool CEntryTypeEditDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    setWindowTitle(m_edit.IsAdding() ? QStringLiteral("新增分录类型") : QStringLiteral("修改分录类型"));
    try {
        // A failed load is reported, and the dialog still opens with what m_edit holds at that
        // point.
        m_edit.Load();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    UpdateData(false);
    return true;
}

bool CEntryTypeEditDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_edit.code = m_pCode->text().toStdString();
        m_edit.name = m_pName->text().toStdString();
        m_edit.debitList = m_pDebit->text().toStdString();
        m_edit.creditList = m_pCredit->text().toStdString();
        m_edit.use0 = m_pUse0->currentIndex();
        m_edit.use1 = m_pUse1->currentIndex();
        return true;
    }
    // The controls are filled from a copy, so a change to m_edit while they are being set can't
    // get mixed into what is shown.
    const CEntryTypeEdit values = m_edit;
    m_pCode->setText(Q(values.code));
    m_pName->setText(Q(values.name));
    m_pDebit->setText(Q(values.debitList));
    m_pCredit->setText(Q(values.creditList));
    // A value without an item clears the choice instead of picking a wrong one: 2 selects 不指定 in
    // the second combo, but leaves the first, which has two items, at -1. Reading the controls
    // back then gives -1.
    m_pUse0->setCurrentIndex(values.use0 >= 0 && values.use0 < m_pUse0->count() ? values.use0 : -1);
    m_pUse1->setCurrentIndex(values.use1 >= 0 && values.use1 < m_pUse1->count() ? values.use1 : -1);
    return true;
}

void CEntryTypeEditDlg::PickAccounts(bool debit)
{
    // Typed texts are read in first, because the UpdateData(false) at the end rewrites every
    // control from m_edit and would drop them.
    UpdateData(true);
    CAccountBrowserDlg dlg(1, m_pDatabase, CAccountBrowserDlg::PickAny, QString(), 0, 0, 0, 1, 0, 0, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QStringList chosen = dlg.SelectedAccounts();
    // When the browser reports no list of selected accounts, its single chosen code is taken.
    if (chosen.isEmpty() && !dlg.ChosenCode().isEmpty())
        chosen << dlg.ChosenCode();
    // The picks are added to the existing patterns, with one semicolon between: 101 with the picks
    // 102 and 109 becomes 101;102;109, and a list that already ends in a semicolon gets no second
    // one.
    std::string& list = debit ? m_edit.debitList : m_edit.creditList;
    if (!list.empty() && list.back() != ';')
        list += ';';
    list += chosen.join(QLatin1Char(';')).toStdString();
    UpdateData(false);
    (debit ? m_pDebit : m_pCredit)->setFocus();
}

bool CEntryTypeEditDlg::Validate()
{
    using Result = CEntryTypeEdit::Result;
    Result result = Result::Stored;
    // On false the result says nothing about the fields, so the controls are left as they are.
    if (!StoreEdit(this, m_edit, result))
        return false;
    // The texts as checked: the code padded, blanks and line breaks gone.
    UpdateData(false);
    // Only Stored leaves the switch and reaches the final return true. The refusals pass their
    // text and the control concerned to RefuseField.
    switch (result) {
    case Result::BadCode:
        return RefuseField(this, CEntryTypeEdit::kBadCodeText, m_pCode, true);
    case Result::NoName:
        return RefuseField(this, CEntryTypeEdit::kNoNameText, m_pName, true);
    case Result::BadDebit:
        return RefuseField(this, CEntryTypeEdit::BadListText(true), m_pDebit, true);
    case Result::BadUse0:
        return RefuseField(this, CEntryTypeEdit::kBadUseText, m_pUse0, true);
    case Result::BadCredit:
        return RefuseField(this, CEntryTypeEdit::BadListText(false), m_pCredit, true);
    case Result::BadUse1:
        return RefuseField(this, CEntryTypeEdit::kBadUseText, m_pUse1, true);
    case Result::Taken:
        // No text is shown here for a code already taken; the focus just returns to it.
        m_pCode->setFocus();
        return false;
    case Result::NoRight:
        // A missing right belongs to no field, hence the null control.
        return RefuseField(this, kNoEntryTypeRightText, nullptr, true);
    case Result::Stored:
        break;
    }
    return true;
}
