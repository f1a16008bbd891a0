#include "platform/fw/widgets/qttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <array>
#include <utility>

namespace vo::fw {
namespace {

// Texts that Qt's Chinese catalogue lacks: the kinds of entries its file
// dialog lists.
class MissingQtTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        static const std::array<std::pair<const char*, const char*>, 6> kFileKinds = {{
            {"Folder", "文件夹"},
            {"Drive", "驱动器"},
            {"Shortcut", "快捷方式"},
            {"Alias", "替身"},
            {"File", "文件"},
            {"%1 File", "%1 文件"},
        }};
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 && qstrcmp(context, "QFileSystemModel") != 0)
            return {};
        for (const auto& [english, chinese] : kFileKinds) {
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf8(chinese);
        }
        return {};
    }
};

} // namespace

void InstallChineseQtTexts()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // "qt" names Qt's whole catalogue (base, widgets and the other modules);
    // an installation that only has the base part still gets that.
    static QTranslator qtTexts;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTexts.load(QStringLiteral("qt_zh_CN"), folder) ||
        qtTexts.load(QStringLiteral("qtbase_zh_CN"), folder))
        QCoreApplication::installTranslator(&qtTexts);
    static MissingQtTexts missing;
    QCoreApplication::installTranslator(&missing);
}

} // namespace vo::fw
