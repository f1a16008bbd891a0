/*
 * Lets the user choose a year file, an operator and a password, and hands the accepted choice back
 * to the login. The lists are filled as a chain: FillYears() ends in FillFileList(), which ends in
 * FillOperators(). Between the steps m_strRoot, m_strYear, m_strPath and m_strOperator hold what
 * should be preselected, so browsing, searching or creating a file only sets these and starts the
 * chain at FillYears(). Validate() performs the login into m_yearFile, from which Result() then
 * takes path and operator. CLoginDialogs decides between this dialog and the file dialog.
 */
#include "admin/widgets/logindlg.h"

#include "admin/operators.h"
#include "admin/rootapp.h"
#include "admin/widgets/loginfiledlg.h"
#include "admin/widgets/newyeardlg.h"
#include "admin/widgets/operatorsdlg.h"
#include "admin/widgets/setsearchdlg.h"
#include "admin/widgets/yearfilewaitdlg.h"
#include "platform/db/database.h"
#include "ui/widgets/folderdlg.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using vo::ui::MsgIcon;

COpenDataFileDlg::COpenDataFileDlg(CRootApp& app, const LoginChoice& preset, const LoginIdentity& previous,
                                   QWidget* pParent)
    : CVoDlg(815, pParent), m_app(app), m_previous(previous),
      m_strRoot(QString::fromStdString(preset.rootDir)), m_strOperator(QString::fromStdString(preset.opNo)),
      m_strPath(QString::fromStdString(preset.path)), m_nListStyle(preset.listStyle),
      m_nFileDialogMode(preset.fileDialogMode)
{
    setWindowTitle(QStringLiteral("打开岚衡数据文件"));
    m_pRoot = new QLineEdit(this);
    m_pRoot->setReadOnly(true);
    // Plainly not a field to type in: the location is chosen with 浏览.
    m_pRoot->setFocusPolicy(Qt::NoFocus);
    QPalette rootColours = m_pRoot->palette();
    rootColours.setColor(QPalette::Base, rootColours.color(QPalette::Window));
    m_pRoot->setPalette(rootColours);
    m_pRoot->setToolTip(QStringLiteral("用“浏览”选择账套组位置"));
    SetControlId(m_pRoot, 1052);
    auto* pBrowse = new QPushButton(QStringLiteral("&B.浏览"), this);
    SetControlId(pBrowse, 1303);
    m_pYears = new QComboBox(this);
    SetControlId(m_pYears, 1054);
    m_pFiles = new QTreeWidget(this);
    m_pFiles->setHeaderLabels({QStringLiteral("账套名"), QStringLiteral("主管"), QStringLiteral("文件名")});
    m_pFiles->setColumnWidth(0, 130);
    m_pFiles->setColumnWidth(1, 65);
    m_pFiles->setColumnWidth(2, 400);
    m_pFiles->setRootIsDecorated(false);
    m_pFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    SetControlId(m_pFiles, 1050);
    m_pOperators = new QComboBox(this);
    // Filled after the dialog first shows: it must grow with the names then.
    m_pOperators->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetControlId(m_pOperators, 1051);
    m_pPassword = new CMaskEdit(this);
    m_pPassword->SetMask(QStringLiteral("STRING 0123456789abcdefghijklmnopqrstuvwxyz"), 0, 0);
    m_pPassword->setMaxLength(10);
    m_pPassword->setEchoMode(QLineEdit::Password);
    SetControlId(m_pPassword, 1049);
    m_pFileBox = new QCheckBox(QStringLiteral("&G 下次用文件对话框打开"), this);
    m_pFileBox->setChecked(m_nFileDialogMode != 0);
    SetControlId(m_pFileBox, 1053);
    auto* pOk = new QPushButton(QStringLiteral("&O.打开"), this);
    BindOk(pOk);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);
    m_pClock = new QLabel(this);
    m_pClock->setAlignment(Qt::AlignCenter);
    SetControlId(m_pClock, 1055);
    auto* pSearch = new QPushButton(QStringLiteral("&F.搜索"), this);
    SetControlId(pSearch, 1141);
    auto* pNew = new QPushButton(QStringLiteral("&N.新建"), this);
    SetControlId(pNew, 1075);
    // Only prepared here; OnInitDialog() starts it and also sets the first clock text, as the
    // first tick comes a second later.
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(1000);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("账套组位置:"), this), 0, 0);
    pLayout->addWidget(m_pRoot, 0, 1, 1, 3);
    pLayout->addWidget(pBrowse, 0, 4);
    auto* pYearLabel = new QLabel(QStringLiteral("&Y.年度:"), this);
    pYearLabel->setBuddy(m_pYears);
    pLayout->addWidget(pYearLabel, 1, 0);
    pLayout->addWidget(m_pYears, 1, 1);
    pLayout->addWidget(m_pClock, 1, 2, 1, 3);
    pLayout->addWidget(m_pFiles, 2, 0, 1, 5);
    auto* pOpLabel = new QLabel(QStringLiteral("&C.操作员:"), this);
    pOpLabel->setBuddy(m_pOperators);
    pLayout->addWidget(pOpLabel, 3, 0);
    pLayout->addWidget(m_pOperators, 3, 1);
    auto* pPswLabel = new QLabel(QStringLiteral("&K.口令:"), this);
    pPswLabel->setBuddy(m_pPassword);
    pLayout->addWidget(pPswLabel, 3, 2);
    pLayout->addWidget(m_pPassword, 3, 3);
    pLayout->addWidget(m_pFileBox, 4, 0, 1, 2);
    pLayout->addWidget(pSearch, 4, 2);
    pLayout->addWidget(pNew, 4, 3);
    pLayout->addWidget(pOk, 5, 3);
    pLayout->addWidget(pCancel, 5, 4);
    resize(640, 420);

    connect(pBrowse, &QPushButton::clicked, this, &COpenDataFileDlg::OnBrowse);
    connect(pSearch, &QPushButton::clicked, this, &COpenDataFileDlg::OnSearch);
    connect(pNew, &QPushButton::clicked, this, &COpenDataFileDlg::OnNew);
    connect(m_pTimer, &QTimer::timeout, this,
            [this] { m_pClock->setText(ClockText(QDateTime::currentDateTime())); });
    // activated fires for a choice by the user, not when FillYears() sets the index, so filling
    // the years does not read the files twice. Picking the year already shown does nothing.
    connect(m_pYears, &QComboBox::activated, this, [this] {
        if (m_pYears->currentText() != m_strYear) {
            CWaitPopup wait;
            FillFileList();
        }
    });
    // Another selected file brings other operators, so their list is read anew from that file.
    connect(m_pFiles, &QTreeWidget::itemSelectionChanged, this, &COpenDataFileDlg::FillOperators);
    // A password typed for one operator is not kept for another: it is cleared unless the picked
    // entry begins with m_strOperator. With "101" remembered, picking the "101 ..." entry again
    // keeps the text.
    connect(m_pOperators, &QComboBox::activated, this, [this] {
        m_pPassword->setFocus();
        if (m_pOperators->currentIndex() < 0 || !m_pOperators->currentText().startsWith(m_strOperator))
            m_pPassword->clear();
    });
}

