/*
 * Edits one unit in a form and stores it, in balance mode together with its opening amount for an
 * account and two projects. SetBalance has to be called before the dialog runs, because
 * OnInitDialog reads m_bBalance to decide whether the stored balance is loaded and the side and
 * amount fields are enabled. Validate does the storing itself, first the unit and then the opening
 * line, and returns true only when each needed step went through. Unit() holds the new values only
 * once the unit has been stored.
 */
#include "subledger/widgets/ykdweditdlg.h"

#include "foundation/strhelp.h"
#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykpmrecord.h"
#include "ui/widgets/maskedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kDialog = 958;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The folder as typed, taken from the open year file's folder when relative.
bool FolderExists(const std::string& folder, const vo::db::Database& db)
{
    namespace fs = std::filesystem;
    fs::path path = fs::u8path(folder);
    // With the year file at /books/2024/a.mdb, the typed folder "unit3" is looked for as
    // /books/2024/unit3; an absolute folder is tested as it stands.
    if (path.is_relative())
        path = fs::u8path(db.Path()).parent_path() / path;
    // With the error_code overload a folder that cannot be queried counts as missing instead of
    // throwing out of Validate.
    std::error_code error;
    return fs::is_directory(path, error);
}

} // namespace

CYkDwEditDlg::CYkDwEditDlg(bool adding, const std::string& code, vo::db::Database* db, QWidget* parent)
    : CPosDialog(kDialog, parent), m_bAdding(adding), m_oldCode(code), m_pDatabase(db)
{
    m_pCode = MakeMaskEdit(this, 1013, QStringLiteral("STRING DIGIT"), GetYkCodeStructure().UnitCodeLength());
    m_pName = MakeMaskEdit(this, 1014, QStringLiteral("MDBSTRING"), 40);
    m_pPath = MakeMaskEdit(this, 1015, QStringLiteral("STRING NOT *?\"<>|[]'"), 255);
    m_pSide = new QComboBox(this);
    m_pSide->addItems({QStringLiteral("借"), QStringLiteral("贷")});
    SetControlId(m_pSide, 1021);
    m_pAmount = MakeAmountEdit(this, 1022);
    auto* pOk = new QPushButton(QStringLiteral("&S.确认"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("&X.取消"), 2);
    BindCancel(pCancel);
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("&1.代    码："), this), 0, 0);
    pLayout->addWidget(m_pCode, 0, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("&2.名    称："), this), 1, 0);
    pLayout->addWidget(m_pName, 1, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("&3.账套位置："), this), 2, 0);
    pLayout->addWidget(m_pPath, 2, 1, 1, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("&4.年初余额："), this), 3, 0);
    pLayout->addWidget(m_pSide, 3, 1);
    pLayout->addWidget(m_pAmount, 3, 2);
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), 4, 0, 1, 3);
}

CYkDwEditDlg::~CYkDwEditDlg() = default;

void CYkDwEditDlg::SetBalance(const std::string& account, const std::string& project0,
                              const std::string& project1)
{
    m_bBalance = true;
    m_account = account;
    m_projects[0] = project0;
    m_projects[1] = project1;
}

bool CYkDwEditDlg::OnInitDialog()
{
    CPosDialog::OnInitDialog();
    setWindowTitle(m_bAdding ? QStringLiteral("新增部门或单位") : QStringLiteral("修改部门或单位"));
    try {
        if (m_bAdding) {
            // Only a proposal: the text is selected below, so typing replaces it.
            m_pCode->setText(Q(GetNextYkDwCode(*m_pDatabase)));
        } else if (m_unit.LoadByCode(m_oldCode, *m_pDatabase)) {
            m_pCode->setText(Q(m_unit.KNO));
            m_pName->setText(Q(m_unit.NA));
            m_pPath->setText(Q(m_unit.Path));
            if (m_bBalance) {
                CYkPmRecord line;
                line.KNO = m_account;
                line.KNOS[0] = m_projects[0];
                line.KNOS[1] = m_projects[1];
                line.DW = m_unit.KNO;
                double amount = 0, quantity = 0;
                ReadOpeningPmBalance(*m_pDatabase, line, amount, quantity);
                // The sign goes into the side and the size into the amount: -12.5 shows as 贷 and
                // 12.5. The tolerance keeps a rounding remainder such as -0.000001 on the 借 side.
                m_pSide->setCurrentIndex(amount >= -0.00001 ? 0 : 1);
                m_pAmount->setText(Q(PlainNumber(std::fabs(amount), 0, 2)));
            }
        }
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    m_pSide->setEnabled(m_bBalance);
    m_pAmount->setEnabled(m_bBalance);
    m_pCode->setFocus();
    m_pCode->selectAll();
    return true;
}

bool CYkDwEditDlg::Validate()
{
    std::string code = m_pCode->text().trimmed().toStdString();
    // std::stol throws on text without digits, so it must stay behind NormalizeYkDwCode. A code of
    // zeros only, such as "000", is refused too.
    if (!NormalizeYkDwCode(code) || std::stol(code) == 0)
        return RefuseField(this, "代码为空或代码不合适！", m_pCode, true);
    m_pCode->setText(Q(code));
    const std::string name = m_pName->text().trimmed().toStdString();
    if (name.empty())
        return RefuseField(this, "名称不能为空！", m_pName, true);
    const std::string folder = m_pPath->text().trimmed().toStdString();
    // An empty folder is accepted; only a typed one has to exist.
    if (!folder.empty() && !FolderExists(folder, *m_pDatabase))
        return RefuseField(this, "账套位置不存在！", m_pPath, true);
    try {
        const CYkDw unit(code, name, folder);
        if (!(m_bAdding ? InsertYkDw(unit, *m_pDatabase) : UpdateYkDw(unit, m_oldCode, *m_pDatabase))) {
            m_pCode->setFocus();
            return false;
        }
        m_unit = unit;
        // A refused opening keeps the dialog open on the stored unit.
        m_bAdding = false;
        // The next OK updates from this code. If unit 005 was added, its opening refused and the
        // code then changed to 006, UpdateYkDw gets 005 as the old code.
        m_oldCode = code;
        if (m_bBalance) {
            const double signedAmount = m_pAmount->text().remove(QLatin1Char(',')).toDouble() *
                                        (m_pSide->currentIndex() == 1 ? -1 : 1);
            CYkPmRecord line;
            line.KNO = m_account;
            line.KNOS[0] = m_projects[0];
            line.KNOS[1] = m_projects[1];
            line.DW = code;
            line.F = signedAmount < 0 ? -1 : 1;
            line.MY = std::fabs(signedAmount);
            if (!SaveOpeningPmLine(*m_pDatabase, line))
                return false;
        }
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
        return false;
    }
    return true;
}
