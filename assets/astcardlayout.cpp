/*
 * Turns an asset card into positioned cells and holds the tests a card must pass before it is
 * stored. A constant table fixes the place, borders and caption of the cells; BuildAssetCardCells
 * walks it and, where there is no caption, takes the text with the same index from an array filled
 * from the card. The form sets its controls over the cells by these indices, so a cell added or
 * moved in the table must be followed in both places. CheckAssetCard stands apart from the
 * drawing: it stops at the first failure and names the control to focus.
 */
#include "assets/astcardlayout.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"

namespace {

struct CellSpec {
    const char* caption; // null for a value cell
    int left, top, right, bottom;
    // Left, top, right, bottom. A side on the outer edge of the grid takes 2: the first cell, in
    // the top left corner, has 2, 2, 1, 1.
    int borders[4];
};

// The card's grid: captions and value cells in drawing order.
constexpr CellSpec kCells[42] = {
    {"代码", 0, 0, 100, 10, {2, 2, 1, 1}},
    {nullptr, 100, 0, 300, 10, {1, 2, 1, 1}},
    {"名称", 300, 0, 400, 10, {1, 2, 1, 1}},
    {nullptr, 400, 0, 900, 10, {1, 2, 2, 1}},
    {"规格特征", 0, 10, 100, 20, {2, 1, 1, 1}},
    {nullptr, 100, 10, 900, 20, {1, 1, 2, 1}},
    {"存放地点", 0, 20, 100, 30, {2, 1, 1, 1}},
    {nullptr, 100, 20, 450, 30, {1, 1, 1, 1}},
    {"使用部门", 450, 20, 550, 30, {1, 1, 1, 1}},
    {nullptr, 550, 20, 900, 30, {1, 1, 2, 1}},
    {"原值", 0, 30, 100, 40, {2, 1, 1, 1}},
    {nullptr, 100, 30, 300, 40, {1, 1, 1, 1}},
    {"数量", 300, 30, 400, 40, {1, 1, 1, 1}},
    {nullptr, 400, 30, 600, 40, {1, 1, 1, 1}},
    {"单位", 600, 30, 700, 40, {1, 1, 1, 1}},
    {nullptr, 700, 30, 900, 40, {1, 1, 2, 1}},
    {"买价", 0, 40, 100, 50, {2, 1, 1, 1}},
    {nullptr, 100, 40, 300, 50, {1, 1, 1, 1}},
    {"安装费", 300, 40, 400, 50, {1, 1, 1, 1}},
    {nullptr, 400, 40, 600, 50, {1, 1, 1, 1}},
    {"残值", 600, 40, 700, 50, {1, 1, 1, 1}},
    {nullptr, 700, 40, 900, 50, {1, 1, 2, 1}},
    {"累计折\\旧科目", 0, 50, 100, 60, {2, 1, 1, 1}},
    {nullptr, 100, 50, 300, 60, {1, 1, 1, 1}},
    {nullptr, 300, 50, 900, 60, {1, 1, 2, 1}},
    {"折旧费\\用科目", 0, 60, 100, 70, {2, 1, 1, 1}},
    {nullptr, 100, 60, 300, 70, {1, 1, 1, 1}},
    {nullptr, 300, 60, 900, 70, {1, 1, 2, 1}},
    {"购建年月", 0, 70, 100, 80, {2, 1, 1, 1}},
    {nullptr, 100, 70, 300, 80, {1, 1, 1, 1}},
    {"折旧方法", 300, 70, 400, 80, {1, 1, 1, 1}},
    {nullptr, 400, 70, 600, 80, {1, 1, 1, 1}},
    {"工作量\\单位", 600, 70, 700, 80, {1, 1, 1, 1}},
    {nullptr, 700, 70, 900, 80, {1, 1, 2, 1}},
    {"使用年限或\\总工作量", 0, 80, 100, 90, {2, 1, 1, 1}},
    {nullptr, 100, 80, 300, 90, {1, 1, 1, 1}},
    {"已提折旧", 300, 80, 400, 90, {1, 1, 1, 1}},
    {nullptr, 400, 80, 600, 90, {1, 1, 1, 1}},
    {"折旧计提期或当期工作量", 600, 80, 800, 90, {2, 1, 1, 1}},
    {nullptr, 800, 80, 900, 90, {1, 1, 2, 1}},
    {"备\\注", 0, 90, 50, 120, {2, 1, 1, 2}},
    {nullptr, 50, 90, 900, 120, {1, 1, 2, 2}},
};

std::string Money(double value)
{
    return FormatNumber(value, 0, 2, 2);
}

// A book value of the card: a sum of the ledger's lines, shown as the sum
// sentence when it passes the bound of amounts.
std::string BookValue(double value)
{
    return FenText(AmountFen(value));
}

std::string Measure(double value)
{
    return FormatNumber(value, 0, 0, 6);
}

// A note's line ends become the card's line breaks.
std::string NoteText(std::string note)
{
    std::string out;
    for (std::size_t i = 0; i < note.size(); ++i) {
        // The pair counts as one break, so its second character is skipped: "a\r\nb\nc" gives
        // "a\b\c". A carriage return with no line feed after it is copied as it is.
        if (note[i] == '\r' && i + 1 < note.size() && note[i + 1] == '\n') {
            out += '\\';
            ++i;
        } else if (note[i] == '\n') {
            out += '\\';
        } else {
            out += note[i];
        }
    }
    return out;
}

bool Lowest(vo::db::Database& db, const std::string& code)
{
    // An empty code is refused here without a lookup, and so gets the same refusal as an account
    // that is not at the lowest level.
    return !code.empty() && CZwSubt(1).IsLowestLevel(&db, code);
}

} // namespace

