/*
 * Builds the modal dialogs a report document needs and hands them to it as callbacks. Each dialog
 * creates its controls in the constructor and overrides OnOK as the gate: when a check fails, the
 * method shows a message or moves the focus and returns, so the dialog stays open, and only a
 * passed check reaches CVoDlg::OnOK. Setting passwords runs a second dialog, or a hook in its
 * place, to have the changed ones typed again. InstallReportDocumentUi fills the shared
 * CVobbDocUi, through which the document opens the password check, the numbering and the save file
 * dialog without knowing their classes.
 */
#include "reports/document/widgets/bbdialogs.h"

#include "admin/rootapp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/widgets/vobbfiledialog.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

namespace msg = vo::fw::msg;

// Shared by the password fields of all three password dialogs, so that whatever can be typed when
// a password is set can also be typed when it is confirmed or checked.
const QString kPasswordMask = QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// The parent owns the returned edit. Password echo hides only the display; text() still gives the
// real characters, which the OnOK methods compare.
CMaskEdit* PasswordEdit(QWidget* parent, int id)
{
    auto* edit = new CMaskEdit(parent);
    edit->SetMask(kPasswordMask, 0, 0);
    edit->setMaxLength(20);
    edit->setEchoMode(QLineEdit::Password);
    CVoDlg::SetControlId(edit, id);
    return edit;
}

// Returns void so that an OnOK can end with "return Refuse(...)". Leaving that way skips
// CVoDlg::OnOK, which keeps the dialog open with the focus on the field to correct.
void Refuse(const char* text, QWidget* focus)
{
    vo::fw::ShowMessage(QString::fromUtf8(text), msg::Ok | msg::IconError);
    focus->setFocus();
}

// A disabled field counts as empty. In the confirmation dialog a field is disabled exactly when
// its expected password is empty, so a password that needs no confirmation compares equal by
// itself.
std::string Typed(const CMaskEdit* edit)
{
    return edit->isEnabled() ? edit->text().toStdString() : std::string();
}

// The hook is a local static, so it is constructed on first use and does not depend on the
// initialization order of other files. One hook serves every CBbPasswordSetDlg.
CBbPasswordSetDlg::ConfirmHook& ConfirmHookSlot()
{
    static CBbPasswordSetDlg::ConfirmHook hook;
    return hook;
}

} // namespace

// The dialog never holds the right password, only the check. The check is copied and may run many
// times, so whatever it captures by reference must outlive the dialog.
CBbPasswordDlg::CBbPasswordDlg(const std::string& name, std::function<bool(std::string_view)> check,
                               QWidget* parent)
    : CVoDlg(835, parent), m_check(std::move(check))
{
    setWindowTitle(QStringLiteral("密码"));
    auto* note = new QLabel(QStringLiteral("“%1”有密码保护").arg(QString::fromStdString(name)), this);
    SetControlId(note, 1013);
    m_pEdit = PasswordEdit(this, 1045);
    auto* label = new QLabel(QStringLiteral("密码(&P):"), this);
    label->setBuddy(m_pEdit);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    BindOk(ok);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    BindCancel(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(note, 0, 0, 1, 3);
    grid->addWidget(label, 1, 0);
    grid->addWidget(m_pEdit, 1, 1, 1, 2);
    grid->addWidget(ok, 2, 1);
    grid->addWidget(cancel, 2, 2);
}

void CBbPasswordDlg::OnOK()
{
    const std::string typed = m_pEdit->text().toStdString();
    if (typed.empty())
        return Refuse("请输入密码以进行验证。密码应区分大小写字母。", m_pEdit);
    // An empty check refuses every password; calling an empty std::function would throw
    // std::bad_function_call instead. The number of attempts is not limited.
    if (!m_check || !m_check(typed))
        return Refuse("输入的密码不正确。密码应区分大小写字母。", m_pEdit);
    CVoDlg::OnOK();
}

// An empty argument means that this password needs no confirmation. With newRead "" and newWrite
// "abc" only the write field is enabled, and typing "abc" there is enough.
CConfirmPasswordDlg::CConfirmPasswordDlg(std::string newRead, std::string newWrite, QWidget* parent)
    : CVoDlg(837, parent), m_read(std::move(newRead)), m_write(std::move(newWrite))
{
    setWindowTitle(QStringLiteral("确认密码"));
    m_pWrite = PasswordEdit(this, 1045);
    m_pRead = PasswordEdit(this, 1057);
    m_pWrite->setEnabled(!m_write.empty());
    m_pRead->setEnabled(!m_read.empty());
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("请先存盘一次，并牢记所设的密码。"), this), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("&M.确认修改权限密码:"), this), 1, 0);
    grid->addWidget(m_pWrite, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&R.确认只读权限密码:"), this), 2, 0);
    grid->addWidget(m_pRead, 2, 1, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    BindOk(ok);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    BindCancel(cancel);
    grid->addWidget(ok, 3, 1);
    grid->addWidget(cancel, 3, 2);
}

void CConfirmPasswordDlg::OnOK()
{
    const bool writeOk = Typed(m_pWrite) == m_write;
    const bool readOk = Typed(m_pRead) == m_read;
    if (writeOk && readOk)
        return CVoDlg::OnOK();
    // When both differ, one message covers both and the focus goes to the write field, the upper
    // of the two.
    if (!writeOk && !readOk)
        return Refuse("确认的密码与先前输入的不一致。", m_pWrite);
    if (!writeOk)
        return Refuse("确认的修改密码与先前输入的不一致。", m_pWrite);
    Refuse("确认的只读密码与先前输入的不一致。", m_pRead);
}

// The fields start with the current passwords, and m_read and m_write keep them unchanged, because
// OnOK finds out what the user altered by comparing the two.
CBbPasswordSetDlg::CBbPasswordSetDlg(const std::string& name, std::string readPsd, std::string writePsd,
                                     QWidget* parent)
    : CVoDlg(836, parent), m_read(std::move(readPsd)), m_write(std::move(writePsd))
{
    setWindowTitle(QStringLiteral("密码设置"));
    auto* file = new QLabel(QString::fromStdString(name), this);
    SetControlId(file, 1013);
    m_pWrite = PasswordEdit(this, 1045);
    m_pRead = PasswordEdit(this, 1054);
    m_pWrite->setText(QString::fromStdString(m_write));
    m_pRead->setText(QString::fromStdString(m_read));
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    SetControlId(ok, 1055);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    BindCancel(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("文件:"), this), 0, 0);
    grid->addWidget(file, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&M.修改权限密码:"), this), 1, 0);
    grid->addWidget(m_pWrite, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("&R.只读权限密码:"), this), 2, 0);
    grid->addWidget(m_pRead, 2, 1, 1, 2);
    grid->addWidget(ok, 3, 1);
    grid->addWidget(cancel, 3, 2);
}

