/*
 * Two modal dialogs that put combo choices into calls on the year's payroll data. Each Run builds
 * its dialog on the stack and executes it; OnInitDialog fills the combos from the database before
 * the user can choose. The code length goes back through Validate when OK is pressed, while the
 * month copy hangs on its own button, so several copies can be made in one opening. Database
 * errors are caught in the handlers and shown over the dialog.
 */
#include "payroll/widgets/paymonthdlgs.h"

#include "ledger/widgets/setuphelp.h"
#include "payroll/gzmonthly.h"
#include "platform/db/database.h"
#include "ui/widgets/waitpopup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using vo::ui::MsgButtons;
using vo::ui::MsgIcon;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QComboBox* MakeCombo(CVoDlg* dlg, int id)
{
    auto* combo = new QComboBox(dlg);
    CVoDlg::SetControlId(combo, id);
    return combo;
}

// Entry i is month i + 1, which the preselection in the copy dialog counts on. The leading zero
// makes text order equal month order.
QStringList MonthTexts()
{
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QString::asprintf("%02d", m);
    return months;
}

} // namespace

// ---- 911 ----

CStaffCodeLenDlg::CStaffCodeLenDlg(vo::db::Database& db, QWidget* parent) : CVoDlg(911, parent, 128), m_db(db)
{
    setWindowTitle(QStringLiteral("设置员工代码长度"));
    m_pLength = MakeCombo(this, 1020);
    auto* ok = new QPushButton(QStringLiteral("&S.确定"), this);
    BindOk(ok);
    auto* cancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(cancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("员工代码长度为："), this), 0, 0);
    layout->addWidget(m_pLength, 0, 1);
    layout->addLayout(MakeButtonRow({ok, cancel}), 1, 0, 1, 2);
}

void CStaffCodeLenDlg::Run(vo::db::Database& db)
{
    CStaffCodeLenDlg dlg(db);
    dlg.exec();
}

bool CStaffCodeLenDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    for (int n = 1; n <= 6; ++n)
        m_pLength->addItem(QString::number(n));
    const int length = CGzMenRec::GetCodeLength(m_db);
    // The entry for length n sits at index n - 1, so 4 selects index 3. A length outside 1 to 6
    // selects nothing, and Validate then refuses OK until one is chosen.
    m_pLength->setCurrentIndex(length >= 1 && length <= 6 ? length - 1 : -1);
    return true;
}

bool CStaffCodeLenDlg::Validate()
{
    if (m_pLength->currentIndex() < 0)
        return RefuseField(this, "请选择代码长度!", m_pLength, true);
    try {
        return CGzMenRec::SetCodeLength(m_pLength->currentIndex() + 1, m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return false;
    }
}

// ---- 912 ----

CPayCopyMonthDlg::CPayCopyMonthDlg(vo::db::Database& db, QWidget* parent) : CVoDlg(912, parent, 128), m_db(db)
{
    setWindowTitle(QStringLiteral("复制工资信息"));
    m_pFrom = MakeCombo(this, 1023);
    m_pTo = MakeCombo(this, 1024);
    auto* copy = MakeDlgButton(this, QStringLiteral("&C.复制"), 1026);
    copy->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    auto* close = MakeDlgButton(this, QStringLiteral("&X.关闭"), 1025);
    BindCancel(close);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("复制往月的工资数据"), this), 0, 0, 1, 5);
    layout->addWidget(new QLabel(QStringLiteral("从"), this), 1, 0);
    layout->addWidget(m_pFrom, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("月复制到"), this), 1, 2);
    layout->addWidget(m_pTo, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("月"), this), 1, 4);
    layout->addWidget(
        new QLabel(QStringLiteral("    注意：复制时系统将自动删除\n\n目标月的月份数据，并且不可恢复！"),
                   this),
        2, 0, 1, 5);
    layout->addLayout(MakeButtonRow({copy, close}), 3, 0, 1, 5);
}

void CPayCopyMonthDlg::Run(vo::db::Database& db)
{
    CPayCopyMonthDlg dlg(db);
    dlg.exec();
}

bool CPayCopyMonthDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_pTo->addItems(MonthTexts());
    std::vector<std::string> months;
    try {
        CGzMenRec::LoadMonths(months, m_db);
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // A failed load that left the list empty ends here too, after its own error message.
    if (months.empty()) {
        vo::ui::VoMessageBox(this, QStringLiteral("无任何数据可复制！"));
        // Queued, so the dialog is closed from the event loop after this method has returned, not
        // in the middle of its opening.
        QTimer::singleShot(0, this, [this] { reject(); });
        return true;
    }
    m_bHasMonths = true;
    for (const std::string& m : months)
        m_pFrom->addItem(Q(m));
    m_pFrom->setCurrentIndex(m_pFrom->count() - 1);
    const int latest = m_pFrom->currentText().toInt();
    // The target list counts from 0, so the latest month's number is the index of the month after
    // it: "05" gives 5, which is "06". December has no successor and stays at "12"; OnCopy refuses
    // that until one side is changed.
    m_pTo->setCurrentIndex(latest >= 12 ? 11 : latest);
    return true;
}

void CPayCopyMonthDlg::OnCopy()
{
    if (m_pFrom->currentIndex() < 0) {
        RefuseField(this, "请选择从哪个月进行复制数据！", m_pFrom);
        return;
    }
    if (m_pTo->currentIndex() < 0) {
        RefuseField(this, "请选择复制数据到哪个月！", m_pTo);
        return;
    }
    const QString from = m_pFrom->currentText(), to = m_pTo->currentText();
    if (from == to) {
        RefuseField(this, "同月数据无需复制！", m_pTo);
        return;
    }
    // The source list doubles as the record of which months hold data, so finding the target there
    // means its data would be lost.
    if (m_pFrom->findText(to) >= 0 &&
        vo::ui::VoMessageBox(
            this,
            QStringLiteral(
                "    目标月份 %1 已有工资信息，若坚持复制，\n则系统自动删除这些信息。\n\n坚持复制吗？")
                .arg(to),
            MsgIcon::None, MsgButtons::YesNo) != vo::ui::MB_RESULT_YES)
        return;
    try {
        {
            // The inner block ends the wait popup before any message box opens, also when the copy
            // throws.
            CWaitPopup wait;
            gz::ReplaceMonth(from.toStdString(), to.toStdString(), m_db);
        }
        // A target new to the source list joins it only if the copy really gave it staff, so later
        // copies can start from it and are warned about overwriting it.
        if (m_pFrom->findText(to) < 0 && CountMonthStaff(to.toStdString(), {}, {}, m_db) > 0) {
            QStringList months;
            for (int i = 0; i < m_pFrom->count(); ++i)
                months << m_pFrom->itemText(i);
            months << to;
            months.sort();
            // Refilling loses the selection and the new month can shift its index, so it is found
            // again by text: with "03" and "05" listed, adding "04" moves "05" from index 1 to 2.
            const QString chosen = m_pFrom->currentText();
            m_pFrom->clear();
            m_pFrom->addItems(months);
            m_pFrom->setCurrentIndex(m_pFrom->findText(chosen));
        }
        vo::ui::VoMessageBox(this, QStringLiteral("复制完毕！"));
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
}
