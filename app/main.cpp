#include "app/mainapp.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    CMainApp app;
    std::vector<std::string> args;
    const QStringList qargs = QApplication::arguments();
    for (qsizetype i = 1; i < qargs.size(); ++i)
        args.push_back(qargs[i].toStdString());
    int rc = 0;
    if (!app.Start(args, rc))
        return rc;
    rc = QApplication::exec();
    app.Shutdown();
    return rc;
}
