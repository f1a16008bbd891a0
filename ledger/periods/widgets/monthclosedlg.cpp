/*
 * Shows the month due and lets the user close it or leave. The static Run opens the dialog;
 * OnInitDialog turns away an operator without the right or a year already closed, and OnOK leaves
 * the work to zw::CMonthClose, lending it a message box for its questions. m_close is built with
 * the dialog and reads the month once, so the month displayed is the one that gets closed.
 * Whatever the outcome, OnOK ends the dialog.
 */
#include "ledger/periods/widgets/monthclosedlg.h"

#include "admin/rootapp.h"
#include "platform/fw/message.h"
#include "ui/widgets/uienv.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kDialog = 879;
constexpr int kIcon = 128;
constexpr int kDisplay = 1109;

// A picture missing from the resources gives an empty label, so the layout still gets its widget.
// The label belongs to the parent, which deletes it.
QLabel* Picture(QWidget* parent, int number)
{
    auto* label = new QLabel(parent);
    const QString name = QStringLiteral(":/icons/%1.png").arg(number);
    if (QFileInfo::exists(name))
        label->setPixmap(QPixmap(name));
    return label;
}

} // namespace

CMonthCloseDlg::CMonthCloseDlg(vo::db::Database& db, CRootApp& app, QWidget* parent)
    : CVoDlg(kDialog, parent, kIcon), m_close(db, app), m_app(app)
{
    setWindowTitle(QStringLiteral("岚衡软件"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Picture(this, 638), 0, 0);
    layout->addWidget(
        new QLabel(
            QStringLiteral("警告：\n    结账后，将永远不能操纵本月的\n    数据，请慎重地作出你的选择。"),
            this),
        0, 1, 1, 2);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, 1, 0, 1, 3);
    layout->addWidget(Picture(this, 639), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("当前可以结账的月份是："), this), 2, 1);
    m_display = new QLabel(this);
    SetControlId(m_display, kDisplay);
    layout->addWidget(m_display, 2, 2);
    m_confirm = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindOk(m_confirm);
    BindCancel(cancel);
    // Closing is for good: Enter means 取消.
    m_confirm->setAutoDefault(false);
    cancel->setDefault(true);
    layout->addWidget(m_confirm, 3, 1);
    layout->addWidget(cancel, 3, 2);
    m_bEnterMovesFocus = false;
}

CMonthCloseDlg::~CMonthCloseDlg() = default;

void CMonthCloseDlg::Run(vo::db::Database& db)
{
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    CMonthCloseDlg dlg(db, *app, vo::ui::VoMainWindow());
    dlg.exec();
}

QString CMonthCloseDlg::DisplayText() const
{
    return m_display->text();
}

bool CMonthCloseDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    const char* refusal = nullptr;
    int flags = vo::fw::msg::Ok;
    if (!zw::MayCloseMonth(m_app)) {
        refusal = zw::CMonthClose::kNoRightText;
        // Only the missing right adds the error icon; a closed year is told as a plain message, as
        // in CMonthClose::Run.
        flags |= vo::fw::msg::IconError;
    } else if (m_close.YearClosed()) {
        refusal = zw::CMonthClose::kYearClosedText;
    }
    if (refusal) {
        vo::fw::ShowMessage(QString::fromUtf8(refusal), flags);
        // The dialog is still being set up here, so the reject is left to the event loop.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    m_display->setText(QString::fromStdString(m_close.DisplayText()));
    return true;
}

void CMonthCloseDlg::OnOK()
{
    // Keeps a second press from starting another close while Run is at work. It is not enabled
    // again, as the dialog ends below.
    m_confirm->setEnabled(false);
    // The starting value counts when Run throws: the error is shown and the dialog ends as
    // rejected.
    zw::CMonthClose::Result result = zw::CMonthClose::Result::Refused;
    try {
        result = m_close.Run([this](const std::string& text) {
            return vo::ui::VoMessageBox(this, QString::fromStdString(text), vo::ui::MsgIcon::Warning,
                                        vo::ui::MsgButtons::YesNoDefaultNo,
                                        QString::fromUtf8(zw::CMonthClose::kQuestionCaption)) ==
                   vo::ui::MB_RESULT_YES;
        });
    } catch (const std::exception& e) {
        vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
    }
    // A No to the question also ends the dialog; another try means opening it again.
    if (result == zw::CMonthClose::Result::Closed)
        QDialog::accept();
    else
        QDialog::reject();
}
