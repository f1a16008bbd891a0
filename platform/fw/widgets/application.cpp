#include "platform/fw/widgets/application.h"

#include "platform/fw/commands.h"
#include "platform/fw/document.h"
#include "platform/fw/errorguard.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/menus.h"
#include "platform/fw/widgets/messagebox.h"
#include "platform/fw/widgets/printjob.h"
#include "platform/fw/widgets/view.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace vo::fw {
namespace {

Application* g_instance = nullptr;

// The focused widget, or the nearest widget above it, that takes commands,
// when it sits in the main window outside the document windows.
CommandTarget* FocusTarget(MainFrame* main)
{
    QWidget* focus = QApplication::focusWidget();
    if (!main || !focus || focus->window() != main)
        return nullptr;
    // A control inside a document window (the list of a list view) is
    // reached through its view, never around it.
    CommandTarget* target = nullptr;
    for (QWidget* w = focus; w && w != main; w = w->parentWidget()) {
        if (qobject_cast<View*>(w) || qobject_cast<ChildFrame*>(w))
            return nullptr;
        if (!target)
            target = dynamic_cast<CommandTarget*>(w);
    }
    return target;
}

} // namespace

// Watches focus changes and finished input, after which menu items and
// buttons follow their update rules again.
class Application::InputWatcher : public QObject {
public:
    explicit InputWatcher(Application* app) : m_app(app)
    {
        if (qApp) {
            connect(qApp, &QApplication::focusChanged, this, [this] { m_app->RequestCommandUpdate(); });
            qApp->installEventFilter(this);
        }
    }
    ~InputWatcher() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
            m_app->RequestCommandUpdate();
            break;
        default:
            break;
        }
        return false;
    }

private:
    Application* m_app;
};

Application::Application()
{
    g_instance = this;
    TemplateList::SetCurrent(&m_templates);
    InstallMessageBoxes();
    m_inputWatcher = std::make_unique<InputWatcher>(this);
    AddCommand(cmd::FilePrintSetup, [this] {
        if (!m_printer.EnsurePrinter()) {
            ShowMessage(QString::fromUtf8(kNoPrinterMessage), msg::Ok | msg::IconError);
            return;
        }
        m_printer.RunSetupDialog(m_mainWindow.get());
    });
}

Application::~Application()
{
    m_inputWatcher.reset();
    // Documents let go of their views without closing themselves, then the
    // windows go, then the templates delete the documents they still hold.
    for (Document* document : m_templates.AllDocuments())
        document->SetAutoDelete(false);
    m_mainWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_templates.Clear();
    if (TemplateList::Current() == &m_templates)
        TemplateList::SetCurrent(nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::Instance()
{
    return g_instance;
}

DocTemplate* Application::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    return m_templates.Add(std::move(docTemplate));
}

void Application::SetMainWindow(std::unique_ptr<MainFrame> frame)
{
    m_mainWindow = std::move(frame);
}

bool Application::HasOpenDocumentWindow() const
{
    return m_mainWindow && m_mainWindow->HasShownDocumentWindow();
}

std::vector<CommandTarget*> Application::CommandChain(CommandTarget* first) const
{
    std::vector<CommandTarget*> chain;
    auto add = [&chain](CommandTarget* target) {
        if (target && std::find(chain.begin(), chain.end(), target) == chain.end())
            chain.push_back(target);
    };
    add(first);
    add(FocusTarget(m_mainWindow.get()));
    ChildFrame* child = m_mainWindow ? m_mainWindow->ActiveChild() : nullptr;
    View* view = child ? child->ActiveView() : nullptr;
    Document* document = view ? view->GetDocument() : nullptr;
    add(view);
    add(document);
    add(document ? document->Template() : nullptr);
    add(child);
    add(m_mainWindow.get());
    add(const_cast<Application*>(this));
    return chain;
}

void Application::QueryCommand(CommandState& state, CommandTarget* first) const
{
    const std::vector<CommandTarget*> chain = CommandChain(first);
    for (CommandTarget* target : chain) {
        bool decided = false;
        try {
            decided = target->UpdateCommand(state);
        } catch (const std::exception& e) {
            // A rule that cannot be evaluated keeps its command shut.
            qWarning("%s", FailureText(e).c_str());
            state.Enable(false);
            return;
        }
        if (decided)
            return;
    }
    bool handled = false;
    for (CommandTarget* target : chain)
        handled = handled || target->HasCommand(state.Id());
    state.Enable(handled);
}

bool Application::ExecuteCommand(int id, CommandTarget* first)
{
    CommandState state(id);
    QueryCommand(state, first);
    if (!state.IsEnabled())
        return false;
    bool ran = false;
    // A failing command is reported and the program goes on; its own
    // transactions were rolled back as the failure left them.
    const bool completed = RunReportingFailure([&] {
        for (CommandTarget* target : CommandChain(first)) {
            // The handler may close windows and documents of the chain;
            // nothing of the chain is touched once one ran.
            if (target->RunCommand(id)) {
                ran = true;
                break;
            }
        }
    });
    RequestCommandUpdate();
    return ran || !completed;
}

void Application::UpdateMenu(QMenu* menu, CommandTarget* first)
{
    for (QAction* action : menu->actions()) {
        const int id = CommandIdOf(action);
        if (id == 0 || action->isSeparator() || action->menu())
            continue;
        CommandState state(id);
        QueryCommand(state, first);
        ApplyCommandState(action, state);
    }
}

void Application::UpdateCommandUi()
{
    m_updatePending = false;
    if (!m_mainWindow)
        return;
    const QList<QToolBar*> bars = m_mainWindow->findChildren<QToolBar*>();
    for (QToolBar* bar : bars) {
        for (QAction* action : bar->actions()) {
            const int id = CommandIdOf(action);
            if (id == 0)
                continue;
            CommandState state(id);
            QueryCommand(state);
            ApplyCommandState(action, state);
        }
    }
}

void Application::RequestCommandUpdate()
{
    if (m_updatePending || !m_inputWatcher)
        return;
    m_updatePending = true;
    QTimer::singleShot(0, m_inputWatcher.get(), [this] { UpdateCommandUi(); });
}

} // namespace vo::fw