QString COpenDataFileDlg::ClockText(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Fixed width, so the clock does not jump; padded with zeros, not blanks.
    return QString::asprintf("%4d年%02d月%02d日  %02d时%02d分%02d秒", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

// Tries the preset file first. If it can be read, year, path and operator are taken over as the
// file reports them. If not, the year is left empty, which makes FillYears() start from the
// current year, while the preset path and operator stay as preferences.
bool COpenDataFileDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_pTimer->start();
    m_pClock->setText(ClockText(QDateTime::currentDateTime()));
    m_pPassword->clear();
    if (ReadYearFileBeforeLogin(m_yearFile, m_strPath.toStdString(), m_strOperator.toStdString(), false,
                                m_app.m_sDataExt, CYearFileWaitDlg::Waiter(this))) {
        m_strYear = QString::number(m_yearFile.GetYear());
        m_strPath = QString::fromStdString(m_yearFile.GetFilePath());
        m_strOperator = QString::fromStdString(m_yearFile.GetOperatorNo());
    } else {
        m_strYear.clear();
    }
    m_pRoot->setText(m_strRoot);
    CWaitPopup wait;
    FillYears();
    return true;
}

// First step of the chain. When no range is found the year box stays empty, and FillFileList()
// then empties the file and operator lists too.
void COpenDataFileDlg::FillYears()
{
    m_pYears->clear();
    int first = 0, last = 0;
    if (!FindYearRange(m_strRoot.toStdString(), m_app.m_sDataExt, first, last)) {
        m_strYear.clear();
    } else {
        if (m_strYear.isEmpty())
            m_strYear = QString::number(QDate::currentDate().year());
        // Every year between the two ends is offered, including years that may turn out to have no
        // readable file. With files from 2019 to 2023 and 2025 remembered, the selection below
        // becomes 2023.
        for (int y = first; y <= last; ++y)
            m_pYears->addItem(QString::number(y));
        // Texts compare as the list writes them, so a year beyond either end
        // falls back to that end.
        if (m_strYear > QString::number(last))
            m_strYear = QString::number(last);
        else if (m_strYear < QString::number(first))
            m_strYear = QString::number(first);
        m_pYears->setCurrentIndex(m_pYears->findText(m_strYear, Qt::MatchStartsWith));
    }
    m_pRoot->setText(m_strRoot);
    FillFileList();
}

// Shows the files of the selected year. Each candidate is opened briefly to read its unit and
// manager names, and one that cannot be read is left out of the list.
void COpenDataFileDlg::FillFileList()
{
    m_pFiles->clear();
    if (m_pYears->currentIndex() >= 0) {
        m_strYear = m_pYears->currentText();
        // One wait window for the whole list.
        const YearFileWait wait = CYearFileWaitDlg::Waiter(this);
        for (const std::string& path :
             FindYearFiles(m_strRoot.toStdString(), m_strYear.toInt(), m_app.m_sDataExt)) {
            // A new object for each path, so nothing read from one file can show up in the row of
            // the next.
            CYearFile probe;
            if (ReadYearFileBeforeLogin(probe, path, "101", false, m_app.m_sDataExt, wait)) {
                auto* item = new QTreeWidgetItem(m_pFiles);
                item->setText(0, QString::fromStdString(probe.GetUnitName()));
                item->setText(1, QString::fromStdString(probe.GetManagerName()));
                item->setText(2, QString::fromStdString(path));
            }
        }
    }
    // Prefers the row whose file is m_strPath, compared with SameFile() rather than as text, and
    // otherwise takes the first row.
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < m_pFiles->topLevelItemCount() && chosen == nullptr; ++i)
        if (SameFile(m_pFiles->topLevelItem(i)->text(2).toStdString(), m_strPath.toStdString()))
            chosen = m_pFiles->topLevelItem(i);
    if (chosen == nullptr && m_pFiles->topLevelItemCount() > 0)
        chosen = m_pFiles->topLevelItem(0);
    // Without a row there is no selection to react to, so FillOperators() is called directly to
    // remove the operators of the previously shown file.
    if (chosen == nullptr) {
        FillOperators();
        return;
    }
    m_pFiles->setCurrentItem(chosen);
    m_pFiles->scrollToItem(chosen);
    FillOperators();
}

