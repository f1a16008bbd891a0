#pragma once

#include "platform/fw/commandtarget.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/resources.h"

#include <QMainWindow>

#include <vector>

class QLabel;
class QMdiSubWindow;
class QMenuBar;
class QToolBar;

namespace vo::fw {

class Document;
class View;

// A document window inside the main window. It always opens maximised and
// brings its own tool bar, status bar and accelerators, described under its
// resource number.
class ChildFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    ChildFrame();
    ~ChildFrame() override;

    int ResourceId() const { return m_resourceId; }
    void SetResourceId(int id) { m_resourceId = id; }
    DocTemplate* Template() const { return m_template; }

    // Creates the bars (OnCreate) and the view, then joins the main window's
    // document area hidden. False when a step failed; the caller deletes the frame.
    bool LoadFrame(int resourceId, const CreateContext& context);

    View* ActiveView() const { return m_activeView; }
    void SetActiveView(View* view);
    Document* ActiveDocument() const;

    QMdiSubWindow* SubWindow() const { return m_subWindow; }
    QToolBar* ToolBar() const { return m_toolBar; }
    const std::vector<Accelerator>& Accelerators() const { return m_accelerators; }

    // Shows the window maximised and makes it the active one.
    virtual void ActivateFrame();
    // Initial update of every view, then shown when visible.
    virtual void InitialUpdateFrame(Document* document, bool visible);
    virtual void OnUpdateFrameTitle();
    // Completes the main window's menu bar after it was built from the template's menu.
    virtual void BuildMenu(QMenuBar* bar);

    // Status-bar panes: pane 0 stretches; the others keep their text's width at least.
    int AddStatusPane(const QString& text, int minimumWidth = 0);
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    int PaneCount() const { return static_cast<int>(m_panes.size()); }

    // Detaches the views from their documents, hides the window and deletes it later.
    void DestroyFrame();
    bool IsDestroying() const { return m_destroying; }

protected:
    // The bars and the accelerators; false ends the creation.
    virtual bool OnCreate();
    virtual bool CreateToolBar();
    virtual bool CreateStatusBar();
    // The tool-bar buttons and the accelerator table of the frame's
    // resource number; null when the resources have none.
    virtual const std::vector<ToolButton>* ToolBarButtons() const;
    virtual const std::vector<Accelerator>* AcceleratorTable() const;
    virtual View* CreateView(const CreateContext& context);
    void closeEvent(QCloseEvent* event) override;

private:
    // Detaches every view from its document once; false when already done.
    bool ReleaseViews();

    friend class MainFrame;
    int m_resourceId = 0;
    DocTemplate* m_template = nullptr;
    View* m_activeView = nullptr;
    QMdiSubWindow* m_subWindow = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::vector<QLabel*> m_panes;
    std::vector<Accelerator> m_accelerators;
    bool m_destroying = false;
};

} // namespace vo::fw
