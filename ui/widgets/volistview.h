#pragma once

// The list of a document window: a view of the framework, made by its frame
// and attached to the frame's document, that shows rows in report mode with
// the lists' context menu rules, view modes, find and list printing. It sets
// itself up at its first update from its own GetColumns and FillRows and
// leaves keyboard shortcuts to the frame's accelerators. It binds neither
// cut, copy, paste, the printer setup, the calculator nor moving rows; a
// derived view adds those it wants with AddCommand. The printer setup stays
// in its context menu and goes the usual road of commands (the application
// runs it).

#include "platform/fw/widgets/view.h"

#include <QIcon>
#include <QList>
#include <QStringList>

class CVoListCtrl;
class QMenu;

class CVoListView : public vo::fw::View {
    Q_OBJECT
public:
    CVoListView();
    ~CVoListView() override;

    // The list control the view shows.
    CVoListCtrl& GetListCtrl() const;

    // Builds the menu, images and columns and asks for the rows.
    void OnInitialUpdate() override;

    void InsertItems(const QStringList& row, int nImage = -1);
    int SelectItemByText(const QString& text, bool bOrdered);
    int GetFirstSelectedItem() const;

    // The list commands the view binds go to the list; the rest go the
    // usual road (the view's own print loop is not used for a list).
    bool UpdateCommand(vo::fw::CommandState& state) override;
    bool RunCommand(int nId) override;
    bool HasCommand(int nId) const override;

    // The list's rules, then IsCommandEnabled; printing needs the view's own target.
    virtual bool IsCommandAvailable(int nId);

protected:
    virtual void GetColumns(QList<int>& widths, QStringList& titles);
    virtual void FillRows();
    virtual void InitPopupMenu(QMenu& menu);
    virtual void GetIcons(QList<QIcon>& icons);
    virtual Qt::Alignment GetColumnFormat(int nColumn);
    virtual int GetListNumber();
    virtual QString GetDatabaseName();
    virtual bool IsCommandEnabled(int nId);
    virtual bool GetPrintTarget(int& nNumber, QString& title);
    virtual int CollectSelectedTexts(QStringList& texts);
    virtual void CutCopy(bool bCut);
    virtual int GetClipboardRows(QStringList& rows, bool& bCut);
    virtual int OnInvertSelection();
    virtual void OnCut();
    virtual void OnCopy();
    virtual void OnPaste();
    virtual void OnNew();
    // Calls OnModify.
    virtual void OnOpen();
    virtual void OnModify();
    virtual void OnDelete();

    // Shows the context menu and returns the chosen action, or null.
    virtual QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos);

private:
    class List;
    // The commands the view leaves to others.
    static bool IsUnbound(int nId);
    bool BindsCommand(int nId) const;

    List* m_pList;
};
