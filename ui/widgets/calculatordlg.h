#pragma once

// The calculator the user opens anywhere with F12: it evaluates a typed
// expression and shows the number, and when opened from a number field it
// can hand the result back ("送数").

#include "ui/widgets/vodlg.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CCalculatorDlg : public CVoDlg {
    Q_OBJECT
public:
    CCalculatorDlg(bool bSend, const QString& expression, QWidget* pParent = nullptr);

    QString m_strExpression;
    QString m_strResult;

    // Calculates the expression into the result; false when it failed (the
    // result then holds the error text).
    bool OnCalculate();
    void OnClear();
    void OnSend();

    QPlainTextEdit* ExpressionBox() const { return m_pExpression; }
    QPushButton* SendButton() const { return m_pSend; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    void OnEnterKey() override;
    bool eventFilter(QObject* pWatched, QEvent* event) override;

private:
    bool m_bSend;
    QPlainTextEdit* m_pExpression;
    QLineEdit* m_pResult;
    QPushButton* m_pCalculate;
    QPushButton* m_pSend;
};
