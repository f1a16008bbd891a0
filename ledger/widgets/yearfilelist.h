#pragma once

// The base of the set-up lists that show rows of the open year file and copy
// them to other year files: the year file's path is the list's name (the
// source of its clipboard texts), rows are never cut, open and modify take
// one selected row, delete and copy at least one, and every change of the
// rows or of the selection is told to the dialog around the list.

#include "ui/widgets/volistctrl.h"

#include <functional>

namespace vo::db {
class Database;
}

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
    // The first-column texts of the rows, in list order.
    QStringList SelectedTexts() const;

    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    QString GetDatabaseName() override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
