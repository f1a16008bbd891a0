#pragma once

// Helpers for driving widgets under the offscreen platform.

#include "ui/widgets/uienv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

#include <vector>

// Qt's test library sends keys through this: the shortcut system sees the
// key first, as it does a user's key press. Exported by Qt Gui.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace vo::test {

// Shows the window and lets the platform make it the active one, so that
// focus moves as it would for a user.
inline void ShowActive(QWidget* pWindow)
{
    pWindow->show();
    pWindow->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != pWindow; ++i)
        QApplication::processEvents();
}

inline void PressKey(QWidget* pTarget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(pTarget, &release);
}

// A key as a user presses it, as Qt's test library sends one: the
// window's shortcuts see it first (a menu's Ctrl+V runs its command unless
// the widget with the focus keeps the key for itself), else the widget gets it.
inline void PressShortcut(QWidget* pTarget, QKeyCombination keys)
{
    if (!qt_sendShortcutOverrideEvent(pTarget, 0, keys.key(), keys.keyboardModifiers(), QString(), false, 1))
        PressKey(pTarget, keys.key(), keys.keyboardModifiers());
}

// The keys the platform gives a standard command (QKeySequence::Paste:
// Ctrl+V and Shift+Insert).
inline std::vector<QKeyCombination> KeysOf(QKeySequence::StandardKey command)
{
    std::vector<QKeyCombination> keys;
    for (const QKeySequence& sequence : QKeySequence::keyBindings(command))
        if (sequence.count() == 1)
            keys.push_back(sequence[0]);
    return keys;
}

// The bells of refused input (vo::ui::Beep), counted while this lives.
class BellCounter {
public:
    BellCounter()
    {
        m_previous = vo::ui::SetBeepHook([this] { ++rings; });
    }
    ~BellCounter() { vo::ui::SetBeepHook(m_previous); }
    BellCounter(const BellCounter&) = delete;
    BellCounter& operator=(const BellCounter&) = delete;

    int rings = 0;

private:
    vo::ui::BeepHook m_previous;
};

// Typed text, a key event per character.
inline void TypeText(QWidget* w, const QString& text)
{
    for (QChar c : text)
        PressKey(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// Runs act on the next modal dialog that opens (a dialog run with exec()
// from a command the test sends). A dialog that act leaves open is closed
// as cancelled, so a refused OK never leaves the test waiting.
inline void OnNextModal(std::function<void(QDialog&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QWidget* before = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, before, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == before)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    timer->start();
}

// The letter after the "&" of a caption, or a null character when it has none.
inline QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

// Alt and the letter, pressed as a user presses them in the active window.
inline bool PressMnemonic(QChar letter)
{
    QWidget* target =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    const QString text(letter.toLower());
    return qt_sendShortcutOverrideEvent(target, 0, Qt::Key_A + (letter.unicode() - 'A'), Qt::AltModifier,
                                        text, false, 1);
}

// Every label whose caption has a mnemonic ("&N.代码：") shows the letter
// underlined rather than the "&": it has a field (a buddy), and the letter
// moves the focus there. Labels sharing a letter take turns, so only a
// letter of one label is pressed; a button as field is clicked by its
// letter and is only checked to be there. Show the window active first.
inline void ExpectMnemonicsReachTheirFields(QWidget* window, const char* name)
{
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QChar letter = MnemonicOf(label->text());
        if (letter.isNull() || !label->isVisibleTo(window))
            continue;
        QWidget* field = label->buddy();
        EXPECT_NE(field, nullptr) << name << ": " << label->text().toStdString();
        if (!field || qobject_cast<QAbstractButton*>(field) || !field->isEnabled() ||
            !field->isVisibleTo(window))
            continue;
        int sharing = 0;
        for (QLabel* other : labels)
            sharing += other->isVisibleTo(window) && MnemonicOf(other->text()) == letter ? 1 : 0;
        if (sharing > 1)
            continue;
        // Start from another field, so the letter has to move the focus.
        window->setFocus();
        for (QWidget* other : window->findChildren<QWidget*>()) {
            if (other != field && !field->isAncestorOf(other) && (other->focusPolicy() & Qt::TabFocus) &&
                other->isEnabled() && other->isVisibleTo(window)) {
                other->setFocus();
                break;
            }
        }
        PressMnemonic(letter);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == field || (focus && field->isAncestorOf(focus)) || field->focusProxy() == focus)
            << name << ": " << label->text().toStdString() << " gave the focus to "
            << (focus ? focus->metaObject()->className() : "nothing");
    }
}

// The program's main window while it lives, for dialogs that place
// themselves by it: shown with a frame, or full screen without one (as a
// maximised one is, where a dialog still has its frame).
class MainWindowStandIn : public QWidget {
public:
    explicit MainWindowStandIn(bool borderless)
    {
        setGeometry(60, 60, 700, 500);
        if (borderless)
            showFullScreen();
        else
            show();
        QApplication::processEvents();
        vo::ui::SetVoMainWindow(this);
    }
    ~MainWindowStandIn() override { vo::ui::SetVoMainWindow(nullptr); }
};

// Records every message box instead of showing it and answers with a fixed result.
class MessageRecorder {
public:
    explicit MessageRecorder(int nAnswer = vo::ui::MB_RESULT_OK) : m_nAnswer(nAnswer)
    {
        m_previous = vo::ui::SetMessageBoxHook([this](const vo::ui::MsgRequest& r) {
            messages.push_back(r);
            return m_nAnswer;
        });
    }
    ~MessageRecorder() { vo::ui::SetMessageBoxHook(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void SetAnswer(int nAnswer) { m_nAnswer = nAnswer; }
    std::vector<vo::ui::MsgRequest> messages;

private:
    int m_nAnswer;
    vo::ui::MessageBoxHook m_previous;
};

} // namespace vo::test
