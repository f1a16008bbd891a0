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
    // A box hidden here while shown (a report window hides it) comes back
    // when the last document window closes.
    void ShowInfoBox(bool show) override;
    void ReturnToTemplateBox() override;

private:
    bool m_bInfoBoxToRestore = false;
};
