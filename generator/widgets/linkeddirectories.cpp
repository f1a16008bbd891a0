#include "generator/widgets/linkeddirectories.h"
#include "generator/widgets/dlgtext.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/otheryearfile.h"
#include "generator/linkedfile.h"
#include "generator/moneyaccount.h"
#include "generator/warehouse.h"
#include "platform/fw/message.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/uienv.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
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
using gen::dlg::TextValidator;

std::unique_ptr<Database> OpenLinked(const std::string& path, vo::db::OpenMode mode)
{
    auto db = gen::OpenLinkedFile(path, "CH", mode);
    if (!db)
        Error(QStringLiteral("打开关联数据文件失败！"));
    return db;
}

// An edit dialog of a code, a name and notes, checked on OK by check.
class CCodeEditDlg : public QDialog {
public:
    CCodeEditDlg(const QString& title, const QStringList& captions, const QStringList& values, int codeLength,
                 std::function<bool(CCodeEditDlg&)> check, QWidget* parent)
        : QDialog(parent), m_check(std::move(check))
    {
        setWindowTitle(title);
        auto* form = new QFormLayout(this);
        for (int i = 0; i < captions.size(); ++i) {
            auto* edit = new QLineEdit(values.value(i), this);
            edit->setObjectName(i == 0 ? QStringLiteral("code") : QStringLiteral("field%1").arg(i));
            if (i == 0) {
                edit->setMaxLength(codeLength);
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            } else {
                edit->setMaxLength(50);
                edit->setValidator(TextValidator(edit));
            }
            form->addRow(captions[i] + QStringLiteral("："), edit);
            m_edits.push_back(edit);
        }
        form->addRow(gen::dlg::ConfirmCancel(this));
    }
    void accept() override
    {
        if (m_check(*this))
            QDialog::accept();
    }
    std::string Value(int i) const { return S(m_edits[static_cast<std::size_t>(i)]->text()); }
    void SetValue(int i, const std::string& v) { m_edits[static_cast<std::size_t>(i)]->setText(Q(v)); }
    void Focus(int i) { m_edits[static_cast<std::size_t>(i)]->setFocus(); }
    int Count() const { return static_cast<int>(m_edits.size()); }

private:
    std::function<bool(CCodeEditDlg&)> m_check;
    std::vector<QLineEdit*> m_edits;
};

int CodeNumber(const std::string& code, int most)
{
    if (code.empty() || code.size() > 4 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int n = std::stoi(code);
    return n >= 1 && n <= most ? n : 0;
}

std::string Padded(int n, int width)
{
    std::string s = std::to_string(n);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

} // namespace

CLinkedDirDlg::CLinkedDirDlg(const std::string& linkedPath, const std::string& code, int mode,
                             QWidget* parent)
    : QDialog(parent), m_path(linkedPath), m_code(code), m_mode(mode)
{
}

void CLinkedDirDlg::Build(const QString& title, const QStringList& headers)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels(headers);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* text;
        void (CLinkedDirDlg::*run)();
    } commands[] = {{"新增(&N)", &CLinkedDirDlg::New},
                    {"修改(&M)", &CLinkedDirDlg::Modify},
                    {"删除(&D)", &CLinkedDirDlg::Delete}};
    for (const auto& c : commands) {
        auto* b = new QPushButton(QString::fromUtf8(c.text), this);
        connect(b, &QPushButton::clicked, this, [this, run = c.run] { (this->*run)(); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    Refill();
    Select(m_code);
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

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
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            codes.push_back(S(m_list->topLevelItem(i)->text(0)));
    return codes;
}

void CLinkedDirDlg::Select(const std::string& code)
{
    m_list->clearSelection();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (S(m_list->topLevelItem(i)->text(0)) == code) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            m_list->scrollToItem(m_list->topLevelItem(i));
            return;
        }
}

// ---- warehouses ----

CWarehouseDirDlg::CWarehouseDirDlg(const std::string& linkedPath, const std::string& code, int mode,
                                   QWidget* parent)
    : CLinkedDirDlg(linkedPath, code, mode, parent)
{
    QStringList headers{QStringLiteral("代码"), QStringLiteral("仓库名称")};
    if (auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly))
        for (const std::string& c : WarehouseNoteCaptions(WarehouseNoteCount(*db), *db))
            headers << Q(c);
    Build(QStringLiteral("存货存放仓库目录"), headers);
    const struct {
        const char* text;
        QKeySequence keys;
        std::function<void()> run;
    } clip[] = {{"剪切(&T)", QKeySequence::Cut, [this] { CutCopy(true); }},
                {"复制(&C)", QKeySequence::Copy, [this] { CutCopy(false); }},
                {"粘贴(&P)", QKeySequence::Paste, [this] { Paste(); }}};
    for (const auto& c : clip) {
        auto* action = new QAction(QString::fromUtf8(c.text), m_list);
        action->setShortcut(c.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, c.run);
        m_list->addAction(action);
    }
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
}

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
    Database* from = db.get();
    if (!IsSameFile(S(source), m_path)) {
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
    bool full = false;
    std::vector<std::string> pasted;
    try {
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
    db.reset();
    Refill();
    m_list->clearSelection();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (std::find(pasted.begin(), pasted.end(), S(m_list->topLevelItem(i)->text(0))) != pasted.end())
            m_list->topLevelItem(i)->setSelected(true);
}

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
        m_list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
}

