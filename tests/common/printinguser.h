#pragma once

// A user who prints through the windows of printing as they come while the
// object lives: the print button of the print preview (once; then the
// preview is closed), the print button of the print dialog (once; a dialog
// that stays open after it is cancelled), and 是 to a question whether to
// overwrite the file named there.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace vo::test {

class PrintingUser {
public:
    PrintingUser() { Next(m_state); }
    ~PrintingUser() { m_state->done = true; }
    PrintingUser(const PrintingUser&) = delete;
    PrintingUser& operator=(const PrintingUser&) = delete;

    // Whether a print dialog was there to be answered.
    bool DialogAnswered() const { return m_state->dialogAnswered; }

private:
    struct State {
        bool done = false;
        bool printClicked = false;
        bool dialogAnswered = false;
        QPointer<QPrintDialog> answered;
    };

    static void Next(const std::shared_ptr<State>& state)
    {
        QTimer::singleShot(10, [state] { Act(state); });
    }

    static void Act(const std::shared_ptr<State>& state)
    {
        if (state->done)
            return;
        // The next step is set first: each click below waits in a window of its own.
        Next(state);
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (state->answered == dialog || !buttons) {
                dialog->reject();
                return;
            }
            state->answered = dialog;
            state->dialogAnswered = true;
            buttons->button(QDialogButtonBox::Ok)->click();
        } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
            auto* bar = preview->findChild<QToolBar*>();
            if (state->printClicked || !bar || bar->actions().isEmpty()) {
                preview->close();
                return;
            }
            // The print button is the bar's last.
            state->printClicked = true;
            bar->actions().last()->trigger();
        }
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vo::test
