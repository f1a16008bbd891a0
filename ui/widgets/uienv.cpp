/*
 * Provides message boxes, the calculator, the bell and the main window to the dialogs around it.
 * The first three look for a replacement hook before doing the real thing, and message boxes also
 * try the program's message handler in between. The setters swap a hook and return the previous
 * one, so a caller can put it back afterwards.
 */
#include "ui/widgets/uienv.h"

#include "platform/db/value.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/messagebox.h"
#include "ui/widgets/calculatordlg.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

#include <string>

namespace vo::ui {

namespace {

// A static inside a function is built on first use, so a hook can be set or asked for even during
// the start-up of other static objects. The slots below follow the same pattern.
MessageBoxHook& MsgHook()
{
    static MessageBoxHook hook;
    return hook;
}

CalculatorHook& CalcHook()
{
    static CalculatorHook hook;
    return hook;
}

BeepHook& BellHook()
{
    static BeepHook hook;
    return hook;
}

// QPointer turns null when the widget is destroyed, so VoMainWindow then moves on to its next
// source instead of returning a dangling pointer.
QPointer<QWidget>& MainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

int FlagsOf(const MsgRequest& r)
{
    namespace msg = vo::fw::msg;
    // Every choice but Ok is a yes/no box; YesNoDefaultNo also makes the second button the
    // default. With a warning icon it yields YesNo, DefaultSecond and IconWarning together.
    int flags = r.buttons == MsgButtons::Ok ? msg::Ok : msg::YesNo;
    if (r.buttons == MsgButtons::YesNoDefaultNo)
        flags |= msg::DefaultSecond;
    switch (r.icon) {
    case MsgIcon::Error:
        return flags | msg::IconError;
    case MsgIcon::Warning:
        return flags | msg::IconWarning;
    case MsgIcon::Question:
        return flags | msg::IconQuestion;
    case MsgIcon::Information:
        return flags | msg::IconInformation;
    case MsgIcon::None:
        break;
    }
    return flags;
}

} // namespace

int VoMessageBox(const MsgRequest& request)
{
    if (MsgHook())
        return MsgHook()(request);
    // A handler the program put in place for its messages answers these too.
    // A copy: the handler may put another in place while it answers.
    const vo::fw::MessageHandler handler = vo::fw::CurrentMessageHandler();
    // The handler receives only the text and the flags, whereas the hook above sees the whole
    // request with parent and caption.
    if (handler)
        return handler(request.text, FlagsOf(request));
    return vo::fw::ShowMessageBox(request.parent, request.caption, request.text, FlagsOf(request));
}

int VoMessageBox(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons,
                 const QString& caption)
{
    return VoMessageBox(MsgRequest{parent, text, caption, buttons, icon});
}

void ShowDbError(QWidget* parent, const vo::db::DbError& error, bool withEngine)
{
    const std::string text = withEngine ? error.UserMessageWithEngine() : error.UserMessage();
    VoMessageBox(parent, QString::fromStdString(text), MsgIcon::Error);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(MsgHook(), std::move(hook));
}

QWidget* VoMainWindow()
{
    // The sources go from the most to the least specific: the registered window, the application's
    // own, then a search of the visible top-level windows. The result can be null, as when a box
    // is needed before a main window exists.
    if (MainWindowSlot())
        return MainWindowSlot();
    if (vo::fw::Application* pApp = vo::fw::Application::Instance()) {
        if (QWidget* pMain = pApp->MainWindow())
            return pMain;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMainWindow*>(w))
            return w;
    }
    return nullptr;
}

void SetVoMainWindow(QWidget* window)
{
    MainWindowSlot() = window;
}

bool RunCalculator(bool bSend, const QString& expression, QString* pResult)
{
    if (CalcHook())
        return CalcHook()(bSend, expression, pResult);
    CCalculatorDlg dlg(bSend, expression, nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Written only after the dialog was accepted, so the caller's text stays unchanged on cancel.
    // A caller without interest in the result may pass null.
    if (pResult != nullptr)
        *pResult = dlg.m_strResult;
    return true;
}

CalculatorHook SetCalculatorHook(CalculatorHook hook)
{
    return std::exchange(CalcHook(), std::move(hook));
}

void Beep()
{
    if (BellHook())
        BellHook()();
    else
        QApplication::beep();
}

BeepHook SetBeepHook(BeepHook hook)
{
    return std::exchange(BellHook(), std::move(hook));
}

} // namespace vo::ui
