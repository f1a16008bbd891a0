/*
 * Edits the voucher generator's set-up: the linked file of each data set, the links from ledger
 * accounts into that file, and the kind in use. The three menu dialogs each load their own
 * CVoucherGenerator from the database they are given, while the item dialog borrows the link
 * dialog's. Positions in the edits, lists and m_rows are the indexes handed back to the generator,
 * so their order must stay that of the loaded vectors. In the link dialog, choosing a data set
 * opens its file and fills the types, choosing a type fills the links, and a saved change reloads
 * the links.
 */
#include "generator/widgets/gensetupdlgs.h"
#include "generator/widgets/dlgtext.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "generator/gensetup.h"
#include "generator/linkedfile.h"
#include "generator/widgets/clientdirdlg.h"
#include "generator/widgets/inventorydirdlg.h"
#include "generator/widgets/linkeddirectories.h"
#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/ledgermodule.h"
#include "platform/fw/message.h"
#include "shell/widgets/setupcommands.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using vo::db::Database;

namespace {

using gen::dlg::Error;
using gen::dlg::Q;
using gen::dlg::S;

// Slots catch the database layer's errors: nothing may cross the event loop.
template <class F> bool Guarded(F f)
{
    // The callable returns its own success. A caught error shows its text and ends as false too,
    // so callers see one failure value whether the work was refused or threw.
    try {
        return f();
    } catch (const vo::db::DbError& e) {
        Error(Q(e.UserMessage()));
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    return false;
}

// The rights of the set-up commands, tested again before anything is written.
bool Allowed(int command)
{
    CRootApp* app = GetRootApp();
    // Without an application object there are no rights to ask, and the command passes.
    return !app || IsSetupCommandAllowed(*app, command);
}

} // namespace

// ---- 942 ----

CGenSourceDlg::CGenSourceDlg(Database& year, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置凭证生成器的数据源文件"));
    m_generator.Load(year);
    auto* layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < m_generator.m_dataSets.size(); ++i) {
        // Data set i gets edit i; accept() relies on this when it uses the edit's position as the
        // data set number.
        const CGenDataSet& set = m_generator.m_dataSets[i];
        layout->addWidget(new QLabel(Q(set.name + "："), this));
        auto* row = new QHBoxLayout;
        auto* edit = new QLineEdit(Q(set.filePath), this);
        edit->setMaxLength(200);
        auto* browse = new QPushButton(QStringLiteral("浏览..."), this);
        connect(browse, &QPushButton::clicked, this, [this, edit] {
            const QString file =
                QFileDialog::getOpenFileName(this, QStringLiteral("数据文件"), edit->text(),
                                             QStringLiteral("数据文件 (*.CHD *.chd);;所有文件 (*)"));
            // A cancelled file dialog returns an empty name, which must not wipe the path already
            // entered.
            if (!file.isEmpty())
                edit->setText(file);
        });
        row->addWidget(edit, 1);
        row->addWidget(browse);
        layout->addLayout(row);
        m_edits.push_back(edit);
    }
    layout->addWidget(gen::dlg::ConfirmCancel(this));
    if (!m_edits.empty())
        m_edits.front()->setFocus();
}

void CGenSourceDlg::accept()
{
    if (!Allowed(setupcmd::GenSource))
        return;
    bool ok = true;
    // Every path is tried even after one has failed, and those saved stay saved. The focus goes to
    // the first failing edit only, because ok is still true just at that moment; one failure is
    // enough to keep the dialog open.
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const bool saved = Guarded(
            [&] { return SaveDataSource(m_generator, static_cast<int>(i), S(m_edits[i]->text())) == 1; });
        if (!saved) {
            if (ok)
                m_edits[i]->setFocus();
            ok = false;
        }
    }
    CLogEntry(zw::kModuleNumber, gen::kLogDataSource, "");
    if (ok)
        QDialog::accept();
}

// ---- 944 ----

