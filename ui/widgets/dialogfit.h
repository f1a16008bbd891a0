#pragma once

// What every dialog of the program gets on being shown, whatever its class:
// a window wide enough for its whole title, lying wholly over its parent
// window (where it fits there) and on the screen, and labels whose "&X"
// caption is a mnemonic for the control they name.

class QLabel;
class QPoint;
class QWidget;

namespace vo::ui {

// The control an "&X" label names: the next control that takes the focus
// after the label in its layout (the row's next cell in a grid), else the
// next one created after it in the same window; null when there is none.
QWidget* MnemonicBuddy(const QLabel* pLabel);
// Gives a label with an "&X" caption and no buddy its control; a label that
// names none shows its caption without the ampersand.
void BindMnemonicLabel(QLabel* pLabel);
// The width a window's frame needs for its whole title with the caption buttons.
int TitleFrameWidth(const QWidget* pWindow);
// Widens a dialog window for its title and moves it wholly over its parent
// window, or centres it over the parent when it is larger, and wholly onto
// its screen.
void FitDialogWindow(QWidget* pWindow);
// Places a window so that its frame (its own, else one like the reference
// window's) has its top-left corner at the point.
// The client rectangle is set, not the frame's place: before a window is
// shown the desktop may know no frame of it and take the point for the
// client area's, and a place stored from the frame would creep each time.
void MoveFrameTo(QWidget* pWindow, const QPoint& frameTopLeft, const QWidget* pReference = nullptr);
// The place a window is remembered by and put back at: the top-left corner
// of its frame, reckoned from its client area and the frame the reference
// window has (none without one). Reckoned the same way both times, a window
// put back comes to the very place it was left, whatever frame the desktop
// draws around it: a maximised main window has no border where a dialog has
// one, and the dialog's own frame is not known before it is shown.
QPoint RememberedPlace(const QWidget* pWindow, const QWidget* pReference);
void MoveToRememberedPlace(QWidget* pWindow, const QPoint& place, const QWidget* pReference);
// Watches the application: every dialog and label shown gets the above.
// Installed once per QApplication; called by the dialog base at start-up.
void InstallDialogFitter();

} // namespace vo::ui
