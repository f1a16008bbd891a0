/*
 * Hosts a single CEntryTypeList in a modal dialog: the constructor gives the list its database,
 * and OnInitDialog sets up the list and its columns before it fills the rows.
 */
#include "ledger/vouchers/widgets/entrytypedlg.h"

#include "ui/commands.h"

#include <QVBoxLayout>

namespace {

constexpr int kDialog = 966;

} // namespace

CEntryTypeDlg::CEntryTypeDlg(vo::db::Database* db, QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_list(this)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("分录类型"));
    m_list.m_pDatabase = db;
    SetControlId(&m_list, 1037);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(&m_list);
    resize(620, 360);
}

CEntryTypeDlg::~CEntryTypeDlg() = default;

void CEntryTypeDlg::Run(vo::db::Database& db)
{
    CEntryTypeDlg dlg(&db);
    dlg.exec();
}

bool CEntryTypeDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_list.InitList();
    m_list.AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    // CEntryTypeList::SelectedTypes reads five texts back from each row, starting at column 0, so
    // a change to the number or order of these columns must be made there too.
    m_list.SetColumns({QStringLiteral("代码"), QStringLiteral("使用"), QStringLiteral("名称"),
                       QStringLiteral("借方科目"), QStringLiteral("贷方科目")},
                      {60, 45, 250, 125, 125});
    m_list.Fill();
    return true;
}

void CEntryTypeDlg::OnOK()
{
    // Enter modifies; the dialog stays open.
    if (m_list.IsCommandAvailable(vo::ui::ID_LIST_MODIFY))
        m_list.OnCommand(vo::ui::ID_LIST_MODIFY);
}
