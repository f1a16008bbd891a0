/*
 * Shows the inventory tree of the table CH one level at a time and edits it. The list holds the
 * direct children of m_strCode, or, while a search text is set, a flat list of matching items on
 * which editing commands are off. The overrides at the end test and carry out adding, changing,
 * deleting and pasting of codes, with m_bAddItem telling EditCode whether a new row is an item or
 * a group. The edit dialog checks and stores a single row and hands its full code back. Codes are
 * levels joined by dashes, so changing one also affects the rows below it.
 */
#include "generator/widgets/inventorydirdlg.h"
#include "generator/widgets/dlgtext.h"

#include "admin/logentry.h"
#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "generator/chsubt.h"
#include "generator/warehouse.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/commands.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace vo::ui;

namespace {

using gen::dlg::Error;
using gen::dlg::Q;
using gen::dlg::S;
using gen::dlg::TextValidator;

constexpr int kItemLogIndex = 1; // operation code 701
constexpr int kMaxCode = 14;

// Reads the row of a code into row and tells whether it was found. An empty code, the top level,
// is not looked up and counts as not found.
bool LoadItem(vo::db::Database* db, const std::string& code, CChSubt& row)
{
    row.Kno() = code;
    return !code.empty() && row.Select(db, 0, 0) > 0;
}

bool IsItemRow(CChSubt& row)
{
    // Whatever is not "0" counts as an item here, whereas IsLowestCode and CanDrillDown each ask
    // for one exact value.
    return RightTrimmed(row.IsGoods()) != "0";
}

// The text of an amount without grouping commas.
std::string Plain(double value, int decimals, int most)
{
    return RemoveChars(FormatNumber(value, 0, decimals, most), ",");
}

// Dialog 918: one group or item of CH under a parent code.
class CInventoryEditDlg : public QDialog {
public:
    CInventoryEditDlg(vo::db::Database* db, const std::string& parent, const std::string& code, bool isNew,
                      bool isItem, const std::vector<std::string>& captions, QWidget* owner)
        : QDialog(owner), m_db(db), m_prefix(parent.empty() ? std::string() : parent + "-"), m_bNew(isNew),
          m_bItem(isItem)
    {
        setWindowTitle(isNew ? (isItem ? QStringLiteral("新增存货...") : QStringLiteral("新增类组..."))
                             : (isItem ? QStringLiteral("修改存货...") : QStringLiteral("修改类组...")));
        // A row found under the code handed in gives the starting values.
        LoadItem(db, code, m_row);
        // The part after the prefix is what the user edits: code "1-5" under parent "1" has the
        // prefix "1-" and the own part "5".
        std::string own = code.size() > m_prefix.size() ? code.substr(m_prefix.size()) : std::string();
        if (!isNew) {
            m_old = m_row;
            // A longer own part lengthens the codes below this one too, so the limit comes from
            // the longest of them. With own part "5", code "1-5" and a longest code of 8
            // characters, 1 + 14 - 8 = 7 digits are allowed, which brings the longest to 14.
            const int longest = m_row.GetMaxCodeLength(db);
            m_limit =
                static_cast<int>(own.size()) + kMaxCode - std::max(longest, static_cast<int>(code.size()));
        } else {
            // A new code has nothing below it: parent "1-5" gives the prefix "1-5-" and leaves 14
            // - 4 = 10 digits.
            m_limit = kMaxCode - static_cast<int>(m_prefix.size());
            // For a new row m_old holds only the parent's code, the starting point for the
            // proposed next code.
            m_old = CChSubt();
            m_old.Kno() = parent;
            const std::string next = m_old.GetNextCode(db);
            own = next.size() > m_prefix.size() ? next.substr(m_prefix.size()) : next;
            // A proposal that is too long keeps its last digits. The inner max stops a negative
            // limit from turning into a huge unsigned number.
            if (static_cast<int>(own.size()) > m_limit)
                own = own.substr(own.size() - static_cast<std::size_t>(std::max(m_limit, 0)));
            m_row.IsGoods() = isItem ? "1" : "0";
        }
        m_limit = std::max(m_limit, 1);
        auto* form = new QFormLayout(this);
        auto* codeRow = new QHBoxLayout;
        auto* prefix = new QLabel(Q(m_prefix), this);
        CVoDlg::SetControlId(prefix, 1024);
        m_own = new QLineEdit(Q(own), this);
        CVoDlg::SetControlId(m_own, 1001);
        m_own->setMaxLength(m_limit);
        // Only digits are accepted. A dash would add a level, while this dialog edits just the
        // last one.
        m_own->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_own));
        codeRow->addWidget(prefix);
        codeRow->addWidget(m_own, 1);
        form->addRow(QStringLiteral("代码："), codeRow);
        m_name = new QLineEdit(Q(RightTrimmed(m_row.Na())), this);
        CVoDlg::SetControlId(m_name, 1003);
        m_name->setMaxLength(50);
        m_name->setValidator(TextValidator(m_name));
        form->addRow(QStringLiteral("名称："), m_name);
        m_ben = new QLineEdit(Q(Plain(m_row.Ben(), 2, 2)), this);
        CVoDlg::SetControlId(m_ben, 1026);
        m_ben->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[0-9]{0,14}(\\.[0-9]*)?")), m_ben));
        if (isItem)
            form->addRow(QStringLiteral("参考成本:"), m_ben);
        else
            m_ben->hide();
        // Groups have a tax rate too; Save passes a changed one on to the rows below.
        m_tax = new QLineEdit(Q(Plain(m_row.TaxRate(), 2, 2)), this);
        CVoDlg::SetControlId(m_tax, 1094);
        m_tax->setMaxLength(8);
        m_tax->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[0-9]{0,8}(\\.[0-9]{0,4})?")), m_tax));
        form->addRow(QStringLiteral("税率％："), m_tax);
        // Groups keep no notes.
        if (isItem)
            for (std::size_t i = 0; i < captions.size() && i < 10; ++i) {
                // Caption i belongs to the column NT followed by i, so edit i of m_notes must stay
                // note i.
                auto* note = new QLineEdit(Q(RightTrimmed(m_row.m_Texts[CChSubt::kNt0 + i])), this);
                note->setMaxLength(50);
                note->setValidator(TextValidator(note));
                form->addRow(Q(captions[i]) + QStringLiteral("："), note);
                m_notes.push_back(note);
            }
        form->addRow(gen::dlg::ConfirmCancel(this));
    }

    void accept() override
    {
        // Save runs inside a button's slot, so a database error is shown here and the dialog stays
        // open with the entries kept.
        try {
            if (Save())
                QDialog::accept();
        } catch (const vo::db::DbError& e) {
            Error(Q(e.UserMessage()));
        }
    }

    // The full code of the row stored.
    std::string m_code;