// Reads the operators of the selected file and preselects one. The box is emptied first, so it
// stays empty when no file is selected or the file cannot be read, and Validate() then refuses.
void COpenDataFileDlg::FillOperators()
{
    m_pOperators->clear();
    const QList<QTreeWidgetItem*> selected = m_pFiles->selectedItems();
    if (selected.isEmpty())
        return;
    CYearFile probe;
    QStringList operators;
    if (!ReadYearFileBeforeLogin(probe, selected.first()->text(2).toStdString(), "101", false,
                                 m_app.m_sDataExt, CYearFileWaitDlg::Waiter(this),
                                 [&operators](vo::db::Database& db) {
                                     // The names are copied into a string list while the database
                                     // is at hand in this callback; the box is filled only after
                                     // the whole read has succeeded.
                                     COperatorArray list;
                                     ListOperators(list, db, true);
                                     for (const COperatorRec& op : list)
                                         operators.append(QString::fromStdString(op.OPNO + " " + op.NA));
                                 }))
        return;
    m_pOperators->addItems(operators);
    // The blank belongs to the search text: entries read "number name", so "10 " does not match
    // "101 ...".
    int index =
        m_strOperator.isEmpty() ? -1 : m_pOperators->findText(m_strOperator + " ", Qt::MatchStartsWith);
    // Without a match the second entry is taken. A list with a single entry gets no preselection,
    // and the user has to pick it.
    if (index < 0 && m_pOperators->count() >= 2)
        index = 1;
    // Also needed for -1, because adding items to an empty box makes the first one current.
    m_pOperators->setCurrentIndex(index);
    if (index >= 0)
        m_pPassword->setFocus();
}

// Takes over a location that was searched for or newly created. The operator remembered from the
// former file is replaced by "101", and the fill chain then looks for the given path and year.
void COpenDataFileDlg::Restart(const QString& root, const QString& path, const QString& year)
{
    m_strRoot = root;
    m_strPath = path;
    m_strYear = year;
    m_strOperator = QStringLiteral("101");
    CWaitPopup wait;
    FillYears();
}

void COpenDataFileDlg::OnEnterKey()
{
    if (focusWidget() == m_pPassword)
        OnOK();
    else
        CVoDlg::OnEnterKey();
}

// Cancelling or choosing the same folder keeps the lists. For another folder the year is cleared,
// so FillYears() begins with the current year and moves it into the range found there.
void COpenDataFileDlg::OnBrowse()
{
    CFolderDlg dlg(m_strRoot, this);
    if (dlg.exec() != QDialog::Accepted || dlg.GetPath() == m_strRoot)
        return;
    m_strRoot = dlg.GetPath();
    m_strYear.clear();
    CWaitPopup wait;
    FillYears();
}

