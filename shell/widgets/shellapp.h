#pragma once

// The application base with the shell's windows: what the main window shows
// (the module of the selected tab, the template box, the document windows).

#include "shell/appbase.h"

class CShellApp : public CAppBase {
public:
    CShellApp();
    ~CShellApp() override;

    CVoDataType* GetActiveModuleType() const override;
    bool IsTemplateBoxVisible() const override;
    void ShowTemplateBox(bool show) override;
    bool HasOpenDocumentWindow() const override;
    void ShowMainBars(bool show) override;
    void ShowInfoBox(bool show) override;
    void ReturnToTemplateBox() override;
};
