#include "generator/widgets/inventorypickers.h"
#include "generator/widgets/dlgtext.h"

#include "generator/pickerfilters.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "ledger/vouchers/widgets/vozwpzview.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/widgets/uienv.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const char* const kMonths[] = {"一  月", "二  月", "三  月", "四  月", "五  月", "六  月",
                               "七  月", "八  月", "九  月", "十  月", "十一月", "十二月"};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Reference(const std::string& month, const std::string& number)
{
    return month.empty() ? std::string() : month + "_" + number;
}

} // namespace

CSourcePickerDlg::CSourcePickerDlg(Sources sources, int type, const CPickerEntry& entry,
                                   std::vector<std::string>& state, vo::db::Database& linked, QWidget* parent)
    : QDialog(parent), m_sources(sources), m_type(type), m_state(state), m_db(linked)
{
    setWindowTitle(Q(entry.title));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    m_month = new QComboBox(this);
    m_month->addItem(QString());
    for (const char* m : kMonths)
        m_month->addItem(QString::fromUtf8(m));
    const int month = std::atoi(m_state.size() > 1 ? m_state[1].c_str() : "");
    m_month->setCurrentIndex(month >= 1 && month <= 12 ? month : 0);
    m_voucher = new QComboBox(this);
    m_voucher->addItems({QStringLiteral("全部"), QStringLiteral("已生成凭证"), QStringLiteral("未生成凭证")});
    const std::size_t voucherIndex = sources == Sources::Documents ? 6 : 4;
    const std::string v = m_state.size() > voucherIndex ? m_state[voucherIndex] : "0";
    m_voucher->setCurrentIndex(v == "1" ? 1 : v == "2" ? 2 : 0);
    filters->addWidget(new QLabel(QStringLiteral("&M月份"), this));
    filters->addWidget(m_month);
    filters->addWidget(new QLabel(QStringLiteral("会计凭证"), this));
    filters->addWidget(m_voucher);
    filters->addStretch();
    layout->addLayout(filters);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (sources == Sources::Documents)
        m_list->setHeaderLabels({QStringLiteral("单号"), QStringLiteral("日期"), QStringLiteral("往来单位"),
                                 QStringLiteral("开单"), QStringLiteral("会计处理")});
    else
        m_list->setHeaderLabels({QStringLiteral("流水号"), QStringLiteral("结算日"), QStringLiteral("结算客户"),
                                 QStringLiteral("操作员"), QStringLiteral("会计凭证")});
    layout->addWidget(m_list);
    layout->addWidget(gen::dlg::ConfirmCancel(this, QStringLiteral("打开(&S)"), QStringLiteral("关闭(&X)")));
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
    connect(m_voucher, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    resize(640, 420);
    Refill();
}

void CSourcePickerDlg::Refill()
{
    const int month = m_month->currentIndex();
    const std::size_t voucherIndex = m_sources == Sources::Documents ? 6 : 4;
    if (m_state.size() <= voucherIndex)
        m_state.resize(voucherIndex + 1);
    m_state[1] = month > 0 ? (month < 10 ? "0" : "") + std::to_string(month) : std::string();
    m_state[voucherIndex] = std::to_string(m_voucher->currentIndex());
    m_list->clear();
    try {
        if (m_sources == Sources::Documents) {
            const CPickerCondition c = DocumentCondition(m_type, m_state);
            CGoodsDocArray heads;
            LoadDocList(m_type, c.suffix, c.values, heads, m_db);
            for (const CGoodsDocRec& h : heads) {
                const std::string ref = m_type == 1 ? Reference(h.STT, h.SCer) : Reference(h.TT, h.Cer);
                m_list->addTopLevelItem(new QTreeWidgetItem({Q(h.GNo), Q(h.PT), Q(h.FNo), Q(h.Op0), Q(ref)}));
            }
        } else {
            const CPickerCondition c = SettlementCondition(m_state);
            CSettleHeadArray heads;
            LoadSettleSheetHeads(m_type, c.suffix, c.values, heads, m_db);
            for (const CSettleHeadRec& h : heads)
                m_list->addTopLevelItem(new QTreeWidgetItem(
                    {Q(h.JNo), Q(h.JT), Q(h.FNo), Q(h.Op2), Q(Reference(h.TT, h.Cer))}));
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    // The number remembered is selected when the list opens.
    const std::string remembered = m_state.empty() ? std::string() : m_state[0];
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0).toStdString() == remembered)
            m_list->setCurrentItem(m_list->topLevelItem(i));
}

void CSourcePickerDlg::accept()
{
    m_result.clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->isSelected() && item->text(4).isEmpty())
            m_result += item->text(0).toStdString();
    }
    // Only documents without a voucher can be picked; none keeps the dialog open.
    if (!m_result.empty())
        QDialog::accept();
}

