/*
 * Builds the voucher directory on screen and keeps its controls in step with the filter held by
 * the list. The constructor creates the controls, OnInitDialog fills them and selects the last
 * choice again. From then on a chosen combo item or a clicked check box is written into the list's
 * m_filter and the list is read again, so the filter, not the controls, is the state that counts.
 * Leaving through Validate or OnCancel stores the filter and the selected keys in the document,
 * where the next directory picks them up.
 */
#include "ledger/vouchers/widgets/voucherdirdlg.h"

#include "admin/operators.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/vouchers/widgets/voucherdirlist.h"
#include "platform/db/database.h"
#include "sheet/vodoc.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

namespace {

constexpr int kIcon = 128;

// Selects the first item that begins with the text (the empty item for an empty text).
void SelectBeginning(QComboBox* combo, const std::string& text)
{
    // An operator is matched by his number alone: "012" finds the item "012_NAME". Every string
    // begins with an empty one, so an empty text is matched by testing the item for emptiness
    // instead.
    const QString wanted = QString::fromStdString(text);
    for (int i = 0; i < combo->count(); ++i)
        if (wanted.isEmpty() ? combo->itemText(i).isEmpty() : combo->itemText(i).startsWith(wanted)) {
            combo->setCurrentIndex(i);
            return;
        }
    // Nothing fits: back to the first item, which is the blank one in the boxes filled below.
    combo->setCurrentIndex(0);
}

} // namespace

