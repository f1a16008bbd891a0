/*
 * Shows the warehouses and the money accounts of a linked data file as modal directories for
 * picking a code and for adding, changing and deleting rows; warehouses can also be cut, copied
 * and pasted. The shared base builds the list and its buttons and sends the list's commands to the
 * virtual methods of the directory. Rows are known by the code text in column 0. Operations open
 * the file for themselves and close it before a refill or an edit dialog, and the list is read
 * again after a change. The edit dialogs check and write in onOk, so a refused entry keeps them
 * open.
 */
#include "generator/widgets/linkeddirectories.h"
#include "generator/widgets/dlgtext.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/otheryearfile.h"
#include "generator/linkedfile.h"
#include "generator/moneyaccount.h"
#include "generator/warehouse.h"
#include "platform/fw/message.h"
#include "generator/widgets/genlistctrl.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/uienv.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using vo::db::Database;

namespace {

using gen::dlg::Error;
using gen::dlg::Q;
using gen::dlg::S;

// Reports a failed opening itself, so a caller only has to return on null.
std::unique_ptr<Database> OpenLinked(const std::string& path, vo::db::OpenMode mode)
{
    auto db = gen::OpenLinkedFile(path, "CH", mode);
    if (!db)
        Error(QStringLiteral("打开关联数据文件失败！"));
    return db;
}

// Gives the number of a typed code, or 0 for one to refuse: empty, longer than four characters,
// holding a non-digit, or outside 1 to most. With most 99, "07" gives 7, while "00" and "100" give
// 0. The length is tested first, which keeps std::stoi within range.
int CodeNumber(const std::string& code, int most)
{
    if (code.empty() || code.size() > 4 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int n = std::stoi(code);
    return n >= 1 && n <= most ? n : 0;
}

// Fills up with zeros on the left and never cuts: 7 at width 2 gives "07", 123 at width 2 stays
// "123". Without the max a negative difference would turn into a huge size_t count.
std::string Padded(int n, int width)
{
    std::string s = std::to_string(n);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

// The parent owns the field. The same byte count goes into the mask and the text limit, so the two
// have to change together.
CMaskEdit* MaskEdit(QWidget* parent, int id, const QString& type, int bytes, const QString& name)
{
    auto* edit = new CMaskEdit(parent);
    CVoDlg::SetControlId(edit, id);
    edit->SetMask(type, bytes, -1);
    edit->LimitText(bytes);
    edit->setObjectName(name);
    return edit;
}

// The directory's list: menu 300 with the dialog's rules, cut, copy and
// paste in the list's own clipboard format, printing under the dialog.
class CLinkedDirList : public CGenListCtrl {
public:
    CLinkedDirList(const QString& path, int number, int clipboard, int icon, QWidget* parent)
        : CGenListCtrl(parent), m_path(path), m_number(number), m_clipboard(clipboard), m_icon(icon)
    {
    }
    // The argument is true for a cut, false for a copy.
    std::function<void(bool)> onCutCopy;
    std::function<void()> onPaste;

protected:
    // A clipboard number of 0 means the directory has no format of its own, and the base class's
    // number stands.
    int GetListNumber() override { return m_clipboard > 0 ? m_clipboard : CGenListCtrl::GetListNumber(); }
    QString GetDatabaseName() override { return m_path; }
    bool GetPrintTarget(int& number, QString& title) override
    {
        number = m_number;
        title = window()->windowTitle();
        return true;
    }
    Qt::Alignment GetColumnFormat(int) override { return Qt::AlignLeft; }
    void GetIcons(QList<QIcon>& icons) override { icons << CVoDlg::ResourceIcon(static_cast<unsigned>(m_icon)); }
    // A double click and Enter pick without the rights the menu asks.
    void OnOpen() override
    {
        if (onOpen)
            onOpen();
    }
    void OnCut() override
    {
        // Unlike OnOpen, cut, copy and paste ask for the command's availability again when they
        // run.
        if (onCutCopy && IsCommandAvailable(vo::ui::ID_EDIT_CUT))
            onCutCopy(true);
    }
    void OnCopy() override
    {
        if (onCutCopy && IsCommandAvailable(vo::ui::ID_EDIT_COPY))
            onCutCopy(false);
    }
    void OnPaste() override
    {
        if (onPaste && IsCommandAvailable(vo::ui::ID_EDIT_PASTE))
            onPaste();
    }

private:
    QString m_path;
    // Goes to the print target only; the clipboard format below is a separate number.
    int m_number;
    int m_clipboard;
    int m_icon;
};

} // namespace

// Only keeps the arguments. Build is left to the derived constructors, because it calls the
// virtual Refill and IsRowCommandEnabled, which would not reach the derived class from here.
CLinkedDirDlg::CLinkedDirDlg(const std::string& linkedPath, const std::string& code, int mode,
                             QWidget* parent)
    : QDialog(parent), m_path(linkedPath), m_code(code), m_mode(mode)
{
}

QTreeWidget* CLinkedDirDlg::List() const
{
    return m_list;
}

// Builds the whole dialog and fills it. The derived constructor calls it once, as its last step,
// when the headers are known; headers and widths go in pairs, and Refill must give its texts in
// the same column order.
void CLinkedDirDlg::Build(const QString& title, const QStringList& headers, const QList<int>& widths,
                          int number, int clipboard, int icon)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* list = new CLinkedDirList(Q(m_path), number, clipboard, icon, this);
    m_list = list;
    list->onNew = [this] { New(); };
    // Opening a row is picking it: this runs the virtual accept, the same way 确定 goes.
    list->onOpen = [this] { accept(); };
    list->onModify = [this] { Modify(); };
    list->onDelete = [this] { Delete(); };
    list->onCutCopy = [this](bool cut) { CutCopy(cut); };
    list->onPaste = [this] { Paste(); };
    list->enabled = [this](int id) { return IsRowCommandEnabled(id); };
    // Without a clipboard format the three commands are taken out of the list altogether instead
    // of being disabled.
    if (clipboard == 0)
        list->Remove({vo::ui::ID_EDIT_CUT, vo::ui::ID_EDIT_COPY, vo::ui::ID_EDIT_PASTE});
    list->InitList();
    list->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    list->SetColumns(headers, widths);
    layout->addWidget(list);
    // The row commands as buttons too, on and off as the menu has them.
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* text;
        int id;
    } commands[] = {{"新增(&N)", vo::ui::ID_LIST_NEW},
                    {"修改(&M)", vo::ui::ID_LIST_MODIFY},
                    {"删除(&D)", vo::ui::ID_LIST_DELETE}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(commands[i].text), this);
        // Keeps Enter for 确定: an auto-default button would become the default one as soon as it
        // has the focus.
        b->setAutoDefault(false);
        // The id is captured by value since the table is local to Build. Going through RunCommand
        // gives button and menu one path.
        connect(b, &QPushButton::clicked, this, [this, id = commands[i].id] { m_list->RunCommand(id); });
        buttons->addWidget(b);
        m_buttons[i] = b;
    }
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    close->setAutoDefault(false);
    // The pointer names QDialog::accept, but the call is virtual and lands in the directory's own
    // accept.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Connected after the buttons exist, since filling and selecting below can already change the
    // selection.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CLinkedDirDlg::UpdateButtons);
    Refill();
    Select(m_code);
    // The code passed in is not in the list, or was empty: start on the first row, so that 确定 has
    // something to pick.
    if (m_list->GetFirstSelectedItem() < 0 && m_list->GetItemCount() > 0)
        SelectRow(0);
    UpdateButtons();
}