private:
    // Checks the entries and stores the row, returning false when the dialog must stay open. Work
    // goes on in a copy of m_row, so a refused attempt leaves the starting values untouched for
    // the next one.
    bool Save()
    {
        // The own part is a decimal number without leading zeros.
        const std::string typed = S(m_own->text());
        long long number = 0;
        // At most 14 digits fit a long long, so stoll can't overflow. "007" becomes "7" and an
        // empty field becomes "0"; the edit then shows the number that is really stored.
        if (!typed.empty() && typed.size() <= 14)
            number = std::stoll(typed);
        const std::string own = std::to_string(number);
        m_own->setText(Q(own));
        const std::string full = m_prefix + own;
        CChSubt row(m_row);
        row.Kno() = full;
        row.Na() = S(m_name->text());
        // The cost edit of a group is hidden, and its value is stored as 0.
        row.Ben() = m_bItem ? m_ben->text().toDouble() : 0;
        row.TaxRate() = m_tax->text().toDouble();
        // The rate must lie between 0 and 100, with a small tolerance for rounding: 100.0005
        // passes, while 100.01 and -0.01 are refused.
        if (row.TaxRate() < -0.000001 || row.TaxRate() - 100 > 0.001) {
            Error(QStringLiteral("税率不合理！"));
            m_tax->setFocus();
            return false;
        }
        row.IsGoods() = m_bItem ? "1" : "0";
        // A group has no note edits, so its ten notes are stored empty.
        for (std::size_t i = 0; i < 10; ++i)
            row.m_Texts[CChSubt::kNt0 + i] = i < m_notes.size() ? S(m_notes[i]->text()) : std::string();
        // The stored level count follows from the code and has to be set anew whenever the code
        // may change.
        row.m_Longs[0] = CVoData::CountLevels(full);
        if (m_bNew) {
            if (!row.InsertRecord(m_db, true))
                return false;
        } else {
            // The new code with its cascades and the other columns are one step.
            vo::db::Transaction tx(*m_db);
            const std::string oldCode = RightTrimmed(m_old.Kno());
            // The rename must come first, because the update below finds the row by its new code.
            // Returning here skips the commit, so no part of the change is kept.
            if (full != oldCode && !row.RenameCode(m_db, m_old, true))
                return false;
            // The values stand in the order of the question marks: four columns, ten notes, then
            // the code of the Where clause.
            std::vector<vo::db::Value> values{row.Na(), row.IsGoods(), row.Ben(), row.TaxRate()};
            std::string sql = "Update CH Set NA=?,ISGOODS=?,BEN=?,TAXRATE=?";
            for (int i = 0; i < 10; ++i) {
                sql += ",NT" + std::to_string(i) + "=?";
                values.emplace_back(row.m_Texts[static_cast<std::size_t>(CChSubt::kNt0 + i)]);
            }
            values.emplace_back(full);
            m_db->Execute(sql + " Where KNO=?", vo::db::kFailOnError, values);
            // m_old still holds the rate as loaded, so the rows below are touched only when the
            // group's rate really changed. It happens before the commit, so group and subtree
            // change together or not at all.
            if (!m_bItem && std::abs(row.TaxRate() - m_old.TaxRate()) > 0.0001)
                row.UpdateGroupTaxRate(m_db);
            tx.Commit();
        }
        CLogEntry(gen::kInventoryModule, kItemLogIndex,
                  m_bNew ? "增加：" + full : "修改：" + RightTrimmed(m_old.Kno()) + "->" + full);
        // Set only after everything is stored; EditCode reads it once the dialog was accepted.
        m_code = full;
        return true;
    }

    vo::db::Database* m_db;
    // The parent's code with a dash, empty at the top level.
    std::string m_prefix;
    bool m_bNew;
    bool m_bItem;
    // The most digits the own part may have, at least 1.
    int m_limit = kMaxCode;
    // The starting values of the edits, also supplying the columns that this dialog doesn't show.
    CChSubt m_row;
    // The row as loaded, to compare code and tax rate when saving a change.
    CChSubt m_old;
    QLineEdit* m_own = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_ben = nullptr;
    QLineEdit* m_tax = nullptr;
    std::vector<QLineEdit*> m_notes;
};

