/*
 * Keeps a login's wait visible and cancellable without a nested dialog loop. The waiting code
 * calls the function from Waiter repeatedly; each call updates the text, handles pending events
 * and tells whether to go on.
 */
#include "admin/widgets/yearfilewaitdlg.h"

#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

CYearFileWaitDlg::CYearFileWaitDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(QStringLiteral("等待年度文件"));
    setModal(true);
    m_pText = new QLabel(this);
    m_pText->setWordWrap(true);
    m_pGiveUp = new QPushButton(QStringLiteral("&X.放弃"), this);
    connect(m_pGiveUp, &QPushButton::clicked, this, &CYearFileWaitDlg::reject);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pGiveUp);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addLayout(pButtons);
}

bool CYearFileWaitDlg::Wait(const QString& text)
{
    if (m_pText->text() != text)
        m_pText->setText(text);
    // Once given up, the window is not brought back by a further call.
    if (!isVisible() && !m_bGivenUp) {
        show();
        m_pGiveUp->setFocus();
    }
    // Handles pending events for at most 50 ms, so that painting and the button work while the
    // caller keeps control.
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    return !m_bGivenUp;
}

void CYearFileWaitDlg::reject()
{
    // The button, Escape and closing the window all arrive here; the flag is not reset, so later
    // calls of Wait answer false too.
    m_bGivenUp = true;
    QDialog::reject();
}

YearFileWait CYearFileWaitDlg::Waiter(QWidget* pParent)
{
    // Shared by the copies of the function; made only when a wait begins.
    auto dlg = std::make_shared<std::unique_ptr<CYearFileWaitDlg>>();
    return [dlg, pParent](const std::string& text) {
        if (!*dlg)
            *dlg = std::make_unique<CYearFileWaitDlg>(pParent ? pParent : vo::ui::VoMainWindow());
        return (*dlg)->Wait(QString::fromStdString(text));
    };
}