// Returns the previous hook so that a caller can put it back afterwards. Setting an empty hook
// brings the confirmation dialog back.
CBbPasswordSetDlg::ConfirmHook CBbPasswordSetDlg::SetConfirmHook(ConfirmHook hook)
{
    std::swap(ConfirmHookSlot(), hook);
    return hook;
}

void CBbPasswordSetDlg::OnOK()
{
    std::string write = m_pWrite->text().toStdString();
    const std::string read = m_pRead->text().toStdString();
    // OK without a change ends as a cancel, so the caller does not take the still empty newRead
    // and newWrite for new passwords.
    if (write == m_write && read == m_read)
        return CVoDlg::OnCancel();
    const bool hadNone = m_write.empty() && m_read.empty();
    // Skipped when there were passwords and both fields are now empty. That removes the passwords
    // with no confirmation and no reminder.
    if (hadNone || !write.empty() || !read.empty()) {
        if (write.empty() && read.empty())
            return Refuse("没有输入的密码。", m_pWrite);
        // A read password may not stand without a write password. Yes accepts using the read
        // password for both; any other answer returns to the write field.
        if (!read.empty() && write.empty()) {
            const QString warning =
                QStringLiteral("    设置了只读权限密码必须同时设置修改权密码。\r\r"
                               "若您坚持不设置修改权限密码，则本系统自动为您设\r\r"
                               "置修改权限密码与只读权限密码一样样。\r\r\r您愿意这样做吗？");
            if (vo::fw::ShowMessage(warning, msg::YesNo | msg::IconWarning) != msg::IdYes) {
                m_pWrite->setFocus();
                return;
            }
        }
        // Only changed passwords are asked for again. With old read "r1", old write "w1" and a new
        // write "w2", confirmRead is empty and confirmWrite is "w2".
        const std::string confirmRead = read != m_read ? read : std::string();
        const std::string confirmWrite = write != m_write ? write : std::string();
        bool confirmed = false;
        if (ConfirmHookSlot()) {
            confirmed = ConfirmHookSlot()(confirmRead, confirmWrite);
        } else {
            CConfirmPasswordDlg confirm(confirmRead, confirmWrite, this);
            confirmed = confirm.exec() == QDialog::Accepted;
        }
        if (!confirmed)
            return;
        vo::fw::ShowMessage(QStringLiteral("请牢记密码。存盘时，系统将提示“其他设置”已改变，\r\r"
                                           "您应确保其他设置被选中并存盘，否则设置无效。"),
                            msg::Ok | msg::IconInformation);
        // Done after the confirmation, which therefore asks for the shared password once, as the
        // read password. With no old passwords, read "ab" and an empty write, newRead and newWrite
        // both become "ab".
        if (write.empty())
            write = read;
    }
    newRead = read;
    newWrite = write;
    CVoDlg::OnOK();
}

