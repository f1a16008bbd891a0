#pragma once

// An edit box that lets through only what fits an input-type descriptor with
// digit limits, refuses a key that does not fit with a beep, puts back the
// last fitting text when anything else gets in (a paste, a program's text),
// and offers the calculator on F12. Not being edited, it shows its text from
// the start: the tail of a long figure would read as another figure.

#include <QLineEdit>

class CMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMaskEdit(QWidget* pParent = nullptr);

    // "MDBSTRING" is kept as "STRING NOT |[]'"; an empty type filters nothing.
    void SetMask(const QString& type, int nIntDigits, int nFracDigits);
    // The most GBK bytes the text may take (0: no limit).
    void LimitText(int nBytes);
    // An amount field: the type ("NUMBER", or one that keeps the sign out)
    // with every amount the program accepts and nothing longer
    // (foundation/fenbounds.h kAmountIntDigits, kAmountDecimals, kAmountTextChars).
    void SetAmountMask(const QString& type = QStringLiteral("NUMBER"));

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
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool AcceptsInsertion(const QString& typed) const;
    void OnTextUpdate();
    void OnCalculator();
    // On the screen, and neither focused, typed into nor selected in.
    bool IsShownNotEdited() const;
    // Shows the text from its start while the field is not edited.
    void ShowFromStart();

    QString m_strType;
    int m_nIntDigits = -1;
    int m_nFracDigits = -1;
    QString m_strLastGood;
    int m_nByteLimit = 0;
    // The caret was put at the start only to show the text from there.
    bool m_bShownFromStart = false;
    // A key or an input method is changing the text.
    bool m_bTyping = false;
};
