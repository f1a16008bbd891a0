// Built three times: VORN_TEST_APP 0 makes a QCoreApplication (engine
// tests), 1 a QGuiApplication (engine tests of a layer that draws), 2 a
// QApplication (widget tests).
#if VORN_TEST_APP == 2
#include <QApplication>
using TestApplication = QApplication;
#elif VORN_TEST_APP == 1
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#if VORN_TEST_APP != 0
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    // Qt sets the C library locale from the environment; the program must not
    // depend on it for numbers, so the tests run under a locale with a comma.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