bool CWarehouseDirDlg::Edit(const CKeyedStrings& row, bool adding)
{
    auto reader = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
    if (!reader)
        return false;
    const int notes = WarehouseNoteCount(*reader);
    QStringList captions{QStringLiteral("仓库代码"), QStringLiteral("仓库名称")};
    for (const std::string& c : WarehouseNoteCaptions(notes, *reader))
        captions << Q(c);
    reader.reset();
    QStringList values{Q(row.code), Q(row.name)};
    for (const std::string& n : row.notes)
        values << Q(n);
    std::string saved;
    CCodeEditDlg dlg(
        adding ? QStringLiteral("新增仓库") : QStringLiteral("修改仓库属性"), captions, values, 2,
        [&](CCodeEditDlg& d) {
            const int n = CodeNumber(d.Value(0), 99);
            if (n == 0) {
                Error(QStringLiteral("代码的范围应在01至99之间，请重新给定代码！"));
                d.Focus(0);
                return false;
            }
            d.SetValue(0, Padded(n, 2));
            if (d.Value(1).empty()) {
                Error(QStringLiteral("名称不能为空，请重新录入名称！"));
                d.Focus(1);
                return false;
            }
            CKeyedStrings edited{d.Value(0), d.Value(1), {}};
            for (int i = 2; i < d.Count(); ++i)
                edited.notes.push_back(d.Value(i));
            auto db = OpenLinked(m_path, vo::db::OpenMode::ReadWrite);
            if (!db)
                return false;
            const bool ok = adding ? InsertWarehouse(edited, *db) : UpdateWarehouse(row, edited, *db);
            if (!ok) {
                Error(QStringLiteral("该代码对应的仓库已存在，请重新给定代码！"));
                d.Focus(0);
                return false;
            }
            CLogEntry(gen::kInventoryModule, gen::kWarehouseLogIndex,
                      adding ? "增加：" + edited.code : "修改：" + row.code + "->" + edited.code);
            saved = edited.code;
            return true;
        },
        this);
    // The edit window stands at the main window's bottom right.
    if (QWidget* main = vo::ui::VoMainWindow()) {
        dlg.adjustSize();
        const QRect r = main->frameGeometry();
        dlg.move(r.right() - dlg.width(), r.bottom() - dlg.height());
    }
    if (dlg.exec() != QDialog::Accepted)
        return false;
    Refill();
    Select(saved);
    return true;
}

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

CMoneyAccountDirDlg::CMoneyAccountDirDlg(const std::string& linkedPath, const std::string& code, int mode,
                                         QWidget* parent)
    : CLinkedDirDlg(linkedPath, code, mode, parent)
{
    Build(QStringLiteral("货币资金帐户目录..."), {QStringLiteral("账户代码"), QStringLiteral("账户名称")});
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
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(r.KNo), Q(r.Na)}));
}

bool CMoneyAccountDirDlg::Edit(const std::string& code, const std::string& name, const std::string& mno,
                               bool adding)
{
    std::string saved;
    CCodeEditDlg dlg(
        adding ? QStringLiteral("新增...") : QStringLiteral("修改..."),
        {QStringLiteral("账户代码"), QStringLiteral("账户名称")}, {Q(code), Q(name)}, 4,
        [&](CCodeEditDlg& d) {
            const int n = CodeNumber(d.Value(0), 9999);
            if (n == 0) {
                Error(QStringLiteral("账户代码不能为空！重输。"));
                d.Focus(0);
                return false;
            }
            d.SetValue(0, Padded(n, 4));
            if (d.Value(1).empty()) {
                Error(QStringLiteral("账户名称不能为空！重输。"));
                d.Focus(1);
                return false;
            }
            auto db = OpenLinked(m_path, vo::db::OpenMode::ReadWrite);
            if (!db)
                return false;
            // A change keeps what the linked application holds in MNo.
            const bool ok = adding ? InsertMoneyAccount(d.Value(0), d.Value(1), "", *db)
                                   : UpdateMoneyAccount(code, d.Value(0), d.Value(1), mno, *db);
            if (!ok) {
                Error(Q("账户代码“" + d.Value(0) + "”已存在！重输。"));
                d.Focus(0);
                return false;
            }
            CLogEntry(gen::kSettlementModule, gen::kMoneyAccountLogIndex,
                      adding ? "新增：" + d.Value(0)
                             : "修改：" + code + "为" + d.Value(0) + "_" + d.Value(1));
            saved = d.Value(0);
            return true;
        },
        this);
    dlg.move(m_list->mapToGlobal(m_list->rect().bottomLeft()));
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
        const QTreeWidgetItem* ref = selected.empty() ? m_list->topLevelItem(m_list->topLevelItemCount() - 1)
                                                      : m_list->selectedItems().value(0);
        if (ref && m_list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(ref)) > 0)
            name = S(ref->text(1));
    }
    for (;;) {
        auto db = OpenLinked(m_path, vo::db::OpenMode::ReadOnly);
        if (!db)
            return;
        const std::string code = Padded(std::stoi(NextMoneyAccountCode(*db)), 4);
        db.reset();
        if (!Edit(code, name, "", true))
            return;
    }
}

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
    if (it != rows.end())
        Edit(it->KNo, it->Na, it->MNo, false);
}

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
            if (++deleted % 20 == 0)
                note += "\n";
        } else {
            vo::fw::ShowMessage(Q("“" + *it + "”已被引用，不能删除！"), vo::fw::msg::Ok);
        }
    }
    tx.Commit();
    if (!note.empty()) {
        CLogEntry(gen::kSettlementModule, gen::kMoneyAccountLogIndex, "删除：" + note);
        Refill();
    }
}
