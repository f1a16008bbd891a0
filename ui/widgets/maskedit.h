#pragma once

// An edit box that lets through only what fits an input-type descriptor with
// digit limits and its length, refuses a key or a paste (the paste keys, the
// context menu, a drop, the middle button) that does not fit with a beep and
// leaves its text as it was, puts back the last fitting text when anything
// else gets in (a program's text), and offers the calculator on F12. Not
// being edited, it shows its text from the start: the tail of a long figure
// would read as another figure.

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

public slots:
    // The clipboard's text in place of the selection when it fits whole;
    // else the beep and nothing changes (QLineEdit's paste cuts a text to
    // the field's length). Hides QLineEdit::paste, so that a command calling
    // the slot by its name is judged too.
    void paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // typed in place of the selection, at the caret.
    bool AcceptsInsertion(const QString& typed) const;
    // typed at the caret of current: the field's length, then the mask.
    bool FitsAt(const QString& typed, const QString& current, int caret) const;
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
