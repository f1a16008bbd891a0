/*
 * Runs the main window around an MDI area: it adopts document frames, follows the active one and
 * turns key presses into commands. When another window becomes active, the menu bar, title and
 * command states are renewed for it, with the main window's own resources as the fallback.
 * ActiveChild and Children leave out frames being destroyed, so methods built on them do not meet
 * a frame that waits for its deletion.
 */
#include "platform/fw/widgets/mainframe.h"

#include "platform/fw/commands.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/document.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/menus.h"
#include "platform/fw/widgets/view.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

namespace vo::fw {

namespace {

bool IsTextField(const QWidget* widget)
{
    // A combo box is settled first: only an editable one has text to edit, so a plain drop-down
    // list leaves its keys to the window's commands.
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           // the viewport of a text edit, where its keys may arrive
           (widget->parentWidget() && (qobject_cast<const QPlainTextEdit*>(widget->parentWidget()) ||
                                       qobject_cast<const QTextEdit*>(widget->parentWidget())));
}

// The keys a text field edits with: cut, copy, paste, undo and redo in
// both of their spellings, select all, and deleting. They are named here by
// the key itself: the desktop's key scheme names only some of them (Redo is
// Ctrl+Shift+Z on X11, Ctrl+Y elsewhere), and a key it leaves out must still
// stay in the field and never run a command on the window behind it.
bool IsFieldEditingKey(const QKeyEvent& key)
{
    // Number-pad keys carry KeypadModifier, which would spoil the exact comparisons below. Those
    // are strict: Ctrl+Shift+Z counts as editing, Ctrl+Shift+C does not and may still run a
    // command.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    switch (key.key()) {
    case Qt::Key_Backspace:
        return plain || ctrl || shift || mods == Qt::AltModifier || mods == (Qt::AltModifier | Qt::ShiftModifier);
    case Qt::Key_Delete:
        return plain || ctrl || shift;
    case Qt::Key_Insert:
        return ctrl || shift;
    case Qt::Key_Z:
        return ctrl || mods == (Qt::ControlModifier | Qt::ShiftModifier);
    case Qt::Key_Y:
    case Qt::Key_X:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_A:
        return ctrl;
    default:
        return false;
    }
}

// A control inside a document view (a field of a card) makes that view the
// active one of its window, as focus on the view itself does, so that the
// window's commands act on the view the user works in.
void ActivateViewOf(QWidget* focus)
{
    // Going upwards, the innermost view wins, and the walk ends at the window's edge. A null focus
    // does nothing.
    for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* view = qobject_cast<View*>(w)) {
            if (ChildFrame* frame = view->Frame())
                frame->SetActiveView(view);
            return;
        }
    }
}

} // namespace

MainFrame::MainFrame(int resourceId) : m_resourceId(resourceId), m_mdiArea(new QMdiArea(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // Document windows are always maximised, also the one that comes up
        // when another closes.
        if (sub && sub->isVisible() && !sub->isMaximized())
            sub->showMaximized();
        // The area can report the same window again, and ActiveChild is null for a hidden or dying
        // one. Comparing with the last frame avoids rebuilding the menu when nothing changed.
        ChildFrame* active = ActiveChild();
        if (active == m_lastActive)
            return;
        m_lastActive = active;
        OnActiveChildChanged(active);
    });
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) { ActivateViewOf(now); });

    auto hasChild = [this](CommandState& state) { state.Enable(ActiveChild() != nullptr); };
    AddCommand(cmd::WindowNew, [this] { OpenNewWindow(); });
    AddUpdate(cmd::WindowNew, hasChild);
    AddCommand(cmd::WindowCascade, [this] { m_mdiArea->cascadeSubWindows(); });
    AddUpdate(cmd::WindowCascade, hasChild);
    AddCommand(cmd::WindowTileHorizontal, [this] { m_mdiArea->tileSubWindows(); });
    AddUpdate(cmd::WindowTileHorizontal, hasChild);
    AddCommand(cmd::WindowTileVertical, [this] { m_mdiArea->tileSubWindows(); });
    AddUpdate(cmd::WindowTileVertical, hasChild);
    AddCommand(cmd::WindowArrange, [this] { m_mdiArea->tileSubWindows(); });
    AddUpdate(cmd::WindowArrange, hasChild);
    RebuildMenu();
}

