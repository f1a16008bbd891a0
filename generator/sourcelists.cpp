/*
 * Prepares the pickers' tables as plain texts. BuildColumns sets the captions together with
 * voucherColumn and noteCount, and the document list's Fill relies on these two to give its rows
 * the same shape. Filters become conditions in DocumentCondition or SettlementCondition, and each
 * head read becomes one row. A change to the column order must be made in both BuildColumns and
 * Fill.
 */
#include "generator/sourcelists.h"

#include "generator/goodsdoc.h"
#include "generator/settlesheet.h"

namespace {

std::string Reference(const std::string& month, const std::string& number)
{
    // "03" and "0012" give "03_0012"; without a month the cell stays empty, with no lone
    // underscore.
    return month.empty() ? std::string() : month + "_" + number;
}

// Eight digits, year first, shown as year_month_day; the settlement picker
// shows its dates as the document picker does.
std::string DocDate(const std::string& pt)
{
    // "20240305" becomes "2024_03_05"; texts of six characters or fewer have no day part to cut
    // and are shown unchanged.
    return pt.size() > 6 ? pt.substr(0, 4) + "_" + pt.substr(4, 2) + "_" + pt.substr(6) : pt;
}

bool HasVoucherColumn(int type)
{
    return type == 0 || type == 1 || type == 5;
}

} // namespace

void CGoodsDocList::BuildColumns(vo::db::Database& db)
{
    const int type = m_type;
    columns = {"流水号", "开单日"};
    if (type == 0)
        columns.push_back("发货户");
    if (type == 1)
        columns.push_back("收货户");
    columns.push_back("开单人");
    columns.push_back("仓管人");
    // Reset first, so a rebuild for a type without vouchers does not keep an old position.
    voucherColumn = -1;
    if (HasVoucherColumn(type)) {
        // Taken before the caption is added, so it is the caption's own index: 5 for types 0 and
        // 1, which have a partner column, and 4 for type 5.
        voucherColumn = static_cast<int>(columns.size());
        columns.push_back("会计处理");
    }
    std::vector<std::string> captions;
    GetDocNoteCaptions(std::to_string(type % 6), captions, db);
    // Kept for Fill, which gives every row this many note cells.
    noteCount = static_cast<int>(captions.size());
    columns.insert(columns.end(), captions.begin(), captions.end());
}

void CGoodsDocList::Fill(const std::vector<std::string>& state, const CPickerCondition* extra,
                         vo::db::Database& db)
{
    const int type = m_type;
    rows.clear();
    const CPickerCondition c = DocumentCondition(type, state, extra);
    // Each head becomes its row as it is read: no array of heads is kept.
    ForEachDocHead(
        type % 6, c.suffix, c.values,
        [&](CGoodsDocRec& h) {
            std::vector<std::string> cells;
            cells.reserve(columns.size());
            cells.push_back(std::move(h.GNo));
            cells.push_back(DocDate(h.PT));
            // The partner cell must appear for the same types as its caption, or all later cells
            // would shift by one.
            if (type == 0 || type == 1)
                cells.push_back(std::move(h.FNo));
            cells.push_back(std::move(h.Op0));
            cells.push_back(std::move(h.Op1));
            // Type 1 shows the reference in STT and SCer, the pair its voucher filter tests.
            if (voucherColumn >= 0)
                cells.push_back(type == 1 ? Reference(h.STT, h.SCer) : Reference(h.TT, h.Cer));
            // Missing notes are filled up as empty and surplus ones dropped, so the row ends with
            // the last caption.
            h.notes.resize(static_cast<std::size_t>(noteCount));
            for (std::string& note : h.notes)
                cells.push_back(std::move(note));
            rows.push_back(std::move(cells));
        },
        db);
}

void CSettleList::BuildColumns()
{
    columns = {"流水号", "结算日", "结算客户", "操作员", "会计", "会计凭证"};
    // The index of 会计凭证, counted from 0; it must follow any change to the captions.
    voucherColumn = 5;
    noteCount = 0;
}

void CSettleList::Fill(const std::vector<std::string>& state, const CPickerCondition* extra,
                       vo::db::Database& db)
{
    rows.clear();
    const CPickerCondition c = SettlementCondition(state, extra);
    CSettleHeadArray heads;
    LoadSettleSheetHeads(m_kind % 6, c.suffix, c.values, heads, db);
    rows.reserve(heads.size());
    for (const CSettleHeadRec& h : heads)
        rows.push_back({h.JNo, DocDate(h.JT), h.FNo, h.Op2, h.Op3, Reference(h.TT, h.Cer)});
}
