#pragma once

// Helpers for driving widgets under the offscreen platform.

#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <vector>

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
