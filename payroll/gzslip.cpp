/*
 * Works out where pay slips go on a page and builds the texts they show. The geometry is plain
 * arithmetic: one function finds the slip size and the counts per page, the other the corner of a
 * single slip. The document takes month, department and format from its state items or the
 * parameter dialog, loads items and staff in AskParams, then joins them with the pay values in
 * LoadRows. LoadRows relies on AskParams having succeeded, since it uses the lists and the
 * database pointer without checking them.
 */
#include "payroll/gzslip.h"

#include "sheet/sheetlayout.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookwait.h"
#include "payroll/gzguard.h"
#include "platform/fw/commandtarget.h"

#include <map>
#include <utility>

namespace gz {

SlipGeometry LayOutSlips(const SlipPage& page, const SlipMetrics& m, const SlipShape& shape, int employees)
{
    SlipGeometry g;
    // Page size and edges are counted from the corner of the printable area, so the margin comes
    // off each setting before scaling. Right and bottom become coordinates, not distances from the
    // paper's edge.
    g.pageW = static_cast<int>((page.width - 2 * page.marginX) * m.fx);
    g.pageH = static_cast<int>((page.length - 2 * page.marginY) * m.fy);
    g.left = static_cast<int>((page.left - page.marginX) * m.fx);
    g.top = static_cast<int>((page.top - page.marginY) * m.fy);
    g.right = g.pageW - static_cast<int>((page.right - page.marginX) * m.fx);
    g.bottom = g.pageH - static_cast<int>((page.bottom - page.marginY) * m.fy);
    g.gap = static_cast<int>(page.row * m.gapFactor);
    const int pairs = std::max(shape.pairs, 1);
    // Rounds up: 7 items at 2 pairs per line give (7 - 1) / 2 + 1 = 4 rows. No items give 0 rows.
    g.rows = shape.items > 0 ? (shape.items - 1) / pairs + 1 : 0;
    g.slipW = ((shape.itemWidth + shape.amountWidth + 2) * pairs + 1) * m.cw;
    g.slipH = m.textH * (g.rows + 1) + m.headH + m.topicH + (g.rows + 2) * g.gap;
    // A slip larger than the area, or one without a size, gives 0 here; perPage is then 0 and so
    // is the page count, which keeps the division below from failing.
    g.across = g.slipW > 0 ? std::max(0, (g.right - g.left) / g.slipW) : 0;
    g.down = g.slipH > 0 ? std::max(0, (g.bottom - g.top) / g.slipH) : 0;
    const int perPage = g.across * g.down;
    g.pages = perPage > 0 && employees > 0 ? (employees - 1) / perPage + 1 : 0;
    return g;
}

// Slips fill a line from left to right, then the next line. With 3 across and 2 down, employee 10
// gets i = 4 and so stands second in the second line. The width and height left over are shared
// between the slips; a single column or line gets no extra space and starts at the edge.
void PlaceSlip(const SlipGeometry& g, int across, int down, int employee, int& x, int& y)
{
    const int perPage = std::max(across * down, 1);
    const int i = employee % perPage;
    const int a = across > 0 ? i % across : 0, b = across > 0 ? i / across : 0;
    const int hSpace = across >= 2 ? (g.right - across * g.slipW - g.left) / (across - 1) : 0;
    const int vSpace = down >= 2 ? (g.bottom - down * g.slipH - g.top) / (down - 1) : 0;
    x = g.left + a * (g.slipW + hSpace);
    y = g.top + b * (g.slipH + vSpace);
}

} // namespace gz

namespace {

CGzSheetDoc::ParamDialog& Dialog()
{
    // Built on first use, so a dialog can be set even while other static objects are still being
    // initialised.
    static CGzSheetDoc::ParamDialog dialog;
    return dialog;
}

// Returns the third part of a description such as "金额/NUMBER/RIGHT", here RIGHT. A missing third
// part or an unknown word gives LEFT; anything after a third slash is ignored.
std::string AlignOf(const std::string& description)
{
    const std::size_t a = description.find('/');
    const std::size_t b = a == std::string::npos ? a : description.find('/', a + 1);
    if (b == std::string::npos)
        return "LEFT";
    const std::size_t c = description.find('/', b + 1);
    const std::string align = description.substr(b + 1, c == std::string::npos ? c : c - b - 1);
    return align == "MID" || align == "RIGHT" ? align : "LEFT";
}

} // namespace