// Asks the list itself for each command, so the buttons follow both the selection and the rights
// checked in IsRowCommandEnabled.
void CLinkedDirDlg::UpdateButtons()
{
    const int ids[] = {vo::ui::ID_LIST_NEW, vo::ui::ID_LIST_MODIFY, vo::ui::ID_LIST_DELETE};
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i])
            m_buttons[i]->setEnabled(m_list->IsCommandAvailable(ids[i]));
}

// Leaves the picked code in m_code for the caller. With no row or several selected it does nothing
// and the dialog stays open.
void CLinkedDirDlg::accept()
{
    const std::vector<std::string> codes = SelectedCodes();
    if (codes.size() != 1)
        return;
    m_code = codes[0];
    QDialog::accept();
}

std::vector<std::string> CLinkedDirDlg::SelectedCodes() const
{
    std::vector<std::string> codes;
    for (int i : m_list->GetSelectedIndexes())
        codes.push_back(S(m_list->GetItemText(i, 0)));
    return codes;
}

// A code that is not found leaves nothing selected, which Build relies on to fall back to the
// first row.
void CLinkedDirDlg::Select(const std::string& code)
{
    m_list->clearSelection();
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (S(m_list->GetItemText(i, 0)) == code) {
            SelectRow(i);
            return;
        }
}

