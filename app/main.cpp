#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.setWindowTitle(QString::fromUtf8("岚衡财务软件"));
    frame.showMaximized();
    return app.exec();
}
