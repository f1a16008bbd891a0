#pragma once

// An edit box that lets through only what fits an input-type descriptor with
// digit limits, puts back the last fitting text when anything else gets in
// (a paste, a program's text), and offers the calculator on F12.

#include <QLineEdit>

class CMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMaskEdit(QWidget* pParent = nullptr);

    // "MDBSTRING" is kept as "STRING NOT |[]'"; an empty type filters nothing.
    void SetMask(const QString& type, int nIntDigits, int nFracDigits);
    // The most GBK bytes the text may take (0: no limit).
    void LimitText(int nBytes);

    const QString& GetType() const { return m_strType; }
    int GetIntDigits() const { return m_nIntDigits; }
    int GetFracDigits() const { return m_nFracDigits; }
    const QString& GetLastGoodText() const { return m_strLastGood; }

    // Whether typed may go in at the caret of the current text.
    bool AcceptsTyped(const QString& typed, const QString& current, int caret) const;
    // Whether a whole text fits.
    bool AcceptsText(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool AcceptsInsertion(const QString& typed) const;
    void OnTextUpdate();
    void OnCalculator();

    QString m_strType;
    int m_nIntDigits = -1;
    int m_nFracDigits = -1;
    QString m_strLastGood;
    int m_nByteLimit = 0;
};
