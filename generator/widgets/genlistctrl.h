#pragma once

// The lists of the generator's set-up dialogs and of the comparison's
// dialog: the system's list with its menu trimmed as each dialog wants it,
// the row commands (new, open, modify, delete; Enter and a double click
// open) handed to the dialog.

#include "ui/widgets/volistctrl.h"

#include <functional>
#include <initializer_list>
#include <vector>

class CGenListCtrl : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CGenListCtrl(QWidget* parent = nullptr);

    // Of the menu's first nine items only open (with this text) and the separator stay.
    void KeepOnlyOpen(const QString& openText);
    // These commands leave the menu and do nothing.
    void Remove(std::initializer_list<int> ids);

    std::function<void()> onNew, onOpen, onModify, onDelete;
    // Whether a command the menu keeps is on; null: every one is.
    std::function<bool(int)> enabled;

    QMenu* Menu() const { return ContextMenu(); }
    // The command texts of the menu in order, separators as empty texts.
    QStringList MenuTexts() const;
    // The first selected row, -1 when none.
    int CurrentRow() const { return GetFirstSelectedItem(); }
    void SelectOnly(int row);

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;

private:
    QString m_openText;
    std::vector<int> m_removed;
};
