#pragma once

#include "platform/fw/commandtarget.h"
#include "platform/fw/resources.h"

#include <QMainWindow>

#include <map>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace vo::fw {

class ChildFrame;

// The program's multiple-document main window: a document area whose
// windows are always maximised, a menu bar rebuilt from the active
// document's template menu (or the main menu when no document window is
// active), bars shown and hidden by their numbers, and the accelerator
// tables of the active document window and of the main window.
class MainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit MainFrame(int resourceId = 128);
    ~MainFrame() override;

    int ResourceId() const { return m_resourceId; }
    QMdiArea* MdiArea() const { return m_mdiArea; }

    void AddChild(ChildFrame* frame);
    ChildFrame* ActiveChild() const;
    bool HasActiveDocumentWindow() const { return ActiveChild() != nullptr; }
    // The document windows, the hidden ones (not yet shown, or of embedded
    // documents) too; windows being destroyed are left out.
    std::vector<ChildFrame*> Children() const;
    // Whether some document window is shown (a window being destroyed is not).
    bool HasShownDocumentWindow() const;

    // A bar (tool bar, status bar or dock widget) known by its number; the
    // command of that number shows and hides it and carries its check mark.
    void AddBar(int id, QWidget* bar);
    QWidget* Bar(int id) const;
    void ShowControlBar(int id, bool show);
    bool IsBarVisible(int id) const;

    // Builds the menu bar afresh for the active document window. A popup that
    // holds a window command lists the open document windows at its end.
    virtual void RebuildMenu();
    virtual void OnUpdateFrameTitle();

    // Closes every document window, asking to save each; false when one refused.
    bool CloseAllDocuments();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ActiveChildChanged(vo::fw::ChildFrame* frame);

protected:
    virtual void OnActiveChildChanged(ChildFrame* frame);
    void closeEvent(QCloseEvent* event) override;
    // The command of a key in the active document window's table, else in the main table; 0 for none.
    int AcceleratorFor(const QKeySequence& key) const;

private:
    void AddWindowList(QMenu* menu);
    void OpenNewWindow();

    int m_resourceId;
    QMdiArea* m_mdiArea;
    std::map<int, QWidget*> m_bars;
    ChildFrame* m_lastActive = nullptr;
};

} // namespace vo::fw
