/*
 * Evaluates a typed expression with CCaculate and shows the number or the error text.
 * UpdateData(true) copies the boxes into the members and UpdateData(false) copies them back, with
 * OnCalculate working on the members in between. When opened for sending, OnSend calculates first
 * and accepts the dialog only on success, so the opener finds the number in m_strResult.
 */
#include "ui/widgets/calculatordlg.h"

#include "foundation/caculate.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CCalculatorDlg::CCalculatorDlg(bool bSend, const QString& expression, QWidget* pParent)
    : CVoDlg(800, pParent), m_strExpression(expression), m_bSend(bSend)
{
    setWindowTitle(QStringLiteral("岚衡计算器"));
    m_pExpression = new QPlainTextEdit(this);
    m_pExpression->setTabChangesFocus(true);
    // The filter must see Enter before the multi-line box turns it into a line break.
    m_pExpression->installEventFilter(this);
    SetControlId(m_pExpression, 1000);
    m_pResult = new QLineEdit(this);
    m_pResult->setReadOnly(true);
    SetControlId(m_pResult, 1004);
    m_pCalculate = new QPushButton(QStringLiteral("&D.计算"), this);
    SetControlId(m_pCalculate, 1003);
    auto* pClear = new QPushButton(QStringLiteral("&C.清空"), this);
    SetControlId(pClear, 1002);
    m_pSend = new QPushButton(QStringLiteral("&S.送数"), this);
    SetControlId(m_pSend, 1001);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pExpression, 0, 0, 1, 4);
    pLayout->addWidget(new QLabel(QStringLiteral("计算结果："), this), 1, 0);
    pLayout->addWidget(m_pResult, 1, 1, 1, 3);
    pLayout->addWidget(m_pCalculate, 2, 0);
    pLayout->addWidget(pClear, 2, 1);
    pLayout->addWidget(m_pSend, 2, 2);
    pLayout->addWidget(pCancel, 2, 3);

    connect(m_pCalculate, &QPushButton::clicked, this, [this] { OnCalculate(); });
    connect(pClear, &QPushButton::clicked, this, &CCalculatorDlg::OnClear);
    connect(m_pSend, &QPushButton::clicked, this, &CCalculatorDlg::OnSend);
}

bool CCalculatorDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Without a field to receive the number, sending is off and 计算 becomes the default button.
    m_pSend->setEnabled(m_bSend);
    (m_bSend ? m_pSend : m_pCalculate)->setDefault(true);
    UpdateData(false);
    return true;
}

bool CCalculatorDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_strExpression = m_pExpression->toPlainText();
        m_strResult = m_pResult->text();
    } else {
        // setPlainText resets the cursor and the undo history, so an unchanged expression is left
        // alone and the user can go on typing after a calculation.
        if (m_pExpression->toPlainText() != m_strExpression)
            m_pExpression->setPlainText(m_strExpression);
        m_pResult->setText(m_strResult);
    }
    return true;
}

bool CCalculatorDlg::OnCalculate()
{
    // Takes in what was typed since the last exchange; the calculation reads the member, not the
    // box.
    UpdateData(true);
    CCaculate calculator;
    double value = 0;
    const bool bOk = calculator.EvaluateNumber(m_strExpression.toStdString(), value);
    if (bOk) {
        m_strResult = QString::fromStdString(CCaculate::CanonicalNumber(value));
    } else {
        int code = 0;
        int position = 0;
        std::string text;
        calculator.GetError(code, text, position);
        m_strResult = QString::fromStdString(text);
    }
    UpdateData(false);
    m_pExpression->setFocus();
    return bOk;
}

void CCalculatorDlg::OnClear()
{
    m_strExpression.clear();
    m_strResult.clear();
    UpdateData(false);
    m_pExpression->setFocus();
}

void CCalculatorDlg::OnSend()
{
    // The method is public, so it tests the mode itself instead of relying on the disabled button.
    if (!m_bSend)
        return;
    // Calculates again even if a result is shown, since the expression may have changed since. On
    // failure the dialog stays open with the error text.
    if (OnCalculate())
        QDialog::accept();
}

void CCalculatorDlg::OnEnterKey()
{
    // Enter presses the default button: 送数 when sending, else 计算.
    if (m_bSend)
        OnSend();
    else
        OnCalculate();
}

bool CCalculatorDlg::eventFilter(QObject* pWatched, QEvent* event)
{
    if (pWatched == m_pExpression && event->type() == QEvent::KeyPress) {
        auto* pKey = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries KeypadModifier, which is masked out so that both Enter keys
        // count. Enter with Shift or Ctrl keeps its modifier and goes on to the base filter.
        const auto mods = pKey->modifiers() & ~Qt::KeypadModifier;
        if ((pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            OnEnterKey();
            return true;
        }
    }
    return CVoDlg::eventFilter(pWatched, event);
}
