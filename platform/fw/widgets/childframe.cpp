#include "platform/fw/widgets/childframe.h"

#include "platform/fw/commands.h"
#include "platform/fw/document.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/menus.h"
#include "platform/fw/widgets/view.h"
#include "platform/fw/widgets/widgetwindowlink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

namespace vo::fw {

ChildFrame::ChildFrame()
{
    WidgetWindowLink::Install();
    setAttribute(Qt::WA_DeleteOnClose, false);
    AddCommand(cmd::FrameToolBar, [this] {
        if (m_toolBar)
            m_toolBar->setVisible(!m_toolBar->isVisibleTo(this));
    });
    AddUpdate(cmd::FrameToolBar, [this](CommandState& state) {
        state.Enable(m_toolBar != nullptr);
        state.SetCheck(m_toolBar && m_toolBar->isVisibleTo(this) ? 1 : 0);
    });
    AddCommand(cmd::FrameStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisibleTo(this)); });
    AddUpdate(cmd::FrameStatusBar,
              [this](CommandState& state) { state.SetCheck(statusBar()->isVisibleTo(this) ? 1 : 0); });
}

ChildFrame::~ChildFrame()
{
    // A frame deleted outright lets go of its views here, while it is still
    // whole; a document left without views closes itself.
    ReleaseViews();
}

bool ChildFrame::ReleaseViews()
{
    if (m_destroying)
        return false;
    m_destroying = true;
    const QList<View*> views = findChildren<View*>();
    for (View* view : views) {
        if (Document* document = view->GetDocument())
            document->RemoveView(view);
    }
    return true;
}

bool ChildFrame::LoadFrame(int resourceId, const CreateContext& context)
{
    m_resourceId = resourceId;
    m_template = context.docTemplate;
    if (!OnCreate())
        return false;
    View* view = CreateView(context);
    if (!view)
        return false;
    SetActiveView(view);
    if (context.document)
        setWindowTitle(context.document->Title());
    Application* app = Application::Instance();
    if (MainFrame* main = app ? app->MainWindow() : nullptr)
        main->AddChild(this);
    return true;
}

bool ChildFrame::OnCreate()
{
    if (!CreateStatusBar() || !CreateToolBar())
        return false;
    if (const auto* table = AcceleratorTable())
        m_accelerators = *table;
    return true;
}

const std::vector<ToolButton>* ChildFrame::ToolBarButtons() const
{
    return ResourceTable::Instance().ToolBar(m_resourceId);
}

const std::vector<Accelerator>* ChildFrame::AcceleratorTable() const
{
    return ResourceTable::Instance().Accelerators(m_resourceId);
}

bool ChildFrame::CreateToolBar()
{
    const auto* buttons = ToolBarButtons();
    if (!buttons)
        return true;
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("frameToolBar"));
    FillToolBar(m_toolBar, *buttons);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // A click on the bar leaves the focus where it is. Qt gives a click's
    // focus to the nearest widget up from the button that takes it, which
    // is the frame's MDI window, and that hands it back to the field it came
    // from: a text field loses its selection on the way, and 粘贴 went in at
    // the caret instead of over the selection. Qt's walk stops at a widget
    // whose focus proxy has the focus: the bar's proxy is the frame's field
    // with the focus.
    QToolBar* bar = m_toolBar;
    connect(qApp, &QApplication::focusChanged, bar, [bar](QWidget* /*old*/, QWidget* now) {
        const QWidget* frame = bar->parentWidget();
        if (now && frame && frame->isAncestorOf(now) && !bar->isAncestorOf(now))
            bar->setFocusProxy(now);
    });
    return true;
}

bool ChildFrame::CreateStatusBar()
{
    statusBar()->setSizeGripEnabled(false);
    if (m_panes.empty())
        AddStatusPane(QString());
    return true;
}

int ChildFrame::AddStatusPane(const QString& text, int minimumWidth)
{
    auto* label = new QLabel(text, statusBar());
    if (minimumWidth > 0)
        label->setMinimumWidth(minimumWidth);
    if (m_panes.empty())
        statusBar()->addWidget(label, 1);
    else
        statusBar()->addPermanentWidget(label);
    m_panes.push_back(label);
    return static_cast<int>(m_panes.size()) - 1;
}

void ChildFrame::SetPaneText(int pane, const QString& text)
{
    if (pane < 0 || pane >= PaneCount())
        return;
    // A message shown over the bar (a save's "存盘成功！") would hide the
    // first pane's new text: what is said now is what the bar shows.
    if (pane == 0 && !text.isEmpty())
        statusBar()->clearMessage();
    m_panes[static_cast<size_t>(pane)]->setText(text);
}

QString ChildFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < PaneCount() ? m_panes[static_cast<size_t>(pane)]->text() : QString();
}

View* ChildFrame::CreateView(const CreateContext& context)
{
    if (!context.makeView)
        return nullptr;
    View* view = context.makeView();
    if (!view)
        return nullptr;
    if (!view->PreCreateWindow()) {
        delete view;
        return nullptr;
    }
    view->setParent(this);
    setCentralWidget(view);
    if (context.document)
        context.document->AddView(view);
    return view;
}

void ChildFrame::SetActiveView(View* view)
{
    if (m_activeView == view)
        return;
    m_activeView = view;
    if (Application* app = Application::Instance())
        app->RequestCommandUpdate();
}

Document* ChildFrame::ActiveDocument() const
{
    return m_activeView ? m_activeView->GetDocument() : nullptr;
}

void ChildFrame::ActivateFrame()
{
    if (m_subWindow) {
        m_subWindow->showMaximized();
        if (QMdiArea* area = m_subWindow->mdiArea())
            area->setActiveSubWindow(m_subWindow);
    } else {
        showMaximized();
    }
    if (m_activeView)
        m_activeView->setFocus();
}

void ChildFrame::InitialUpdateFrame(Document* document, bool visible)
{
    if (document) {
        const std::vector<View*> views = document->Views();
        for (View* view : views) {
            if (view->Frame() == this)
                view->OnInitialUpdate();
        }
    }
    OnUpdateFrameTitle();
    if (visible)
        ActivateFrame();
}

void ChildFrame::OnUpdateFrameTitle()
{
    if (Document* document = ActiveDocument())
        setWindowTitle(document->Title());
    if (m_subWindow)
        m_subWindow->setWindowTitle(windowTitle());
    Application* app = Application::Instance();
    MainFrame* main = app ? app->MainWindow() : nullptr;
    if (main && main->ActiveChild() == this)
        main->OnUpdateFrameTitle();
}

void ChildFrame::BuildMenu(QMenuBar*) {}

void ChildFrame::DestroyFrame()
{
    if (!ReleaseViews())
        return;
    m_activeView = nullptr;
    QWidget* outer = m_subWindow ? static_cast<QWidget*>(m_subWindow) : this;
    outer->hide();
    outer->deleteLater();
    if (Application* app = Application::Instance())
        app->RequestCommandUpdate();
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    if (m_destroying) {
        event->accept();
        return;
    }
    Document* document = ActiveDocument();
    if (document && !document->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    event->accept();
    bool last = true;
    if (document) {
        for (ChildFrame* other : document->Frames())
            last = last && other == this;
    }
    if (document && last)
        document->OnCloseDocument();
    else
        DestroyFrame();
}

} // namespace vo::fw
