#include "shell/widgets/shellapp.h"

#include "platform/fw/widgets/application.h"
#include "shell/widgets/vomainfrm.h"

CShellApp::CShellApp() = default;

CShellApp::~CShellApp() = default;

CVoDataType* CShellApp::GetActiveModuleType() const
{
    return MainFrameActiveModule();
}

bool CShellApp::IsTemplateBoxVisible() const
{
    return IsMainTemplateBoxVisible();
}

void CShellApp::ShowTemplateBox(bool show)
{
    ShowMainTemplateBox(show);
}

bool CShellApp::HasOpenDocumentWindow() const
{
    const vo::fw::Application* fw = vo::fw::Application::Instance();
    return fw && fw->HasOpenDocumentWindow();
}
