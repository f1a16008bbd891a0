#pragma once

// Start-up and shutdown of the application in their fixed order, and the
// program-wide state held from start-up to the end of the run beside the
// application object: the dialog rectangles, the operation log and the
// recent files. The settings database and the year file are the
// application's.
// The windows, the product's own parts and the login are asked of the
// program through IStartupHost, so the order runs (and is tested) without them.
// Beside them, the program's command routing to the administration commands.

#include "admin/logdatabase.h"
#include "admin/settingsdb.h"
#include "admin/windowplacestore.h"
#include "platform/fw/widgets/application.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/setupcommands.h"

#include <functional>
#include <string>
#include <vector>

class CRootApp;

class IStartupHost {
public:
    virtual ~IStartupHost() = default;

    // The six product strings of the application object.
    virtual void SetProductStrings() = 0;
    // The module descriptors, in their fixed order.
    virtual void CreateModules() = 0;
    virtual void ShowSplash() {}
    virtual void HideSplash() {}
    // The main frame with its bars, template box and information box; false
    // when it cannot be made.
    virtual bool CreateMainFrame() = 0;
    virtual void ShowMainFrame() = 0;
    // Lets the user choose a year file (the command line's, when given) and
    // log in; false when the user gives up.
    virtual bool OpenDataFile(const std::string& path) = 0;
    virtual int ModuleTabCount() const = 0;
    virtual void SelectModuleTab(int tab) = 0;
    // A failure the user must know of (error icon).
    virtual void ShowError(const std::string& text) = 0;
    // After every login, once the log and the modules are ready: the frame
    // places its template box and shows the year file in its title.
    virtual void UpdateFrameAfterLogin() {}
};

// What the command line asks for.
struct StartupRequest {
    enum Kind { New, Open, Print, PrintTo, Dde };
    Kind kind = New;
    std::string file;
};

// Arguments after the program name: a file opens it, none is a new start;
// -p, -pt and -dde are print and DDE requests, which the program refuses.
StartupRequest ParseStartupArguments(const std::vector<std::string>& args);

// The application's printer prepared for a paper of width x length in tenths
// of a millimetre; false when there is no printer. The resolution is 0 for
// a printer that lists no papers; the unprintable margins of the prepared
// printer are kept (PrinterMarginX/Y, tenths of a millimetre).
bool PreparePrinter(int width, int length, int& resolutionX, int& resolutionY);
int PrinterMarginX();
int PrinterMarginY();
// Landscape or portrait for the next jobs; nothing before a printer is kept.
void SetPrintOrientation(bool landscape);

class CAppRun : public ILogHost {
public:
    enum class Result { Running, NoSettings, NoFrame, RefusedRequest, NoLogin };
    static constexpr int kRecentFiles = 4;

    CAppRun(CRootApp& app, IStartupHost& host);
    ~CAppRun() override;
    CAppRun(const CAppRun&) = delete;
    CAppRun& operator=(const CAppRun&) = delete;

    // Runs start-up up to the selection of the module tab; anything but
    // Running ends the run.
    Result Start(const std::vector<std::string>& args, const std::string& settingsPath);
    // After the main frame closed: stores the dialog rectangles, ends the
    // log task, closes the year file and stores the recent files.
    void Shutdown();

    // Opens the settings database, creating it when missing, and hands it to
    // the application; then loads the dialog rectangles and the log switch.
    bool OpenSettingsDatabase(const std::string& path);
    // Key 1201, number -2; a stored tab out of range becomes 0.
    int StoredModuleTab(int tabCount) const;

    // The steps of every login after the year file opened: work starts in
    // the operation log, a block left by a failed restore is lifted, the
    // modules check their schema and refill their lists, the frame follows.
    void AfterLogin(const std::string& previousLabel);

    CWindowPlaceStore& Places() { return m_places; }
    CLogDatabase& Log() { return m_log; }
    std::vector<std::string>& RecentFiles() { return m_recent; }

    // ILogHost, over the application's year file.
    std::string LogOperatorLabel() const override;
    std::string LogYearFolder() const override;
    int LogYear() const override;
    std::string LogExtension() const override;
    LogOperationList LogOperationNames(int module) const override;
    void ShowLogError(const std::string& text) override;

private:
    void LoadRecentFiles();
    void SaveRecentFiles() const;

    CRootApp& m_app;
    IStartupHost& m_host;
    CWindowPlaceStore m_places;
    CLogDatabase m_log;
    std::vector<std::string> m_recent;
};

// The framework's application object of this program. After its own
// commands come the administration commands of the main menu and the
// set-up commands of the modules' settings menus; the administration
// commands whose dialogs other parts own are handed in here.
class CAppCommands : public vo::fw::Application {
public:
    explicit CAppCommands(CRootApp& app);
    ~CAppCommands() override;

    CAdminCommands& Admin() { return m_admin; }
    CSetupCommands& Setup() { return m_setup; }
    // Logging in again (command 43100, and after a restore that ended with OK).
    void SetReLogin(std::function<void()> reLogin) { m_admin.SetReLogin(std::move(reLogin)); }

    bool UpdateCommand(vo::fw::CommandState& state) override;
    bool RunCommand(int id) override;
    bool HasCommand(int id) const override;

private:
    CAdminCommands m_admin;
    CSetupCommands m_setup;
};
