#pragma once

#include "platform/fw/commandtarget.h"
#include "platform/fw/templatelist.h"
#include "platform/fw/widgets/printer.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QMenu;

namespace vo::fw {

class MainFrame;

// How the pieces meet: the application owns the templates (TemplateList) and
// the main window (MainFrame). A template makes a Document, a ChildFrame in
// the main window's document area and the frame's View. Menus, tool bars and
// accelerators come from the ResourceTable under a resource number; their
// items carry command numbers that ExecuteCommand sends along CommandChain.
// Views draw through a DrawContext on screen and on the printer; geometry that
// must work without a window takes a Metrics.
//
// The one application object of a run: it owns the document templates and
// the main window, keeps the printer, routes numbered commands and runs the
// update handlers of menus and bars. Made once (after the QApplication) and
// reached through Instance().
class Application : public CommandTarget {
public:
    Application();
    ~Application() override;

    static Application* Instance();

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }

    TemplateList& Templates() { return m_templates; }
    const TemplateList& Templates() const { return m_templates; }
    DocTemplate* AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);

    MainFrame* MainWindow() const { return m_mainWindow.get(); }
    void SetMainWindow(std::unique_ptr<MainFrame> frame);
    // Whether some document window is shown in the main window.
    bool HasOpenDocumentWindow() const;

    PrinterSetup& Printer() { return m_printer; }

    // The road of a command: an optional first target (the owner of a
    // context menu), the focused control of a bar of the main window when it
    // takes commands (a list in a docked box), the active view, its document,
    // the document's template, the active document window, the main window,
    // the application.
    std::vector<CommandTarget*> CommandChain(CommandTarget* first = nullptr) const;

    // Fills the state from the first update handler on the road; without one
    // the command is enabled when some target handles it.
    void QueryCommand(CommandState& state, CommandTarget* first = nullptr) const;
    // Runs the command unless its update handler refuses it; true when a handler ran.
    bool ExecuteCommand(int id, CommandTarget* first = nullptr);

    // Runs the update handlers of a menu's items (before it shows).
    void UpdateMenu(QMenu* menu, CommandTarget* first = nullptr);
    // Runs the update handlers of every tool-bar button of the main window and its document windows.
    void UpdateCommandUi();
    // Asks for UpdateCommandUi once control returns to the event loop
    // (after focus, selection and input changes).
    void RequestCommandUpdate();

private:
    class InputWatcher;

    QString m_title;
    TemplateList m_templates;
    std::unique_ptr<MainFrame> m_mainWindow;
    PrinterSetup m_printer;
    std::unique_ptr<InputWatcher> m_inputWatcher;
    bool m_updatePending = false;
};

} // namespace vo::fw
