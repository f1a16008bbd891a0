/*
 * Lets the user pick documents of the linked data set from a filtered list and returns the numbers
 * of those without a voucher. A derived constructor sets m_rows and describes its filters in a
 * Layout, then calls Build, which restores the filters from m_state, creates the controls and
 * fills the list. Each filter control writes its slot of m_state and refills; the list's state
 * commands come back to the dialog through RunCommand. The derived classes supply columns, rows
 * and the lookup for documents sharing a voucher.
 */
#include "generator/widgets/sourcedirdlgs.h"

#include "foundation/strhelp.h"
#include "generator/frd.h"
#include "generator/goodsdoc.h"
#include "generator/settlesheet.h"
#include "generator/sourcelists.h"
#include "generator/widgets/clientdirdlg.h"
#include "generator/widgets/dlgtext.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/volistctrl.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

using gen::dlg::Q;
using namespace vo::ui;

namespace {

// The month combo has an empty item in front, so entry 0 here is combo item 1.
const char* const kMonths[] = {"一  月", "二  月", "三  月", "四  月", "五  月", "六  月",
                               "七  月", "八  月", "九  月", "十  月", "十一月", "十二月"};

QStringList Texts(const std::vector<std::string>& texts)
{
    QStringList q;
    q.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& t : texts)
        q << Q(t);
    return q;
}

// Gives the form in which the month is kept in m_state: 3 becomes "03", 11 stays "11".
std::string TwoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The list of a picker: the list framework's menu, keys and printing (its
// print settings kept under the linked file's path), with the picker's
// state commands in place of the editing ones.
class CSourceListCtrl : public CVoListCtrl {
public:
    CSourceListCtrl(CSourceDirDlg& dlg, const QString& databaseName, bool voucherCommands,
                    bool receiptCommands)
        : CVoListCtrl(&dlg), m_dlg(dlg), m_database(databaseName), m_voucher(voucherCommands),
          m_receipt(receiptCommands)
    {
    }

    // A state command counts as handled even when the dialog turns it down as disabled, so it does
    // not go on to the base class.
    bool OnCommand(int nId) override
    {
        if (IsStateCommand(nId)) {
            m_dlg.RunCommand(nId);
            return true;
        }
        return CVoListCtrl::OnCommand(nId);
    }

    // Uses the same test as OnCommand, so the commands announced are the ones routed.
    bool HasCommand(int nId) const override { return IsStateCommand(nId) || CVoListCtrl::HasCommand(nId); }

protected:
    // A new state command has to be added here as well as to the dialog's IsCommandEnabled and
    // RunCommand, or it goes to the base list. ConfirmReceipt is included because the Cut item
    // takes over its id.
    static bool IsStateCommand(int id)
    {
        return id == gencmd::ShowReceived || id == gencmd::ShowNotReceived || id == gencmd::ShowWithVoucher ||
               id == gencmd::ShowWithoutVoucher || id == gencmd::ShowSameVoucher ||
               id == gencmd::ConfirmReceipt;
    }

    void InitPopupMenu(QMenu& menu) override
    {
        // Cut stays in the menu for now as the anchor: the new items are inserted before it.
        QAction* cut = nullptr;
        // actions() returns a copy of the list, so removing items does not disturb the loop.
        for (QAction* a : menu.actions()) {
            const int id = a->data().toInt();
            if (id == ID_EDIT_CUT)
                cut = a;
            else if (id == ID_EDIT_COPY || id == ID_EDIT_PASTE || id == ID_LIST_NEW || id == ID_LIST_MODIFY)
                menu.removeAction(a);
        }
        auto add = [&](int id, const QString& text) {
            // The menu owns the new action, and the id in its data is what ExecPopupMenu reads
            // back.
            auto* a = new QAction(text, &menu);
            a->setData(id);
            menu.insertAction(cut, a);
        };
        if (m_voucher) {
            add(gencmd::ShowWithVoucher, QStringLiteral("显示已作会计凭证的单据"));
            add(gencmd::ShowWithoutVoucher, QStringLiteral("显示未作会计凭证的单据"));
            add(gencmd::ShowSameVoucher, QStringLiteral("显示与选项有相同会计证号的单据"));
            menu.insertSeparator(cut);
        }
        if (m_receipt) {
            add(gencmd::ShowReceived, QStringLiteral("显示已办理收发手续的单据"));
            add(gencmd::ShowNotReceived, QStringLiteral("显示未办理收发手续的单据"));
        }
        if (cut) {
            if (m_receipt) {
                // Cut becomes the confirmation of receipts, never enabled here.
                cut->setText(QStringLiteral("收发手续的确认与取消"));
                cut->setData(gencmd::ConfirmReceipt);
            } else {
                // Can go now that everything has been inserted in front of it.
                menu.removeAction(cut);
            }
        }
    }

