/*
 * Edits the properties of one sheet column. The rules, ranges and starting values are in m_edit;
 * the dialog fills its controls from there in OnInitDialog, collects them again with Values and
 * hands them back in Validate. While the user works, the signal handlers keep the decimal ranges
 * in step and switch off what a text column does not use. A refusal from m_edit carries a text and
 * a control number, which is why the controls must have the numbers CColumnEdit defines.
 */
#include "sheet/widgets/columneditdlg.h"

#include "platform/fw/message.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/updownedit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Creates and arranges the controls without values; ranges, choices and texts follow in
// OnInitDialog.
CColumnEditDlg::CColumnEditDlg(CVoDoc& doc, CFormStruct& layout, int index, bool newMode, QWidget* pParent)
    : CPosDialog(854, pParent), m_edit(doc, layout, index, newMode)
{
    setWindowTitle(QStringLiteral("栏属性修改"));
    m_pName = new CMaskEdit(this);
    m_pFormula = new CMaskEdit(this);
    m_pKind = new QComboBox(this);
    m_pScale = new QComboBox(this);
    m_pTotal = new QComboBox(this);
    m_pOrder = new CUpDownEdit(this);
    m_pDisplay = new CUpDownEdit(this);
    m_pEditWidth = new CUpDownEdit(this);
    m_pMin = new CUpDownEdit(this);
    m_pMax = new CUpDownEdit(this);
    m_pNumber = new QRadioButton(QStringLiteral("数值"), this);
    m_pText = new QRadioButton(QStringLiteral("文字"), this);
    m_pAlign[0] = new QRadioButton(QStringLiteral("居左"), this);
    m_pAlign[1] = new QRadioButton(QStringLiteral("居中"), this);
    m_pAlign[2] = new QRadioButton(QStringLiteral("居右"), this);
    // Refuse finds the control to focus by these numbers, so a control without its number could
    // not be reached from a refusal.
    SetControlId(m_pName, CColumnEdit::kNameEdit);
    SetControlId(m_pFormula, CColumnEdit::kFormulaEdit);
    SetControlId(m_pKind, CColumnEdit::kKindCombo);
    SetControlId(m_pScale, CColumnEdit::kScaleCombo);
    SetControlId(m_pTotal, CColumnEdit::kTotalCombo);
    // An up-down edit takes two numbers, the second one above the first, so the number after each
    // of these edits is taken as well.
    m_pOrder->SetControlIds(CColumnEdit::kOrderEdit, CColumnEdit::kOrderEdit + 1);
    m_pDisplay->SetControlIds(CColumnEdit::kDisplayEdit, CColumnEdit::kDisplayEdit + 1);
    m_pEditWidth->SetControlIds(CColumnEdit::kEditWidthEdit, CColumnEdit::kEditWidthEdit + 1);
    m_pMin->SetControlIds(CColumnEdit::kMinDecimalsEdit, CColumnEdit::kMinDecimalsEdit + 1);
    m_pMax->SetControlIds(CColumnEdit::kMaxDecimalsEdit, CColumnEdit::kMaxDecimalsEdit + 1);

    // Radio buttons with a common parent exclude one another, and all five are created on the
    // dialog. One group for each set keeps type and alignment independent whatever the parent is.
    auto* types = new QButtonGroup(this);
    types->addButton(m_pNumber);
    types->addButton(m_pText);
    auto* aligns = new QButtonGroup(this);
    for (QRadioButton* b : m_pAlign)
        aligns->addButton(b);

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a label in the given column and its control in the next: 0 and 1 for the left pair, 2
    // and 3 for the right. row is captured by reference, so each ++row moves the following calls
    // down.
    auto add = [&](const char* label, QWidget* w, int column = 0) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, column);
        grid->addWidget(w, row, column + 1);
    };
    add("栏    名：", m_pName);
    add("栏    序：", m_pOrder, 2);
    ++row;
    add("栏 类 型：", m_pKind);
    add("放缩因子：", m_pScale, 2);
    ++row;
    add("显示宽度：", m_pDisplay);
    add("编辑宽度：", m_pEditWidth, 2);
    ++row;
    add("至少小数位：", m_pMin);
    add("至多小数位：", m_pMax, 2);
    ++row;
    add("合 计 栏：", m_pTotal);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("栏 公 式："), this), row, 0);
    // Spans three columns, 1 to 3, so the formula reaches under the right-hand pair.
    grid->addWidget(m_pFormula, row, 1, 1, 3);

    auto* typeBox = new QGroupBox(QStringLiteral("值类型"), this);
    auto* typeLayout = new QHBoxLayout(typeBox);
    typeLayout->addWidget(m_pNumber);
    typeLayout->addWidget(m_pText);
    auto* alignBox = new QGroupBox(QStringLiteral("对齐方式"), this);
    auto* alignLayout = new QHBoxLayout(alignBox);
    for (QRadioButton* b : m_pAlign)
        alignLayout->addWidget(b);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(typeBox);
    boxes->addWidget(alignBox);

    auto* buttons = new QDialogButtonBox(this);
    BindOk(buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole));
    BindCancel(buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole));
    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(boxes);
    box->addWidget(buttons);

    // One button is enough to watch: the two types exclude each other, so a switch either way
    // toggles m_pText.
    connect(m_pText, &QRadioButton::toggled, this, &CColumnEditDlg::OnTypeChanged);
    connect(m_pMin, &CUpDownEdit::editingFinished, this, &CColumnEditDlg::OnMinDecimalsLeft);
    connect(m_pMax, &CUpDownEdit::editingFinished, this, &CColumnEditDlg::OnMaxDecimalsLeft);
}

