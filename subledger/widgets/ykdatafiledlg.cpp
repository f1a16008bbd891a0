/*
 * Exchanges sub-ledger data with files through one dialog that either exports or loads, as fixed
 * at construction. m_header holds the file's header as texts: on export it is made from the
 * database and changed by the month list, on load it is refilled from each file selected in the
 * chooser, and ShowHeader carries it to the controls. A file accepted in the embedded chooser goes
 * to RunFile, which stores the settings and then does the work. A successful export closes the
 * dialog, while loading leaves it open for the next file.
 */
#include "subledger/widgets/ykdatafiledlg.h"

#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kDialog = 962;
constexpr const char* kFilter = "分项目单位核算数据(*.ykbb)";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The settings beside the program, per direction (export 0, load 100):
// the last folder and the two boxes.
std::string ReadSetting(int csn)
{
    // Without a settings database, or when reading fails, the result is empty; callers take that
    // as no start folder and as a checked box.
    vo::db::Database* settings = GetSettingsDatabase();
    try {
        return settings ? yk::ReadExchangeSetting(*settings, csn) : std::string();
    } catch (const vo::db::DbError&) {
        return {};
    }
}

void WriteSetting(int csn, const std::string& value)
{
    // A setting that cannot be kept costs only the next start folder.
    if (vo::db::Database* settings = GetSettingsDatabase()) {
        try {
            yk::WriteExchangeSetting(*settings, csn, value);
        } catch (const vo::db::DbError&) {
        }
    }
}

std::string OperatorName()
{
    CRootApp* app = GetRootApp();
    return app ? app->YearFile().GetOperatorName() : std::string();
}

// The file chooser as a part of the dialog: a chosen file is handed on and
// the part stays, with its list and both buttons, for the next file (a
// file dialog of its own closes, which here would hide the part); Cancel
// and Escape close as ever.
class CFilePart : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void done(int result) override
    {
        // Only a rejection reaches the base class; its rejected signal then closes the surrounding
        // dialog.
        if (result != QDialog::Accepted)
            QFileDialog::done(result);
    }
};

} // namespace

CYkDataFileDlg::CYkDataFileDlg(bool load, vo::db::Database* db, const QString& proposedName, QWidget* parent)
    : CVoDlg(kDialog, parent), m_bLoad(load), m_pDatabase(db)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(load ? QStringLiteral("载入报入数据") : QStringLiteral("报出数据"));
    // Offset of the setting numbers: the folder is kept under 0 for export and 100 for load.
    const int base = load ? 100 : 0;
    // The stored folder only starts the chooser; the current directory stays.
    m_pFiles = new CFilePart(this, QString(), Q(ReadSetting(base)), QString::fromUtf8(kFilter));
    // The chooser would otherwise open as a window of its own. As a plain widget it can sit in the
    // layout, which also needs Qt's own dialog, since a native one cannot be embedded.
    m_pFiles->setWindowFlags(Qt::Widget);
    m_pFiles->setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps the chooser from renaming or deleting files and from making folders; it does not
    // hinder the export itself.
    m_pFiles->setOption(QFileDialog::ReadOnly, true);
    m_pFiles->setDefaultSuffix(QStringLiteral("ykbb"));
    m_pFiles->setAcceptMode(load ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    m_pFiles->setFileMode(load ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    m_pFiles->setLabelText(QFileDialog::Accept, load ? QStringLiteral("&O.载入") : QStringLiteral("&O.导出"));
    if (!proposedName.isEmpty())
        m_pFiles->selectFile(proposedName);

    m_pMonth = new QComboBox(this);
    SetControlId(m_pMonth, 1001);
    m_pDate = new QLabel(this);
    SetControlId(m_pDate, 1136);
    m_pOperator = new QLabel(this);
    SetControlId(m_pOperator, 1137);
    m_pOwn = new QCheckBox(QStringLiteral("&B.含账簿记录"), this);
    SetControlId(m_pOwn, 1062);
    m_pReported = new QCheckBox(QStringLiteral("&R.含报入报表"), this);
    SetControlId(m_pReported, 1063);
    m_pCode = new QLineEdit(this);
    m_pCode->setMaxLength(GetYkCodeStructure().UnitCodeLength());
    SetControlId(m_pCode, 1003);
    m_pName = new QLineEdit(this);
    m_pName->setReadOnly(true);
    SetControlId(m_pName, 1004);

    auto* panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("报告期："), this), 0, 0);
    panel->addWidget(m_pMonth, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("报出时间："), this), 1, 0);
    panel->addWidget(m_pDate, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("操作员："), this), 2, 0);
    panel->addWidget(m_pOperator, 2, 1);
    panel->addWidget(m_pOwn, 3, 0, 1, 2);
    panel->addWidget(m_pReported, 4, 0, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("单  位："), this), 5, 0);
    panel->addWidget(m_pCode, 5, 1);
    panel->addWidget(m_pName, 6, 1);
    panel->setRowStretch(7, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pFiles, 1);
    layout->addLayout(panel);

    // Export closes only when RunFile reports success, so after a failure another name can be
    // tried at once.
    connect(m_pFiles, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (RunFile(path) && !m_bLoad)
            accept();
    });
    connect(m_pFiles, &QFileDialog::rejected, this, [this] { reject(); });
    connect(m_pFiles, &QFileDialog::currentChanged, this, [this](const QString& path) {
        if (m_bLoad)
            ShowFileHeader(path);
    });
    // activated, clicked and textEdited come only from the user. ShowHeader can therefore fill the
    // controls without setting off these handlers, and the unit name from a file's header is not
    // looked up anew.
    connect(m_pMonth, &QComboBox::activated, this, [this] { ChooseMonth(); });
    connect(m_pOwn, &QCheckBox::clicked, this, [this] { KeepOneBox(m_pOwn); });
    connect(m_pReported, &QCheckBox::clicked, this, [this] { KeepOneBox(m_pReported); });
    connect(m_pCode, &QLineEdit::textEdited, this, [this] { ShowUnitName(); });
    resize(900, 480);
}

