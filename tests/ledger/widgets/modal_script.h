#pragma once

// Answers the modal dialogs a test sets off, as a user would: every dialog
// that becomes the active modal window gets the next step of the script,
// run from the event loop of that dialog, so a step may itself open further
// dialogs (which get the steps after it). A dialog left over when the script
// has run out is cancelled and counted, so a test never hangs.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <vector>

namespace ledgertest {

class ModalScript : public QObject {
public:
    using Step = std::function<void(QDialog&)>;

    explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(5);
    }

    // Steps run so far, and dialogs that found none left.
    std::size_t Ran() const { return m_next; }
    int Unexpected() const { return m_unexpected; }
    bool Done() const { return m_next == m_steps.size() && m_unexpected == 0; }

    // Steps that do only this.
    static Step Accept()
    {
        return [](QDialog& dlg) { dlg.accept(); };
    }
    static Step Cancel()
    {
        return [](QDialog& dlg) { dlg.reject(); };
    }

private:
    void Poll()
    {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dlg == nullptr || !dlg->isVisible())
            return;
        for (const QPointer<QDialog>& seen : m_seen)
            if (seen == dlg)
                return;
        m_seen.emplace_back(dlg);
        QPointer<QDialog> target(dlg);
        if (m_next >= m_steps.size()) {
            ++m_unexpected;
            QTimer::singleShot(0, this, [target] {
                if (target)
                    target->reject();
            });
            return;
        }
        Step step = m_steps[m_next++];
        // Not from the poll itself: the step may open dialogs of its own,
        // which the poll must see.
        QTimer::singleShot(0, this, [target, step] {
            if (!target)
                return;
            // Nothing may leave an event handler: a step that fails closes its dialog.
            try {
                step(*target);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "step on " << target->metaObject()->className() << ": " << e.what();
                if (target)
                    target->reject();
            }
        });
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    int m_unexpected = 0;
    std::vector<QPointer<QDialog>> m_seen;
    QTimer m_poll;
};

} // namespace ledgertest
