/*
 * Lets the user pick report files to open and remembers where they were. Choose is the entry
 * point: it starts in the folder kept in the user's registry settings, runs the dialog, and stores
 * the new folder and the read-only choice only after a confirmation. A hook, when set, replaces
 * all of that, registry access included.
 */
#include "reports/document/widgets/vobbfiledialog.h"

#include "admin/rootapp.h"
#include "foundation/registrykey.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QStandardPaths>

namespace {

CVobbFileDialog::ChooseHook g_hook;

constexpr const char* kFolderValue = "ReportFileFolder";

// Extensions in any letter case: the files come from other systems too.
QString AnyCase(const char* ext)
{
    // For "BSJ" this builds "*.[Bb][Ss][Jj]".
    QString pattern = QStringLiteral("*.");
    for (const char* c = ext; *c; ++c)
        pattern += QStringLiteral("[%1%2]").arg(QChar(*c).toUpper(), QChar(*c).toLower());
    return pattern;
}

// Empty without an application object; reading and writing the folder then skip the registry.
std::string SettingsKey()
{
    CRootApp* app = GetRootApp();
    return app ? app->UserSettingsKey() : std::string();
}

QString LastFolder()
{
    std::string folder;
    CRegistryKey key;
    if (!SettingsKey().empty() && key.Open(RegistryRoot::CurrentUser, SettingsKey()) == kRegistryOk)
        key.QueryString(folder, kFolderValue);
    // The remembered folder may have been deleted or be on a drive that is gone, so it must still
    // exist to be used.
    if (!folder.empty() && QDir(QString::fromStdString(folder)).exists())
        return QString::fromStdString(folder);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void RememberFolder(const QString& folder)
{
    CRegistryKey key;
    if (!SettingsKey().empty() && key.Create(RegistryRoot::CurrentUser, SettingsKey()) == kRegistryOk)
        key.SetString(kFolderValue, folder.toStdString());
}

} // namespace

CVobbFileDialog::CVobbFileDialog(QWidget* parent) : QFileDialog(parent, QStringLiteral("打开报表文件"))
{
    // Our own dialog, so that the box can join it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::HideNameFilterDetails, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setDefaultSuffix(QStringLiteral("BSJ"));
    const QString bsj = AnyCase("BSJ");
    const QString lnr = AnyCase("LNR");
    setNameFilters({QStringLiteral("岚衡报表文件(%1 %2)").arg(bsj, lnr), QStringLiteral("岚衡报表子表文件(%1)").arg(bsj),
                    QStringLiteral("岚衡报表文件(%1)").arg(lnr)});
    m_pReadOnly = new QCheckBox(QStringLiteral("以只读方式打开"), this);
    m_pReadOnly->setObjectName(QStringLiteral("1089"));
    // Puts the box in a new row below Qt's own controls, across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pReadOnly, grid->rowCount(), 0, 1, grid->columnCount());
}

void CVobbFileDialog::accept()
{
    // Copied before the base class can close the dialog, since Choose reads m_bReadOnly after
    // exec.
    m_bReadOnly = m_pReadOnly->isChecked();
    QFileDialog::accept();
}

std::vector<std::string> CVobbFileDialog::Choose(QWidget* parent, bool& readOnly)
{
    if (g_hook)
        return g_hook(parent, readOnly);
    CVobbFileDialog dialog(parent);
    dialog.setDirectory(LastFolder());
    // readOnly goes both ways: it presets the box and is changed only on confirmation.
    dialog.m_pReadOnly->setChecked(readOnly);
    std::vector<std::string> files;
    if (dialog.exec() != QDialog::Accepted)
        return files;
    readOnly = dialog.m_bReadOnly;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(file.toStdString());
    RememberFolder(dialog.directory().absolutePath());
    return files;
}

CVobbFileDialog::ChooseHook CVobbFileDialog::SetChooseHook(ChooseHook hook)
{
    // After the swap the parameter holds the previous hook, which the caller can restore later.
    std::swap(g_hook, hook);
    return hook;
}

QString CVobbFileDialog::LastUsedFolder()
{
    return LastFolder();
}
