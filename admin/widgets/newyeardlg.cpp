/*
 * Creates year data files in an account-set folder and deletes them, without closing in between.
 * The list of years found in the folder is the state everything leans on: it decides whether the
 * typed year may be created, and it is refilled after a folder change or a creation. The folder
 * and year of the last success are kept, because OK does not close the dialog and a caller has to
 * ask for them after exec. Both creating and deleting ask first, with No as the default.
 */
#include "admin/widgets/newyeardlg.h"

#include "admin/newyearfile.h"
#include "admin/rootapp.h"
#include "admin/setsearch.h"
#include "admin/yearfile.h"
#include "ui/widgets/folderdlg.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using vo::ui::MsgIcon;

CNewYearFileDlg::CNewYearFileDlg(CRootApp& app, QWidget* pParent) : CVoDlg(813, pParent), m_app(app)
{
    setWindowTitle(QStringLiteral("建立新年度数据文件"));
    m_pFolder = new CMaskEdit(this);
    m_pFolder->SetMask(QStringLiteral("MDBSTRING"), 0, 0);
    m_pFolder->LimitText(260);
    SetControlId(m_pFolder, 1155);
    auto* pBrowse = new QPushButton(QStringLiteral("&B.浏览"), this);
    SetControlId(pBrowse, 1074);
    m_pYear = new CMaskEdit(this);
    m_pYear->SetMask(QStringLiteral("STRING DIGIT"), 0, 0);
    m_pYear->LimitText(4);
    SetControlId(m_pYear, 1105);
    m_pYears = new QListWidget(this);
    m_pYears->setSortingEnabled(true);
    // The list has the keyboard focus when Delete is pressed, so the key is caught through a
    // filter on it.
    m_pYears->installEventFilter(this);
    SetControlId(m_pYears, 1157);
    m_pCreate = new QPushButton(QStringLiteral("&N.新建"), this);
    BindOk(m_pCreate);
    auto* pClose = new QPushButton(QStringLiteral("&X.关闭"), this);
    BindCancel(pClose);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("路径:"), this), 0, 0);
    pLayout->addWidget(m_pFolder, 0, 1);
    pLayout->addWidget(pBrowse, 0, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("输入新建年度:"), this), 1, 0);
    pLayout->addWidget(m_pYear, 1, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("已有年度文件->"), this), 2, 0);
    pLayout->addWidget(m_pYears, 2, 1, 2, 1);
    pLayout->addWidget(
        new QLabel(QStringLiteral("    注意：当建立了新年\n度文件后，请使用年末转\n账功能转账。\n"
                                  "    删除年度文件之前请\n做好备份。"),
                   this),
        2, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("删除: Delete"), this), 3, 2);
    pLayout->addWidget(m_pCreate, 4, 1);
    pLayout->addWidget(pClose, 4, 2);

    CYearFile& open = app.YearFile();
    if (!open.GetFolder().empty())
        m_pFolder->setText(QString::fromStdString(open.GetFolder()));

    connect(pBrowse, &QPushButton::clicked, this, [this] {
        CFolderDlg dlg(m_pFolder->text(), this);
        if (dlg.exec() == QDialog::Accepted && dlg.GetPath() != m_pFolder->text()) {
            // setText does not raise editingFinished, so the list has to be refilled by hand here.
            m_pFolder->setText(dlg.GetPath());
            FillYears();
        }
    });
    // Raised on Enter or on leaving the box, so the folder is not searched at each keystroke.
    connect(m_pFolder, &QLineEdit::editingFinished, this, &CNewYearFileDlg::FillYears);
    connect(m_pYear, &QLineEdit::textChanged, this, &CNewYearFileDlg::UpdateCreateButton);
}

// Changes the text alone. Called before exec, the list follows in OnInitDialog; called later,
// FillYears has to be run as well.
void CNewYearFileDlg::SetFolder(const QString& folder)
{
    m_pFolder->setText(folder);
}

bool CNewYearFileDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    FillYears();
    return true;
}

std::vector<std::string> CNewYearFileDlg::ListedYears() const
{
    std::vector<std::string> years;
    for (int i = 0; i < m_pYears->count(); ++i)
        years.push_back(m_pYears->item(i)->text().toStdString());
    return years;
}

void CNewYearFileDlg::FillYears()
{
    // The year typed stays: the folder may be corrected after it.
    m_pYears->clear();
    for (const std::string& y : ListYearTitles(m_pFolder->text().toStdString(), m_app.m_sDataExt))
        m_pYears->addItem(QString::fromStdString(y));
    UpdateCreateButton();
}