CColumnEditDlg::~CColumnEditDlg() = default;

bool CColumnEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    // The dialog sits in the main window's lower right corner.
    if (QWidget* main = vo::ui::VoMainWindow()) {
        const QRect frame = main->frameGeometry();
        // QRect::right() is left + width - 1, hence the + 1. With a main window from 0 to 999 and
        // a dialog 400 wide, x is 999 - 400 + 1 = 600, and the dialog ends exactly at 999.
        move(frame.right() - frameGeometry().width() + 1, frame.bottom() - frameGeometry().height() + 1);
    }
    m_pName->SetMask(QStringLiteral("STRING NOT |[]'/"), 0, 0);
    m_pName->LimitText(50);
    m_pFormula->SetMask(QStringLiteral("MDBSTRING"), 0, 0);
    m_pFormula->LimitText(180);

    const CColumnEdit::Values& v = m_edit.Initial();
    // The ranges are set before the positions, so each starting value meets the limits of its own
    // column.
    m_pOrder->SetRange(m_edit.m_order.low, m_edit.m_order.high);
    m_pDisplay->SetRange(m_edit.m_displayWidth.low, m_edit.m_displayWidth.high);
    m_pEditWidth->SetRange(m_edit.m_editWidth.low, m_edit.m_editWidth.high);
    m_pMin->SetRange(m_edit.m_minDecimals.low, m_edit.m_minDecimals.high);
    m_pMax->SetRange(m_edit.m_maxDecimals.low, m_edit.m_maxDecimals.high);
    m_pOrder->SetPos(v.order);

    for (const std::string& kind : m_edit.KindChoices())
        m_pKind->addItem(Q(kind));
    // The index is set after the items are added, since a combo box cannot select an item it does
    // not have yet. The same holds for the two lists below.
    m_pKind->setCurrentIndex(v.kindIndex);
    // For a fixed column, kind, formula and value type cannot be changed. Their controls still
    // hold the starting values, so Values returns them as usual.
    if (m_edit.IsFixed()) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_pKind, m_pFormula, m_pNumber, m_pText})
            w->setEnabled(false);
    }
    for (const std::string& label : ScaleLabels())
        m_pScale->addItem(Q(label));
    m_pScale->setCurrentIndex(v.scaleIndex);
    // The order of the items is the meaning of totalIndex: 0 for no total, 1 for a vertical sum, 2
    // for a horizontal calculation. Reordering them would change what is stored.
    m_pTotal->addItems(
        {QStringLiteral("不需要"), QStringLiteral("垂直求和产生"), QStringLiteral("水平运算产生")});
    m_pTotal->setCurrentIndex(v.totalIndex);

    m_pName->setText(Q(v.name));
    m_pFormula->setText(Q(v.formula));
    (v.number ? m_pNumber : m_pText)->setChecked(true);
    // The clamp keeps the index inside the three buttons: an alignment of 5 would select the last
    // one, right.
    m_pAlign[std::clamp(v.align, 0, 2)]->setChecked(true);
    m_pDisplay->SetPos(v.displayWidth);
    m_pEditWidth->SetPos(v.editWidth);
    m_pMin->SetPos(v.minDecimals);
    m_pMax->SetPos(v.maxDecimals);
    // Called directly because choosing the number button leaves m_pText unchecked as it was, and
    // then no toggled signal arrives.
    OnTypeChanged();
    return true;
}

