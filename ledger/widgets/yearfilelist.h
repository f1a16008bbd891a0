#pragma once

// The base of the set-up lists that show rows of the open year file and copy
// them to other year files: the year file's path is the list's name (the
// source of its clipboard texts), rows are never cut, open and modify take
// one selected row, delete and copy at least one, and every change of the
// rows or of the selection is told to the dialog around the list.

#include "ui/widgets/volistctrl.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace vo::db {
class Database;
}
class CVoDlg;
class QHBoxLayout;

class CYearFileList : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CYearFileList(QWidget* parent = nullptr);

    vo::db::Database* m_pDatabase = nullptr;
    // Told after every change of the rows or of the selection.
    std::function<void()> m_onChanged;

    int OnSelectAll() override;

protected:
    void Changed();
    // The first-column texts of the selected rows, in list order.
    QStringList SelectedTexts() const;
    // The rows on the clipboard in the list's format, as texts; empty when
    // there are none or no year file is open.
    std::vector<std::string> PastedRows();
    // The year file the pasted rows were copied from, opened read-only into
    // opened: null after "不能就地粘贴！" when it is this list's own (unless
    // own is allowed: this list's database then), and after the message of
    // a file that is no year data file of ours under the data root.
    vo::db::Database* PasteSource(std::unique_ptr<vo::db::Database>& opened, bool allowOwn = false);
    // Runs a change of the year file; a database failure is shown.
    void Change(const std::function<void()>& change);

    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    QString GetDatabaseName() override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The menu pops up at the point asked, tied to the dialog's window.
    QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos) override;
};

// A button under a list that runs one of its commands.
struct CListButton {
    QString text;
    int id;      // the control number in the dialog
    int command; // the list command it runs
};

// The buttons in a row at the right: each is on only while its command is
// available in the list, and follows every change of the list's rows and
// selection; a click runs the command and gives the list the focus back.
// Whatever else decides a command (a format chosen elsewhere) calls update.
QHBoxLayout* MakeListButtons(CVoDlg* dialog, CVoListCtrl& list, std::initializer_list<CListButton> buttons,
                             std::function<void()>* update = nullptr);