// A search result mixes items from different parents, so there is no one place to add or paste to;
// changing, deleting and copying are off as well.
bool IsSwallowedWhileSearching(int nId)
{
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case CInventoryDirDlg::kCmdAddItem:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return true;
    default:
        return false;
    }
}

} // namespace

CInventoryDirDlg::CInventoryDirDlg(vo::db::Database* linked, int mode, const QString& code, QWidget* parent)
    : CCodeListDlg(917, 1000, linked, mode, parent)
{
    setWindowTitle(QStringLiteral("存货目录..."));
    // One trailing dash is cut, so "12-" becomes "12", since FillList and the edit dialog add the
    // dash themselves.
    m_strCode = code.endsWith('-') ? code.chopped(1) : code;
    // Asked once here; the buttons and the commands that change the directory go by this flag.
    m_bEditRight = HasModuleRight(gen::kInventoryModule, "02");
    if (linked) {
        CParamTable(linked).ReadValueList(11, m_noteCaptions);
        // The table has the note columns NT0 to NT9, and FillList selects one for each caption, so
        // an eleventh caption would name a column outside them.
        if (m_noteCaptions.size() > 10)
            m_noteCaptions.resize(10);
    }

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("父类组："), this));
    m_pParent = new QLabel(this);
    SetControlId(m_pParent, 1010);
    head->addWidget(m_pParent, 1);
    head->addWidget(new QLabel(QStringLiteral("名称中包含："), this));
    m_pSearch = new QLineEdit(this);
    SetControlId(m_pSearch, 1096);
    head->addWidget(m_pSearch);
    layout->addLayout(head);
    layout->addWidget(&List(), 1);
    auto* buttons = new QHBoxLayout;
    const struct {
        int id;
        const char* text;
        std::function<void()> run;
    } commands[] = {
        {1005, "&O.打开", [this] { OnOK(); }},
        {1011, "&I.进下级", [this] { Forward(); }},
        {1006, "&X.关闭",
         [this] {
             // The button leaves the dialog only at the top level; below it, a click goes up one
             // level. UpdateButtons changes its text to match.
             if (m_strCode.isEmpty())
                 reject();
             else
                 Back();
         }},
        {1007, "&Z.增类组", [this] { AddGroup(); }},
        {1008, "&N.增存货", [this] { AddItem(); }},
        {1009, "&M.修改", [this] { List().OnCommand(ID_LIST_MODIFY); }},
        {1003, "&D.删除", [this] { List().OnCommand(ID_LIST_DELETE); }},
    };
    for (const auto& c : commands) {
        auto* b = new QPushButton(QString::fromUtf8(c.text), this);
        SetControlId(b, c.id);
        // Push buttons in a dialog are auto-default and would take over Enter when focused; only
        // the open button is meant to have it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, c.run);
        buttons->addWidget(b);
        m_buttons.emplace_back(c.id, b);
    }
    Button(1005)->setDefault(true);
    if (!m_bEditRight)
        for (int id : {1007, 1008, 1009, 1003})
            Button(id)->setEnabled(false);
    layout->addLayout(buttons);
    connect(m_pSearch, &QLineEdit::textChanged, this, &CInventoryDirDlg::SetSearchText);
    // The filter sees the list's keys before the list does, which lets Ctrl+N add an item.
    List().installEventFilter(this);
}

