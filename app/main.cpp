#include "app/mainapp.h"
#include "platform/fw/errorguard.h"
#include "platform/fw/heap.h"
#include "platform/fw/widgets/guardedapplication.h"
#include "platform/fw/widgets/qttexts.h"

#include <QApplication>
#include <QStringList>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    // Year files, logs, backups and settings hold an account set's books and
    // password hashes: whatever this program creates is its user's alone.
    ::umask(::umask(0) | 077);
    vo::fw::KeepFreedMemory();
    vo::fw::GuardedApplication qapp(argc, argv);
    // The program speaks Chinese whatever the desktop's language, so Qt's
    // own buttons and dialogs (是/否, the file and print dialogs) must too.
    vo::fw::InstallChineseQtTexts();
    CMainApp app;
    std::vector<std::string> args;
    const QStringList qargs = QApplication::arguments();
    for (qsizetype i = 1; i < qargs.size(); ++i)
        args.push_back(qargs[i].toStdString());
    int rc = 0;
    bool started = false;
    if (!vo::fw::RunReportingFailure([&] { started = app.Start(args, rc); }))
        return 1;
    if (!started)
        return rc;
    rc = QApplication::exec();
    if (!vo::fw::RunReportingFailure([&] { app.Shutdown(); }))
        return 1;
    return rc;
}
