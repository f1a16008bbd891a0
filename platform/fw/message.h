#pragma once

#include <QString>

#include <functional>
#include <string>

namespace vo::fw {

// Buttons and icon of a message box, and its answers. The numbers follow the
// system's message boxes so that callers can keep comparing with them.
namespace msg {
inline constexpr int Ok = 0x0;
inline constexpr int OkCancel = 0x1;
inline constexpr int YesNoCancel = 0x3;
inline constexpr int YesNo = 0x4;
inline constexpr int IconError = 0x10;
inline constexpr int IconQuestion = 0x20;
inline constexpr int IconWarning = 0x30;
inline constexpr int IconInformation = 0x40;
// The second button (No, Cancel) is the default: Enter does not say yes.
inline constexpr int DefaultSecond = 0x100;

inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
} // namespace msg

using MessageHandler = std::function<int(const QString& text, int flags)>;

// Shows a message box under the application's title and returns the answer.
// With neither a handler nor message boxes in place the message is logged and
// answered with the button that changes nothing (OK, Cancel, or No).
int ShowMessage(const QString& text, int flags = msg::Ok | msg::IconInformation);

// Whether a file the user named for something else may not be written there
// (vo::db::ForeignWriteRefusal: a file the program keeps for itself, a
// report file, which only its own window replaces); true after the reason
// was shown.
bool RefusedForeignWrite(const std::string& path);
// The same before the write: `judged` is the file the name led to when it
// was judged, beside which the writer stages its file.
bool RefusedForeignWrite(const std::string& path, std::string& judged);
// The same, first refusing a name that cannot be a file at all
// (vo::db::UnwritableNameRefusal), for a writer whose own words say no more
// than that it failed.
bool RefusedTarget(const std::string& path);
bool RefusedTarget(const std::string& path, std::string& judged);

// How messages reach the user when no handler is in place. The widgets
// library puts its message boxes here when the application object is made.
void SetMessageBoxes(MessageHandler boxes);

// Replaces the way messages reach the user (tests answer them); returns the previous handler.
MessageHandler SetMessageHandler(MessageHandler handler);

// The handler in place, or an empty one when messages go to message boxes.
const MessageHandler& CurrentMessageHandler();

// Puts a handler in place for one scope.
class ScopedMessageHandler {
public:
    explicit ScopedMessageHandler(MessageHandler handler) : m_previous(SetMessageHandler(std::move(handler)))
    {
    }
    ~ScopedMessageHandler() { SetMessageHandler(std::move(m_previous)); }
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

private:
    MessageHandler m_previous;
};

} // namespace vo::fw
