/*
 * Runs backup and restore of the year file as one dialog driven by a step number. Backup starts at
 * step 0, where the action button unloads the data into a set beside the year file, and then stays
 * at steps 1 and 2, where the same button copies that set to the chosen target. Restore starts at
 * step 10, lists the sets of a folder, and moves to step 11 once the year file was restored or
 * left broken, after which the button only closes the dialog. Both modes share the folder
 * remembered in the settings.
 */
#include "admin/widgets/backupdlg.h"

#include "admin/logentry.h"
#include "admin/mdbbak.h"
#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/strhelp.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/waitpopup.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;
namespace msg = vo::fw::msg;

namespace {

// Process-wide hooks shared by every dialog object; while one is empty, the real Qt box is shown.
CBackupDlg::FolderHook g_folderHook;
CBackupDlg::FileHook g_fileHook;

const QString kSetFilter = QStringLiteral("备份件(*.bak *.BAK)");

const QString kIndent = QStringLiteral("    "); // "%4s" of an empty text

int Show(const QString& text, int flags)
{
    return vo::fw::ShowMessage(text, flags);
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString Kilobytes(const std::string& path)
{
    const std::string text = FormatNumber(static_cast<double>(FileKilobytes(path)), 0, 0, 0);
    // An empty formatted number is shown as 0, so the size line in the hint never lacks its
    // figure.
    return text.empty() ? QStringLiteral("0") : Q(text);
}

// Callers append a file name directly to the result, so the slash must be there exactly once:
// "/media/a" and "/media/a/" both give "/media/a/". An empty folder becomes "/", which is why
// RememberedFolder puts in the home folder before calling this.
std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

CBackupDlg::FolderHook CBackupDlg::SetFolderHook(FolderHook hook)
{
    // After the swap the parameter holds the previous hook, which is returned so that the caller
    // can put it back later.
    std::swap(g_folderHook, hook);
    return hook;
}

CBackupDlg::FileHook CBackupDlg::SetFileHook(FileHook hook)
{
    std::swap(g_fileHook, hook);
    return hook;
}

std::string CBackupDlg::RememberedFolder(CRootApp& app)
{
    std::string folder;
    if (vo::db::Database* settings = app.GetSettingsDatabase())
        folder = CParamTable(settings).ReadValue(9006, 1);
    if (folder.empty())
        folder = QDir::homePath().toStdString();
    return WithSlash(folder);
}

void CBackupDlg::RememberFolder(CRootApp& app, const std::string& folder)
{
    vo::db::Database* settings = app.GetSettingsDatabase();
    if (settings == nullptr)
        return;
    // The old row is deleted and the new one inserted inside one transaction, so the remembered
    // folder is replaced as a unit. Without a settings database nothing is remembered, and
    // RememberedFolder falls back to the home folder.
    vo::db::Transaction trans(*settings);
    CParamTable table(settings);
    table.DeleteRow(9006, 1);
    CParamTable row;
    row.Set(9006, 1, "", folder);
    table.InsertRow(row);
    trans.Commit();
}

// The first step follows from the mode: ModeBackup (0) gives step 0 and ModeRestore (1) gives step
// 10. OnAction and the step checks in OnBrowse and OnFileBox rely on these numbers, so a change to
// the Mode values changes the steps too.
CBackupDlg::CBackupDlg(int nMode, CRootApp& app, QWidget* pParent)
    : CVoDlg(817, pParent, 128), m_nMode(nMode), m_nStep(nMode * 10), m_app(app)
{
    m_pHint = new QPlainTextEdit(this);
    m_pHint->setReadOnly(true);
    SetControlId(m_pHint, 1058);
    m_pTarget = new CMaskEdit(this);
    SetControlId(m_pTarget, 1059);
    m_pSets = new QComboBox(this);
    SetControlId(m_pSets, 1060);
    m_pFolder = new QLabel(this);
    SetControlId(m_pFolder, 1061);
    m_pAction = new QPushButton(this);
    // The action button is bound as the OK button, so pressing it reaches OnOK and from there
    // OnAction, not an immediate close.
    BindOk(m_pAction);
    m_pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(m_pCancel);
    m_pBrowse = new QPushButton(QStringLiteral("&B.浏览"), this);
    SetControlId(m_pBrowse, 3);
    m_pFileBox = new QPushButton(QStringLiteral("&F.文件框"), this);
    SetControlId(m_pFileBox, 4);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("操作提示"), this));
    pLayout->addWidget(m_pHint);
    auto* pFolderRow = new QHBoxLayout;
    pFolderRow->addWidget(new QLabel(QStringLiteral("备份件："), this));
    pFolderRow->addWidget(m_pFolder, 1);
    pLayout->addLayout(pFolderRow);
    pLayout->addWidget(m_pTarget);
    pLayout->addWidget(m_pSets);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pBrowse);
    pButtons->addWidget(m_pFileBox);
    pButtons->addStretch();
    pButtons->addWidget(m_pAction);
    pButtons->addWidget(m_pCancel);
    pLayout->addLayout(pButtons);
    resize(560, 360);

    connect(m_pBrowse, &QPushButton::clicked, this, &CBackupDlg::OnBrowse);
    connect(m_pFileBox, &QPushButton::clicked, this, &CBackupDlg::OnFileBox);
    // The activated signal comes only from a choice by the user. Filling the list or setting its
    // index in code does not send it, so ListSets calls DescribeSelectedSet itself.
    connect(m_pSets, qOverload<int>(&QComboBox::activated), this, [this](int) { DescribeSelectedSet(); });
}

