/*
 * Sends a message to the first receiver in place: the replaceable handler, then the message boxes,
 * then the log with a harmless answer. Both receivers are process-wide, so a replaced handler
 * stays in effect until someone puts the previous one back. The refusal checks show the database
 * layer's reason through the same route.
 */
#include "platform/fw/message.h"

#include "platform/db/safefile.h"

#include <QtDebug>

namespace vo::fw {
namespace {

MessageHandler& CurrentHandler()
{
    static MessageHandler handler;
    return handler;
}

MessageHandler& Boxes()
{
    static MessageHandler boxes;
    return boxes;
}

int Unanswered(const QString& text, int flags)
{
    qWarning().noquote() << text;
    // The low four bits hold the button set. Masking drops the icon and default-button bits, so
    // YesNo with IconQuestion (0x24) still answers No.
    switch (flags & 0x0F) {
    case msg::OkCancel:
    case msg::YesNoCancel:
        return msg::IdCancel;
    case msg::YesNo:
        return msg::IdNo;
    default:
        return msg::IdOk;
    }
}

} // namespace

int ShowMessage(const QString& text, int flags)
{
    if (CurrentHandler())
        return CurrentHandler()(text, flags);
    if (Boxes())
        return Boxes()(text, flags);
    return Unanswered(text, flags);
}

void SetMessageBoxes(MessageHandler boxes)
{
    Boxes() = std::move(boxes);
}

const MessageHandler& CurrentMessageHandler()
{
    return CurrentHandler();
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    // The old handler must be moved out before the new one is assigned, or the caller could not
    // restore it.
    MessageHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

namespace {

// An empty reason means the write is allowed and nothing is shown.
bool Refused(const std::string& refusal, int flags)
{
    if (refusal.empty())
        return false;
    ShowMessage(QString::fromStdString(refusal), flags);
    return true;
}

} // namespace

bool RefusedForeignWrite(const std::string& path)
{
    return Refused(vo::db::ForeignWriteRefusal(path), msg::Ok);
}

bool RefusedForeignWrite(const std::string& path, std::string& judged)
{
    return Refused(vo::db::ForeignWriteRefusal(path, judged), msg::Ok);
}

bool RefusedTarget(const std::string& path)
{
    return Refused(vo::db::UnwritableNameRefusal(path), msg::Ok | msg::IconWarning) || RefusedForeignWrite(path);
}

bool RefusedTarget(const std::string& path, std::string& judged)
{
    // The first refusal ends the check, so the user sees one message, and `judged` is then left
    // untouched.
    return Refused(vo::db::UnwritableNameRefusal(path), msg::Ok | msg::IconWarning) ||
           RefusedForeignWrite(path, judged);
}

} // namespace vo::fw
