#include "app/mainapp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // The program speaks Chinese whatever the desktop's language, so Qt's
    // own buttons and dialogs (是/否, the print dialog) must too.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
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