// The unloaded set stays beside the year file when the dialog closes: its
// hint tells the user he may copy it with another tool; the next unload or
// a restore's safety copy overwrites it.
CBackupDlg::~CBackupDlg() = default;

bool CBackupDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_pTarget->SetMask(QStringLiteral("STRING NOT :*?\"<>|"), -1, -1);
    m_pTarget->setMaxLength(260);
    const std::string yearPath = m_app.YearFile().GetFilePath();
    if (m_nMode == ModeBackup) {
        setWindowTitle(QStringLiteral("数据备份"));
        m_pSets->hide();
        m_pSets->setEnabled(false);
        // The target is chosen once the set is unloaded.
        m_pBrowse->setEnabled(false);
        m_pFileBox->setEnabled(false);
        m_pAction->setText(QStringLiteral("&S.卸出数据"));
        m_pTarget->setText(Q(yearPath + ".bak"));
        // In backup mode the folder and target shown here are only provisional: Unload replaces
        // both with the remembered folder and a default name. The action button is usable at once,
        // whereas in restore mode it stays disabled until ListSets has something to offer.
        SetFolder(fs::path(yearPath).parent_path().string());
        m_pHint->setPlainText(
            kIndent + QStringLiteral("备份数据前应当先从数据库中卸出数据，请按“卸出数据”按扭卸出数据。"));
    } else {
        setWindowTitle(QStringLiteral("数据恢复"));
        m_pTarget->hide();
        m_pTarget->setEnabled(false);
        m_pAction->setEnabled(false);
        m_pAction->setText(QStringLiteral("&S.拷贝"));
        SetFolder(RememberedFolder(m_app));
        m_pHint->setPlainText(
            kIndent +
            QStringLiteral("恢复数据前应当先从存储介质中选择备份文件，请按“浏览”按扭选择备份文件所处的位"
                           "置（即所处的文件夹）。"));
    }
    return true;
}

void CBackupDlg::SetFolder(const std::string& folder)
{
    m_pFolder->setText(Q(WithSlash(folder)));
}

// The name is built from the local time at the moment of the call, the unit name, the year and the
// data extension. Unload and OnBrowse each ask for it anew, so choosing another folder also renews
// the time passed in and drops a name typed by hand.
std::string CBackupDlg::DefaultName() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CYearFile& yf = m_app.YearFile();
    return CVoMDBBak::DefaultBackupName(yf.GetUnitName(), local, yf.GetYear(), m_app.m_sDataExt);
}

