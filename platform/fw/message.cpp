#include "platform/fw/message.h"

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
    MessageHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

} // namespace vo::fw
