/*
 * Shows the open year file's header for editing, together with the operation log's switch.
 * OnInitDialog fills the controls from CYearFile; after that every edit or switch change runs
 * UpdateOkButton, which lets CanSaveYearFileInfo decide whether OK is available. OnOK relies on
 * that button state as its check, then saves the header and, if it was changed, the switch. The
 * switch is read from the current log database each time and not kept in the dialog.
 */
#include "admin/widgets/yearfileinfodlg.h"

#include "admin/logdatabase.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "admin/yearfileinfo.h"
#include "ui/widgets/maskedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

CMaskEdit* MakeEdit(QWidget* parent, int id, int bytes)
{
    auto* edit = new CMaskEdit(parent);
    edit->SetMask(QStringLiteral("MDBSTRING"), 0, 0);
    edit->LimitText(bytes);
    CVoDlg::SetControlId(edit, id);
    return edit;
}

} // namespace

CYearFileInfoDlg::CYearFileInfoDlg(CRootApp& app, QWidget* pParent) : CVoDlg(816, pParent), m_app(app)
{
    setWindowTitle(QStringLiteral("年度文件信息"));
    m_pPath = new QLabel(this);
    SetControlId(m_pPath, 1147);
    m_pYear = new QLabel(this);
    SetControlId(m_pYear, 1148);
    m_pUnit = MakeEdit(this, 1105, 40);
    m_pLegal = MakeEdit(this, 1152, 8);
    m_pManager = MakeEdit(this, 1150, 8);
    m_pIdent = MakeEdit(this, 1151, 10);
    m_pOn = new QRadioButton(QStringLiteral("开"), this);
    SetControlId(m_pOn, 1067);
    m_pOff = new QRadioButton(QStringLiteral("关"), this);
    SetControlId(m_pOff, 1068);
    m_pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(m_pOk);
    auto* pCancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    const std::pair<const char*, QWidget*> rows[] = {
        {"文    件:", m_pPath},  {"年    度:", m_pYear},    {"单位名称:", m_pUnit},
        {"法人代表:", m_pLegal}, {"业务主管:", m_pManager}, {"标 识 码:", m_pIdent},
    };
    // r carries on after the loop: six rows take 0 to 5, the log switch gets 6 and the buttons 7.
    int r = 0;
    for (const auto& [label, widget] : rows) {
        pLayout->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        pLayout->addWidget(widget, r++, 1, 1, 2);
    }
    pLayout->addWidget(new QLabel(QStringLiteral("日志开关:"), this), r, 0);
    auto* pSwitch = new QHBoxLayout;
    pSwitch->addWidget(m_pOn);
    pSwitch->addWidget(m_pOff);
    pLayout->addLayout(pSwitch, r++, 1);
    pLayout->addWidget(m_pOk, r, 1);
    pLayout->addWidget(pCancel, r, 2);

    for (CMaskEdit* e : {m_pUnit, m_pLegal, m_pManager, m_pIdent})
        connect(e, &QLineEdit::textChanged, this, &CYearFileInfoDlg::UpdateOkButton);
    // One connection covers both buttons: radio buttons with the same parent exclude each other,
    // so choosing 关 also toggles this one.
    connect(m_pOn, &QRadioButton::toggled, this, &CYearFileInfoDlg::UpdateOkButton);
}

bool CYearFileInfoDlg::LogSwitch() const
{
    const CLogDatabase* log = CLogDatabase::Current();
    // With no current log database the switch counts as on.
    return log == nullptr || log->IsSwitchOn();
}

bool CYearFileInfoDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    CYearFile& yf = m_app.YearFile();
    m_pYear->setText(QString::number(yf.GetYear()));
    m_pManager->setText(QString::fromStdString(yf.GetManagerName()));
    m_pUnit->setText(QString::fromStdString(yf.GetUnitName()));
    m_pIdent->setText(QString::fromStdString(yf.GetIdentCode()));
    m_pPath->setText(QString::fromStdString(yf.GetFilePath()));
    m_pLegal->setText(QString::fromStdString(yf.GetLegalPerson()));
    (LogSwitch() ? m_pOn : m_pOff)->setChecked(true);
    // Filling the fields one by one already fired textChanged with half the values in place; this
    // call judges the complete set, and also covers a fill that changed no text.
    UpdateOkButton();
    return true;
}

void CYearFileInfoDlg::UpdateOkButton()
{
    // The values are positional: unit, identification code, manager, legal person. That is not the
    // order on screen, and as all are strings a mix-up would still compile. OnOK builds the same
    // set and must match.
    const YearFileInfo typed{m_pUnit->text().toStdString(), m_pIdent->text().toStdString(),
                             m_pManager->text().toStdString(), m_pLegal->text().toStdString()};
    m_pOk->setEnabled(CanSaveYearFileInfo(m_app.YearFile(), typed, m_pOn->isChecked(), LogSwitch()));
}

void CYearFileInfoDlg::OnOK()
{
    // OK can be asked for by other ways than the button, so a disabled button also stops the save;
    // the dialog then stays open.
    if (!m_pOk->isEnabled())
        return;
    const YearFileInfo typed{m_pUnit->text().toStdString(), m_pIdent->text().toStdString(),
                             m_pManager->text().toStdString(), m_pLegal->text().toStdString()};
    SaveYearFileInfo(m_app.YearFile(), typed);
    // ChangeLogSwitch is called just for a real change; saving the header alone leaves the switch
    // untouched.
    if (m_pOn->isChecked() != LogSwitch())
        ChangeLogSwitch(m_app.GetSettingsDatabase(), m_pOn->isChecked());
    QDialog::accept();
}