    bool IsCommandEnabled(int nId) override
    {
        // Cut is asked under the id its menu item received in InitPopupMenu, so the key and the
        // menu get the same answer. The other editing commands are also put to the dialog instead
        // of the base list.
        if (IsStateCommand(nId) || nId == ID_LIST_DELETE || nId == ID_EDIT_CUT || nId == ID_EDIT_PASTE ||
            nId == ID_EDIT_COPY)
            return m_dlg.IsCommandEnabled(nId == ID_EDIT_CUT ? gencmd::ConfirmReceipt : nId);
        return CVoListCtrl::IsCommandEnabled(nId);
    }

    QString GetDatabaseName() override { return m_database; }
    // A row opened from the list goes through the same checks as the open button.
    void OnOpen() override { m_dlg.accept(); }
    // The empty overrides from here to OnPaste keep the list's own editing from running should one
    // be reached despite IsCommandEnabled.
    void OnDelete() override {}
    void OnCut() override {}
    void OnCopy() override {}
    void OnPaste() override {}

    QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos) override
    {
        for (QAction* a : menu.actions()) {
            const int id = a->data().toInt();
            // Ticks are set from the current filters each time the menu opens. The same-voucher
            // and confirmation items are checkable too but stay unticked, since IsCommandChecked
            // answers false for them.
            a->setCheckable(IsStateCommand(id));
            a->setChecked(m_dlg.IsCommandChecked(id));
        }
        return CVoListCtrl::ExecPopupMenu(menu, globalPos);
    }

private:
    CSourceDirDlg& m_dlg;
    QString m_database;
    bool m_voucher;
    bool m_receipt;
};

} // namespace

CSourceDirDlg::CSourceDirDlg(const CPickerEntry& entry, int type, std::vector<std::string>& state,
                             vo::db::Database& linked, QWidget* parent)
    : QDialog(parent), m_type(type), m_state(state), m_db(linked)
{
    // accept() reuses this title as the name of the document kind in its messages.
    setWindowTitle(Q(entry.title));
}