void CNewYearFileDlg::UpdateCreateButton()
{
    m_pCreate->setEnabled(CNewYearFile::CanCreate(m_pYear->text().toStdString(), ListedYears()));
}

// Replaces the base handling, so the dialog is not accepted and further years can be made.
void CNewYearFileDlg::OnOK()
{
    CreateYear();
}

void CNewYearFileDlg::CreateYear()
{
    const std::string year = m_pYear->text().toStdString();
    const std::vector<std::string> years = ListedYears();
    // Tested again although the button follows the same rule, since CreateYear is public and can
    // be called without the button.
    if (!CNewYearFile::CanCreate(year, years)) {
        vo::ui::VoMessageBox(this, QStringLiteral("请输入四位的新年度，且该年度文件尚不存在！"), MsgIcon::Warning);
        m_pYear->setFocus();
        return;
    }
    const QString typed = m_pFolder->text();
    // The two-argument arg fills both places in one pass, so a folder name that itself contains %2
    // is shown as it is.
    if (vo::ui::VoMessageBox(
            this, QStringLiteral("真的要在：\n%1\n位置下建立%2年的数据文件吗？").arg(typed, m_pYear->text()),
            MsgIcon::Question, vo::ui::MsgButtons::YesNoDefaultNo) != vo::ui::MB_RESULT_YES)
        return;
    std::string folder = typed.toStdString();
    // Normalising comes first, because the folders are made from its result. The success text
    // later joins folder and year directly, so the folder must end with a slash by then.
    if (!CNewYearFile::NormaliseFolder(folder) || !CNewYearFile::MakeFolders(folder)) {
        vo::ui::VoMessageBox(this, QStringLiteral("账套文件夹名无效！"), MsgIcon::Error);
        return;
    }
    std::string error;
    bool ok = false;
    {
        CWaitPopup wait;
        ok = CNewYearFile(m_app).Create(folder, year, years, error);
        // Hidden before any message box opens, so the popup does not lie over it.
        wait.Hide();
    }
    if (!ok) {
        vo::ui::VoMessageBox(this, QString::fromStdString(error), MsgIcon::Error);
        m_pYear->setFocus();
        return;
    }
    // Set after success alone, so a failed attempt leaves the values of an earlier one.
    m_strLastFolder = QString::fromStdString(folder);
    m_strLastYear = QString::fromStdString(year);
    vo::ui::VoMessageBox(this,
                         QStringLiteral("年度文件“%1%2.%3” 创建成功！")
                             .arg(m_strLastFolder, m_strLastYear, QString::fromStdString(m_app.m_sDataExt)),
                         MsgIcon::Information);
    m_pFolder->setText(m_strLastFolder);
    FillYears();
    const auto found = m_pYears->findItems(m_strLastYear, Qt::MatchExactly);
    if (!found.isEmpty())
        m_pYears->setCurrentItem(found.first());
    m_pYear->setFocus();
}

void CNewYearFileDlg::DeleteSelected()
{
    QListWidgetItem* item = m_pYears->currentItem();
    if (item == nullptr)
        return;
    QString folder = m_pFolder->text();
    // The box may hold the folder without its closing slash: "/data" and "2024" become
    // "/data/2024" plus the extension.
    if (!folder.endsWith('/'))
        folder += '/';
    const QString path = folder + item->text() + "." + QString::fromStdString(m_app.m_sDataExt);
    if (vo::ui::VoMessageBox(this, path + QStringLiteral("\n真的要删除此年度数据文件吗？"), MsgIcon::Question,
                             vo::ui::MsgButtons::YesNoDefaultNo) != vo::ui::MB_RESULT_YES)
        return;
    const auto result = CNewYearFile(m_app).Delete(path.toStdString());
    if (result == CNewYearFile::DeleteResult::Deleted) {
        // Deleting a QListWidgetItem also takes it off its list, so ListedYears no longer returns
        // it and the button update can allow that year again.
        delete item;
        UpdateCreateButton();
        return;
    }
    QString text = QStringLiteral("删除年度数据文件：\n%1\n失败！").arg(path);
    if (result == CNewYearFile::DeleteResult::OpenYearFile)
        text += QStringLiteral("\n这是正在使用的年度数据文件。");
    else if (result == CNewYearFile::DeleteResult::InUse)
        text += QStringLiteral("\n此文件正被其他程序使用。");
    vo::ui::VoMessageBox(this, text, MsgIcon::Error);
}

bool CNewYearFileDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pYears && pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return CVoDlg::eventFilter(pWatched, pEvent);
}
