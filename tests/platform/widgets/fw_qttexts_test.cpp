/*
 * Checks Chinese wording and date layout after a single install call, reading them back through
 * the file model's headers, direct translation lookups, the icon provider and the default locale.
 * The install has to come first, since the later steps read what it set up.
 */
#include "platform/fw/widgets/qttexts.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(QtTexts, TheFileDialogNamesItsColumnsKindsAndDatesInChinese)
{
    vo::fw::InstallChineseQtTexts();

    QFileSystemModel model;
    const QString columns[] = {QStringLiteral("名称"), QStringLiteral("体积"), QStringLiteral("类型"),
                               QStringLiteral("修改日期")};
    // The array follows the model's own column order, so its index doubles as the section number,
    // and the streamed index names the column that failed.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), columns[c]) << c;

    // Texts of Qt's own that its Chinese catalogue lacks, and some it has.
    const struct {
        const char* context;
        const char* english;
        const char* chinese;
    } texts[] = {
        {"QAbstractFileIconProvider", "Folder", "文件夹"},
        {"QAbstractFileIconProvider", "Drive", "驱动器"},
        {"QFileDialog", "Look in:", "查找范围："},
        {"QPlatformTheme", "Cancel", "取消"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.english), QString::fromUtf8(t.chinese))
            << t.english;
    // The temp path is a directory, so the provider takes its folder branch.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));

    // The one-digit hour matters: 8:29 must come out padded as 08:29.
    const QDateTime when(QDate(2026, 12, 14), QTime(8, 29));
    EXPECT_EQ(QLocale().toString(when, QLocale::ShortFormat), QStringLiteral("2026/12/14 08:29"));
}

} // namespace