std::string AssetMethodName(int method)
{
    // The position in this table is the method code. The form fills its method box from here in
    // the same order and stores the chosen index, so reordering the names would change what stored
    // cards mean.
    static const char* const names[] = {"平均年限法", "工作量法", "年数总和法", "双倍余额递减法"};
    return method >= 0 && method < 4 ? names[method] : std::string();
}

void BuildAssetCardCells(const CAssetCardRecord& card, bool withValues, std::vector<CCardItem>& cells)
{
    // Value cells by index; the account names, the gross value and the
    // depreciation so far are always shown.
    std::string values[42];
    values[3] = card.m_sCodeName;
    values[11] = BookValue(card.m_dGrossValue);
    values[24] = card.m_sAccumulatedName;
    values[27] = card.m_sExpenseName;
    values[37] = BookValue(card.m_dDepreciated);
    // On the screen these cells stay empty because the form's controls lie over them; on paper
    // there are no controls and the text has to come from the card.
    if (withValues) {
        values[1] = card.m_sCode;
        values[5] = card.m_sSpec;
        values[7] = card.m_sLocation;
        values[9] = card.m_sDepartment;
        values[13] = Measure(card.m_dQuantity);
        values[15] = card.m_sUnit;
        values[17] = Money(card.m_dPrice);
        values[19] = Money(card.m_dInstallation);
        values[21] = Money(card.m_dResidual);
        values[23] = card.m_sAccumulated;
        values[26] = card.m_sExpense;
        values[29] = card.m_sPurchased;
        values[31] = AssetMethodName(card.m_nMethod);
        values[33] = card.m_sWorkUnit;
        values[35] = Measure(card.m_dLife);
        values[39] = Measure(card.m_dPeriod);
        values[41] = NoteText(card.m_sNote);
    }
    cells.clear();
    cells.reserve(42);
    for (int i = 0; i < 42; ++i) {
        const CellSpec& s = kCells[i];
        CCardItem cell;
        // Reset comes first because Assign is handed the cell's own members for the settings the
        // table does not decide.
        cell.Reset();
        const bool caption = s.caption != nullptr;
        cell.Assign(caption ? s.caption : values[i], s.left, s.top, s.right, s.bottom, s.borders[0], s.borders[1],
                    s.borders[2], s.borders[3], cell.m_nOverlay, caption ? cell.m_nExtra[0] : 0, cell.m_nExtra[1],
                    caption ? CCardItem::kAlignCentre : CCardItem::kAlignLeft, cell.m_nExtra[2], cell.m_nExtra[3],
                    cell.m_nExtra[4], cell.m_nExtra[5]);
        cells.push_back(cell);
    }
}

bool CheckAssetCard(CAssetCardRecord& card, vo::db::Database& db, CAssetCardRefusal& refusal)
{
    const auto refuse = [&](int control, const char* text) {
        refusal.control = control;
        refusal.text = text;
        return false;
    };
    // Lets through the tiny negative remains of decimal arithmetic: -0.000001 passes, -0.01 is
    // refused. The tests below are written as a negated >= so that a NaN, for which that
    // comparison is false, is refused as well.
    constexpr double kSlack = -0.00001;
    if (!(card.m_dResidual >= kSlack))
        return refuse(astctl::Residual, "残值应不小于零！");
    if (!(card.m_dPeriod >= kSlack))
        return refuse(astctl::Period, "本期折旧期长(或工作量)应不小于零！");
    if (!(card.m_dLife >= kSlack))
        return refuse(astctl::Life, "使用年限(或总工作量)应不小于零！");
    // The same slack around 1: 0.99995 counts as one, 0.5 is refused.
    if (!(card.m_dQuantity >= 0.9999))
        return refuse(astctl::Quantity, "数量应不小于1！");
    if (!(card.m_dPrice >= kSlack))
        return refuse(astctl::Price, "买价应不小于零！");
    if (!(card.m_dInstallation >= kSlack))
        return refuse(astctl::Installation, "安装费应不小于零！");
    // A method box with nothing chosen gives -1 and ends here.
    if (card.m_nMethod < 0 || card.m_nMethod > 3)
        return refuse(astctl::Method, "折旧方法不正确！");
    // The methods over time charge the months of a period: without them a
    // run charges nothing. A workload period may be idle (0).
    if (card.m_nMethod != CAssetCardRecord::kWorkload && !(card.m_dPeriod > 0))
        return refuse(astctl::Period, "未给出折旧计提期！");
    if (card.m_sUnit.empty())
        return refuse(astctl::Unit, "未给出固定资产计量单位！");
    // The unit is cleared in the caller's card even if a later check refuses it.
    if (card.m_nMethod != CAssetCardRecord::kWorkload)
        card.m_sWorkUnit.clear();
    else if (card.m_sWorkUnit.empty())
        return refuse(astctl::WorkUnit, "未给出固定资产工作量的计量单位！");
    const std::string& bt = card.m_sPurchased;
    // Six digits, year then month. Since the length and the characters are settled first, the
    // parts can be compared as text: "202403" passes, "202413" fails on the month and "099912" on
    // the year.
    const bool digits = bt.size() == 6 && bt.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || bt.substr(0, 4) < "1000" || bt.substr(4) < "01" || bt.substr(4) > "12")
        return refuse(astctl::Purchased, "未录入有效的固定资产购建年月！");
    // The chart is read after the checks that need no database have passed.
    if (!Lowest(db, card.m_sCode))
        return refuse(astctl::Code, "固定资产应为最低级会计科目！");
    if (!Lowest(db, card.m_sAccumulated))
        return refuse(astctl::Accumulated, "累计折旧科目应为最低级会计科目！");
    if (!Lowest(db, card.m_sExpense))
        return refuse(astctl::Expense, "折旧费科目应为最低级会计科目！");
    return true;
}