MainFrame::~MainFrame()
{
    // The area is a child widget and goes down in the base destructor, after this class's members.
    // Its windows could still emit subWindowActivated then, and the handler would use members
    // already gone.
    qApp->removeEventFilter(this);
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

void MainFrame::AddChild(ChildFrame* frame)
{
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(frame);
    // Closing must not delete the window: ChildFrame::DestroyFrame hides it and deletes it later,
    // from the event loop.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(frame->windowTitle());
    // Without an icon of its own a window shows the toolkit's logo when maximised.
    sub->setWindowIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : windowIcon());
    // Hidden, the window is not reported by ActiveChild; ActivateFrame shows it through the
    // m_subWindow set here.
    sub->hide();
    frame->m_subWindow = sub;
}

ChildFrame* MainFrame::ActiveChild() const
{
    QMdiSubWindow* sub = m_mdiArea->activeSubWindow();
    if (!sub || !sub->isVisible())
        return nullptr;
    auto* frame = qobject_cast<ChildFrame*>(sub->widget());
    return frame && !frame->IsDestroying() ? frame : nullptr;
}

std::vector<ChildFrame*> MainFrame::Children() const
{
    std::vector<ChildFrame*> frames;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        auto* frame = qobject_cast<ChildFrame*>(sub->widget());
        if (frame && !frame->IsDestroying())
            frames.push_back(frame);
    }
    return frames;
}

bool MainFrame::HasShownDocumentWindow() const
{
    for (ChildFrame* frame : Children()) {
        // isHidden asks about the window's own state, so a shown document counts even while the
        // main window is not visible.
        if (frame->SubWindow() && !frame->SubWindow()->isHidden())
            return true;
    }
    return false;
}

void MainFrame::AddBar(int id, QWidget* bar)
{
    m_bars[id] = bar;
    // The bar's id doubles as its toggle command. Both handlers look the bar up by id on each
    // call, so they follow a bar replaced under the same id.
    AddCommand(id, [this, id] { ShowControlBar(id, !IsBarVisible(id)); });
    AddUpdate(id, [this, id](CommandState& state) { state.SetCheck(IsBarVisible(id) ? 1 : 0); });
}

QWidget* MainFrame::Bar(int id) const
{
    auto it = m_bars.find(id);
    return it == m_bars.end() ? nullptr : it->second;
}

void MainFrame::ShowControlBar(int id, bool show)
{
    if (QWidget* bar = Bar(id))
        bar->setVisible(show);
}

bool MainFrame::IsBarVisible(int id) const
{
    QWidget* bar = Bar(id);
    return bar && bar->isVisibleTo(this);
}

void MainFrame::RebuildMenu()
{
    QMenuBar* bar = menuBar();
    ClearMenuBar(bar);
    ChildFrame* active = ActiveChild();
    // The active frame's template chooses the menu. With main number 1 and template number 5, menu
    // 5 is taken, or menu 1 when the resources have no menu 5.
    const int menuId = active && active->Template() ? active->Template()->ResourceId() : m_resourceId;
    const MenuDescription* menu = ResourceTable::Instance().Menu(menuId);
    if (!menu && active)
        menu = ResourceTable::Instance().Menu(m_resourceId);
    if (menu)
        FillMenuBar(bar, *menu);
    if (active)
        active->BuildMenu(bar);
    for (QAction* top : bar->actions()) {
        QMenu* popup = top->menu();
        if (!popup)
            continue;
        for (QAction* item : popup->actions()) {
            // One window command directly in a popup is enough to give it the window list; the
            // break keeps the list from being attached twice.
            const int id = CommandIdOf(item);
            if (id >= cmd::WindowNew && id <= cmd::WindowTileVertical) {
                AddWindowList(popup);
                break;
            }
        }
    }
}

