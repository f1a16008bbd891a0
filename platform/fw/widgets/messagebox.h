#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace vo::fw {

// A window that shows that the program is busy (a wait popup). While a
// message box is up such windows step aside, so no hourglass stands over
// a message.
void MarkBusyIndicator(QWidget* window);

// For the life of a message box: the wait cursor gives way to the arrow and
// the busy windows are hidden; both come back afterwards, since the work
// may go on after the user answered.
class MessageBoxPause {
public:
    MessageBoxPause();
    ~MessageBoxPause();
    MessageBoxPause(const MessageBoxPause&) = delete;
    MessageBoxPause& operator=(const MessageBoxPause&) = delete;

private:
    bool m_cursorPushed = false;
    std::vector<QPointer<QWidget>> m_hidden;
};

// A message box under the application's title, over the active modal window
// or the main window; returns the answer (msg::IdOk...).
int ShowMessageBox(const QString& text, int flags);
// The same over a window of the caller's and under its caption (either may
// be empty for the defaults above).
int ShowMessageBox(QWidget* parent, const QString& caption, const QString& text, int flags);

// Makes ShowMessage show message boxes when no handler is in place.
void InstallMessageBoxes();

} // namespace vo::fw