void CLinkedDirDlg::SelectRow(int row)
{
    m_list->SelectOnly(row);
    // The row alone, whatever modifier keys are held while the list opens.
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        m_list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- warehouses ----

CWarehouseDirDlg::CWarehouseDirDlg(const std::string& linkedPath, const std::string& code, int mode,
                                   QWidget* parent)
    : CLinkedDirDlg(linkedPath, code, mode, parent)
{
    // The note columns depend on the linked file, so their captions are read before Build. Their
    // order, code, name, then notes, is the one Refill uses for its texts.
    QStringList headers{QStringLiteral("代码"), QStringLiteral("仓库名称")};
    QList<int> widths{50, 200};
    if (auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly))
        for (const std::string& c : WarehouseNoteCaptions(WarehouseNoteCount(*db), *db)) {
            headers << Q(c);
            widths << 100;
        }
    Build(QStringLiteral("存货存放仓库目录"), headers, widths, 916, kClipboardFormat, 606);
}

// Open and Modify are off with several rows selected and otherwise share the right 01 with New,
// Delete, Cut and Paste. Copy is not listed and so needs no right.
bool CWarehouseDirDlg::IsRowCommandEnabled(int id)
{
    switch (id) {
    case vo::ui::ID_LIST_OPEN:
    case vo::ui::ID_LIST_MODIFY:
        if (m_list->GetSelectedIndexes().size() > 1)
            return false;
        [[fallthrough]];
    case vo::ui::ID_LIST_NEW:
    case vo::ui::ID_LIST_DELETE:
    case vo::ui::ID_EDIT_CUT:
    case vo::ui::ID_EDIT_PASTE:
        return HasModuleRight(gen::kInventoryModule, "01");
    default:
        return true;
    }
}

// Puts only the codes and the path of this file on the clipboard. A cut changes nothing here yet;
// the flag travels with the rows, and Paste acts on it.
void CWarehouseDirDlg::CutCopy(bool cut)
{
    const std::vector<std::string> codes = SelectedCodes();
    if (codes.empty() || (cut && !HasModuleRight(gen::kInventoryModule, "01")))
        return;
    QStringList rows;
    for (const std::string& c : codes)
        rows << Q(c);
    vo::ui::PutClipboardRows(cut, Q(m_path), rows, kClipboardFormat);
}

// Reads the codes from the clipboard, lets PasteWarehouses copy or move them from the source file
// into this one, then reports the refused codes, writes the log and selects the new rows.
// Clipboard content in another format or without rows ends it quietly.
void CWarehouseDirDlg::Paste()
{
    if (!HasModuleRight(gen::kInventoryModule, "01"))
        return;
    QStringList rows;
    bool cut = false;
    QString source;
    if (!vo::ui::TakeClipboardRows(kClipboardFormat, rows, cut, source) || rows.isEmpty())
        return;
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadWrite);
    if (!db)
        return;
    // Only another linked data set is a source; it is written only for a cut.
    std::unique_ptr<Database> other;
    // Pasting within the same file uses one connection for reading and writing; a second one is
    // opened only for a different file.
    Database* from = db.get();
    if (!IsSameFile(S(source), m_path)) {
        // Asked before the path from the clipboard is opened at all.
        if (!gen::MayPasteFrom(S(source), m_path)) {
            Error(QStringLiteral("打开关联数据文件失败！"));
            return;
        }
        other = OpenLinked(S(source), cut ? vo::db::OpenMode::ReadWrite : vo::db::OpenMode::ReadOnly);
        if (!other)
            return;
        from = other.get();
    }
    std::vector<std::string> codes, refused;
    for (const QString& r : rows)
        codes.push_back(S(r));
    // Set by PasteWarehouses together with the refused codes; both are reported below even if some
    // rows were pasted.
    bool full = false;
    std::vector<std::string> pasted;
    try {
        // If this throws, pasted keeps its empty value, so after the messages the method returns
        // without a log entry or a refill.
        pasted = PasteWarehouses(codes, cut, *from, *db, refused, full);
    } catch (const vo::db::DbError& e) {
        Error(Q(e.UserMessage()));
    }
    for (const std::string& code : refused)
        vo::fw::ShowMessage(Q(code + gen::kWarehouseInUse), vo::fw::msg::Ok);
    if (full)
        Error(QStringLiteral("代码的范围应在01至99之间，请重新给定代码！"));
    if (pasted.empty())
        return;
    std::string note = cut ? "移动：" : "复制：";
    for (const std::string& code : pasted)
        note += code + " ";
    CLogEntry(gen::kInventoryModule, gen::kWarehouseLogIndex, note);
    // This connection is closed first because Refill opens the same file again.
    db.reset();
    Refill();
    // The codes in pasted are looked up in the refilled list, so they have to be codes of this
    // file. All of them get selected, not just the first.
    m_list->clearSelection();
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (std::find(pasted.begin(), pasted.end(), S(m_list->GetItemText(i, 0))) != pasted.end())
            m_list->SelectItem(i);
}