bool CInventoryDirDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &List() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true ends the key press here, so the list can't run a command of its own for
        // it as well. AddItem does its own tests for rights and search.
        if (key->key() == Qt::Key_N && key->modifiers() == Qt::ControlModifier) {
            AddItem();
            return true;
        }
    }
    return CCodeListDlg::eventFilter(watched, event);
}

QPushButton* CInventoryDirDlg::Button(int id) const
{
    for (const auto& [bid, b] : m_buttons)
        if (bid == id)
            return b;
    return nullptr;
}

void CInventoryDirDlg::SetSearchText(const QString& text)
{
    // Called from code with a new text, this setText re-enters the method through textChanged. The
    // inner call stores the text and fills the list; back in the outer call m_search already
    // equals the text, so the list is filled only once.
    if (m_pSearch->text() != text)
        m_pSearch->setText(text); // comes back here through textChanged
    if (m_search == text)
        return;
    m_search = text;
    FillList();
    if (List().GetItemCount() > 0 && List().GetFirstSelectedItem() < 0)
        List().SelectItem(0);
}

void CInventoryDirDlg::AddGroup()
{
    if (!m_search.isEmpty() || !IsListCommandEnabled(ID_LIST_NEW))
        return;
    // EditCode reads this flag when it creates the row. It goes back to true afterwards because
    // adding an item is the default.
    m_bAddItem = false;
    NewCode();
    m_bAddItem = true;
}