// Disabled controls keep their contents and Values still reads them, so switching to text and back
// loses no entry.
void CColumnEditDlg::OnTypeChanged()
{
    const bool number = !m_pText->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pMin, m_pMax, m_pScale, m_pTotal})
        w->setEnabled(number);
}

void CColumnEditDlg::OnMinDecimalsLeft()
{
    // m_edit works out the maximum that goes with the new minimum. Its range is read after this
    // call and set before the position, so the new value is placed within the new limits.
    const int max = m_edit.MinDecimalsLeft(m_pMin->Number(), m_pMax->Number());
    m_pMax->SetRange(m_edit.m_maxDecimals.low, m_edit.m_maxDecimals.high);
    if (m_pMax->Number() != max)
        m_pMax->SetPos(max);
}

void CColumnEditDlg::OnMaxDecimalsLeft()
{
    // The other direction adjusts only the range of the minimum; its value is not set here.
    m_edit.MaxDecimalsLeft(m_pMax->Number());
    m_pMin->SetRange(m_edit.m_minDecimals.low, m_edit.m_minDecimals.high);
}

CColumnEdit::Values CColumnEditDlg::Values() const
{
    CColumnEdit::Values v;
    v.name = m_pName->text().toStdString();
    v.formula = m_pFormula->text().toStdString();
    v.kindIndex = m_pKind->currentIndex();
    v.scaleIndex = m_pScale->currentIndex();
    v.totalIndex = m_pTotal->currentIndex();
    // Tests the text button as OnTypeChanged does, so both agree on the type at any moment.
    v.number = !m_pText->isChecked();
    // Left is the fallback when neither of the other two buttons is checked.
    v.align = m_pAlign[2]->isChecked()   ? CColumnEdit::kRight
              : m_pAlign[1]->isChecked() ? CColumnEdit::kMid
                                         : CColumnEdit::kLeft;
    v.order = m_pOrder->Number();
    v.displayWidth = m_pDisplay->Number();
    v.editWidth = m_pEditWidth->Number();
    v.minDecimals = m_pMin->Number();
    v.maxDecimals = m_pMax->Number();
    return v;
}

void CColumnEditDlg::Refuse(const CLayoutRefusal& refusal)
{
    vo::fw::ShowMessage(Q(refusal.text), vo::fw::msg::Ok);
    // A refusal may name a control the dialog does not find; the message is then all the user
    // gets.
    if (QWidget* control = GetDlgItem(refusal.control))
        control->setFocus();
}

bool CColumnEditDlg::Validate()
{
    // A local copy that m_edit.Validate may change: the name is written back to its edit in both
    // outcomes, so the user sees the name as it was checked.
    CColumnEdit::Values v = Values();
    if (const CLayoutRefusal r = m_edit.Validate(v)) {
        m_pName->setText(Q(v.name));
        Refuse(r);
        return false;
    }
    m_pName->setText(Q(v.name));
    // Reached only with values that passed the check. Applying can still refuse, and then the
    // dialog reports it and returns false in the same way.
    if (const CLayoutRefusal r = m_edit.Apply(v)) {
        Refuse(r);
        return false;
    }
    return true;
}
