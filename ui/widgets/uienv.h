#pragma once

// What the dialogs and controls of this layer ask of the program around
// them: the main window, message boxes, the calculator and the bell. Each can be
// replaced, so the program (and a test) decides what the user sees.

#include <QString>

#include <functional>

class QWidget;
namespace vo::db {
class DbError;
}

namespace vo::ui {

// Answers of a message box, numbered as the callers compare them.
enum MsgResult : int { MB_RESULT_OK = 1, MB_RESULT_CANCEL = 2, MB_RESULT_YES = 6, MB_RESULT_NO = 7 };

enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
enum class MsgIcon { None, Error, Warning, Question, Information };

struct MsgRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// Shows a modal message box; returns one of MsgResult.
int VoMessageBox(const MsgRequest& request);
int VoMessageBox(QWidget* parent, const QString& text, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::Ok, const QString& caption = QString());

// Shows a database failure with the error icon: the statement that failed,
// and with withEngine the engine's own words on the line below.
void ShowDbError(QWidget* parent, const vo::db::DbError& error, bool withEngine = false);

using MessageBoxHook = std::function<int(const MsgRequest&)>;
// Replaces the message box (an empty hook restores the real one); returns the previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// The program's main window: the one registered, else the first visible
// top-level main window, else null.
QWidget* VoMainWindow();
void SetVoMainWindow(QWidget* window);

// Opens the calculator modally with an expression. With bSend the user may
// hand a result back: true then, with the result text in *pResult.
using CalculatorHook = std::function<bool(bool bSend, const QString& expression, QString* pResult)>;
bool RunCalculator(bool bSend, const QString& expression, QString* pResult);
CalculatorHook SetCalculatorHook(CalculatorHook hook);

// The bell of whatever a window refuses (a key, a paste, a step): every
// window rings through it, so that a test hears it.
void Beep();
using BeepHook = std::function<void()>;
BeepHook SetBeepHook(BeepHook hook);

} // namespace vo::ui