// Clears before opening, so a file that fails to open leaves an empty list instead of stale rows.
void CWarehouseDirDlg::Refill()
{
    m_list->clear();
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
    if (!db)
        return;
    CKeyedStringsArray rows;
    LoadWarehouses(rows, *db);
    for (const CKeyedStrings& r : rows) {
        QStringList texts{Q(r.code), Q(r.name)};
        for (const std::string& n : r.notes)
            texts << Q(n);
        m_list->InsertRow(texts, 0);
    }
    UpdateButtons();
}

// Shows the edit dialog for a new or an existing warehouse and saves from within onOk. The row
// passed in stays unchanged: for a change it is the old state that UpdateWarehouse gets beside the
// edited one, so the code itself may be changed. Returns true only after a save, with the list
// refilled and the saved row selected.
bool CWarehouseDirDlg::Edit(const CKeyedStrings& row, bool adding)
{
    auto reader = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
    if (!reader)
        return false;
    const int notes = WarehouseNoteCount(*reader);
    QStringList captions{QStringLiteral("仓库代码"), QStringLiteral("仓库名称")};
    for (const std::string& c : WarehouseNoteCaptions(notes, *reader))
        captions << Q(c);
    // The file is not kept open while the user types; onOk opens it again for writing.
    reader.reset();
    QStringList values{Q(row.code), Q(row.name)};
    for (const std::string& n : row.notes)
        values << Q(n);
    std::string saved;
    CWarehouseEditDlg dlg(captions, values, adding, this);
    // Captures by reference, which holds because the handler only runs during exec below.
    // Returning false keeps the dialog open with the entries as typed.
    dlg.onOk = [&] {
        const int n = CodeNumber(S(dlg.m_pCode->text()), 99);
        if (n == 0) {
            Error(QStringLiteral("代码的范围应在01至99之间，请重新给定代码！"));
            dlg.m_pCode->setFocus();
            return false;
        }
        // The padded form goes back into the field and is read from there again for saving, so "7"
        // is stored as "07".
        dlg.m_pCode->setText(Q(Padded(n, 2)));
        if (dlg.m_pName->text().isEmpty()) {
            Error(QStringLiteral("名称不能为空，请重新录入名称！"));
            dlg.m_pName->setFocus();
            return false;
        }
        CKeyedStrings edited{S(dlg.m_pCode->text()), S(dlg.m_pName->text()), {}};
        // Only the notes the file has are collected; the fields beyond m_nNotes are hidden.
        for (int i = 0; i < dlg.m_nNotes; ++i)
            edited.notes.push_back(S(dlg.m_pNotes[i]->text()));
        auto db = OpenLinked(m_path, vo::db::OpenMode::ReadWrite);
        if (!db)
            return false;
        // A false result is taken as a code already in use and sends the user back to the code
        // field.
        const bool ok = adding ? InsertWarehouse(edited, *db) : UpdateWarehouse(row, edited, *db);
        if (!ok) {
            Error(QStringLiteral("该代码对应的仓库已存在，请重新给定代码！"));
            dlg.m_pCode->setFocus();
            return false;
        }
        CLogEntry(gen::kInventoryModule, gen::kWarehouseLogIndex,
                  adding ? "增加：" + edited.code : "修改：" + row.code + "->" + edited.code);
        saved = edited.code;
        return true;
    };
    // Must come before exec, as it hides the unused note rows and sets size and position.
    dlg.Place();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    Refill();
    Select(saved);
    return true;
}