CYkDataFileDlg::~CYkDataFileDlg() = default;

// Export starts only when the own unit code passes its check; otherwise the reason is shown and no
// dialog opens. The proposed file name is made from the name in SysTab and the current month.
void CYkDataFileDlg::RunExport(vo::db::Database& db)
{
    std::string message;
    if (!yk::CheckOwnUnitCode(db, message)) {
        vo::fw::ShowMessage(Q(message), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return;
    }
    const std::string name = QueryText(&db, "Select Rtrim(NA) From SysTab");
    // The month is the two characters at offset 4 of today's text: "03" there gives 3.
    const int month = std::atoi(TodayText().substr(4, 2).c_str());
    CYkDataFileDlg dlg(false, &db, Q(yk::ProposedExchangeFileName(name, month)));
    dlg.exec();
}

void CYkDataFileDlg::RunLoad(vo::db::Database& db)
{
    CYkDataFileDlg dlg(true, &db, QString());
    dlg.exec();
}

bool CYkDataFileDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // Item index is month minus 1, and the two leading digits are what ChooseMonth cuts out again.
    for (int m = 1; m <= 12; ++m)
        m_pMonth->addItem(QString::asprintf("%02d 月", m));
    // On export the unit is fixed while month and boxes are chosen; on load it is the reverse, as
    // the file determines month and boxes.
    m_pCode->setReadOnly(!m_bLoad);
    m_pOwn->setEnabled(!m_bLoad);
    m_pReported->setEnabled(!m_bLoad);
    m_pMonth->setEnabled(!m_bLoad);
    if (m_bLoad) {
        m_pMonth->setCurrentIndex(-1);
        m_pOwn->setChecked(false);
        m_pReported->setChecked(false);
    } else {
        try {
            m_header = yk::MakeExportHeader(*m_pDatabase, OperatorName());
        } catch (const vo::db::DbError& e) {
            ShowDbError(this, e);
        }
        const int month = std::atoi(TodayText().substr(4, 2).c_str());
        m_pMonth->setCurrentIndex(month - 1);
        // Puts today's month into the header, so that it agrees with the list even if the user
        // never touches it.
        m_header[3] = QString::asprintf("%02d", month).toStdString();
        // Only a stored "0" unchecks a box, so both are checked at the first start. If both were
        // stored as "0", the first is checked again, since one must stay on.
        m_pOwn->setChecked(ReadSetting(1) != "0");
        m_pReported->setChecked(ReadSetting(2) != "0");
        if (!m_pOwn->isChecked() && !m_pReported->isChecked())
            m_pOwn->setChecked(true);
    }
    ShowHeader();
    return true;
}

