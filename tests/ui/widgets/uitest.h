#pragma once

// Helpers for driving widgets under the offscreen platform.

#include "ui/widgets/uienv.h"

#include "platform/fw/widgets/menus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <string>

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

// A menu item by its command (a menu the program builds) or by its text
// without the "&" and the shortcut ("粘贴(P)", a widget's own "Paste").
using MenuPick = std::function<bool(const QAction*)>;
inline MenuPick ItemOfCommand(int id)
{
    return [id](const QAction* action) { return vo::fw::CommandIdOf(action) == id; };
}
inline MenuPick ItemTitled(const QString& text)
{
    return [text](const QAction* action) {
        return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text;
    };
}

// The item of an open menu is chosen with Enter, as a user does; false
// (the menu closed) when the menu shows no such item.
inline bool ChooseInOpenMenu(QMenu* menu, const MenuPick& pick)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !pick(action))
            continue;
        menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
        return true;
    }
    menu->close();
    return false;
}

// Events until the condition holds or two seconds have passed.
inline bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    return done();
}

// The widget's context menu, asked for with the right button at a point,
// and the item chosen in it; false when no menu opened or it had no such item.
inline bool ChooseFromContextMenu(QWidget* target, QPoint at, const MenuPick& pick)
{
    bool opened = false, chosen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || opened)
            return;
        opened = true;
        poll.stop();
        chosen = ChooseInOpenMenu(menu, pick);
    });
    poll.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    WaitFor([&] { return opened; });
    poll.stop();
    QApplication::processEvents();
    return chosen;
}

// The menu of the bar whose title begins with title opened, and the item
// chosen in it, as a user does it with the mouse.
inline bool ChooseFromMenuBar(QMenuBar* bar, const QString& title, const MenuPick& pick)
{
    for (QAction* top : bar->actions()) {
        if (!top->menu() || !top->text().remove(QLatin1Char('&')).startsWith(title))
            continue;
        bar->setActiveAction(top);
        QMenu* menu = top->menu();
        if (!WaitFor([menu] { return menu->isVisible(); }))
            return false;
        const bool chosen = ChooseInOpenMenu(menu, pick);
        QApplication::processEvents();
        return chosen;
    }
    return false;
}

// A press of the mouse moves the focus as Qt moves it for a user's click
// (an event a test sends moves nothing): to the nearest widget, from the
// one pressed up to its window, that takes the focus by a click, unless the
// walk meets one that has it.
inline void GiveFocusAsAClickDoes(QWidget* pressed)
{
    for (QWidget* w = pressed; w; w = w->parentWidget()) {
        QWidget* proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        const auto byClick = [](const QWidget* x) {
            return (x->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
        };
        if (w->isEnabled() && byClick(w) && byClick(proxy)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
        if ((w->focusProxy() ? w->focusProxy() : w)->hasFocus())
            return;
    }
}

// A click on the tool bar's button of the command, as a user clicks it;
// false when the bar has none.
inline bool ClickToolButton(QToolBar* bar, int id)
{
    for (QAction* action : bar->actions()) {
        QWidget* button = vo::fw::CommandIdOf(action) == id ? bar->widgetForAction(action) : nullptr;
        if (!button)
            continue;
        GiveFocusAsAClickDoes(button);
        QApplication::processEvents();
        const QPoint at = button->rect().center();
        const QPoint global = button->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        QApplication::processEvents();
        return true;
    }
    return false;
}

// The ways a user pastes into what has the focus: the paste keys pressed
// on target, the item of its context menu (asked for on menuTarget at a
// point), 编辑→粘贴 in the menu bar and the tool bar's button of command.
// Each says whether it could be done.
struct PasteWay {
    std::string name;
    std::function<bool()> paste;
};
inline std::vector<PasteWay> PasteWays(QWidget* target, QWidget* menuTarget, QPoint at, MenuPick contextItem,
                                       QMenuBar* bar, QToolBar* tools, int command)
{
    std::vector<PasteWay> ways;
    for (const QKeyCombination keys : KeysOf(QKeySequence::Paste))
        ways.push_back({QKeySequence(keys).toString().toStdString(), [target, keys] {
                            PressShortcut(target, keys);
                            return true;
                        }});
    ways.push_back({"context menu", [menuTarget, at, contextItem] {
                        return ChooseFromContextMenu(menuTarget, at, contextItem);
                    }});
    ways.push_back({"编辑→粘贴", [bar, command] {
                        return ChooseFromMenuBar(bar, QStringLiteral("编辑"), ItemOfCommand(command));
                    }});
    ways.push_back({"tool bar", [tools, command] { return ClickToolButton(tools, command); }});
    return ways;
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