// Called from the derived constructors, not from the base one, because it uses virtual methods
// (columns, widths, rows) that would not reach the derived class during base construction. m_rows
// has to be set before the call.
void CSourceDirDlg::Build(const Layout& layout)
{
    m_layout = layout;
    // Makes every slot the layout names exist before it is written by index; this relies on
    // voucherIndex being the highest. Goods documents get at least 7 strings, settlement sheets at
    // least 5.
    if (m_state.size() <= layout.voucherIndex)
        m_state.resize(layout.voucherIndex + 1);
    auto* top = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    m_month = new QComboBox(this);
    m_month->addItem(QString());
    for (const char* m : kMonths)
        m_month->addItem(QString::fromUtf8(m));
    // An empty month selects the empty item: every month.
    const int month = std::atoi(At(layout.monthIndex).c_str());
    // The item position equals the month: "05" selects item 5, while 0 or 13 selects the empty
    // item.
    m_month->setCurrentIndex(month >= 1 && month <= 12 ? month : 0);
    auto* monthLabel = new QLabel(QStringLiteral("&M月份"), this);
    monthLabel->setBuddy(m_month);
    filters->addWidget(monthLabel);
    filters->addWidget(m_month);

    // If reading the operators fails, the error is shown and each operator box has just its empty
    // item; the dialog still opens.
    std::vector<std::string> operators;
    try {
        operators = LinkedOperatorItems(m_db);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    for (const auto& [caption, index] : layout.operators) {
        auto* box = new QComboBox(this);
        box->addItem(QString());
        int current = 0;
        for (const std::string& op : operators) {
            box->addItem(Q(op));
            // Finds the first operator whose item begins with the stored number; rfind at position
            // 0 is a prefix test, and current == 0 stops later matches from replacing the first.
            if (current == 0 && !At(index).empty() && op.rfind(At(index), 0) == 0)
                current = box->count() - 1;
        }
        box->setCurrentIndex(current);
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        filters->addWidget(label);
        filters->addWidget(box);
        m_operators.push_back({box, index});
        // Connected after the stored operator was selected; otherwise that selection would call
        // Refill before the list exists.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, index] {
            // The operator's number is the item's first three characters.
            const std::string taken =
                box->currentIndex() <= 0 ? std::string() : box->currentText().left(3).toStdString();
            // Two items with the same leading three characters mean the same filter, so no refill
            // is needed.
            if (taken == At(index))
                return;
            // The empty item stores an empty string.
            m_state[index] = taken;
            Refill();
        });
    }
    filters->addStretch();
    top->addLayout(filters);

    auto* client = new QHBoxLayout;
    m_clientLabel = new QLabel(layout.clientLabel, this);
    m_clientText = new QLineEdit(this);
    m_clientText->setReadOnly(true);
    m_clientButton = new QPushButton(QStringLiteral("浏览客户"), this);
    client->addWidget(m_clientLabel);
    client->addWidget(m_clientText, 1);
    client->addWidget(m_clientButton);
    top->addLayout(client);
    if (layout.clientLabel.isEmpty()) {
        // No client filter for this type (stock loss).
        m_state[layout.clientIndex].clear();
        for (QWidget* w : {static_cast<QWidget*>(m_clientLabel), static_cast<QWidget*>(m_clientText),
                           static_cast<QWidget*>(m_clientButton)}) {
            w->setEnabled(false);
            w->hide();
        }
    } else {
        // Runs before the list exists, so it restores the text without refilling; the Refill at
        // the end of Build covers it.
        ShowClient();
    }
    connect(m_clientButton, &QPushButton::clicked, this, [this] { BrowseClient(); });

    auto* list = new CSourceListCtrl(*this, Q(m_db.Path()), HasVoucherCommands(), layout.receiptIndex >= 0);
    m_list = list;
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    top->addWidget(m_list, 1);

    top->addWidget(gen::dlg::OpenCloseButtons(this, layout.openText, layout.closeText));

    list->InitList();
    list->AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    const QStringList columns = Columns();
    // Widths gets the real number of columns, which can differ between data sets for goods
    // documents.
    list->SetColumns(columns, Widths(static_cast<int>(columns.size())));
    connect(m_month, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Item 3 is stored as "03", the empty item as an empty string.
        const std::string text = index > 0 ? TwoDigits(index) : std::string();
        if (text == At(m_layout.monthIndex))
            return;
        m_state[m_layout.monthIndex] = text;
        Refill();
    });
    resize(680, 440);
    // Rows have to be there before the number in slot 0, the document to start on, can be
    // selected.
    Refill();
    SelectNumber(Q(At(0)));
}