// Places in m_header: 1 unit code, 2 unit name, 3 month, 4 date, 5 operator, 6 and 7 the two boxes
// as "1" when set. On export the month and the boxes are the user's input and are not overwritten
// here.
void CYkDataFileDlg::ShowHeader()
{
    m_pCode->setText(Q(m_header[1]));
    m_pName->setText(Q(m_header[2]));
    m_pDate->setText(Q(m_header[4]));
    m_pOperator->setText(Q(m_header[5]));
    if (m_bLoad) {
        const int month = std::atoi(m_header[3].c_str());
        // A header month of "07" gives index 6; an empty or unreadable one gives 0 from atoi and
        // so no selection.
        m_pMonth->setCurrentIndex(month >= 1 && month <= 12 ? month - 1 : -1);
        m_pOwn->setChecked(m_header[6] == "1");
        m_pReported->setChecked(m_header[7] == "1");
    }
}

// Works on export only, as the list is disabled on load. A new month also replaces the file name
// in the chooser with the one proposed for it.
void CYkDataFileDlg::ChooseMonth()
{
    m_header[3] = m_pMonth->currentIndex() >= 0 ? m_pMonth->currentText().left(2).toStdString() : std::string();
    if (!m_header[3].empty())
        m_pFiles->selectFile(Q(yk::ProposedExchangeFileName(m_header[2], std::atoi(m_header[3].c_str()))));
}

void CYkDataFileDlg::KeepOneBox(QCheckBox* clicked)
{
    // One of the two always stays checked.
    if (!m_pOwn->isChecked() && !m_pReported->isChecked())
        clicked->setChecked(true);
}

// Follows typing on load; an unknown code or a database error leaves the name empty. The typed
// code does not go into m_header, as RunFile reads it from the field.
void CYkDataFileDlg::ShowUnitName()
{
    CYkDw unit;
    try {
        m_header[2] = unit.LoadByCode(m_pCode->text().trimmed().toStdString(), *m_pDatabase) ? unit.NA : std::string();
    } catch (const vo::db::DbError&) {
        m_header[2].clear();
    }
    m_pName->setText(Q(m_header[2]));
}

void CYkDataFileDlg::ShowFileHeader(const QString& path)
{
    // When the same file is reported again its header is not reread, which would overwrite a unit
    // code typed since.
    if (path == m_lastFile)
        return;
    m_lastFile = path;
    yk::ReadExchangeHeader(path.toStdString(), m_header);
    ShowHeader();
}

void CYkDataFileDlg::StoreSettings()
{
    const int base = m_bLoad ? 100 : 0;
    WriteSetting(base, m_pFiles->directory().absolutePath().toStdString());
    // On load the boxes only show what the file holds, so just the folder is kept. On export the
    // boxes go to 1 and 2, where OnInitDialog reads them.
    if (!m_bLoad) {
        WriteSetting(base + 1, m_pOwn->isChecked() ? "1" : "0");
        WriteSetting(base + 2, m_pReported->isChecked() ? "1" : "0");
    }
}

// True only when the work was done; a database error is shown here and gives false. The settings
// are stored first, so the folder is remembered even if the run fails.
bool CYkDataFileDlg::RunFile(const QString& path)
{
    StoreSettings();
    yk::ExchangeResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_bLoad) {
            const std::string typed = m_pCode->text().trimmed().toStdString();
            // Loading may ask questions through the callback, so it runs with the normal cursor;
            // only a Yes answers true. The wait cursor is set again afterwards to match the
            // restore that both directions share.
            QApplication::restoreOverrideCursor();
            result = yk::LoadExchangeFile(*m_pDatabase, path.toStdString(), typed, [](const std::string& question) {
                return vo::fw::ShowMessage(Q(question), vo::fw::msg::YesNo | vo::fw::msg::IconQuestion) ==
                       vo::fw::msg::IdYes;
            });
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            result = yk::ExportExchangeFile(*m_pDatabase, path.toStdString(), m_header, m_pOwn->isChecked(),
                                            m_pReported->isChecked());
        }
    } catch (const vo::db::DbError& e) {
        QApplication::restoreOverrideCursor();
        ShowDbError(this, e);
        return false;
    }
    QApplication::restoreOverrideCursor();
    // An empty message means there is nothing to tell, and the outcome shows only in the return
    // value.
    if (!result.message.empty())
        vo::fw::ShowMessage(Q(result.message),
                            vo::fw::msg::Ok | (result.done ? vo::fw::msg::IconInformation : vo::fw::msg::IconError));
    return result.done;
}