CGenSelectDlg::CGenSelectDlg(Database& year, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择当前在使用凭证生成器"));
    m_generator.Load(year);
    auto* layout = new QVBoxLayout(this);
    m_list = new CGenListCtrl(this);
    m_list->KeepOnlyOpen(QStringLiteral("选择(&O)\tCtrl+O"));
    // Opening a row counts as pressing OK, so both ways end in the same rights test and save.
    m_list->onOpen = [this] { accept(); };
    m_list->InitList();
    m_list->SetSingleSelection(true);
    m_list->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_list->SetColumns({QStringLiteral("凭证生成器")}, {220});
    // Rows go in by the order of m_kinds, which makes the row number the kind number that is read
    // below and saved in accept().
    for (const CGenKind& k : m_generator.m_kinds)
        m_list->InsertRow({Q(k.name)});
    const int inUse = m_generator.ReadKindInUse();
    // The stored number may not fit the kinds loaded now; then no row is selected.
    if (inUse >= 0 && inUse < m_list->GetItemCount())
        m_list->SelectOnly(inUse);
    layout->addWidget(m_list);
    layout->addWidget(gen::dlg::ConfirmCancel(this));
}

void CGenSelectDlg::accept()
{
    if (!Allowed(setupcmd::GenSelect))
        return;
    const int kind = m_list->CurrentRow();
    // The callable reports true whatever SaveKindInUse returns, so only an exception keeps the
    // dialog open.
    if (Guarded([&] {
            SaveKindInUse(m_generator, kind);
            return true;
        }))
        QDialog::accept();
}

// ---- 943 ----

CGenLinkDlg::CGenLinkDlg(Database& year, QWidget* parent) : QDialog(parent), m_year(year)
{
    setWindowTitle(QStringLiteral("设置凭证生成器的数据关联"));
    m_generator.Load(year);
    auto* layout = new QVBoxLayout(this);
    m_sets = new QComboBox(this);
    for (const CGenDataSet& s : m_generator.m_dataSets)
        m_sets->addItem(Q(s.name + "  " + s.filePath));
    layout->addWidget(m_sets);
    auto* lists = new QHBoxLayout;
    m_types = new CGenListCtrl(this);
    m_types->KeepOnlyOpen(QStringLiteral("完备性检测"));
    m_types->onOpen = [this] { CheckCompleteness(); };
    // Only the open command, shown here as the completeness check, depends on state: it needs a
    // chosen type and an open linked file.
    m_types->enabled = [this](int id) { return id != vo::ui::ID_LIST_OPEN || (m_type >= 0 && m_linked); };
    m_types->InitList();
    m_types->SetSingleSelection(true);
    m_types->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    m_types->SetColumns({QStringLiteral("数据关联类别")}, {180});
    m_links = new CGenListCtrl(this);
    m_links->Remove({vo::ui::ID_LIST_OPEN, vo::ui::ID_EDIT_CUT, vo::ui::ID_EDIT_COPY, vo::ui::ID_EDIT_PASTE,
                     vo::ui::ID_EDIT_SELECT_ALL});
    m_links->onNew = [this] { NewLink(); };
    m_links->onModify = [this] { ModifyLink(); };
    m_links->onDelete = [this] { DeleteLink(); };
    // New needs a type and the open file; modify and delete need a selected row as well. Other
    // commands stay on. UpdateEnabled applies the same conditions to the buttons, so a change here
    // belongs there too.
    m_links->enabled = [this](int id) {
        return (id != vo::ui::ID_LIST_NEW && id != vo::ui::ID_LIST_MODIFY && id != vo::ui::ID_LIST_DELETE) ||
               (m_type >= 0 && m_linked && (id == vo::ui::ID_LIST_NEW || m_links->CurrentRow() >= 0));
    };
    m_links->InitList();
    m_links->SetSingleSelection(true);
    m_links->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    lists->addWidget(m_types, 1);
    lists->addWidget(m_links, 3);
    layout->addLayout(lists);
    auto* buttons = new QHBoxLayout;
    m_check = new QPushButton(QStringLiteral("完备性检测"), this);
    m_new = new QPushButton(QStringLiteral("新增(&N)"), this);
    m_modify = new QPushButton(QStringLiteral("修改(&M)"), this);
    m_delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    for (QPushButton* b : {m_check, m_new, m_modify, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_check, &QPushButton::clicked, this, &CGenLinkDlg::CheckCompleteness);
    connect(m_new, &QPushButton::clicked, this, &CGenLinkDlg::NewLink);
    connect(m_modify, &QPushButton::clicked, this, &CGenLinkDlg::ModifyLink);
    connect(m_delete, &QPushButton::clicked, this, &CGenLinkDlg::DeleteLink);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires for the user's choice only, not for changes made by code.
    connect(m_sets, &QComboBox::activated, this, &CGenLinkDlg::ChooseDataSet);
    // A cleared selection gives row -1 and keeps the present type. Selecting the type already
    // shown is skipped as well, which saves a reload that would lose the selected link.
    connect(m_types, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_types->CurrentRow() >= 0 && m_types->CurrentRow() != m_type)
            ChooseType(m_types->CurrentRow());
    });
    connect(m_links, &QTreeWidget::itemSelectionChanged, this, &CGenLinkDlg::UpdateEnabled);
    // The combo box shows its first entry once filled, so the first data set is chosen to match
    // it.
    if (!m_generator.m_dataSets.empty())
        ChooseDataSet(0);
}