// The base class's OK handling is not called, because a finished step must leave the dialog open
// for the next one. Only step 11 closes it, through QDialog::accept.
void CBackupDlg::OnOK()
{
    OnAction();
}

void CBackupDlg::OnAction()
{
    switch (m_nStep) {
    case 0:
        Unload();
        break;
    case 1:
    case 2:
        Copy();
        break;
    case 10:
        Restore();
        break;
    case 11:
        QDialog::accept();
        break;
    default:
        break;
    }
}

// Writes the open year database into the set beside the year file and then prepares the dialog for
// copying. When saving fails, the step stays 0 and the buttons keep their state, so the same
// button can try again.
void CBackupDlg::Unload()
{
    vo::db::Database* db = m_app.GetYearDatabase();
    if (db == nullptr)
        return;
    // The set's path is derived from the year file's path and not stored; Copy derives it the same
    // way, so both must keep using UnloadedSetPath.
    const std::string set = CVoMDBBak::UnloadedSetPath(m_app.YearFile().GetFilePath());
    {
        CWaitPopup wait;
        CVoMDBBak bak(*db);
        if (!bak.SaveUnloadedSet(m_app.YearFile().GetFilePath()))
            return;
    }
    m_pBrowse->setEnabled(true);
    m_pFileBox->setEnabled(true);
    m_pTarget->setEnabled(true);
    m_pAction->setText(QStringLiteral("&S.拷贝"));
    m_pHint->setPlainText(
        kIndent + QStringLiteral("已成功地卸出数据！\r\n") + kIndent +
        QStringLiteral("备份件长度为：%1千字节。\r\n").arg(Kilobytes(set)) + kIndent +
        QStringLiteral("准备好备份介质（如可移动存储介质），系统为您默认的位置是“%1”，")
            .arg(Q(RememberedFolder(m_app))) +
        QStringLiteral("若不是默认备份介质，请按“浏览”按扭找出您的备份文件存放位置。") +
        QStringLiteral("然后请按“拷贝”按扭拷贝备份文件。\r\n") + kIndent +
        QStringLiteral("此时您也可以使用其它备份工具将文件“%1”拷贝到您的介质上").arg(Q(set)) +
        QStringLiteral("(如光盘刻录程序)，若这样，现在您即可退出！"));
    const std::string folder = RememberedFolder(m_app);
    SetFolder(folder);
    m_pTarget->setText(Q(folder + DefaultName()));
    // From here on the action button copies and the file box answers; both go by this number, not
    // by the button's text.
    m_nStep = 1;
}

