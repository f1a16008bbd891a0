/*
 * Shows one head or foot field for editing and leaves the rules to m_edit. The constructor builds
 * the controls, OnInitDialog sets their limits and fills them from m_edit.Initial(), and Validate
 * collects them into a Values record, has m_edit check it and applies it if accepted.
 */
#include "sheet/widgets/headnoteeditdlg.h"

#include "platform/fw/message.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/updownedit.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CHeadNoteEditDlg::CHeadNoteEditDlg(CVoDoc& doc, CFormStruct& layout, int index, bool newMode,
                                   QWidget* pParent)
    : CPosDialog(858, pParent), m_edit(doc, layout, index, newMode)
{
    setWindowTitle(QStringLiteral("表头表尾属性修改"));
    m_pPrompt = new CMaskEdit(this);
    m_pText = new CMaskEdit(this);
    // Validate looks up the control of a refusal by ID, so these must stay the constants of
    // CHeadNoteEdit.
    SetControlId(m_pPrompt, CHeadNoteEdit::kPromptEdit);
    SetControlId(m_pText, CHeadNoteEdit::kTextEdit);
    m_pRow = new CUpDownEdit(this);
    m_pPosition = new CUpDownEdit(this);
    m_pLength = new CUpDownEdit(this);
    m_pRow->SetControlIds(CHeadNoteEdit::kRowEdit, 1040);
    m_pPosition->SetControlIds(CHeadNoteEdit::kPositionEdit, 1042);
    m_pLength->SetControlIds(CHeadNoteEdit::kLengthEdit, 1046);
    m_pHead = new QRadioButton(QStringLiteral("表头"), this);
    m_pFoot = new QRadioButton(QStringLiteral("表尾"), this);
    m_pOverlay = new QRadioButton(QStringLiteral("套打"), this);
    m_pNoOverlay = new QRadioButton(QStringLiteral("不套打"), this);
    m_pHead->setChecked(true);
    m_pOverlay->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("字域提示："), this), 0, 0);
    grid->addWidget(m_pPrompt, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("显示内容："), this), 1, 0);
    grid->addWidget(m_pText, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("显示行次："), this), 2, 0);
    grid->addWidget(m_pRow, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("栏位置(％)："), this), 2, 2);
    grid->addWidget(m_pPosition, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("编辑框长度："), this), 3, 0);
    grid->addWidget(m_pLength, 3, 1);

    auto* sideBox = new QGroupBox(this);
    auto* sideLayout = new QHBoxLayout(sideBox);
    auto* side = new QButtonGroup(sideBox);
    // Each pair has its own exclusive group, so choosing 表尾 clears 表头 but leaves the 套打 choice
    // alone. Adding the buttons to the box's layout also makes the box their parent.
    for (QRadioButton* b : {m_pHead, m_pFoot}) {
        side->addButton(b);
        sideLayout->addWidget(b);
    }
    auto* overlayBox = new QGroupBox(this);
    auto* overlayLayout = new QHBoxLayout(overlayBox);
    auto* overlay = new QButtonGroup(overlayBox);
    for (QRadioButton* b : {m_pOverlay, m_pNoOverlay}) {
        overlay->addButton(b);
        overlayLayout->addWidget(b);
    }
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(sideBox);
    boxes->addWidget(overlayBox);

    auto* buttons = new QDialogButtonBox(this);
    BindOk(buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole));
    BindCancel(buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole));
    auto* layoutBox = new QVBoxLayout(this);
    // grid and boxes were made without a parent; addLayout hands them to layoutBox, which as the
    // dialog's layout also places their widgets.
    layoutBox->addLayout(grid);
    layoutBox->addLayout(boxes);
    layoutBox->addWidget(buttons);
}

CHeadNoteEditDlg::~CHeadNoteEditDlg() = default;

bool CHeadNoteEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    for (CMaskEdit* edit : {m_pPrompt, m_pText}) {
        edit->SetMask(QStringLiteral("STRING NOT |[]'"), 0, 0);
        edit->LimitText(50);
        // Both texts are locked or open together, as TextsEditable decides for the whole field.
        edit->setEnabled(m_edit.TextsEditable());
    }
    // The ranges come from m_edit and are set before the SetPos calls below, so the numbers are
    // placed with their final limits in force.
    m_pRow->SetRange(m_edit.m_row.low, m_edit.m_row.high);
    m_pPosition->SetRange(m_edit.m_position.low, m_edit.m_position.high);
    m_pLength->SetRange(m_edit.m_length.low, m_edit.m_length.high);
    m_pLength->setEnabled(m_edit.LengthEditable());

    const CHeadNoteEdit::Values& v = m_edit.Initial();
    m_pPrompt->setText(QString::fromStdString(v.prompt));
    m_pText->setText(QString::fromStdString(v.text));
    (v.foot ? m_pFoot : m_pHead)->setChecked(true);
    m_pRow->SetPos(v.row);
    m_pPosition->SetPos(v.position);
    m_pLength->SetPos(v.length);
    (v.overlay ? m_pOverlay : m_pNoOverlay)->setChecked(true);
    return true;
}

bool CHeadNoteEditDlg::Validate()
{
    // Disabled controls are read as well, so v is complete even where the user could not type.
    CHeadNoteEdit::Values v;
    v.prompt = m_pPrompt->text().toStdString();
    v.text = m_pText->text().toStdString();
    v.foot = m_pFoot->isChecked();
    v.row = m_pRow->Number();
    v.position = m_pPosition->Number();
    v.length = m_pLength->Number();
    v.overlay = m_pOverlay->isChecked();
    const CLayoutRefusal refusal = m_edit.Validate(v);
    // The texts are written back before the refusal is looked at, so the edits show what v holds
    // after the check whether or not it was accepted.
    m_pPrompt->setText(QString::fromStdString(v.prompt));
    m_pText->setText(QString::fromStdString(v.text));
    if (refusal) {
        vo::fw::ShowMessage(QString::fromStdString(refusal.text), vo::fw::msg::Ok);
        // An ID with no control in this dialog leaves the focus where it is.
        if (QWidget* control = GetDlgItem(refusal.control))
            control->setFocus();
        return false;
    }
    // Reached only with values that passed; after a refusal Apply is not called.
    m_edit.Apply(v);
    return true;
}