// Proposes the next code with an empty name and as many empty notes as the file has; nothing is
// written until Edit saves.
void CWarehouseDirDlg::New()
{
    if (!HasModuleRight(gen::kInventoryModule, "01"))
        return;
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
    if (!db)
        return;
    CKeyedStrings row{NextWarehouseCode(*db), "",
                      std::vector<std::string>(static_cast<std::size_t>(WarehouseNoteCount(*db)))};
    db.reset();
    Edit(row, true);
}

// Reads the row from the file again instead of taking the list's texts. A warehouse that is gone
// by now ends the command without a message.
void CWarehouseDirDlg::Modify()
{
    const std::vector<std::string> codes = SelectedCodes();
    if (codes.size() != 1 || !HasModuleRight(gen::kInventoryModule, "01"))
        return;
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
    CKeyedStrings row{codes[0], "", {}};
    if (!db || !LoadWarehouse(codes[0], row, *db))
        return;
    db.reset();
    Edit(row, false);
}

// Deletes the selected warehouses in one transaction. A refused code gets its message and the loop
// goes on, so the others are still deleted. Log and refill follow only if at least one went.
void CWarehouseDirDlg::Delete()
{
    const std::vector<std::string> codes = SelectedCodes();
    if (codes.empty() || !HasModuleRight(gen::kInventoryModule, "01"))
        return;
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadWrite);
    if (!db)
        return;
    std::string note;
    vo::db::Transaction tx(*db);
    for (const std::string& code : codes) {
        if (DeleteWarehouse(code, *db))
            note += code + " ";
        else
            vo::fw::ShowMessage(Q(code + gen::kWarehouseInUse), vo::fw::msg::Ok);
    }
    tx.Commit();
    if (!note.empty()) {
        CLogEntry(gen::kInventoryModule, gen::kWarehouseLogIndex, "删除：" + note);
        Refill();
    }
}

// ---- money accounts ----

void CMoneyAccountDirDlg::accept()
{
    // Several rows selected: the first is picked.
    const std::vector<std::string> codes = SelectedCodes();
    if (codes.empty())
        return;
    m_code = codes.front();
    QDialog::accept();
}

// The two columns are fixed, so the file is not needed before Build. The clipboard number 0 leaves
// this directory without cut, copy and paste.
CMoneyAccountDirDlg::CMoneyAccountDirDlg(const std::string& linkedPath, const std::string& code, int mode,
                                         QWidget* parent)
    : CLinkedDirDlg(linkedPath, code, mode, parent)
{
    Build(QStringLiteral("货币资金帐户目录..."), {QStringLiteral("账户代码"), QStringLiteral("账户名称")}, {100, 300},
          936, 0, 644);
}

// Only the selection counts here: Open and Modify need exactly one row, the other commands are on,
// and Delete returns at once when nothing is selected.
bool CMoneyAccountDirDlg::IsRowCommandEnabled(int id)
{
    if (id == vo::ui::ID_LIST_OPEN || id == vo::ui::ID_LIST_MODIFY)
        return m_list->GetSelectedIndexes().size() == 1;
    return true;
}

void CMoneyAccountDirDlg::Refill()
{
    m_list->clear();
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
    if (!db)
        return;
    CThreeStringsArray rows;
    LoadMoneyAccounts(rows, *db);
    for (const CThreeStrings& r : rows)
        m_list->InsertRow(QStringList{Q(r.KNo), Q(r.Na)}, 0);
    UpdateButtons();
}