// Copies the unloaded set to the target and can be repeated for further media without unloading
// again. The set is accepted as copied only when both file steps succeeded and the target exists
// with the same size as the set. Success and failure are both logged; a refused target or a
// declined overwrite ends before any logging.
void CBackupDlg::Copy()
{
    const std::string folder = m_pFolder->text().toStdString();
    const std::string target = m_pTarget->text().toStdString();
    std::error_code ec;
    // The error_code overloads are used so that a removed medium leads to the warning and not to
    // an exception.
    if (!fs::is_directory(folder, ec)) {
        Show(QStringLiteral("“%1”不存在！").arg(Q(folder)), msg::Ok | msg::IconWarning);
        return;
    }
    // A report file is written by its own window only, which asks its
    // password; the year file, the set itself and the like by none.
    std::string real;
    if (vo::fw::RefusedTarget(target, real))
        return;
    if (fs::exists(target, ec) && Show(QStringLiteral("“%1”已存在，覆盖它吗？").arg(Q(target)),
                                       msg::YesNo | msg::IconQuestion) != msg::IdYes)
        return;
    const std::string set = CVoMDBBak::UnloadedSetPath(m_app.YearFile().GetFilePath());
    bool ok = false;
    {
        CWaitPopup wait;
        // Written beside the target and renamed, so a failed copy leaves any
        // older file of that name whole.
        std::string part;
        vo::db::HeldFile held;
        std::error_code failed = vo::db::StageCopy(set, real, part, held);
        // The staged file is put in place only when staging succeeded. The held file is released
        // after this call, since its descriptor is handed over here.
        if (!failed)
            failed = vo::db::PutInPlace(held.Descriptor(), part, target, vo::db::Placement::Overwrite);
        held.Release();
        // A staged file left by either failed step is removed; an empty name means there is none
        // to remove.
        if (failed && !part.empty())
            fs::remove(part, ec);
        // An older file of that name, left whole by a failed copy, is no
        // copy of this set whatever its size.
        ok = !failed && fs::exists(target, ec) && fs::file_size(target, ec) == fs::file_size(set, ec);
    }
    if (ok) {
        CLogEntry(22, "成功地进行了数据备份。");
        m_pHint->setPlainText(
            kIndent +
            QStringLiteral("备份成功，若还想拷贝一个备件，请更换存储介质(或位置)后，再按“拷贝”按扭拷贝！"));
        // Step 2 acts like step 1. After a failure the step is left as it was, so the user can
        // change the target and press the button again.
        m_nStep = 2;
    } else {
        CLogEntry(22, "数据备份失败。");
        Show(QStringLiteral("拷贝失败！"), msg::Ok | msg::IconWarning);
    }
}

void CBackupDlg::OnBrowse()
{
    const QString start = m_pFolder->text();
    const QString chosen =
        g_folderHook ? g_folderHook(start) : QFileDialog::getExistingDirectory(this, QString(), start);
    if (chosen.isEmpty())
        return;
    const std::string folder = WithSlash(chosen.toStdString());
    SetFolder(folder);
    m_pTarget->setText(Q(folder + DefaultName()));
    RememberFolder(m_app, folder);
    // In restore mode the chosen folder is searched at once; in backup mode only the target
    // changes.
    if (m_nStep == 10)
        ListSets(folder);
}

void CBackupDlg::OnFileBox()
{
    // The file box works only where its answer can be used: after unloading in backup mode, and
    // before the restore is finished in restore mode. At steps 0 and 11 the call does nothing.
    const bool save = m_nMode == ModeBackup;
    if (save && m_nStep != 1 && m_nStep != 2)
        return;
    if (!save && m_nStep != 10)
        return;
    const QString start = save ? m_pTarget->text() : m_pFolder->text();
    QString chosen;
    if (g_fileHook)
        chosen = g_fileHook(start, save);
    else if (save)
        chosen = QFileDialog::getSaveFileName(this, QStringLiteral("备份件"), start, kSetFilter);
    else
        chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择备份件"), start, kSetFilter);
    if (chosen.isEmpty())
        return;
    const std::string file = chosen.toStdString();
    const std::string folder = WithSlash(fs::path(file).parent_path().string());
    if (save) {
        SetFolder(folder);
        m_pTarget->setText(chosen);
        RememberFolder(m_app, folder);
        return;
    }
    CVoMDBBak bak;
    // The header is checked before the folder is shown or remembered, so an unusable file changes
    // neither these nor the list.
    if (!ReadSetHeader(file, bak))
        return;
    SetFolder(folder);
    RememberFolder(m_app, folder);
    ListSets(folder, file);
}

void CBackupDlg::ListSets(const std::string& folder, const std::string& chosen)
{
    std::vector<std::string> sets;
    {
        CWaitPopup wait;
        m_pSets->clear();
        sets = FindBackupSets(folder, m_app.m_sDataExt);
        // A set the user named himself is listed whatever its name.
        if (!chosen.empty() && std::find(sets.begin(), sets.end(), chosen) == sets.end())
            sets.insert(sets.begin(), chosen);
        for (const auto& s : sets)
            m_pSets->addItem(Q(s));
    }
    // An empty result leaves the browse button enabled, so the user can pick another folder. A
    // file chosen in the file box is inserted above, so that route never ends here.
    if (sets.empty())
        return;
    const auto at = std::find(sets.begin(), sets.end(), chosen);
    // Without a chosen file the search finds no match and the first set is selected. With one, its
    // position in the vector is also its position in the list, because both were filled in the
    // same order.
    m_pSets->setCurrentIndex(at == sets.end() ? 0 : static_cast<int>(at - sets.begin()));
    m_pBrowse->setEnabled(false);
    m_pAction->setEnabled(true);
    m_pAction->setText(QStringLiteral("&S.恢复数据"));
    DescribeSelectedSet();
}

