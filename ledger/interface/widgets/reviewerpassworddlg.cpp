/*
 * Asks for a password twice and hands it out only when both entries agree. The constructor builds
 * two identically restricted fields and binds the buttons; OnOK() checks the input and either
 * keeps the dialog open with the focus on the field to correct, or stores the password and closes.
 * Storing it for the operator is left to the caller.
 */
#include "ledger/interface/widgets/reviewerpassworddlg.h"

#include "platform/fw/message.h"
#include "ui/widgets/maskedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

void Error(const char* text)
{
    vo::fw::ShowMessage(QString::fromUtf8(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

} // namespace

CReviewerPasswordDlg::CReviewerPasswordDlg(const std::string& number, const std::string& name,
                                           QWidget* parent)
    : CVoDlg(0, parent, 610)
{
    setWindowTitle(QStringLiteral("操作员口令设置"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(
        new QLabel(QString::fromStdString("为操作员“" + name + "”(" + number + ")设置口令："), this), 0, 0, 1,
        2);
    layout->addWidget(new QLabel(QStringLiteral("输入口令："), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("确认口令："), this), 2, 0);
    // The loop runs over the addresses of the members, so it fills m_first and m_second themselves
    // and both get the same mask and length.
    for (CMaskEdit** edit : {&m_first, &m_second}) {
        *edit = new CMaskEdit(this);
        (*edit)->SetMask(QStringLiteral("STRING 0123456789abcdefghijklmnopqrstuvwxyz"), 0, 0);
        (*edit)->setMaxLength(10);
        (*edit)->setEchoMode(QLineEdit::Password);
    }
    layout->addWidget(m_first, 1, 1);
    layout->addWidget(m_second, 2, 1);
    auto* ok = new QPushButton(QStringLiteral("&S.确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindOk(ok);
    BindCancel(cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
}

void CReviewerPasswordDlg::OnOK()
{
    const std::string typed = m_first->text().toStdString();
    if (typed.empty()) {
        Error("口令不能为空！");
        m_first->setFocus();
        return;
    }
    if (typed != m_second->text().toStdString()) {
        Error("两次输入不一致！请重新确认。");
        m_second->setFocus();
        return;
    }
    // Set only after both checks, so Password() stays empty if the dialog is cancelled.
    m_password = typed;
    QDialog::accept();
}
