/*
 * Edits the caption and the two corner cells of one column-head block. The rules lie in m_edit,
 * which supplies the start values and limits, judges an entry and writes it to the layout; the
 * dialog moves values between it and the controls. exec() may end before a window opens,
 * OnInitDialog fills the controls, and Validate applies a block only if it was accepted and
 * differs from the old one.
 */
#include "sheet/widgets/topwordeditdlg.h"

#include "platform/fw/message.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/updownedit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CTopWordEditDlg::CTopWordEditDlg(CFormStruct& layout, int index, bool newMode, QWidget* pParent)
    : CPosDialog(856, pParent), m_edit(layout, index, newMode)
{
    setWindowTitle(QStringLiteral("修改栏名、栏头单元块坐标"));
    m_pCaption = new CMaskEdit(this);
    SetControlId(m_pCaption, CTopWordEdit::kCaptionEdit);
    m_pLeft = new CUpDownEdit(this);
    m_pTop = new CUpDownEdit(this);
    m_pRight = new CUpDownEdit(this);
    m_pBottom = new CUpDownEdit(this);
    // The edit ids come from CTopWordEdit because a refusal names its field by id, and Validate
    // finds the control to focus through that id.
    m_pLeft->SetControlIds(CTopWordEdit::kLeftEdit, 1030);
    m_pTop->SetControlIds(CTopWordEdit::kTopEdit, 1032);
    m_pRight->SetControlIds(CTopWordEdit::kRightEdit, 1034);
    m_pBottom->SetControlIds(CTopWordEdit::kBottomEdit, 1000);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("栏名："), this), 0, 0);
    grid->addWidget(m_pCaption, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("左上角  栏："), this), 1, 0);
    grid->addWidget(m_pLeft, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("行："), this), 1, 2);
    grid->addWidget(m_pTop, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("右下角  栏："), this), 2, 0);
    grid->addWidget(m_pRight, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("行："), this), 2, 2);
    grid->addWidget(m_pBottom, 2, 3);
    auto* buttons = new QDialogButtonBox(this);
    BindOk(buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole));
    BindCancel(buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole));
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(grid);
    layoutBox->addWidget(buttons);
}

CTopWordEditDlg::~CTopWordEditDlg() = default;

int CTopWordEditDlg::exec()
{
    if (m_edit.IsGridFull()) {
        vo::fw::ShowMessage(QString::fromUtf8(CTopWordEdit::kGridFullText), vo::fw::msg::Ok);
        return QDialog::Rejected;
    }
    return CPosDialog::exec();
}

bool CTopWordEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    m_pCaption->SetMask(QStringLiteral("STRING NOT |[]'\""), 0, 0);
    m_pCaption->LimitText(50);
    // The limits hold each corner by itself; they do not relate left to right or top to bottom.
    for (CUpDownEdit* c : {m_pLeft, m_pRight})
        c->SetRange(m_edit.m_columns.low, m_edit.m_columns.high);
    for (CUpDownEdit* r : {m_pTop, m_pBottom}) {
        r->SetRange(m_edit.m_rows.low, m_edit.m_rows.high);
        // Fixed rows stay visible but locked, and Validate still reads their values.
        r->setEnabled(!m_edit.RowsFixed());
    }
    const CTopWordItem& b = m_edit.Initial();
    m_pCaption->setText(QString::fromStdString(b.sWords));
    m_pLeft->SetPos(b.nCol1);
    m_pTop->SetPos(b.nRow1);
    m_pRight->SetPos(b.nCol2);
    m_pBottom->SetPos(b.nRow2);
    return true;
}

bool CTopWordEditDlg::Validate()
{
    // Filled by position: column and row of the upper left corner, then of the lower right, then
    // the caption. Swapped numbers would still compile.
    CTopWordItem block{m_pLeft->Number(), m_pTop->Number(), m_pRight->Number(), m_pBottom->Number(),
                       m_pCaption->text().toStdString()};
    bool unchanged = false;
    const CLayoutRefusal refusal = m_edit.Validate(block, unchanged);
    // m_edit.Validate may alter the block, so the caption is written back even on a refusal and
    // the user sees the text that was judged.
    m_pCaption->setText(QString::fromStdString(block.sWords));
    if (refusal) {
        vo::fw::ShowMessage(QString::fromStdString(refusal.text), vo::fw::msg::Ok);
        if (QWidget* control = GetDlgItem(refusal.control))
            control->setFocus();
        return false;
    }
    // An unchanged block still ends as a success, but the layout is left untouched.
    if (!unchanged)
        m_edit.Apply(block);
    return true;
}