void CSourceDirDlg::ShowClient()
{
    // A reference into m_state, so clearing it below removes the filter itself and not just the
    // text shown.
    std::string& code = m_state[m_layout.clientIndex];
    bool found = false;
    std::string name;
    try {
        // The remainder maps types from 6 up to the same six kinds: type 8 looks up partners as
        // type 2 does.
        name = PartnerName(m_db, m_type % 6, code, &found);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    // A client that is no longer in the directory filters nothing.
    if (!found)
        code.clear();
    m_clientText->setText(found ? Q(code + " " + name) : QString());
}

void CSourceDirDlg::SetClient(const std::string& code)
{
    if (code == At(m_layout.clientIndex))
        return;
    m_state[m_layout.clientIndex] = code;
    // Before Refill, because ShowClient may clear a code it cannot find, and the rows have to be
    // read with the cleared filter.
    ShowClient();
    Refill();
}

void CSourceDirDlg::BrowseClient()
{
    if (m_layout.clientLabel.isEmpty())
        return;
    // The picker works on a copy; m_state changes through SetClient, and just when a partner was
    // picked.
    std::string code = At(m_layout.clientIndex);
    if (PickPartner(m_db, m_type % 6, code, this))
        SetClient(code);
}

void CSourceDirDlg::Refill()
{
    // Cleared first, so after a read error the list is empty and does not show rows of the
    // previous filter.
    m_list->clear();
    try {
        // No extra condition: the rows follow m_state alone. FillRows passes one only for the
        // same-voucher command.
        FillRows(nullptr);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
}

// Shows what the derived FillRows has just read into m_rows. The items are collected and added in
// one call, and the tree then owns them.
void CSourceDirDlg::ShowRows()
{
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_rows->rows.size()));
    for (const std::vector<std::string>& row : m_rows->rows)
        items << new QTreeWidgetItem(Texts(row));
    m_list->addTopLevelItems(items);
}

// Takes the first row whose first column equals the number exactly. Without a match the selection
// stays as it is.
void CSourceDirDlg::SelectNumber(const QString& number)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == number) {
            m_list->setCurrentItem(m_list->topLevelItem(i), 0,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_list->scrollToItem(m_list->topLevelItem(i));
            return;
        }
}

int CSourceDirDlg::SelectedCount() const
{
    return static_cast<int>(m_list->selectedItems().size());
}

// First in list order, not in the order of clicking; empty when nothing is selected.
QString CSourceDirDlg::FirstSelected() const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            return m_list->topLevelItem(i)->text(0);
    return {};
}

bool CSourceDirDlg::IsCommandChecked(int id) const
{
    // "1" and "2" stand for the two opposite ticks; anything else, such as the "0" left by Toggle,
    // ticks neither. A picker without a receipt slot reads as empty.
    const std::string receipt =
        m_layout.receiptIndex >= 0 ? At(static_cast<std::size_t>(m_layout.receiptIndex)) : "";
    switch (id) {
    case gencmd::ShowReceived:
        return receipt == "1";
    case gencmd::ShowNotReceived:
        return receipt == "2";
    case gencmd::ShowWithVoucher:
        return HasVoucherCommands() && At(m_layout.voucherIndex) == "1";
    case gencmd::ShowWithoutVoucher:
        return HasVoucherCommands() && At(m_layout.voucherIndex) == "2";
    default:
        return false;
    }
}

bool CSourceDirDlg::IsCommandEnabled(int id)
{
    switch (id) {
    case gencmd::Open:
        return SelectedCount() > 0;
    case gencmd::Delete:
    case gencmd::ConfirmReceipt:
        // The pickers never change the linked data set.
        return false;
    case gencmd::ShowReceived:
    case gencmd::ShowNotReceived:
        return m_layout.receiptIndex >= 0;
    case gencmd::ShowWithVoucher:
    case gencmd::ShowWithoutVoucher:
        return HasVoucherCommands();
    case gencmd::ShowSameVoucher:
        // This question reads the document from the linked file when one row is selected, so it
        // can fail; after showing the error the command counts as off.
        try {
            return HasVoucherCommands() && SameVoucherEnabled(SelectedCount());
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(this, e);
            return false;
        }
    default:
        return false;
    }
}

bool CSourceDirDlg::SameVoucherEnabled(int selected)
{
    // With several rows the answer is a fixed setting of the picker and nothing is read.
    if (selected > 1)
        return m_sameVoucherForMany;
    CPickerCondition same;
    bool accountant = false;
    // One row needs a document that can be loaded and names an accountant. SameVoucher has to
    // stand before accountant in the expression, because it fills it.
    return selected == 1 && SameVoucher(FirstSelected().toStdString(), same, accountant) && accountant;
}

