/*
 * Connects the application object to the shell's main window: queries are forwarded to the frame,
 * and the bars and template box are shown or hidden through it. ShowInfoBox and
 * ReturnToTemplateBox share a flag that remembers whether a hidden information box has to come
 * back.
 */
#include "shell/widgets/shellapp.h"

#include "platform/fw/widgets/application.h"
#include "sheet/widgets/sheetwindows.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"

#include <QWidget>

CShellApp::CShellApp()
{
    // The sheet modules' windows: their frames and views by class name, their menus.
    InstallSheetWindows();
}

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

void CShellApp::ShowMainBars(bool show)
{
    if (CVoMainFrm* frame = GetVoMainFrm()) {
        frame->ShowControlBar(CVoMainFrm::kToolBar, show);
        frame->ShowControlBar(CVoMainFrm::kStatusBar, show);
    }
}

void CShellApp::ShowInfoBox(bool show)
{
    CVoMainFrm* frame = GetVoMainFrm();
    if (!frame)
        return;
    // Must be worked out before the bar changes, while its visibility is still the old one. Hiding
    // twice keeps the flag: the first call sets it from the visible bar, the second finds the bar
    // hidden but the flag already true. Showing clears it.
    m_bInfoBoxToRestore = !show && (m_bInfoBoxToRestore || frame->IsBarVisible(CVoMainFrm::kOutBox));
    frame->ShowControlBar(CVoMainFrm::kOutBox, show);
}

void CShellApp::ReturnToTemplateBox()
{
    CVoMainFrm* frame = GetVoMainFrm();
    CVoTemplateBox* box = frame ? frame->TemplateBox() : nullptr;
    if (!box)
        return;
    if (!IsTemplateBoxVisible())
        ShowTemplateBox(true);
    if (m_bInfoBoxToRestore)
        ShowInfoBox(true);
    box->SelectModule(box->GetSelectedTab());
    if (CVoDataType* module = box->ActiveModule(); module && module->m_pListWnd)
        module->m_pListWnd->setFocus();
}
