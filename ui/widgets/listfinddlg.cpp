/*
 * Asks for the text to find in one list column and offers earlier searches. The history is loaded
 * at initialisation and extended in Validate, both under the title of the parent's top-level
 * window.
 */
#include "ui/widgets/listfinddlg.h"

#include "ui/widgets/volistctrl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CListFindDlg::CListFindDlg(int nColumn, QWidget* pParent) : CVoDlg(803, pParent, 128), m_nColumn(nColumn)
{
    setWindowTitle(QStringLiteral("在列表框中查找"));
    m_pCombo = new QComboBox(this);
    m_pCombo->setEditable(true);
    // Enter must not add the typed text to the combo, or Validate would find it there and not
    // store it in the history.
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setMinimumWidth(220);
    SetControlId(m_pCombo, 1000);
    m_pNote = new QLabel(this);
    SetControlId(m_pNote, 1003);
    auto* pOk = new QPushButton(QStringLiteral("确认(&S)"), this);
    BindOk(pOk);

    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pCombo, 1);
    pRow->addWidget(pOk);
    pLayout->addLayout(pRow);
    pLayout->addWidget(m_pNote);
}

QString CListFindDlg::NoteText() const
{
    return m_pNote->text();
}

QString CListFindDlg::HistoryTitle() const
{
    return parentWidget() != nullptr ? parentWidget()->window()->windowTitle() : QString();
}

bool CListFindDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Columns count from 0 in the code and from 1 in the note: 2 is shown as 3.
    m_pNote->setText(QStringLiteral("注：在第 %1 栏中查找").arg(m_nColumn + 1));
    m_pCombo->addItems(CVoListCtrl::ReadFindHistory(HistoryTitle()));
    // Adding items to an empty combo puts the first one into the edit field, so m_strFind is
    // written afterwards.
    UpdateData(false);
    return true;
}

bool CListFindDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate)
        m_strFind = m_pCombo->currentText();
    else
        m_pCombo->setEditText(m_strFind);
    return true;
}

bool CListFindDlg::Validate()
{
    UpdateData(true);
    if (m_strFind.isEmpty())
        return false;
    // MatchFixedString ignores case, so "abc" is not added when "ABC" is already listed.
    if (m_pCombo->findText(m_strFind, Qt::MatchFixedString) < 0)
        CVoListCtrl::AddFindHistory(HistoryTitle(), m_strFind);
    return true;
}