void MainFrame::AddWindowList(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Windows and titles change between showings, so the previous entries, known by their
        // property, go first. actions() returns a copy, so deleting does not disturb the loop.
        for (QAction* action : menu->actions()) {
            if (action->property("voWindowList").toBool())
                delete action;
        }
        const std::vector<ChildFrame*> frames = Children();
        if (frames.empty())
            return;
        QAction* separator = menu->addSeparator();
        separator->setProperty("voWindowList", true);
        ChildFrame* active = ActiveChild();
        int number = 0;
        for (ChildFrame* frame : frames) {
            ++number;
            // The number is filled in before the title, so a %1 inside a title stays as it is. The
            // second window reads "&2 title", with 2 as its menu key.
            QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(frame->windowTitle()));
            action->setProperty("voWindowList", true);
            action->setCheckable(true);
            action->setChecked(frame == active);
            // The entry can outlive its window: the pointer turns null once the frame is deleted,
            // and IsDestroying covers the time before that.
            QPointer<ChildFrame> target = frame;
            connect(action, &QAction::triggered, this, [target] {
                if (target && !target->IsDestroying())
                    target->ActivateFrame();
            });
        }
    });
}

void MainFrame::OpenNewWindow()
{
    ChildFrame* active = ActiveChild();
    Document* document = active ? active->ActiveDocument() : nullptr;
    DocTemplate* docTemplate = document ? document->Template() : nullptr;
    if (!docTemplate)
        return;
    // The new frame is a further window on the same document, so no document is created. Its views
    // get their initial update only after creation has succeeded.
    ChildFrame* frame = docTemplate->CreateNewFrame(document, active);
    if (!frame) {
        DocTemplate::ReportCreateFailed();
        return;
    }
    docTemplate->InitialUpdateFrame(frame, document, true);
}

void MainFrame::OnUpdateFrameTitle()
{
    Application* app = Application::Instance();
    QString title = app ? app->Title() : QString();
    if (ChildFrame* active = ActiveChild()) {
        // With the title "App" and a document "Plan" the window reads "App - Plan"; without an
        // active document it reads "App".
        if (Document* document = active->ActiveDocument())
            title += QStringLiteral(" - ") + document->Title();
    }
    setWindowTitle(title);
}

void MainFrame::OnActiveChildChanged(ChildFrame* frame)
{
    // The signal goes out last, so its receivers find the menu and title already switched. The
    // frame is null when no document window is active.
    RebuildMenu();
    OnUpdateFrameTitle();
    if (Application* app = Application::Instance())
        app->RequestCommandUpdate();
    emit ActiveChildChanged(frame);
}

bool MainFrame::CloseAllDocuments()
{
    Application* app = Application::Instance();
    if (!app)
        return true;
    // All documents are asked before the first is closed: if the second of three refuses, the
    // first is still open too.
    for (Document* document : app->Templates().AllDocuments()) {
        if (!document->SaveModified())
            return false;
    }
    for (Document* document : app->Templates().AllDocuments())
        document->OnCloseDocument();
    return true;
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    if (!CloseAllDocuments()) {
        event->ignore();
        return;
    }
    event->accept();
}

int MainFrame::AcceleratorFor(const QKeySequence& key) const
{
    auto find = [&key](const std::vector<Accelerator>& table) {
        for (const Accelerator& a : table) {
            if (a.key == key)
                return a.id;
        }
        return 0;
    };
    // The document window's table goes first and overrides the main window's: if it maps F5 to 20
    // and the main window maps F5 to 10, the result is 20. Zero means no match, so the search
    // moves on.
    if (ChildFrame* active = ActiveChild()) {
        if (int id = find(active->Accelerators()))
            return id;
    }
    if (const auto* table = ResourceTable::Instance().Accelerators(m_resourceId))
        return find(*table);
    return 0;
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The application's filter also sees keys sent to objects that are not widgets, such as Qt's
    // native window object; the cast leaves those out.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys typed in this window; dialogs keep their own keys.
    if (!widget || widget->window() != this || QApplication::activeModalWidget())
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // A text field keeps its own editing keys, as it would anywhere else;
    // every other key of the window's tables runs the window's command.
    if (IsTextField(widget) && IsFieldEditingKey(*keyEvent))
        return false;
    const int id = AcceleratorFor(QKeySequence(keyEvent->keyCombination()));
    if (id == 0)
        return false;
    // A key found in the tables is used up here, even when ExecuteCommand runs nothing because the
    // update handler refuses; the focused widget does not receive it.
    if (Application* app = Application::Instance())
        app->ExecuteCommand(id);
    return true;
}

} // namespace vo::fw
