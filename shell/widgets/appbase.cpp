/*
 * Answers the core's questions about the main window by forwarding them to the main frame's
 * functions; the one about document windows goes to the framework's application object instead.
 */
#include "shell/widgets/appbase.h"

#include "platform/fw/widgets/application.h"
#include "shell/widgets/vomainfrm.h"

CAppBase::CAppBase() = default;

CAppBase::~CAppBase() = default;

CVoDataType* CAppBase::GetActiveModuleType() const
{
    return MainFrameActiveModule();
}

bool CAppBase::IsTemplateBoxVisible() const
{
    return IsMainTemplateBoxVisible();
}

void CAppBase::ShowTemplateBox(bool show)
{
    ShowMainTemplateBox(show);
}

bool CAppBase::HasOpenDocumentWindow() const
{
    const vo::fw::Application* fw = vo::fw::Application::Instance();
    return fw && fw->HasOpenDocumentWindow();
}
