/*
 * Lets the user pick a year data file, an operator and a password for a login, and hands the
 * choice back to the caller. A file can come from the preset, the folder view, the search dialog
 * or the new-file dialog; all four end in OnFileNameChange, which probes it and refills the
 * operator list. The last file that could be read is held in m_yearFile, and its path decides
 * whether operator, password and OK are enabled. OK runs the login check on that same object, and
 * Result reads the path and operator from it.
 */
#include "admin/widgets/loginfiledlg.h"

#include "admin/operators.h"
#include "admin/rootapp.h"
#include "admin/widgets/newyeardlg.h"
#include "admin/widgets/setsearchdlg.h"
#include "admin/widgets/yearfilewaitdlg.h"
#include "platform/db/database.h"
#include "ui/widgets/uienv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

using vo::ui::MsgIcon;

CVozwFileDlg::CVozwFileDlg(CRootApp& app, const LoginChoice& preset, const LoginIdentity& previous,
                           QWidget* pParent)
    : CVoDlg(806, pParent), m_app(app), m_previous(previous), m_sGivenOperator(preset.opNo), m_preset(preset),
      m_nFileDialogMode(preset.fileDialogMode)
{
    setWindowTitle(QStringLiteral("打开") + QString::fromStdString(app.m_sDataTypeText));
    const QString ext = QString::fromStdString(app.m_sDataExt);
    m_pFileName = new QLineEdit(this);
    m_pFileName->setReadOnly(true);
    m_pModel = new QFileSystemModel(this);
    m_pModel->setNameFilters({"*." + ext});
    m_pModel->setNameFilterDisables(false);
    m_pModel->setReadOnly(true);
    m_pFiles = new QTreeView(this);
    m_pFiles->setModel(m_pModel);
    m_pUnit = new QLabel(this);
    SetControlId(m_pUnit, 1134);
    m_pYear = new QLabel(this);
    SetControlId(m_pYear, 1139);
    m_pOperators = new QComboBox(this);
    m_pOperators->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetControlId(m_pOperators, 1001);
    m_pPassword = new QLineEdit(this);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setMaxLength(10);
    SetControlId(m_pPassword, 1105);
    m_pDate = new QLabel(this);
    SetControlId(m_pDate, 1136);
    auto* pSearch = new QPushButton(QStringLiteral("搜索"), this);
    SetControlId(pSearch, 1141);
    auto* pNew = new QPushButton(QStringLiteral("新建"), this);
    SetControlId(pNew, 1075);
    m_pUseGroupBox = new QCheckBox(QStringLiteral("下次用账套组框打开"), this);
    SetControlId(m_pUseGroupBox, 1056);
    m_pOk = new QPushButton(QStringLiteral("确定"), this);
    BindOk(m_pOk);
    auto* pCancel = new QPushButton(QStringLiteral("放弃"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pFiles, 0, 0, 1, 4);
    pLayout->addWidget(new QLabel(QStringLiteral("文件名:"), this), 1, 0);
    pLayout->addWidget(m_pFileName, 1, 1, 1, 3);
    pLayout->addWidget(new QLabel(QStringLiteral("单位名："), this), 2, 0);
    pLayout->addWidget(m_pUnit, 2, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("年度："), this), 2, 2);
    pLayout->addWidget(m_pYear, 2, 3);
    pLayout->addWidget(new QLabel(QStringLiteral("操作员："), this), 3, 0);
    pLayout->addWidget(m_pOperators, 3, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("操作员口令："), this), 3, 2);
    pLayout->addWidget(m_pPassword, 3, 3);
    pLayout->addWidget(new QLabel(QStringLiteral("时  间："), this), 4, 0);
    pLayout->addWidget(m_pDate, 4, 1);
    pLayout->addWidget(pSearch, 4, 2);
    pLayout->addWidget(pNew, 4, 3);
    pLayout->addWidget(m_pUseGroupBox, 5, 0, 1, 2);
    pLayout->addWidget(m_pOk, 5, 2);
    pLayout->addWidget(pCancel, 5, 3);
    resize(620, 460);

    connect(m_pFiles, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (!m_pModel->isDir(index))
            OnFileNameChange(m_pModel->filePath(index));
    });
    // activated is raised by the user's choice and not by setCurrentIndex, so filling the list in
    // FillOperators does not move the focus.
    connect(m_pOperators, &QComboBox::activated, this, [this] { m_pPassword->setFocus(); });
    // Captured by value below, because this local is gone once the constructor returns while the
    // buttons' handlers live on. An empty or already shown file is skipped, which saves a second
    // read and keeps a typed password.
    const auto follow = [this](const QString& file) {
        if (!file.isEmpty() && file != m_pFileName->text())
            OnFileNameChange(file);
    };
    connect(pNew, &QPushButton::clicked, this, [this, follow] {
        CNewYearFileDlg dlg(m_app, this);
        // The result of exec is ignored: that dialog stays open after creating a file and is left
        // through its close button, so a non-empty LastYear is the sign of success. LastFolder
        // already ends with the slash, so "/data/" and "2024" join without one.
        dlg.exec();
        if (!dlg.LastYear().isEmpty())
            follow(dlg.LastFolder() + dlg.LastYear() + "." + QString::fromStdString(m_app.m_sDataExt));
    });
    connect(pSearch, &QPushButton::clicked, this, [this, follow] {
        CAccountSetSearchDlg dlg(m_app, this);
        if (dlg.exec() == QDialog::Accepted)
            follow(dlg.GetChosenFile());
    });
}

