#pragma once

// What the book views (balance table, account directory, book record
// search) share around their commands: the main window's information box and
// its choice list, a command run so that a failing statement or a refused
// code reaches the user instead of crossing the event loop, the rows of
// buttons of their dialogs and the account picked from the chart.

#include <QString>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

class CVoDlg;
class QBoxLayout;
class QGroupBox;
class QPushButton;
class QWidget;

namespace vo::db {
class Database;
}

namespace bookview {

// Runs a command's work; a refusal of the book engine (its text) or any
// other failure (as the framework words it) is shown with the error icon and
// ends it. False when it ended so.
bool Guarded(const std::function<void()>& work);
// Empties the choice list in the main window's information box.
void ClearChoiceList();
// Hides the main window's information box.
void HideInfoBox();
// A group box of check boxes, or of radio buttons of which one is chosen, in
// a row; each button carries its control number.
QGroupBox* ButtonRow(QWidget* parent, const QString& title,
                     std::initializer_list<std::pair<int, const char*>> buttons, bool radios);
// The open and close buttons at the foot of a dialog, right-aligned: open is
// the dialog's default OK, close its Cancel. Returns the open button.
QPushButton* OpenCloseRow(CVoDlg& dlg, QBoxLayout& layout, const QString& open, const QString& close);
// Offers the chart of the ledger (1 the general ledger) with `account` chosen;
// true when the user picked one, which is then in `account`.
bool BrowseAccount(QWidget* parent, int ledger, vo::db::Database& db, std::string& account);

} // namespace bookview
