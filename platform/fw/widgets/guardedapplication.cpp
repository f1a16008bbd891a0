/*
 * Delivers events through RunReportingFailure; handled starts false, the answer when an exception
 * cuts delivery short.
 */
#include "platform/fw/widgets/guardedapplication.h"

#include "platform/fw/errorguard.h"

namespace vo::fw {

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunReportingFailure([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace vo::fw
