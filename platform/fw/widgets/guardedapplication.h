#pragma once

#include <QApplication>

namespace vo::fw {

// The program's QApplication: an exception that leaves an event handler is
// shown (RunReportingFailure) instead of ending the run.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vo::fw