void COpenDataFileDlg::OnSearch()
{
    CAccountSetSearchDlg dlg(m_app, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    Restart(dlg.GetLocation(), dlg.GetChosenFile(), QString::number(QDate::currentDate().year()));
}

void COpenDataFileDlg::OnNew()
{
    CNewYearFileDlg dlg(m_app, this);
    // The folder shown here is suggested only while the program has no year file folder of its
    // own.
    if (!m_strRoot.isEmpty() && m_app.YearFile().GetFolder().empty())
        dlg.SetFolder(m_strRoot);
    dlg.exec();
    // The result of exec() is not used; an empty LastYear() means there is no new file to show,
    // and the lists stay as they are.
    if (dlg.LastYear().isEmpty())
        return;
    // Folder, year and extension are joined without a separator, so LastFolder() has to end with
    // one.
    Restart(dlg.LastFolder(),
            dlg.LastFolder() + dlg.LastYear() + "." + QString::fromStdString(m_app.m_sDataExt),
            dlg.LastYear());
}

// Called for OK; the dialog closes only on true. Missing choices are reported one at a time, with
// the focus moved to the list concerned, before the login is tried.
bool COpenDataFileDlg::Validate()
{
    m_nFileDialogMode = m_pFileBox->isChecked() ? 1 : 0;
    m_yearFile.m_sRootDir = m_strRoot.toStdString();
    const QList<QTreeWidgetItem*> selected = m_pFiles->selectedItems();
    if (selected.isEmpty()) {
        vo::ui::VoMessageBox(this, QStringLiteral("未选择年度文件！"), MsgIcon::Warning);
        m_pFiles->setFocus();
        return false;
    }
    m_strPath = selected.first()->text(2);
    if (m_pOperators->currentIndex() < 0) {
        vo::ui::VoMessageBox(this, QStringLiteral("未选择操作员！"), MsgIcon::Warning);
        m_pOperators->setFocus();
        return false;
    }
    // The operator number is the part before the first blank, so "101 name" gives "101".
    m_strOperator = m_pOperators->currentText().section(' ', 0, 0);
    const LoginCheck check =
        CheckLoginInDialog(this, m_yearFile, m_strPath.toStdString(), m_strOperator.toStdString(),
                           m_app.m_sDataExt, m_previous, m_pPassword);
    if (check == LoginCheck::NotOpened) {
        m_pFiles->setFocus();
        return false;
    }
    // Reached for every outcome except NotOpened, so the working directory moves to the file's
    // folder even if the login itself is not accepted.
    QDir::setCurrent(QString::fromStdString(m_yearFile.GetFolder()));
    return check == LoginCheck::Accepted;
}

// Meaningful after an accepted login only, as path and operator come from m_yearFile. The list
// style is passed on unchanged from the preset.
LoginChoice COpenDataFileDlg::Result() const
{
    LoginChoice c;
    c.path = m_yearFile.GetFilePath();
    c.opNo = m_yearFile.GetOperatorNo();
    c.rootDir = m_strRoot.toStdString();
    c.fileDialogMode = m_nFileDialogMode;
    c.listStyle = m_nListStyle;
    return c;
}

// choice is both the preset and the result, and it is overwritten only on acceptance, so a
// cancelled dialog leaves it intact. Its fileDialogMode selects the dialog; the box ticked in
// dialog 815 therefore takes effect the next time the returned choice is passed in.
bool CLoginDialogs::ChooseLogin(LoginChoice& choice, const LoginIdentity& previous)
{
    QWidget* parent = m_pParent ? m_pParent : vo::ui::VoMainWindow();
    if (choice.fileDialogMode != 0) {
        CVozwFileDlg box(m_app, choice, previous, parent);
        if (box.exec() != QDialog::Accepted)
            return false;
        choice = box.Result();
        return true;
    }
    COpenDataFileDlg dlg(m_app, choice, previous, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    choice = dlg.Result();
    return true;
}

// False when the year file has no database or the user cancels, true only after the password
// dialog was accepted.
bool CLoginDialogs::SetFirstPassword(CYearFile& yearFile)
{
    if (!yearFile.GetDatabase())
        return false;
    CPasswordDlg dlg(*yearFile.GetDatabase(), yearFile.GetOperatorNo(),
                     m_pParent ? m_pParent : vo::ui::VoMainWindow(), CPasswordDlg::Purpose::First);
    return dlg.exec() == QDialog::Accepted;
}

YearFileWait CLoginDialogs::YearFileWaiter()
{
    return CYearFileWaitDlg::Waiter(m_pParent);
}