bool CVozwFileDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    const QDate today = QDate::currentDate();
    m_pDate->setText(QString::asprintf("%d 年 %d 月 %d 日", today.year(), today.month(), today.day()));
    QString folder = QString::fromStdString(m_preset.rootDir);
    // The folder of the preset file wins over rootDir; if the result is no existing folder, which
    // includes an empty one, the home folder is shown.
    if (!m_preset.path.empty())
        folder = QFileInfo(QString::fromStdString(m_preset.path)).absolutePath();
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    m_pFiles->setRootIndex(m_pModel->setRootPath(folder));
    if (!m_preset.path.empty())
        OnFileNameChange(QString::fromStdString(m_preset.path));
    EnableChoice();
    return true;
}

void CVozwFileDlg::EnableChoice()
{
    const bool has = !m_yearFile.GetFilePath().empty();
    m_pOperators->setEnabled(has);
    m_pOk->setEnabled(has);
    m_pPassword->setEnabled(has);
}

void CVozwFileDlg::OnFileNameChange(const QString& path)
{
    m_pFileName->setText(path);
    if (path.toStdString() != m_yearFile.GetFilePath()) {
        // Read into a separate object, so a file that fails leaves m_yearFile as it was and the
        // name box goes back to the earlier path.
        CYearFile probe;
        if (ReadYearFileBeforeLogin(probe, path.toStdString(), "", false, m_app.m_sDataExt,
                                    CYearFileWaitDlg::Waiter(this)))
            m_yearFile = probe;
        else
            m_pFileName->setText(QString::fromStdString(m_yearFile.GetFilePath()));
    }
    EnableChoice();
    if (m_yearFile.GetFilePath().empty())
        return;
    // Must follow EnableChoice, since Qt ignores setFocus on a disabled widget.
    m_pPassword->setFocus();
    m_pUnit->clear();
    FillOperators();
}

// Opens the held file again and collects its operators in the callback, while the database is at
// hand. If that read fails, the list and the unit stay empty, and Validate then refuses for want
// of an operator.
void CVozwFileDlg::FillOperators()
{
    m_pYear->setText(QFileInfo(QString::fromStdString(m_yearFile.GetFilePath())).fileName());
    m_pPassword->clear();
    m_pOperators->clear();
    CYearFile copy(m_yearFile);
    const std::string path = m_yearFile.GetFilePath();
    COperatorArray operators;
    if (!ReadYearFileBeforeLogin(copy, path, m_yearFile.GetOperatorNo(), false, m_app.m_sDataExt,
                                 CYearFileWaitDlg::Waiter(this),
                                 [&operators](vo::db::Database& db) { ListOperators(operators, db, true); }))
        return;
    m_pUnit->setText(QString::fromStdString(copy.GetUnitName()));
    int index = -1;
    for (const COperatorRec& op : operators) {
        if (op.OPNO == m_sGivenOperator)
            index = m_pOperators->count();
        // The number is padded to three characters so Validate can cut it out again: "1" is shown
        // as "  1", and left(3).trimmed() gives "1".
        m_pOperators->addItem(QString::asprintf("%3s  %s", op.OPNO.c_str(), op.NA.c_str()));
    }
    // Without a match for the preset operator the second entry is chosen when there are two or
    // more. A single entry leaves the index at -1, which clears the selection, and the user has to
    // pick.
    if (index < 0 && m_pOperators->count() >= 2)
        index = 1;
    m_pOperators->setCurrentIndex(index);
    m_yearFile = copy;
}

bool CVozwFileDlg::Validate()
{
    // Set before the checks, so the tick is remembered for Result even when the login is refused.
    m_nFileDialogMode = m_pUseGroupBox->isChecked() ? 0 : 1;
    if (m_pOperators->currentIndex() < 0) {
        vo::ui::VoMessageBox(this, QStringLiteral("没有选择操作员！"), MsgIcon::Warning);
        return false;
    }
    const std::string opNo = m_pOperators->currentText().left(3).trimmed().toStdString();
    const std::string path = m_yearFile.GetFilePath();
    return CheckLoginInDialog(this, m_yearFile, path, opNo, m_app.m_sDataExt, m_previous, m_pPassword) ==
           LoginCheck::Accepted;
}

LoginChoice CVozwFileDlg::Result() const
{
    LoginChoice c = m_preset;
    c.path = m_yearFile.GetFilePath();
    c.opNo = m_yearFile.GetOperatorNo();
    c.fileDialogMode = m_nFileDialogMode;
    return c;
}

// This function adds a message for a wrong password and for no other result; the rest goes
// straight back, and Validate treats whatever is not Accepted as a refusal.
LoginCheck CheckLoginInDialog(QWidget* pDialog, CYearFile& yearFile, const std::string& path,
                              const std::string& opNo, const std::string& ext, const LoginIdentity& previous,
                              QLineEdit* pPassword)
{
    const LoginCheck check = CheckLoginChoice(yearFile, path, opNo, ext, pPassword->text().toStdString(),
                                              previous, CYearFileWaitDlg::Waiter(pDialog));
    if (check == LoginCheck::WrongPassword) {
        vo::ui::VoMessageBox(pDialog, QString::fromUtf8(kWrongPasswordText), MsgIcon::Warning);
        pPassword->setFocus();
    }
    return check;
}