CCostSheetDlg::CCostSheetDlg(int lastMonth, int kind, const CPickerEntry& entry, vo::db::Database& linked,
                             QWidget* parent)
    : QDialog(parent), m_kind(kind)
{
    setWindowTitle(Q(entry.title));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("月份"), QStringLiteral("销售成本"), QStringLiteral("内部调拨"),
                             QStringLiteral("领用"), QStringLiteral("移库"), QStringLiteral("操作员")});
    try {
        auto rs = linked.Query("Select CsN,CsNa,CsVal From SysCsTab Where Cs=6 Order By CsN");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int month = static_cast<int>(rs.GetLong(0));
            const std::string slotText = rs.GetText(1);
            QStringList cells{QString::number(month)};
            for (std::size_t k = 0; k < 4; ++k)
                cells << Q(k * 7 < slotText.size() ? slotText.substr(k * 7, 7) : std::string()).trimmed();
            cells << Q(rs.GetText(2));
            auto* item = new QTreeWidgetItem(cells);
            item->setData(0, Qt::UserRole, month);
            m_list->addTopLevelItem(item);
            if (month == lastMonth)
                m_list->setCurrentItem(item);
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(this, e);
    }
    layout->addWidget(m_list);
    layout->addWidget(gen::dlg::ConfirmCancel(this, QStringLiteral("打开(&S)"), QStringLiteral("关闭(&X)")));
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    resize(560, 360);
}

void CCostSheetDlg::accept()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    if (m_kind >= 1 && m_kind <= 4 && !item->text(m_kind).isEmpty()) {
        vo::fw::ShowMessage(QString::number(item->data(0, Qt::UserRole).toInt()).rightJustified(2, '0') +
                                QStringLiteral("月份的此类凭证已生成！"),
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
        return;
    }
    m_month = item->data(0, Qt::UserRole).toInt();
    QDialog::accept();
}

bool CDialogPicker::PickDocuments(int type, const CPickerEntry& entry, std::vector<std::string>& state,
                                  vo::db::Database& linked, std::string& result)
{
    CSourcePickerDlg dialog(CSourcePickerDlg::Sources::Documents, type, entry, state, linked, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.Result();
    return true;
}

bool CDialogPicker::PickSettlements(int kind, const CPickerEntry& entry, std::vector<std::string>& state,
                                    vo::db::Database& linked, std::string& result)
{
    CSourcePickerDlg dialog(CSourcePickerDlg::Sources::Settlements, kind, entry, state, linked, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.Result();
    return true;
}

bool CDialogPicker::PickCostSheet(int lastMonth, int kind, const CPickerEntry& entry,
                                  vo::db::Database& linked, int& month)
{
    CCostSheetDlg dialog(lastMonth, kind, entry, linked, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    month = dialog.Month();
    return true;
}

void RunGeneratorCommand(CVozwpzView& view)
{
    CVozwpzDoc* doc = view.VoucherDoc();
    if (!doc || !doc->m_pDatabase)
        return;
    try {
        CDialogPicker picker(&view);
        CGeneratedVoucher made;
        if (!StartInventoryVoucherRun(*doc->m_pDatabase, picker, made))
            return;
        // Without lines there is nothing to tie to the sources.
        if (!made.lines.empty()) {
            doc->m_nGeneratorKind = made.kind;
            doc->m_sGeneratorSources = made.sources;
        }
        view.m_bInsertingGenerated = true;
        view.InsertEntryLines(made.lines);
        view.m_bInsertingGenerated = false;
    } catch (const vo::db::DbError& e) {
        view.m_bInsertingGenerated = false;
        vo::ui::ShowDbError(&view, e);
    }
}

void InstallGeneratorCommand()
{
    CVozwpzView::SetGeneratorCommand(RunGeneratorCommand);
}