// One slot holds both opposite filters. From "1", asking for "2" gives "2"; asking for "2" again
// gives "0", and neither is ticked.
void CSourceDirDlg::Toggle(std::size_t index, const char* on)
{
    // Switching one state on switches its mirror off.
    m_state[index] = m_state[index] == on ? "0" : on;
    Refill();
}

void CSourceDirDlg::RunCommand(int id)
{
    // The list forwards state commands without asking whether they are on, so the check is made
    // here. It also ensures that receiptIndex is not negative in the casts below.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case gencmd::Open:
        accept();
        return;
    case gencmd::ShowReceived:
        Toggle(static_cast<std::size_t>(m_layout.receiptIndex), "1");
        return;
    case gencmd::ShowNotReceived:
        Toggle(static_cast<std::size_t>(m_layout.receiptIndex), "2");
        return;
    case gencmd::ShowWithVoucher:
        Toggle(m_layout.voucherIndex, "1");
        return;
    case gencmd::ShowWithoutVoucher:
        Toggle(m_layout.voucherIndex, "2");
        return;
    case gencmd::ShowSameVoucher: {
        // Kept because clearing the list loses the selection; the row is selected again afterwards
        // if the new rows contain it. With several rows selected, the first in the list counts.
        const QString number = FirstSelected();
        try {
            CPickerCondition same;
            bool accountant = false;
            // Looked up before the list is cleared, so a document that cannot be loaded leaves the
            // rows as they are.
            if (!SameVoucher(number.toStdString(), same, accountant))
                return;
            // Once: the next refill shows the normal set again.
            m_list->clear();
            FillRows(&same);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(this, e);
        }
        SelectNumber(number);
        return;
    }
    default:
        return;
    }
}

// Collects the selected numbers in list order and closes if at least one is usable. With three
// rows selected, two of them already with a voucher, the dialog closes with the one remaining
// number and shows no message.
void CSourceDirDlg::accept()
{
    // Numbers from an earlier attempt must not stay in front of the new ones.
    m_result.clear();
    // A negative column means the list shows no voucher, and then every selected row is taken.
    const int voucher = VoucherColumn();
    bool picked = false;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Remembers any selection at all, so the message can tell "all have vouchers" from
        // "nothing selected".
        picked = picked || item->isSelected();
        // A source that already has a voucher is left out.
        if (item->isSelected() && (voucher < 0 || item->text(voucher).isEmpty()))
            m_result += item->text(0).toStdString();
    }
    if (!m_result.empty()) {
        QDialog::accept();
        return;
    }
    // Nothing free picked keeps the dialog open, and says why.
    const QString kind = windowTitle();
    // One arg() call fills both %1 places in the first text.
    vo::fw::ShowMessage(picked ? QStringLiteral("所选%1都已作会计凭证，请选择未作会计凭证的%1！").arg(kind)
                               : QStringLiteral("请选择要生成凭证的%1！").arg(kind),
                        vo::fw::msg::Ok | vo::fw::msg::IconInformation);
}

// ---- 927 ----

CGoodsDocDirDlg::CGoodsDocDirDlg(int type, std::vector<std::string>& state, const CPickerEntry& entry,
                                 vo::db::Database& linked, QWidget* parent)
    : CSourceDirDlg(entry, type, state, linked, parent), m_docs(type)
{
    // Build fills the list through m_rows, so it has to point at the documents first.
    m_rows = &m_docs;
    Layout layout;
    // Slots of m_state for this picker: 2 and 3 hold the operators, 4 the client, 5 the receipt
    // filter and 6 the voucher filter.
    layout.clientIndex = 4;
    layout.voucherIndex = 6;
    layout.receiptIndex = 5;
    layout.operators = {{QStringLiteral("&D开单"), 2}, {QStringLiteral("&K仓管"), 3}};
    const int kind = type % 6;
    // An empty label makes Build hide the client filter. Type 9 has kind 3 and gets the receiving
    // label; kinds 4 and 5 get none.
    layout.clientLabel = kind == 0   ? QStringLiteral("&F发货")
                         : kind <= 3 ? QStringLiteral("&F收货")
                                     : QString();
    Build(layout);
}