void CInventoryDirDlg::AddItem()
{
    if (!m_search.isEmpty() || !IsListCommandEnabled(kCmdAddItem))
        return;
    m_bAddItem = true;
    NewCode();
}

// Asking about an adding command runs it, and the false returned then means that it has been dealt
// with, not that it is forbidden. Use IsListCommandEnabled for a plain question without effects.
bool CInventoryDirDlg::IsCodeCommandEnabled(int nId)
{
    // The two adding commands are run here: the list's New would not know which.
    if (!m_search.isEmpty())
        return !IsSwallowedWhileSearching(nId);
    if (nId == kCmdAddItem) {
        AddItem();
        return false;
    }
    if (nId == ID_LIST_NEW) {
        AddGroup();
        return false;
    }
    return true;
}

// Answers without running anything. The search rule comes first, then the edit right for commands
// that change data, and last the selection: open and modify need exactly one selected row, so with
// two rows selected both are off.
bool CInventoryDirDlg::IsListCommandEnabled(int nId)
{
    if (!m_search.isEmpty() &&
        (IsSwallowedWhileSearching(nId) || nId == ID_LIST_MOVEUP || nId == ID_LIST_MOVEDOWN))
        return false;
    switch (nId) {
    case ID_LIST_NEW:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
    case kCmdAddItem:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        if (!m_bEditRight)
            return false;
        break;
    default:
        break;
    }
    if (nId == ID_LIST_OPEN || nId == ID_LIST_MODIFY)
        return List().GetSelectedIndexes().size() == 1;
    return true;
}

void CInventoryDirDlg::AddMenuItems(QMenu& menu)
{
    QAction* newItem = nullptr;
    for (QAction* a : menu.actions())
        if (a->data().toInt() == ID_LIST_NEW) {
            a->setText(QStringLiteral("增类组(&Z)"));
            newItem = a;
        }
    auto* addItem = new QAction(QStringLiteral("增存货(&N)\tCtrl+N"), &menu);
    addItem->setData(kCmdAddItem);
    // If the menu has no New command, newItem is null and insertAction appends the entry at the
    // end.
    menu.insertAction(newItem, addItem);
}

Qt::Alignment CInventoryDirDlg::GetColumnFormat(int nColumn)
{
    return nColumn == 3 ? Qt::AlignRight : Qt::AlignLeft;
}

void CInventoryDirDlg::InitColumns()
{
    // FillList builds its texts in this same order, with the notes from column 5 on; a new column
    // must be added in both places.
    QStringList titles{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("属性"),
                       QStringLiteral("参考成本"), QStringLiteral("税率％")};
    QList<int> widths{90, 180, 50, 90, 70};
    for (const std::string& c : m_noteCaptions) {
        titles << Q(c);
        widths << 90;
    }
    List().SetColumns(titles, widths);
}

