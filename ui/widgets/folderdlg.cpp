/*
 * Keeps one path string that an edit field and a folder tree both feed. OnInitDialog fills the
 * tree and shows the path given; a selection in the tree then replaces the string and the edit
 * text through OnTreePath. Typing does not move the tree. Validate reads the edit back, checks the
 * name and offers to create a missing folder.
 */
#include "ui/widgets/folderdlg.h"

#include "foundation/filenamecheck.h"
#include "platform/db/safefile.h"
#include "ui/widgets/foldertree.h"
#include "ui/widgets/uienv.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFolderDlg::CFolderDlg(const QString& path, QWidget* pParent) : CVoDlg(804, pParent, 128), m_strPath(path)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("文件夹浏览"));
    m_pEdit = new QLineEdit(this);
    SetControlId(m_pEdit, 1013);
    m_pTree = new CFolderTree(this);
    SetControlId(m_pTree, 1014);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    pOk->setDefault(true);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pEdit);
    pLayout->addWidget(m_pTree, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    resize(360, 420);

    connect(m_pTree, &CFolderTree::PathSelected, this, &CFolderDlg::OnTreePath);
}

bool CFolderDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Populating selects the home folder; the caller's path is put back.
    const QString given = m_strPath;
    m_pTree->Populate();
    // The tree opens at the folder given or, when that does not exist yet,
    // at the nearest folder above it.
    for (QString path = given; !path.isEmpty() && !m_pTree->SelectPath(path);) {
        // Climbs one level a pass: with only /home/a present, /home/a/new/sub is tried first, then
        // /home/a/new, then /home/a. The root is its own parent and a bare relative name has the
        // parent ".", so both must end the loop or it would run forever.
        const QString up = QFileInfo(QDir::cleanPath(path)).path();
        path = up == path || up == QStringLiteral(".") ? QString() : up;
    }
    // Must come after the loop, since selecting a folder above the given one also reaches
    // OnTreePath and overwrites m_strPath.
    m_strPath = given;
    UpdateData(false);
    return true;
}

void CFolderDlg::OnTreePath(const QString& path)
{
    if (path.isEmpty())
        return;
    m_strPath = path;
    UpdateData(false);
}

bool CFolderDlg::UpdateData(bool bSaveAndValidate)
{
    // Setting equal text again would move the cursor and drop the undo history of the edit, so
    // only a different text is written.
    if (bSaveAndValidate)
        m_strPath = m_pEdit->text();
    else if (m_pEdit->text() != m_strPath)
        m_pEdit->setText(m_strPath);
    return true;
}

bool CFolderDlg::Validate()
{
    using vo::ui::MsgIcon;
    m_strPath = m_pEdit->text();
    if (m_strPath.isEmpty()) {
        vo::ui::VoMessageBox(this, QStringLiteral("没有指定文件夹名！"), MsgIcon::Error);
        return false;
    }
    CFileNameCheck check(m_strPath.toStdString());
    check.CheckIsFolder();
    const int code = check.GetCode();
    // A name that is valid but unused and a folder already there both go on; any other code is
    // shown and keeps validation from passing.
    if (code != CFileNameCheck::kOk && code != CFileNameCheck::kFolderExists) {
        std::string text;
        check.GetStatusText(text);
        // A file the program keeps (the year file typed for a folder) is
        // named for what it is.
        if (code == CFileNameCheck::kFileExists) {
            if (const std::string kept = vo::db::KeptFileRefusal(m_strPath.toStdString()); !kept.empty())
                text += "\n" + kept;
        }
        vo::ui::VoMessageBox(this, QString::fromStdString(text), MsgIcon::Error);
        return false;
    }
    if (QFileInfo(m_strPath).isDir())
        return true;
    const int answer =
        vo::ui::VoMessageBox(this, QStringLiteral("文件夹“%1”不存在，要创建它吗？").arg(m_strPath),
                             MsgIcon::Question, vo::ui::MsgButtons::YesNo);
    // Both answers pass validation, so after No GetPath names a folder that does not exist.
    if (answer == vo::ui::MB_RESULT_YES)
        CFileNameCheck().CreateFolders(m_strPath.toStdString());
    return true;
}
