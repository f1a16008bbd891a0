/*
 * Moves layouts between the year database and a structure file, with the dialogs around the
 * transfer. Both directions take the year database, propose a name, ask for the file, work under a
 * wait popup, report success and store the path in the settings database. With no year database or
 * no chosen file they stop before anything is transferred. The bool given to CStructFile keeps the
 * remembered unload path (false) apart from the load path (true).
 */
#include "admin/widgets/structfiledlg.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/fw/message.h"
#include "ui/widgets/waitpopup.h"

#include <QFileDialog>

#include <filesystem>

namespace msg = vo::fw::msg;

namespace {

StructFileHook g_hook;

QString ChooseFile(bool save, const QString& proposed, const std::string& ext, QWidget* pParent)
{
    // An installed hook answers in place of the box, so no window opens; its empty string counts
    // as a cancel, as the box's does.
    if (g_hook)
        return g_hook(save, proposed);
    const QString e = QString::fromStdString(ext);
    QFileDialog box(pParent, QString(), proposed, QStringLiteral("文档结构文件(*.%1)").arg(e));
    box.setDefaultSuffix(e);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.selectFile(proposed);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    return box.selectedFiles().first();
}

std::string ProposedName(CRootApp& app, const std::string& folder)
{
    // For folder "/data" and unit "ABC" this gives "/data/ABC文档结构." followed by the extension that
    // belongs to the data extension.
    return folder + "/" + app.YearFile().GetUnitName() + "文档结构." + CStructFile::Extension(app.m_sDataExt);
}

} // namespace

StructFileHook SetStructFileHook(StructFileHook hook)
{
    // After the swap the parameter holds the former hook, so a caller can put it back when done.
    std::swap(g_hook, hook);
    return hook;
}

void UnloadStructures(CRootApp& app, const std::vector<LayoutKey>& layouts, QWidget* pParent)
{
    vo::db::Database* db = app.GetYearDatabase();
    if (db == nullptr)
        return;
    // Just the folder of the last unload is reused; the file name is built anew from the current
    // unit.
    const std::string remembered = CStructFile::RememberedPath(app.GetSettingsDatabase(), false);
    const std::string folder = remembered.empty() ? app.YearFile().GetFolder()
                                                  : std::filesystem::path(remembered).parent_path().string();
    const QString path = ChooseFile(true, QString::fromStdString(ProposedName(app, folder)),
                                    CStructFile::Extension(app.m_sDataExt), pParent);
    if (path.isEmpty())
        return;
    bool unloaded = false;
    {
        CWaitPopup wait;
        unloaded = CStructFile::Unload(*db, layouts, path.toStdString());
        if (unloaded) {
            // The popup goes first, so that it does not stay up while the message waits for an
            // answer.
            wait.Hide();
            vo::fw::ShowMessage(QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(path),
                                msg::Ok | msg::IconInformation);
        }
    }
    // The next unload opens where this one wrote; a refused name (a folder
    // that is not there, a file the program keeps) is no place to start from.
    if (unloaded)
        CStructFile::RememberPath(app.GetSettingsDatabase(), false, path.toStdString());
}

int LoadStructures(CRootApp& app, IStructureTarget& target, QWidget* pParent)
{
    vo::db::Database* db = app.GetYearDatabase();
    if (db == nullptr)
        return -1;
    std::string proposed = CStructFile::RememberedPath(app.GetSettingsDatabase(), true);
    // Unlike the unload, a remembered load path is proposed whole, file name included.
    if (proposed.empty())
        proposed = ProposedName(app, app.YearFile().GetFolder());
    const QString path =
        ChooseFile(false, QString::fromStdString(proposed), CStructFile::Extension(app.m_sDataExt), pParent);
    if (path.isEmpty())
        return -1;
    int loaded = -1;
    {
        CWaitPopup wait;
        loaded = CStructFile::Load(*db, path.toStdString(), target);
        if (loaded > 0) {
            wait.Hide();
            vo::fw::ShowMessage(QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(path),
                                msg::Ok | msg::IconInformation);
        }
    }
    CStructFile::RememberPath(app.GetSettingsDatabase(), true, path.toStdString());
    return loaded;
}