// Fills the list with either the children of m_strCode or the result of the search, then sets the
// buttons to match. It has to run after each change of either one.
void CInventoryDirDlg::FillList()
{
    List().clear();
    const std::string parent = S(m_strCode);
    std::vector<vo::db::Value> v;
    std::string sql = "Select Trim(KNO),RTrim(NA),ISGOODS,BEN,TAXRATE";
    for (std::size_t i = 0; i < m_noteCaptions.size(); ++i)
        sql += ",RTrim(NT" + std::to_string(i) + ")";
    sql += " From CH";
    if (!m_search.isEmpty()) {
        // Every item whose name holds the text, the text taken literally.
        sql += " Where NA Like ? And ISGOODS='1' Order By KNO";
        v.emplace_back("*" + CVoData::LikeLiteral(S(m_search)) + "*");
        m_pParent->clear();
    } else {
        if (!parent.empty()) {
            sql += " Where KNO Like ?";
            // The pattern finds rows at every depth below the parent; the loop below keeps only
            // the direct children.
            v.emplace_back(CVoData::LikeLiteral(parent) + "-*");
        }
        sql += " Order By ISGOODS,KNO";
        CChSubt row;
        m_pParent->setText(LoadItem(m_pDatabase, parent, row) ? Q(parent + "  " + RightTrimmed(row.Na()))
                                                              : Q(parent));
    }
    try {
        std::vector<std::pair<QStringList, bool>> rows;
        for (auto rs = m_pDatabase->Query(sql, v); !rs.IsEOF(); rs.MoveNext()) {
            // Under parent "1" the row "1-5" stays, while "1-5-3" has the parent "1-5" and is
            // passed over. At the top level the whole table is read and only codes without a
            // parent stay.
            if (m_search.isEmpty() && CVoData::ParentOf(rs.GetText(0)) != parent)
                continue;
            // A missing flag makes the row a group.
            const bool item = !rs.IsNull(2) && RightTrimmed(rs.GetText(2)) != "0";
            QStringList texts{Q(rs.GetText(0)), Q(rs.IsNull(1) ? std::string() : rs.GetText(1)),
                              item ? QStringLiteral("存货") : QStringLiteral("类组"),
                              Q(Plain(rs.IsNull(3) ? 0 : rs.GetDouble(3), 2, 2)),
                              Q(Plain(rs.IsNull(4) ? 0 : rs.GetDouble(4), 0, 4))};
            for (std::size_t i = 0; i < m_noteCaptions.size(); ++i)
                texts << Q(rs.IsNull(static_cast<int>(5 + i)) ? std::string()
                                                              : rs.GetText(static_cast<int>(5 + i)));
            rows.emplace_back(texts, item);
        }
        // Within groups and items, by the value of the own last level.
        if (m_search.isEmpty())
            std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                if (a.second != b.second)
                    return !a.second;
                // Comparing as numbers puts "1-9" before "1-10", which the text order of the query
                // would reverse. The stable sort keeps the query's order for equal values.
                const QString la = a.first[0].section('-', -1), lb = b.first[0].section('-', -1);
                return la.toLongLong() < lb.toLongLong();
            });
        for (const auto& [texts, item] : rows)
            List().InsertRow(texts, item ? 1 : 0);
    } catch (const vo::db::DbError& e) {
        Error(Q(e.UserMessage()));
    }
    UpdateButtons();
    // During a search the focus stays in the search field, so the user can go on typing while the
    // list changes.
    if (m_search.isEmpty())
        List().setFocus();
}