CGzSheetDoc::ParamDialog CGzSheetDoc::SetParamDialog(ParamDialog dialog)
{
    ParamDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

CGzSheetDoc::CGzSheetDoc()
{
    AddUpdate(kCmdSaveAsText, [](vo::fw::CommandState& state) { state.Enable(false); });
}

void CGzSheetDoc::OnCloseDocument()
{
    m_entry.m_nEntry = 0;
    CVoDoc::OnCloseDocument();
}

void CGzSheetDoc::OnInit()
{
    CVoDoc::OnInit();
    // The order month, department, format must match the one AskParams stores.
    if (StateItems().GetSize() != 3)
        StateItems().assign({m_pDatabase ? WorkingMonth(*m_pDatabase) : "01", "01", "1"});
    m_month = GetStateItem(0);
    m_deptCode = GetStateItem(1);
    m_format = GetStateItem(2);
    m_nExtraCells = 0;
}

void CGzSheetDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "工资发放单";
    layout.nOpen = 0;
    // LoadRows reads this number as the pairs of item and amount per line.
    layout.nTopNum = 1;
}

void CGzSheetDoc::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(kItem, 2008, 0, 0, "项目/MDBSTRING/LEFT"),
                         SheetColumn(kAmount, 2006, 0, 2, "金额/NUMBER/RIGHT")};
    CVoDoc::DefaultColumns(layout);
}

int CGzSheetDoc::ColumnState(CFormStruct& /*layout*/, int /*column*/)
{
    return 1;
}

// With open set, the dialog must succeed before its choice is stored; otherwise the current
// members are used. The database test comes first in its condition, so the loads further down can
// dereference the pointer.
int CGzSheetDoc::AskParams(int open)
{
    if (open) {
        if (!Dialog() || !Dialog()(*this))
            return 0;
        StateItems().assign({m_month, m_deptCode, m_format});
    }
    m_entry.m_nEntry = gz::ToInt(m_format);
    if (!m_pDatabase || !m_dept.Load(m_deptCode, *m_pDatabase))
        return gz::Refuse("未选择合适的部门单位！");
    const CBookWait wait;
    m_items.clear();
    if (CGzColRec::LoadAll(m_format, m_items, *m_pDatabase) == 0)
        return gz::Refuse("请先定义工资项目！");
    m_staff.clear();
    if (CGzMenRec::LoadAll(m_month, m_deptCode, m_format, m_staff, *m_pDatabase) == 0)
        return gz::Refuse("请先录入" + m_month + "月的员工表！");
    return 1;
}

void CGzSheetDoc::LoadRows()
{
    const CBookWait wait;
    m_slips.clear();
    std::vector<CGzValRec> values;
    CGzValRec::LoadAll(m_month, m_deptCode, m_format, values, *m_pDatabase);
    // Keyed by employee code and item number. The map points into `values`, which must stay
    // unchanged while it is in use; of two records with the same key the later one counts.
    std::map<std::pair<std::string, int>, const CGzValRec*> cells;
    for (const CGzValRec& v : values)
        cells[{v.KNO, v.COL}] = &v;
    for (const CGzMenRec& man : m_staff) {
        std::vector<std::string> slip;
        for (const CGzColRec& item : m_items) {
            const auto found = cells.find({man.KNO, gz::ToInt(item.KNO)});
            // A missing value still adds an empty text, so that position n in a slip always
            // belongs to item n.
            if (found == cells.end())
                slip.emplace_back();
            else if (item.bStr)
                slip.push_back(found->second->Sy);
            else
                slip.push_back(RemoveChars(FormatNumber(found->second->My, 0, 0, 2), ","));
        }
        m_slips.push_back(std::move(slip));
    }
    // Defaults are set again on each load, because the layout may lack either column and an
    // earlier load may have left other values.
    m_nPairs = std::max(m_form.nTopNum, 1);
    m_nItemWidth = 8;
    m_nAmountWidth = 6;
    m_itemAlign = "LEFT";
    m_amountAlign = "RIGHT";
    m_itemCaption.clear();
    m_amountCaption.clear();
    for (const CFormulaItem& column : m_form.m_formulas) {
        // The last two digits of nType are the column code; the width is nFact without its last
        // two digits, so 1206 means 12.
        const int code = column.nType % 100;
        if (code != kItem && code != kAmount)
            continue;
        const std::string& text = column.sFormula;
        const std::string caption = text.substr(0, text.find('/'));
        if (code == kItem) {
            m_nItemWidth = column.nFact / 100;
            m_itemAlign = AlignOf(text);
            m_itemCaption = caption;
        } else {
            m_nAmountWidth = column.nFact / 100;
            m_amountAlign = AlignOf(text);
            m_amountCaption = caption;
        }
    }
}

gz::SlipShape CGzSheetDoc::Shape() const
{
    // Only complete after AskParams has loaded the items and LoadRows has read pairs and widths
    // from the layout.
    return {static_cast<int>(m_items.size()), m_nPairs, m_nItemWidth, m_nAmountWidth};
}