CVoucherDirDlg::CVoucherDirDlg(CVoDoc& document, int mode, QWidget* parent)
    : CVoDlg(kDialog, parent, kIcon), m_doc(document)
{
    setWindowTitle(QStringLiteral("记账凭证"));
    auto* layout = new QGridLayout(this);
    auto* filters = new QHBoxLayout;
    auto combo = [&](int id, const QString& caption) {
        auto* label = new QLabel(caption, this);
        auto* box = new QComboBox(this);
        box->setEditable(false);
        box->setMinimumContentsLength(8);
        label->setBuddy(box);
        SetControlId(box, id);
        filters->addWidget(label);
        filters->addWidget(box);
        // activated comes only from the user's choice, not from setCurrentIndex, so Reload can set
        // the boxes without starting another refill. The id is captured by value because the
        // connection outlives the constructor.
        connect(box, &QComboBox::activated, this, [this, id] { OnComboChosen(id); });
    };
    combo(kMonthCombo, QStringLiteral("&M.月份:"));
    combo(kClassCombo, QStringLiteral("&L.类别:"));
    combo(kMakerCombo, QStringLiteral("&C.制作员:"));
    combo(kReviewerCombo, QStringLiteral("&F.复核员:"));
    layout->addLayout(filters, 0, 0, 1, 2);

    auto* checks = new QHBoxLayout;
    // The unary plus turns the enumerators into int, so that the pairs have int and not the
    // unnamed enum as their first type.
    for (const auto& [id, caption] : {std::pair{+kCanReviewCheck, "&H.可复核"},
                                      {+kCanCancelCheck, "&Q.可取消复核"},
                                      {+kNotReviewedCheck, "&W.未复核凭证"},
                                      {+kReviewedCheck, "&Y.已复核凭证"}}) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), this);
        SetControlId(box, id);
        checks->addWidget(box);
        // clicked, unlike toggled, is not sent by setChecked, so ShowChecks does not lead back
        // into OnCheckClicked.
        connect(box, &QCheckBox::clicked, this, [this, id = id] { OnCheckClicked(id); });
    }
    checks->addStretch();
    layout->addLayout(checks, 1, 0, 1, 2);

    m_pList = new CVoucherDirList(document, mode, this);
    SetControlId(m_pList, kList);
    // A refresh asked for in the list has to renew the combo boxes as well, which the list does
    // not know.
    m_pList->m_reload = [this] { Reload(); };
    layout->addWidget(m_pList, 2, 0, 1, 2);

    auto* open = new QPushButton(QStringLiteral("打开(&S)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BindOk(open);
    BindCancel(close);
    open->setDefault(true);
    // Nothing chosen, nothing to open: the directory would only stay open.
    open->setEnabled(false);
    // Refill drops the selection through clearSelection, so the button is disabled again when a
    // filter changes.
    connect(m_pList, &QTreeWidget::itemSelectionChanged, open,
            [this, open] { open->setEnabled(!m_pList->GetSelectedIndexes().isEmpty()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(close);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // Enter opens the vouchers chosen.
    m_bEnterMovesFocus = false;
    resize(640, 420);
}

CVoucherDirDlg::~CVoucherDirDlg() = default;

bool CVoucherDirDlg::Run(CVoDoc& document, bool& browse)
{
    CVoucherDirDlg dlg(document, 0, vo::ui::VoMainWindow());
    const bool chosen = dlg.exec() == QDialog::Accepted;
    // After a cancel browse is false, whatever it held before.
    browse = chosen && dlg.Browse();
    return chosen;
}

// Null when the id belongs to no combo box. The callers here use the result untested, so they may
// pass only ids set up in the constructor.
QComboBox* CVoucherDirDlg::Combo(int id) const
{
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

QCheckBox* CVoucherDirDlg::Check(int id) const
{
    return qobject_cast<QCheckBox*>(GetDlgItem(id));
}

// The list sets the mark before it accepts the dialog, so Run reads it after exec has returned.
bool CVoucherDirDlg::Browse() const
{
    return m_pList->m_nBrowse != 0;
}

bool CVoucherDirDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    QComboBox* month = Combo(kMonthCombo);
    month->addItem(QString());
    // Item 0 is blank and item m is month m, so index and month number are the same; Reload counts
    // on it.
    for (int m = 1; m <= 12; ++m)
        month->addItem(QString::asprintf("%02d", m));
    m_pList->InitList();
    m_pList->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    // Column 0 has to stay the voucher key: the list reads its keys back from there.
    m_pList->SetColumns({QStringLiteral("凭证号"), QStringLiteral("制作日期"), QStringLiteral("制作员"),
                         QStringLiteral("复核员"), QStringLiteral("附件"), QStringLiteral("取数标志")},
                        {90, 100, 65, 65, 50, 70});
    ShowChecks();
    // The rows must be there before the stored keys can be selected.
    Reload();
    // The last choice is selected again.
    m_pList->SelectKeys(m_doc.GetStateItem(CVozwpzDoc::kParamSelection));
    return true;
}

// The list comes first, then the boxes are brought in line with the filter; classes and operators
// are read anew, as they may have changed since. A database error at any step skips the rest and
// is shown.
void CVoucherDirDlg::Reload()
{
    try {
        m_pList->Refill();
        const CVoucherDirFilter& filter = m_pList->m_filter;
        // An empty month gives the blank item; "07" gives 7, the index of the seventh month.
        Combo(kMonthCombo)
            ->setCurrentIndex(filter.record.TT.empty() ? 0 : std::atoi(filter.record.TT.c_str()));
        FillOperators(Combo(kMakerCombo), filter.record.OPP);
        FillOperators(Combo(kReviewerCombo), filter.record.OPN);
        QComboBox* classes = Combo(kClassCombo);
        classes->clear();
        classes->addItem(QString());
        // Without an open year file the box keeps just its blank item.
        if (m_doc.m_pDatabase) {
            CCodeNameArray pairs;
            ReadVoucherClasses(*m_doc.m_pDatabase, pairs);
            for (const CCodeName& pair : pairs)
                classes->addItem(QString::fromStdString(pair.code));
        }
        SelectBeginning(classes, filter.classFilter);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// Rebuilds the items as number, "_" and name, then looks for current, the number kept in the
// filter, at their beginning. The blank item stands for any operator.
void CVoucherDirDlg::FillOperators(QComboBox* combo, const std::string& current)
{
    combo->clear();
    combo->addItem(QString());
    if (m_doc.m_pDatabase) {
        COperatorArray operators;
        ListOperators(operators, *m_doc.m_pDatabase, false);
        for (const COperatorRec& op : operators)
            combo->addItem(QString::fromStdString(op.OPNO + "_" + op.NA));
    }
    SelectBeginning(combo, current);
}

// Goes from the filter to the boxes, the opposite way of OnCheckClicked.
void CVoucherDirDlg::ShowChecks()
{
    const CVoucherDirFilter& filter = m_pList->m_filter;
    Check(kCanReviewCheck)->setChecked(filter.checks[CVoucherDirFilter::kCanReview] != 0);
    Check(kCanCancelCheck)->setChecked(filter.checks[CVoucherDirFilter::kCanCancel] != 0);
    Check(kNotReviewedCheck)->setChecked(filter.checks[CVoucherDirFilter::kNotReviewed] != 0);
    Check(kReviewedCheck)->setChecked(filter.checks[CVoucherDirFilter::kReviewed] != 0);
}

// The id picks the filter string to change; an id that is not month, maker or reviewer means the
// class. The blank item gives an empty string, and "012_NAME" is cut to "012" before it is stored.
void CVoucherDirDlg::OnComboChosen(int id)
{
    QComboBox* combo = Combo(id);
    std::string text = combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
    CVoucherHead& record = m_pList->m_filter.record;
    std::string* filter = id == kMonthCombo      ? &record.TT
                          : id == kMakerCombo    ? &record.OPP
                          : id == kReviewerCombo ? &record.OPN
                                                 : &m_pList->m_filter.classFilter;
    // An operator item is his number, "_" and his name.
    if ((id == kMakerCombo || id == kReviewerCombo) && text.size() > 3)
        text = text.substr(0, 3);
    // Choosing the same item again does not read the year file again.
    if (text == *filter)
        return;
    *filter = text;
    try {
        m_pList->Refill();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// All four boxes are copied into the filter first; then ApplyCheck is told which one was clicked
// and can settle the others by it. ShowChecks brings the outcome back to the boxes before the list
// is read.
void CVoucherDirDlg::OnCheckClicked(int id)
{
    CVoucherDirFilter& filter = m_pList->m_filter;
    filter.checks[CVoucherDirFilter::kCanReview] = Check(kCanReviewCheck)->isChecked() ? 1 : 0;
    filter.checks[CVoucherDirFilter::kCanCancel] = Check(kCanCancelCheck)->isChecked() ? 1 : 0;
    filter.checks[CVoucherDirFilter::kNotReviewed] = Check(kNotReviewedCheck)->isChecked() ? 1 : 0;
    filter.checks[CVoucherDirFilter::kReviewed] = Check(kReviewedCheck)->isChecked() ? 1 : 0;
    const CVoucherDirFilter::Check clicked = id == kCanReviewCheck     ? CVoucherDirFilter::kCanReview
                                             : id == kCanCancelCheck   ? CVoucherDirFilter::kCanCancel
                                             : id == kNotReviewedCheck ? CVoucherDirFilter::kNotReviewed
                                                                       : CVoucherDirFilter::kReviewed;
    filter.ApplyCheck(clicked);
    ShowChecks();
    try {
        m_pList->Refill();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// Counterpart of FromParams in the list's constructor. The selected keys are stored separately, by
// CollectSelection.
void CVoucherDirDlg::StoreParams()
{
    m_pList->m_filter.ToParams(m_doc.StateItems());
}

// CollectSelection stores the keys as it counts them, so a refused OK has already emptied the
// stored selection, while the filters are stored only when something is chosen.
bool CVoucherDirDlg::Validate()
{
    // Nothing chosen: the directory stays open.
    if (m_pList->CollectSelection() == 0)
        return false;
    StoreParams();
    return true;
}

// Closing keeps the filters and the selected rows too. The count is ignored, as leaving without a
// choice is allowed here.
void CVoucherDirDlg::OnCancel()
{
    m_pList->CollectSelection();
    StoreParams();
    CVoDlg::OnCancel();
}