void CInventoryDirDlg::UpdateButtons()
{
    if (QPushButton* back = Button(1006))
        back->setText(m_strCode.isEmpty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
    // Runs after every fill, so the editing buttons come back when the search text is cleared,
    // though only for a user with the edit right.
    const bool editing = m_bEditRight && m_search.isEmpty();
    for (int id : {1007, 1008, 1009, 1003})
        if (QPushButton* b = Button(id))
            b->setEnabled(editing);
    if (QPushButton* forward = Button(1011))
        forward->setEnabled(m_search.isEmpty());
}

bool CInventoryDirDlg::CodeExists(const QString& code)
{
    CChSubt row;
    return LoadItem(m_pDatabase, S(code), row);
}

// Only the code is set and the row isn't loaded, so IsReferenced has nothing but the code to go
// by.
bool CInventoryDirDlg::IsCodeReferenced(const QString& code)
{
    CChSubt row;
    row.Kno() = S(code);
    return row.IsReferenced(m_pDatabase);
}

bool CInventoryDirDlg::IsLowestCode(const QString& code)
{
    CChSubt row;
    // Lowest means an item, not a group that happens to be empty.
    return LoadItem(m_pDatabase, S(code), row) && RightTrimmed(row.IsGoods()) == "1";
}

bool CInventoryDirDlg::CanDrillDown(const QString& code)
{
    CChSubt row;
    // A child needs a dash and at least one digit more. A group code of 12 characters can still
    // have one, at 12 + 2 = 14, the longest code allowed; from 13 on there is no room.
    return m_search.isEmpty() && code.size() < 13 && LoadItem(m_pDatabase, S(code), row) &&
           RightTrimmed(row.IsGoods()) == "0";
}

// Adds or changes one row through the edit dialog. code comes in as the row's code, or as the
// proposed one for a new row, and goes out as the code stored; after false it is unchanged.
bool CInventoryDirDlg::EditCode(QString& code, bool bNew)
{
    if (!m_bEditRight || !m_search.isEmpty())
        return false;
    bool item = m_bAddItem;
    if (!bNew) {
        CChSubt row;
        if (!LoadItem(m_pDatabase, S(code), row))
            return false;
        // An existing row keeps its kind; m_bAddItem counts for new rows only.
        item = IsItemRow(row);
    }
    CInventoryEditDlg dlg(m_pDatabase, S(m_strCode), S(code), bNew, item,
                          item ? m_noteCaptions : std::vector<std::string>{}, this);
    if (dlg.exec() != QDialog::Accepted) {
        // A cancelled group entry must not leave the flag on group for the next new row.
        m_bAddItem = true;
        return false;
    }
    code = Q(dlg.m_code);
    return true;
}

bool CInventoryDirDlg::CanDeleteCode(const QString& code)
{
    if (!m_bEditRight)
        return false;
    CChSubt row;
    if (!LoadItem(m_pDatabase, S(code), row))
        return false;
    std::string message;
    // When the row can't be deleted, CanDelete supplies the reason shown to the user.
    if (row.CanDelete(m_pDatabase, message) > 0)
        return true;
    vo::fw::ShowMessage(Q(message), vo::fw::msg::Ok);
    return false;
}

void CInventoryDirDlg::DeleteCode(const QString& code)
{
    CChSubt row;
    // The row is read again, and if it has gone in the meantime there is nothing to delete or log.
    if (!LoadItem(m_pDatabase, S(code), row))
        return;
    if (row.DeleteRecord(m_pDatabase, true))
        CLogEntry(gen::kInventoryModule, kItemLogIndex, "删除：" + S(code));
}

// Moves or copies the row oldCode to newCode. A cut renames the code within this dialog's own
// database, while a copy brings the subtree over from source, which may be another file. The log
// entry is written only after success.
bool CInventoryDirDlg::PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode,
                                 bool bCut)
{
    if (!m_bEditRight)
        return false;
    CChSubt from;
    if (!LoadItem(&source, S(oldCode), from))
        return false;
    // The target takes over all columns of the source row; only the code and the level count that
    // depends on it are replaced.
    CChSubt to(from);
    to.Kno() = S(newCode);
    to.m_Longs[0] = CVoData::CountLevels(S(newCode));
    if (bCut) {
        // A move within the file: the lines, prices and quantities follow the code.
        if (!to.RenameCode(m_pDatabase, from, true))
            return false;
        CLogEntry(gen::kInventoryModule, kItemLogIndex, "移动：" + S(oldCode) + "->" + S(newCode));
        return true;
    }
    if (!to.PasteSubtree(m_pDatabase, &source, from, true))
        return false;
    // The code is read back from the pasted row, so the caller and the log get the one it holds
    // after the paste.
    newCode = Q(RightTrimmed(to.Kno()));
    CLogEntry(gen::kInventoryModule, kItemLogIndex,
              "复制：" + source.Path() + " " + S(oldCode) + "->" + m_pDatabase->Path() + " " + S(newCode));
    return true;
}
