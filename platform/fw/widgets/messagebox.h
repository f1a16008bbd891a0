#pragma once

#include <QString>

namespace vo::fw {

// A message box under the application's title, over the active modal window
// or the main window; returns the answer (msg::IdOk...).
int ShowMessageBox(const QString& text, int flags);

// Makes ShowMessage show message boxes when no handler is in place.
void InstallMessageBoxes();

} // namespace vo::fw
