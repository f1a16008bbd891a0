#pragma once

// The application of this program: it names the product, creates the
// modules, makes the main frame and runs start-up and shutdown in order.

#include "admin/widgets/windowplacerects.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"

#include <memory>
#include <string>
#include <vector>

class CSplashDlg;

class CMainApp : public CShellApp, public IStartupHost {
public:
    CMainApp();
    ~CMainApp() override;

    // False when the run ends at start-up, with its exit code.
    bool Start(const std::vector<std::string>& args, int& exitCode);
    void Shutdown();

    // IStartupHost
    void SetProductStrings() override;
    void CreateModules() override;
    void ShowSplash() override;
    void HideSplash() override;
    bool CreateMainFrame() override;
    void ShowMainFrame() override;
    bool OpenDataFile(const std::string& path) override;
    int ModuleTabCount() const override;
    void SelectModuleTab(int tab) override;
    void ShowError(const std::string& text) override;
    void UpdateFrameAfterLogin() override;

private:
    CAppCommands m_fw;
    CAppRun m_run;
    CWindowPlaceRects m_rects;
    std::unique_ptr<CSplashDlg> m_splash;
};
