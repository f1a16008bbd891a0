#pragma once

// What the list and the tree of the system share: the context menu made from
// a table, the row commands (new, open, modify, delete, cut, copy, paste) with
// their availability and keys, and the clipboard rows named by the view's list
// number and database. A derived view says what is selected and what a cut or
// copy puts on the clipboard.

#include "platform/fw/commandtarget.h"
#include "ui/widgets/listcommands.h"

#include <QTreeWidget>

#include <memory>
#include <span>

class QMenu;

class CVoItemCtrl : public QTreeWidget, public vo::fw::CommandTarget {
    Q_OBJECT
public:
    explicit CVoItemCtrl(QWidget* pParent = nullptr);
    ~CVoItemCtrl() override;

    // Runs a command; false when the view has no such command.
    virtual bool OnCommand(int nId);
    // Command availability: the base rules, then IsCommandEnabled.
    virtual bool IsCommandAvailable(int nId);

    // The database name read by the last GetClipboardRows.
    QString GetPasteSource() const { return m_strPasteSource; }

protected:
    // Takes the list number and database, makes the menu from the table and
    // lets the derived view add to it.
    void MakeContextMenu(const QString& title, std::span<const vo::ui::MenuEntry> entries);
    QMenu* ContextMenu() const { return m_pMenu.get(); }
    QString DatabaseAtInit() const { return m_strDatabase; }

    // A row command has something to work on.
    virtual bool HasSelection() const = 0;
    // Selection for the row commands, the clipboard for paste.
    bool IsRowCommandReady(int nId);
    // The row commands; false for any other.
    bool RunRowCommand(int nId);
    void SendIfAvailable(int nId);
    // Delete (Shift: cut) and Home (Shift: paste, Ctrl: copy); false for other keys.
    bool SendEditKey(int key, bool bCtrl, bool bShift);
    // Enables the menu's items, shows it and runs the chosen command.
    void RunContextMenu(const QPoint& globalPos);

    void PutRows(bool bCut, const QStringList& rows);
    bool TakeRows(QStringList& rows, bool& bCut);

    virtual void CutCopy(bool bCut) = 0;
    virtual void InitPopupMenu(QMenu& menu);
    virtual bool IsCommandEnabled(int nId);
    virtual int GetListNumber();
    virtual QString GetDatabaseName();
    virtual void OnNew();
    virtual void OnOpen();
    virtual void OnModify();
    virtual void OnDelete();
    virtual void OnCut();
    virtual void OnCopy();
    virtual void OnPaste();

    // Shows the menu and returns the chosen action, or null.
    virtual QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos);

private:
    int m_nListNumber = 0x200;
    QString m_strDatabase;
    QString m_strPasteSource;
    std::unique_ptr<QMenu> m_pMenu;
};