void CGenLinkDlg::ChooseDataSet(int dataSet)
{
    // m_dataSet starts at -10, so the constructor's first call with 0 is not taken for a repeat.
    // Choosing the data set already shown neither reopens its file nor resets the type.
    if (dataSet == m_dataSet || dataSet < 0)
        return;
    m_dataSet = dataSet;
    // The former file is let go before the next is opened. If opening throws, the lists still show
    // the stored types and links, but without a connection UpdateEnabled switches the commands
    // off.
    m_linked.reset();
    Guarded([&] { return m_generator.OpenDataFile(dataSet, &m_linked) == 1; });
    m_type = -1;
    // The list's signals stay blocked to the end of the method. Otherwise clearing and selecting
    // would reach ChooseType through itemSelectionChanged, on top of the direct call below.
    const QSignalBlocker block(m_types);
    m_types->clear();
    for (const CGenLinkType& t : m_generator.m_dataSets[static_cast<std::size_t>(dataSet)].linkTypes)
        m_types->InsertRow({Q(t.name)});
    // The column grows to the longest name and the list keeps room for it.
    m_types->resizeColumnToContents(0);
    // The column is at least 180 wide: a content width of 150 gives 180, one of 200 gives 208. The
    // list's minimum width then adds both frame edges and the scroll bar, so a long list doesn't
    // cover the names.
    const int width = std::max(180, m_types->columnWidth(0) + 8);
    m_types->setColumnWidth(0, width);
    m_types->setMinimumWidth(width + 2 * m_types->frameWidth() + m_types->verticalScrollBar()->sizeHint().width());
    if (m_types->GetItemCount() > 0) {
        m_types->SelectOnly(0);
        ChooseType(0);
    } else {
        // With no types this still empties the links of the previous data set and disables the
        // commands.
        ChooseType(-1);
    }
}

void CGenLinkDlg::ChooseType(int type)
{
    m_type = type;
    FillLinks();
}