// Shows the edit dialog for one account and saves from onOk. The code passed in is the old key for
// a change and the proposal for a new account. name goes both ways: after a save it holds the name
// typed, which New offers again for the next account.
bool CMoneyAccountDirDlg::Edit(const std::string& code, std::string& name, const std::string& mno,
                               bool adding)
{
    std::string saved;
    // Its upper left corner at the list's lower left.
    CMoneyAccountEditDlg dlg(code, name, m_list->mapToGlobal(m_list->rect().bottomLeft()), adding, this);
    dlg.onOk = [&] {
        // Empty, "0" and "0000" all give 0 and are refused with the same message.
        const int n = CodeNumber(S(dlg.m_pCode->text()), 9999);
        if (n == 0) {
            Error(QStringLiteral("账户代码不能为空！重输。"));
            dlg.m_pCode->setFocus();
            return false;
        }
        // Codes are stored four digits wide, so "12" becomes "0012", and the field shows that form
        // too.
        const std::string newCode = Padded(n, 4);
        dlg.m_pCode->setText(Q(newCode));
        const std::string newName = S(dlg.m_pName->text());
        if (newName.empty()) {
            Error(QStringLiteral("账户名称不能为空！重输。"));
            dlg.m_pName->setFocus();
            return false;
        }
        auto db = OpenLinked(m_path, vo::db::OpenMode::ReadWrite);
        if (!db)
            return false;
        // A change keeps what the linked application holds in MNo.
        const bool ok = adding ? InsertMoneyAccount(newCode, newName, "", *db)
                               : UpdateMoneyAccount(code, newCode, newName, mno, *db);
        if (!ok) {
            Error(Q("账户代码“" + newCode + "”已存在！重输。"));
            dlg.m_pCode->setFocus();
            return false;
        }
        CLogEntry(gen::kSettlementModule, gen::kMoneyAccountLogIndex,
                  adding ? "新增：" + newCode : "修改：" + code + "为" + newCode + "_" + newName);
        saved = newCode;
        name = newName;
        return true;
    };
    if (dlg.exec() != QDialog::Accepted)
        return false;
    Refill();
    Select(saved);
    return true;
}

void CMoneyAccountDirDlg::New()
{
    // A series: each saved account proposes the next code, keeping the name typed.
    const std::vector<std::string> selected = SelectedCodes();
    std::string name;
    if (m_list->topLevelItemCount() > 0) {
        // With a selection its first row serves as the model for the name, otherwise the last row,
        // index 4 in a list of five.
        const int ref = selected.empty() ? m_list->GetItemCount() - 1 : m_list->GetFirstSelectedItem();
        if (ref > 0)
            name = S(m_list->GetItemText(ref, 1));
    }
    // Ends when the dialog is cancelled or the file cannot be opened. The next code is read anew
    // in each round, so it takes account of the account just saved.
    for (;;) {
        auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
        if (!db)
            return;
        // std::stoi throws on text without a leading number, so NextMoneyAccountCode has to return
        // digits; the result is brought to four places here.
        const std::string code = Padded(std::stoi(NextMoneyAccountCode(*db)), 4);
        db.reset();
        if (!Edit(code, name, "", true))
            return;
    }
}

// Goes back to the file because the list shows only code and name, while Edit also needs MNo to
// hand it on unchanged.
void CMoneyAccountDirDlg::Modify()
{
    const std::vector<std::string> codes = SelectedCodes();
    if (codes.size() != 1)
        return;
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
    if (!db)
        return;
    CThreeStringsArray rows;
    LoadMoneyAccounts(rows, *db);
    db.reset();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const CThreeStrings& r) { return r.KNo == codes[0]; });
    if (it != rows.end()) {
        // A copy, because Edit writes the saved name into it; the value is not used afterwards.
        std::string name = it->Na;
        Edit(it->KNo, name, it->MNo, false);
    }
}

// Deletes the selected accounts in one transaction, going through the selection from its end, so
// the log names them in that order. A refused account gets its message and does not stop the rest.
void CMoneyAccountDirDlg::Delete()
{
    const std::vector<std::string> codes = SelectedCodes();
    if (codes.empty())
        return;
    auto db = OpenLinked(m_path, vo::db::OpenMode::ReadWrite);
    if (!db)
        return;
    std::string note;
    int deleted = 0;
    vo::db::Transaction tx(*db);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        if (DeleteMoneyAccount(*it, *db)) {
            note += "  " + *it;
            // Counts deleted accounts only and breaks the log text after the 20th, the 40th and so
            // on.
            if (++deleted % 20 == 0)
                note += "\n";
        } else {
            vo::fw::ShowMessage(Q("“" + *it + "”已被引用，不能删除！"), vo::fw::msg::Ok);
        }
    }
    tx.Commit();
    if (!note.empty()) {
        CLogEntry(gen::kSettlementModule, gen::kMoneyAccountLogIndex, "删除：" + note);
        // The caret stays where the first deleted row stood.
        const int first = m_list->GetFirstSelectedItem();
        Refill();
        // The old position can lie past the end now: deleting row 4 of five leaves rows 0 to 3,
        // and min(4, 3) selects row 3. An emptied list selects nothing.
        if (m_list->GetItemCount() > 0)
            SelectRow(std::min(first, m_list->GetItemCount() - 1));
    }
}

// ---- the edit dialogs ----

