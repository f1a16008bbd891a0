/*
 * Lets the user write, load, save and run SQL text against one database, in a dialog that stays
 * open between runs. RunSqlConsole opens it only when the year database is open and the console is
 * enabled. OnExecute hands the text to CSqlConsole, which calls back to ask whether to commit.
 * Loading and saving get their path from ChooseFile, which shows a file dialog unless a hook
 * answers in its place.
 */
#include "admin/widgets/sqlconsoledlg.h"

#include "admin/rootapp.h"
#include "admin/sqlconsole.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/widgets/waitpopup.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace msg = vo::fw::msg;

namespace {
// One hook for the whole process, shared by all dialogs of this class; while it is empty the file
// dialog is used.
CSqlDlg::FileHook g_fileHook;
}

CSqlDlg::FileHook CSqlDlg::SetFileHook(FileHook hook)
{
    // After the swap the parameter holds the former hook, which is returned so that the caller can
    // put it back later.
    std::swap(g_fileHook, hook);
    return hook;
}

CSqlDlg::CSqlDlg(vo::db::Database& db, const QString& unitName, QWidget* pParent)
    : CVoDlg(795, pParent), m_db(db), m_strUnit(unitName)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("SQL语言数据维护"));
    m_pEdit = new QPlainTextEdit(this);
    SetControlId(m_pEdit, 1000);
    auto* pLoad = new QPushButton(QStringLiteral("&R.读取SQL"), this);
    SetControlId(pLoad, 1063);
    auto* pSave = new QPushButton(QStringLiteral("&W.保存SQL"), this);
    SetControlId(pSave, 1064);
    auto* pRun = new QPushButton(QStringLiteral("&E.执行SQL"), this);
    BindOk(pRun);
    auto* pClose = new QPushButton(QStringLiteral("&X.关闭"), this);
    BindCancel(pClose);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pEdit);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pLoad);
    pButtons->addWidget(pSave);
    pButtons->addStretch();
    pButtons->addWidget(pRun);
    pButtons->addWidget(pClose);
    pLayout->addLayout(pButtons);
    resize(560, 300);

    connect(pLoad, &QPushButton::clicked, this, &CSqlDlg::OnLoad);
    connect(pSave, &QPushButton::clicked, this, &CSqlDlg::OnSave);
}

void CSqlDlg::OnEnterKey()
{
    OnExecute();
}

void CSqlDlg::OnOK()
{
    // The dialog stays open after every execution.
    OnExecute();
}

void CSqlDlg::OnExecute()
{
    const std::string text = m_pEdit->toPlainText().toStdString();
    std::string error;
    bool ok = false;
    {
        // The inner block limits the life of the wait popup to the run, so it is destroyed before
        // an error message is shown.
        CWaitPopup wait;
        ok = CSqlConsole(m_db).Run(
            text,
            [&] {
                // Hidden first so that the popup does not stand in front of the question. Only Yes
                // returns true; closing the box any other way counts as no.
                wait.Hide();
                return vo::fw::ShowMessage(QStringLiteral("SQL语句处理完毕！提交吗？"),
                                           msg::YesNo | msg::IconQuestion) == msg::IdYes;
            },
            error);
    }
    if (!ok)
        vo::fw::ShowMessage(QString::fromStdString(error), msg::Ok | msg::IconError);
    m_pEdit->setFocus();
}

QString CSqlDlg::ChooseFile(bool save)
{
    // The hook gets the same two inputs the dialog uses. An empty result means that no file was
    // chosen, and both callers then stop.
    if (g_fileHook)
        return g_fileHook(save, m_strUnit);
    const QString filter = QStringLiteral("SQL语句(*.sql)");
    QFileDialog box(this, QString(), m_strUnit, filter);
    // A name typed without a suffix gets this one: "fees" becomes "fees.sql".
    box.setDefaultSuffix(QStringLiteral("sql"));
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return {};
    return box.selectedFiles().first();
}

void CSqlDlg::OnLoad()
{
    const QString path = ChooseFile(false);
    if (path.isEmpty())
        return;
    // The file is read into a local string, so a failed load leaves the text in the editor
    // untouched.
    std::string text;
    if (!CSqlConsole::LoadFile(path.toStdString(), text))
        return;
    m_pEdit->setPlainText(QString::fromStdString(text));
    m_pEdit->setFocus();
}

void CSqlDlg::OnSave()
{
    const QString text = m_pEdit->toPlainText();
    // Checked before a file is asked for, so an empty editor cannot overwrite an existing file.
    // Blanks alone still count as text.
    if (text.isEmpty())
        return;
    const QString path = ChooseFile(true);
    if (path.isEmpty())
        return;
    CSqlConsole::SaveFile(path.toStdString(), text.toStdString());
    m_pEdit->setFocus();
}

void RunSqlConsole(CRootApp& app, QWidget* pParent)
{
    vo::db::Database* db = app.GetYearDatabase();
    // The null test has to come before IsOpen. If a condition fails, the command ends without a
    // message.
    if (db == nullptr || !db->IsOpen() || !CSqlConsole::IsEnabled(app))
        return;
    CSqlDlg dlg(*db, QString::fromStdString(app.YearFile().GetUnitName()), pParent);
    dlg.exec();
}