// Reloads the links of the chosen type and selects the row whose account equals select; an empty
// select leaves nothing selected. Item n of the list must stay row n of m_rows, since modify and
// delete look up the row by the item's position.
void CGenLinkDlg::FillLinks(const std::string& select)
{
    m_links->clear();
    m_rows.clear();
    QStringList headers;
    if (m_type >= 0) {
        const CGenLinkType& t = m_generator.m_dataSets[static_cast<std::size_t>(m_dataSet)]
                                    .linkTypes[static_cast<std::size_t>(m_type)];
        headers << QStringLiteral("会计科目");
        for (const std::string& c : t.keyCaptions)
            headers << Q(c);
        Guarded([&] { return m_generator.LoadLinks(m_dataSet, m_type, m_rows) >= 0; });
        // Field 0 of a row is the account and the key fields follow in caption order, so a type
        // with two key captions shows fields 0 to 2.
        for (const CGenLinkRow& r : m_rows) {
            QStringList texts;
            for (int i = 0; i < headers.size(); ++i)
                texts << Q(r[static_cast<std::size_t>(i)]);
            auto* item = new QTreeWidgetItem(texts);
            m_links->addTopLevelItem(item);
            // Each match replaces the selection before it, so when several rows have the same
            // account the last of them ends up selected.
            if (!select.empty() && r[0] == select)
                m_links->setCurrentItem(item, 0,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    m_links->setHeaderLabels(headers);
    // setHeaderLabels can add columns but not remove them; without this call, columns of a
    // previous type with more keys would stay.
    m_links->setColumnCount(headers.size());
    UpdateEnabled();
}

void CGenLinkDlg::UpdateEnabled()
{
    const bool ready = m_type >= 0 && m_linked;
    m_links->setEnabled(ready);
    m_check->setEnabled(ready);
    m_new->setEnabled(ready);
    // Modify and delete need a selected item, not just a current one, because a tree widget can
    // have a current item that isn't selected.
    const bool one = ready && !m_links->selectedItems().isEmpty();
    m_modify->setEnabled(one);
    m_delete->setEnabled(one);
}

void CGenLinkDlg::CheckCompleteness()
{
    if (m_type < 0 || !m_linked)
        return;
    // The popup lives until the method returns and so spans the whole check.
    CWaitPopup wait;
    Guarded([&] { return m_generator.CheckCompleteness(m_dataSet, m_type, *m_linked); });
}

// Adds links in a row: after each save a new item dialog opens, until one is cancelled. Every
// round reloads the list, so the next dialog finds the row just saved.
void CGenLinkDlg::NewLink()
{
    if (m_type < 0 || !m_linked || !Allowed(setupcmd::GenLink))
        return;
    for (;;) {
        // The dialog starts from the selected row, else from the last one, else from six empty
        // fields. After a save FillLinks has selected a row with the saved account, so similar
        // links can be entered with few changes.
        CGenLinkRow start(6);
        const int current = m_links->indexOfTopLevelItem(m_links->currentItem());
        if (current >= 0 && m_links->currentItem()->isSelected())
            start = m_rows[static_cast<std::size_t>(current)];
        else if (!m_rows.empty())
            start = m_rows.back();
        CGenLinkItemDlg dlg(m_generator, m_dataSet, m_type, true, start, m_linked.get(), this);
        const bool saved = dlg.exec() == QDialog::Accepted;
        // After a cancel the account the dialog started from is selected again; on an empty list
        // it is an empty text and selects nothing.
        FillLinks(saved ? dlg.Row()[0] : start[0]);
        if (!saved)
            return;
    }
}

void CGenLinkDlg::ModifyLink()
{
    const int current = m_links->indexOfTopLevelItem(m_links->currentItem());
    if (m_type < 0 || !m_linked || current < 0 || !Allowed(setupcmd::GenLink))
        return;
    CGenLinkItemDlg dlg(m_generator, m_dataSet, m_type, false, m_rows[static_cast<std::size_t>(current)],
                        m_linked.get(), this);
    // The account may have been changed in the dialog, so the row is found again by its new
    // account.
    if (dlg.exec() == QDialog::Accepted)
        FillLinks(dlg.Row()[0]);
}

void CGenLinkDlg::DeleteLink()
{
    const int current = m_links->indexOfTopLevelItem(m_links->currentItem());
    if (m_type < 0 || current < 0 || !Allowed(setupcmd::GenLink))
        return;
    if (vo::fw::ShowMessage(QStringLiteral("真的要删除吗？"),
                            vo::fw::msg::YesNo | vo::fw::msg::IconQuestion) != vo::fw::msg::IdYes)
        return;
    // A copy is needed because FillLinks below clears m_rows.
    const CGenLinkRow row = m_rows[static_cast<std::size_t>(current)];
    if (!Guarded([&] {
            m_generator.DeleteLink(m_dataSet, m_type, row);
            return true;
        }))
        return;
    FillLinks();
    const int n = m_links->topLevelItemCount();
    // The selection stays at the same position: deleting row 1 of five selects the row that
    // followed it, and deleting row 4 selects min(4, 3) = 3, the new last one.
    if (n > 0)
        m_links->setCurrentItem(m_links->topLevelItem(std::min(current, n - 1)), 0,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CLogEntry(zw::kModuleNumber, gen::kLogLinks, "");
}

// ---- 945 ----

namespace {

// The partner kind whose directory picks key 1 of a link type, -1 for none.
int PartnerKindOf(int linkType)
{
    switch (linkType) {
    case 3:
        return 3;
    case 6:
        return 0;
    case 7:
        return 1;
    case 9:
    case 10:
        return 2;
    default:
        return -1;
    }
}

} // namespace

CGenLinkItemDlg::CGenLinkItemDlg(CVoucherGenerator& generator, int dataSet, int linkType, bool adding,
                                 const CGenLinkRow& row, Database* linked, QWidget* parent)
    : QDialog(parent), m_generator(generator), m_dataSet(dataSet), m_type(linkType), m_adding(adding),
      m_original(row), m_row(row), m_linked(linked)
{
    // Padding to six fields lets rows be indexed by field number even when the caller's row is
    // shorter.
    m_original.resize(6);
    m_row.resize(6);
    setWindowTitle(adding ? QStringLiteral("增加凭证生成器数据关联项")
                          : QStringLiteral("修改凭证生成器数据关联项"));
    const CGenLinkType& t =
        generator.m_dataSets[static_cast<std::size_t>(dataSet)].linkTypes[static_cast<std::size_t>(linkType)];
    auto* grid = new QGridLayout(this);
    QStringList captions{QStringLiteral("&K.会计科目")};
    for (const std::string& c : t.keyCaptions)
        captions << Q(c);
    // Field 0 is the account and field n the nth key. The number doubles as index into m_edits and
    // m_row, so a type may have at most five key captions.
    for (int i = 0; i < captions.size(); ++i) {
        auto* edit = new QLineEdit(Q(m_row[static_cast<std::size_t>(i)]), this);
        edit->setMaxLength(25);
        auto* browse = new QPushButton(i == 0 ? QStringLiteral("&B.浏览") : QStringLiteral("浏览"), this);
        connect(browse, &QPushButton::clicked, this, [this, i] { Browse(i); });
        const bool items = linkType == 1 || linkType == 2 || linkType == 4 || linkType == 5;
        // The account can be picked for every type. Types 0 to 10 all have some directory for a
        // key; with a type outside that range only the account's button works. Browse decides by
        // the same type groups, so both places must change together.
        const bool directory =
            i == 0 || linkType == 0 || linkType == 8 || items || PartnerKindOf(linkType) >= 0;
        browse->setEnabled(directory);
        grid->addWidget(new QLabel(captions[i] + QStringLiteral("："), this), i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(browse, i, 2);
        m_edits.push_back(edit);
    }
    grid->addWidget(gen::dlg::ConfirmCancel(this), static_cast<int>(captions.size()), 0, 1, 3);
    m_edits.front()->setFocus();
}

// Lets the user pick the value of one field and puts the code into its edit; a cancelled picker
// leaves the edit as it was. The account comes from the ledger and needs no linked file, while the
// keys are picked from directories in that file.
void CGenLinkItemDlg::Browse(int field)
{
    QString code = m_edits[static_cast<std::size_t>(field)]->text();
    if (field == 0) {
        // The code goes in as the typed text and comes back as the picked account.
        if (CAccountBrowserDlg::PickAccount(1, *m_generator.Ledger(), CAccountBrowserDlg::PickLowest, code,
                                            this))
            m_edits[0]->setText(code);
        return;
    }
    if (!m_linked)
        return;
    const bool items = m_type == 1 || m_type == 2 || m_type == 4 || m_type == 5;
    // The item code is the first key of types 1, 2, 4 and 5 but the second key of type 0, whose
    // first key is a warehouse.
    if ((items && field == 1) || (m_type == 0 && field == 2)) {
        // The directory may be edited: it gets a connection of its own for writing.
        auto writable = gen::OpenLinkedFile(m_linked->Path(), "CH", vo::db::OpenMode::ReadWrite);
        if (!writable)
            return;
        CInventoryDirDlg dir(writable.get(), 2, code, this);
        if (dir.exec() == QDialog::Accepted)
            m_edits[static_cast<std::size_t>(field)]->setText(dir.m_strCode);
        return;
    }
    if (PartnerKindOf(m_type) >= 0 && field == 1) {
        // The client directory may be edited: a connection of its own for writing.
        auto writable = gen::OpenLinkedFile(m_linked->Path(), "Frd", vo::db::OpenMode::ReadWrite);
        if (!writable)
            return;
        CClientDirDlg dir(writable.get(), 2, PartnerKindOf(m_type), code, this);
        if (dir.exec() == QDialog::Accepted)
            m_edits[1]->setText(dir.m_strCode);
        return;
    }
    // These two pickers take the file's path instead of a connection. For other fields dir stays
    // null and the click changes nothing.
    std::unique_ptr<CLinkedDirDlg> dir;
    if (m_type == 0 && field == 1)
        dir = std::make_unique<CWarehouseDirDlg>(m_linked->Path(), S(code), 1, this);
    else if (m_type == 8 && field == 1)
        dir = std::make_unique<CMoneyAccountDirDlg>(m_linked->Path(), S(code), 1, this);
    if (dir && dir->exec() == QDialog::Accepted)
        m_edits[static_cast<std::size_t>(field)]->setText(Q(dir->Code()));
}

void CGenLinkItemDlg::accept()
{
    // Starting from the original keeps the fields that have no edit in this dialog.
    CGenLinkRow edited = m_original;
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        edited[i] = S(m_edits[i]->text());
    const bool saved = Guarded([&] {
        const int fault = CheckLinkRow(m_generator, m_dataSet, m_type, edited, m_linked);
        if (fault) {
            // Faults count from 1 and edits from 0: fault 1 puts the focus on the account, fault 3
            // on the second key.
            m_edits[static_cast<std::size_t>(fault == 1 ? 0 : fault - 1)]->setFocus();
            return false;
        }
        if (m_adding)
            return m_generator.InsertLink(m_dataSet, m_type, edited) == 1;
        // An unchanged row closes the dialog without a write or a log entry.
        if (edited == m_original)
            return true;
        // The original row goes along with the edited one because the account and keys themselves
        // may have changed, so the new values can't identify the stored link.
        if (m_generator.UpdateLink(m_dataSet, m_type, m_original, edited) != 1)
            return false;
        CLogEntry(zw::kModuleNumber, gen::kLogLinks, "");
        return true;
    });
    if (!saved)
        return;
    // Row() gives the new values only after a successful save; the link dialog uses its account to
    // select the row.
    m_row = edited;
    QDialog::accept();
}

void InstallGeneratorSetup(CSetupCommands& setup)
{
    InstallGeneratorRights();
    setup.SetDialog(setupcmd::GenSource, [](Database& db) {
        CGenSourceDlg dlg(db, vo::ui::VoMainWindow());
        // Whether there are data sets is known only after the constructor has loaded the
        // generator, so the dialog is built first and shown only if it has something to edit. Each
        // command builds a new dialog and therefore reads the set-up afresh.
        if (dlg.HasDataSets())
            dlg.exec();
        else
            Error(QStringLiteral("无凭证生成器！"));
    });
    setup.SetDialog(setupcmd::GenLink, [](Database& db) {
        CGenLinkDlg dlg(db, vo::ui::VoMainWindow());
        if (dlg.HasDataSets())
            dlg.exec();
        else
            Error(QStringLiteral("无凭证生成器！"));
    });
    setup.SetDialog(setupcmd::GenSelect, [](Database& db) {
        CGenSelectDlg dlg(db, vo::ui::VoMainWindow());
        dlg.exec();
    });
}