// The database is kept by reference for the check in OnOK and must outlive the dialog. Rows 0 to 2
// edit the parent table and rows 3 to 5 the sub-table; the order of fields must match the pointer
// list in UpdateData.
CBbFileSaveDlg::CBbFileSaveDlg(int mode, int number, const std::string& subNo, vo::db::Database& db,
                               QWidget* parent)
    : CVoDlg(832, parent), form(InitFileSaveForm(mode, number, subNo, db)), m_db(db)
{
    setWindowTitle(QString::fromUtf8(CBbFileSaveForm::Caption(mode)));
    struct Field {
        const char* label;
        const char* mask;
        int length;
    };
    const Field fields[6] = {{"&1.表    号：", "STRING DIGIT", 4},
                             {"&2.表    名：", "MDBSTRING", 60},
                             {"&3.上报表号：", "MDBSTRING", 20},
                             {"&A.表    号：", "STRING 0123456789\\", 15},
                             {"&B.表    名：", "MDBSTRING", 60},
                             {"&C.上报表号：", "STRING 0123456789\\", 15}};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        m_pEdits[i] = new CMaskEdit(this);
        m_pEdits[i]->SetMask(QString::fromUtf8(fields[i].mask), 0, 0);
        m_pEdits[i]->LimitText(fields[i].length);
        // The ids run from 1045 to 1050 in row order. CheckFileSaveForm reports a fault as a
        // control id, so OnOK can find the field with GetDlgItem; 1048, for example, is row 3, the
        // sub-table number.
        SetControlId(m_pEdits[i], 1045 + i);
        m_pEdits[i]->setEnabled(i < 3 ? form.ParentEditable() : form.SubEditable());
        grid->addWidget(new QLabel(QString::fromUtf8(fields[i].label), this), i, 0);
        grid->addWidget(m_pEdits[i], i, 1, 1, 2);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    BindOk(ok);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    BindCancel(cancel);
    grid->addWidget(ok, 6, 1);
    grid->addWidget(cancel, 6, 2);
    UpdateData(false);
}

// Copies in either direction without checking anything, so the result is always true. The table
// number travels as text in form.numberText; form.parent.nNo is not touched here.
bool CBbFileSaveDlg::UpdateData(bool save)
{
    std::string* values[6] = {&form.numberText, &form.parent.sNa, &form.parent.srptNo,
                              &form.sub.sSubNo, &form.sub.sNa,    &form.sub.srptNo};
    for (int i = 0; i < 6; ++i) {
        if (save)
            *values[i] = m_pEdits[i]->text().toStdString();
        else
            m_pEdits[i]->setText(QString::fromStdString(*values[i]));
    }
    return true;
}

void CBbFileSaveDlg::OnOK()
{
    UpdateData(true);
    std::string message;
    int fault = 0;
    try {
        fault = CheckFileSaveForm(form, m_db, message);
    } catch (const vo::db::DbError& e) {
        // A database error is treated like a fault in the first field, so the dialog stays open
        // and the user can try again.
        message = e.UserMessage();
        fault = 1045;
    }
    if (fault != 0) {
        // A fault may come without a message; then only the focus moves.
        if (!message.empty())
            vo::fw::ShowMessage(QString::fromStdString(message), msg::Ok | msg::IconError);
        if (QWidget* w = GetDlgItem(fault))
            w->setFocus();
        return;
    }
    CVoDlg::OnOK();
}

void InstallReportDocumentUi()
{
    CVobbDocUi& ui = CVobbDoc::Ui();
    // askPassword serves as the mark that the callbacks are installed. If it is already set, none
    // of the three is replaced, so a repeated call changes nothing.
    if (ui.askPassword)
        return;
    ui.askPassword = [](const std::string& name, const std::function<bool(std::string_view)>& check) {
        CBbPasswordDlg dialog(name, check, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    };
    ui.chooseNumber = [](int mode, int& number, std::string& subNo, std::string& name) {
        vo::db::Database* db = GetYearDatabase();
        // Without an open year database the answer is the same as for a cancelled dialog.
        if (!db)
            return false;
        CBbFileSaveDlg dialog(mode, -1, std::string(), *db, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The three references are outputs only: their incoming values are not read, and they are
        // written only after OK.
        number = dialog.form.parent.nNo;
        subNo = dialog.form.sub.sSubNo;
        name = dialog.form.parent.sNa;
        return true;
    };
    ui.chooseSaveFile = [](const std::string& proposed, const std::string&, const std::string& ext) {
        QString start = QString::fromStdString(proposed);
        // A bare name is placed in the folder last used for opening reports. With "a.LNR" and the
        // folder "/home/u" the dialog starts at "/home/u/a.LNR"; a proposal containing a slash is
        // used as it is.
        if (!start.contains(QLatin1Char('/')))
            start = QDir(CVobbFileDialog::LastUsedFolder()).filePath(start);
        const QString filter = ext == "LNR" ? QStringLiteral("岚衡报表文件 (*.LNR *.lnr)")
                                            : QStringLiteral("文本文档 (*.TXT *.XLS *.txt *.xls)");
        QFileDialog dialog(QApplication::activeWindow(), QString(), start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added by Qt when the user types a name without a suffix.
        dialog.setDefaultSuffix(QString::fromStdString(ext));
        dialog.selectFile(start);
        // An empty string tells the document that no file was chosen.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return dialog.selectedFiles().front().toStdString();
    };
}