bool CGoodsDocDirDlg::HasVoucherCommands() const
{
    // Tests the type itself and not its remainder by 6, so type 6 has no voucher commands although
    // it shares kind 0 with type 0.
    return m_type == 0 || m_type == 1 || m_type == 5;
}

QStringList CGoodsDocDirDlg::Columns()
{
    // A read error is shown and the dialog goes on with the columns m_docs holds at that point.
    try {
        m_docs.BuildColumns(m_db);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    return Texts(m_docs.columns);
}

// The order must follow the columns that m_docs builds. Type 0 with eight columns gets 70, 140,
// 80, 60, 60, 120 and two of 80; type 2 starts with 70, 140, 60, 60 and continues with 80.
QList<int> CGoodsDocDirDlg::Widths(int count) const
{
    QList<int> widths{70, 140};
    if (m_type == 0 || m_type == 1)
        widths << 80;
    widths << 60 << 60;
    if (HasVoucherCommands())
        widths << 120;
    while (widths.size() < count)
        widths << 80; // the notes
    return widths;
}

void CGoodsDocDirDlg::FillRows(const CPickerCondition* extra)
{
    // If this throws, ShowRows is not reached and the caller's cleared list stays empty.
    m_docs.Fill(m_state, extra, m_db);
    ShowRows();
}

bool CGoodsDocDirDlg::SameVoucher(const std::string& number, CPickerCondition& condition, bool& hasAccountant)
{
    CGoodsDocRec head;
    // On failure condition and hasAccountant are left untouched, so callers test the result before
    // using them.
    if (!LoadDocRec(m_type % 6, number, head, m_db))
        return false;
    hasAccountant = !head.Op3.empty();
    // Type 1 is matched by STT and SCer, the other types by TT and Cer; the first argument tells
    // the condition which pair is meant.
    condition = m_type == 1 ? SameVoucherCondition(1, head.STT, head.SCer)
                            : SameVoucherCondition(0, head.TT, head.Cer);
    return true;
}

// ---- 935 ----

CSettleDirDlg::CSettleDirDlg(int kind, std::vector<std::string>& state, const CPickerEntry& entry,
                             vo::db::Database& linked, QWidget* parent)
    : CSourceDirDlg(entry, kind, state, linked, parent), m_sheets(kind)
{
    m_rows = &m_sheets;
    // Keeps the same-voucher command on with several rows selected; it then works from the first
    // of them.
    m_sameVoucherForMany = true;
    Layout layout;
    layout.clientIndex = 3;
    // The highest slot this picker uses, which Build relies on when it sizes m_state.
    layout.voucherIndex = 4;
    layout.operators = {{QStringLiteral("&D操作员"), 2}};
    layout.clientLabel = QStringLiteral("&F客户");
    layout.openText = QStringLiteral("打开(&S)");
    layout.closeText = QStringLiteral("关闭(&X)");
    Build(layout);
}

QStringList CSettleDirDlg::Columns()
{
    // Unlike the goods columns these are built without the database, so there is no read error to
    // catch.
    m_sheets.BuildColumns();
    return Texts(m_sheets.columns);
}

QList<int> CSettleDirDlg::Widths(int) const
{
    // Six fixed widths whatever the count passed in; a change to the columns of m_sheets has to be
    // matched here.
    return {100, 120, 90, 70, 70, 100};
}

void CSettleDirDlg::FillRows(const CPickerCondition* extra)
{
    // Fill comes first because ShowRows copies what it left in m_sheets.
    m_sheets.Fill(m_state, extra, m_db);
    ShowRows();
}

bool CSettleDirDlg::SameVoucher(const std::string& number, CPickerCondition& condition, bool& hasAccountant)
{
    CSettleHeadRec head;
    // A result of zero or below counts as no sheet, and the outputs then stay unchanged.
    if (LoadSettleSheetHead(m_type, number, head, m_db) <= 0)
        return false;
    hasAccountant = !head.Op3.empty();
    condition = SameVoucherCondition(0, head.TT, head.Cer);
    return true;
}