CMoneyAccountEditDlg::CMoneyAccountEditDlg(const std::string& code, const std::string& name,
                                           const QPoint& corner, bool adding, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(adding ? QStringLiteral("新增...") : QStringLiteral("修改..."));
    m_pCode = MaskEdit(this, 1025, QStringLiteral("STRING DIGIT"), 4, QStringLiteral("code"));
    m_pName = MaskEdit(this, 1026, QStringLiteral("STRING NOT |[]'"), 50, QStringLiteral("field1"));
    m_pCode->setText(Q(code));
    m_pName->setText(Q(name));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("账户代码："), m_pCode);
    form->addRow(QStringLiteral("账户名称："), m_pName);
    form->addRow(gen::dlg::ConfirmCancel(this));
    adjustSize();
    // The corner is in screen coordinates, as the caller maps it, and becomes the upper left of
    // the dialog.
    move(corner);
}

// The dialog closes only if onOk returns true; without a handler it closes directly.
void CMoneyAccountEditDlg::accept()
{
    if (!onOk || onOk())
        QDialog::accept();
}

CWarehouseEditDlg::CWarehouseEditDlg(const QStringList& captions, const QStringList& values, bool adding,
                                     QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(adding ? QStringLiteral("新增仓库") : QStringLiteral("修改仓库属性"));
    m_pCode = MaskEdit(this, 1001, QStringLiteral("STRING DIGIT"), 2, QStringLiteral("code"));
    m_pName = MaskEdit(this, 1003, QStringLiteral("STRING NOT |[]'"), 50, QStringLiteral("field1"));
    auto* grid = new QGridLayout(this);
    auto caption = [&](int id, const QString& text) {
        auto* label = new QLabel(text + QStringLiteral("："), this);
        CVoDlg::SetControlId(label, id);
        return label;
    };
    // QStringList::value gives an empty string past the end, so short caption and value lists need
    // no checks here or in the loop.
    grid->addWidget(caption(1000, captions.value(0)), 0, 0);
    grid->addWidget(m_pCode, 0, 1);
    grid->addWidget(caption(1002, captions.value(1)), 1, 0);
    grid->addWidget(m_pName, 1, 1);
    // The first two captions are code and name, the rest notes: five captions give 3. The clamp
    // keeps the count within the kNotes fields there are.
    m_nNotes = std::clamp(static_cast<int>(captions.size()) - 2, 0, kNotes);
    // All kNotes rows are built, used or not, and Place hides the surplus. The control ids
    // alternate between label and field: 1004 and 1005 for the first note, 1006 and 1007 for the
    // second.
    for (int i = 0; i < kNotes; ++i) {
        m_pNoteCaptions[i] = caption(1004 + 2 * i, captions.value(2 + i));
        m_pNotes[i] = MaskEdit(this, 1005 + 2 * i, QStringLiteral("STRING NOT |[]'"), 50,
                               QStringLiteral("field%1").arg(2 + i));
        m_pNotes[i]->setText(values.value(2 + i));
        grid->addWidget(m_pNoteCaptions[i], 2 + i, 0);
        grid->addWidget(m_pNotes[i], 2 + i, 1);
    }
    // Stands below the last possible note row and spans both columns, so it needs no move when
    // rows are hidden.
    grid->addWidget(gen::dlg::ConfirmCancel(this), 2 + kNotes, 0, 1, 2);
    m_pCode->setText(values.value(0));
    m_pName->setText(values.value(1));
}

// Hides the unused note rows and sets the dialog into the lower right corner of the main window.
// Without a main window the position is left as it is.
void CWarehouseEditDlg::Place()
{
    for (int i = m_nNotes; i < kNotes; ++i) {
        m_pNoteCaptions[i]->hide();
        m_pNotes[i]->hide();
    }
    // The hidden rows give their height back.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (QWidget* main = vo::ui::VoMainWindow()) {
        const QRect r = main->frameGeometry();
        // QRect::right is left plus width minus 1, hence the + 1. A main window from x 0 with
        // width 1000 has right 999, so a dialog 300 wide goes to x 700.
        move(r.right() + 1 - frameGeometry().width(), r.bottom() + 1 - frameGeometry().height());
    }
}

// As in the account dialog, a false from onOk keeps the dialog open.
void CWarehouseEditDlg::accept()
{
    if (!onOk || onOk())
        QDialog::accept();
}