bool CBackupDlg::SelectedSet(std::string& path)
{
    if (m_pSets->count() == 0)
        return false;
    // An empty list returns silently above; only a filled list without a selection calls for the
    // message.
    if (m_pSets->currentIndex() < 0) {
        Show(QStringLiteral("未选择源文件！"), msg::Ok | msg::IconWarning);
        return false;
    }
    path = m_pSets->currentText().toStdString();
    return true;
}

bool CBackupDlg::ReadSetHeader(const std::string& path, CVoMDBBak& bak) const
{
    // The year is set before loading. The probe must succeed before the header is read, and one
    // message covers the failure of either.
    bak.m_nYear = m_app.YearFile().GetYear();
    if (bak.LoadFromFile(path, CVoMDBBak::ModeProbe) && bak.LoadFromFile(path, CVoMDBBak::ModeHeader))
        return true;
    Show(QStringLiteral("所选择源文件，不是可用备份件！"), msg::Ok | msg::IconWarning);
    return false;
}

// Reads the header again on each selection, so the hint describes the file as it is now. The tabs
// in the stored time are removed for display.
void CBackupDlg::DescribeSelectedSet()
{
    std::string path;
    if (!SelectedSet(path))
        return;
    CVoMDBBak bak;
    if (!ReadSetHeader(path, bak))
        return;
    m_pHint->setPlainText(kIndent + QStringLiteral("这是一个可用备份件：\r\n") + kIndent +
                          QStringLiteral("备份件长度为：%1千字节。\r\n").arg(Kilobytes(path)) + kIndent +
                          QStringLiteral("原始数据文件名：%1\r\n").arg(Q(bak.m_sFileName)) + kIndent +
                          QStringLiteral("数据文件的主体：%1\r\n").arg(Q(bak.m_sUnit)) + kIndent +
                          QStringLiteral("原备份人：%1\r\n").arg(Q(bak.m_sOperator)) + kIndent +
                          QStringLiteral("备份时间：%1\r\n").arg(Q(bak.m_sTime).remove(QLatin1Char('\t'))) +
                          kIndent + QStringLiteral("请按“恢复数据”按扭即可将所选备份件中的数据") +
                          QStringLiteral("替换您当前年度文件中的数据！"));
}

void CBackupDlg::Restore()
{
    std::string set;
    if (!SelectedSet(set))
        return;
    RestoreOutcome outcome;
    {
        CWaitPopup wait;
        outcome = RestoreYearFile(m_app.YearFile(), set);
    }
    // With any other outcome the dialog stays at step 10, where the user can choose another set or
    // cancel.
    if (outcome != RestoreOutcome::Restored && outcome != RestoreOutcome::Broken)
        return;
    // Restored, or broken beyond repair: either way only a new login goes on.
    m_nStep = 11;
    m_pCancel->setEnabled(false);
    m_pSets->setEnabled(false);
    m_pAction->setText(QStringLiteral("&S.重新注册"));
}

void RunBackup(CRootApp& app, QWidget* pParent)
{
    // Without an open year database, or while the year file is blocked, the command does nothing
    // and shows no message.
    if (app.GetYearDatabase() == nullptr || !app.GetYearDatabase()->IsOpen() || IsYearFileBlocked())
        return;
    CBackupDlg dlg(CBackupDlg::ModeBackup, app, pParent);
    dlg.exec();
}
