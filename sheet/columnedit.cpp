/*
 * Edits the column records of a working layout, both for a list of columns and for a dialog on one
 * of them. The static methods change the layout in place; the constructor turns one record into
 * dialog values and limits, which come back through Validate and then Apply. Apply relies on
 * Validate having passed, since it stores widths and decimals unchecked. In a record, nType is the
 * column's id plus 100 when shown, and nFact is the display width times 100 plus the edit width.
 * The layout is held by reference and must outlive the dialog object.
 */
#include "sheet/columnedit.h"

#include "foundation/strhelp.h"
#include "platform/text/gbk.h"
#include "sheet/vodoc.h"

#include <algorithm>

namespace {

// The column text is stored in a CHAR(200) column.
constexpr std::size_t kColumnTextBytes = 200;
// Widths of a column the document does not limit.
constexpr int kMaxWidth = 60;

// Indexed by nKind, 0 to 2.
const char* const kKinds[] = {"固定栏", "公式栏", "运算栏"};
// In the order of the Align enum, because Apply picks the text by the align value.
const char* const kAligns[] = {"LEFT", "MID", "RIGHT"};

std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

int Count(const CFormStruct& layout)
{
    // Signed, so that Count - 1 is -1 for an empty layout instead of a huge number.
    return static_cast<int>(layout.m_formulas.size());
}

} // namespace

const std::vector<std::string>& ScaleLabels()
{
    static const std::vector<std::string> labels{
        "百万分之一", "十万分之一", "万分之一", "千分之一", "百分之一", "十分之一", "原数",
        "十倍",       "百倍",       "千倍",     "万倍",     "十万倍",   "百万倍"};
    return labels;
}

std::string ScaleLabel(int exponent)
{
    // Exponent -2 picks index 4, "百分之一".
    return exponent >= -6 && exponent <= 6 ? ScaleLabels()[At(exponent + 6)] : std::string();
}

std::vector<std::string> ColumnRowTexts(const CFormulaItem& item, int position)
{
    const CColumnSpec spec = CFormStruct::ParseColumnSpec(item);
    // Any alignment other than LEFT, RIGHT or none reads as centred.
    std::string align = "居中";
    if (spec.sAlign == "LEFT" || spec.sAlign.empty())
        align = "居左";
    else if (spec.sAlign == "RIGHT")
        align = "居右";
    const char* const totals[] = {"", "√↓", "√→"};
    // An nFact of 1208 shows as widths 12 and 8. A kind or total outside 0..2 gives an empty text
    // instead of reading past its table.
    return {std::to_string(position),
            spec.sCaption,
            spec.sFormula,
            spec.nKind >= 0 && spec.nKind <= 2 ? kKinds[spec.nKind] : "",
            CFormStruct::IsNumberType(spec.sType) ? "数值" : "文字",
            align,
            std::to_string(item.nFact / 100),
            std::to_string(item.nFact % 100),
            std::to_string(item.nLess),
            std::to_string(item.nMore),
            ScaleLabel(spec.nScale),
            spec.nTotal >= 0 && spec.nTotal <= 2 ? totals[spec.nTotal] : ""};
}

// ---- the column page -------------------------------------------------------

void CColumnEdit::ApplyListStates(CVoDoc& doc, CFormStruct& layout)
{
    for (int i = 0; i < Count(layout); ++i) {
        int& code = layout.m_formulas[At(i)].nType;
        const int id = code % 100;
        // The user's own columns have id 0 and keep the state the user gave them.
        if (id == 0)
            continue;
        // Any state but 1 and 0 leaves the column as it is.
        const int state = doc.ColumnState(layout, i);
        if (state == 1)
            code = id + 100;
        else if (state == 0)
            code = id;
    }
}

bool CColumnEdit::SetShown(CVoDoc& doc, CFormStruct& layout, int index, bool shown)
{
    if (index < 0 || index >= Count(layout))
        return false;
    int& code = layout.m_formulas[At(index)].nType;
    const int id = code % 100;
    // State 2 leaves the choice to the user. Id 0 is let through without asking the document.
    if (id != 0 && doc.ColumnState(layout, index) != 2)
        return false;
    // Id 7 becomes 107 or 7, and a user's column 100 or 0.
    code = shown ? id + 100 : id;
    return true;
}

bool CColumnEdit::CanDelete(const CFormStruct& layout, int index)
{
    return index >= 0 && index < Count(layout) && layout.m_formulas[At(index)].nType % 100 == 0;
}

int CColumnEdit::Delete(CFormStruct& layout, int index)
{
    if (!CanDelete(layout, index))
        return index;
    layout.m_formulas.erase(layout.m_formulas.begin() + index);
    // Deleting the last of five columns returns 4 - 1 = 3; deleting the only one returns -1.
    return std::min(index, Count(layout) - 1);
}

void CColumnEdit::ApplyDefaults(CVoDoc& doc, CFormStruct& layout)
{
    // As when the layout is first built: the document adds its records to an empty list.
    layout.m_formulas.clear();
    doc.DefaultColumns(layout);
}

// ---- the edit dialog ---------------------------------------------------------

CColumnEdit::CColumnEdit(CVoDoc& doc, CFormStruct& layout, int index, bool newMode)
    : m_layout(layout), m_nIndex(std::clamp(index, 0, std::max(Count(layout) - (newMode ? 0 : 1), 0))),
      m_bNew(newMode)
{
    const int count = Count(layout);
    // Four columns allow places 1 to 4, or 1 to 5 for a new one. An empty layout still gets place
    // 1.
    m_order = {1, std::max(1, count + (newMode ? 1 : 0))};
    m_initial.order = m_nIndex + 1;

    // False for an empty layout and for a new column placed after the last one.
    const bool hasColumn = m_nIndex < count;
    const CFormulaItem column = hasColumn ? layout.m_formulas[At(m_nIndex)] : CFormulaItem();

    // A data column is limited to the widths of the document's own column of
    // the same id (found by id, so a moved column still finds its own).
    m_displayWidth = {1, kMaxWidth};
    m_editWidth = {1, kMaxWidth};
    if (!newMode && hasColumn && column.nType % 100 != 0) {
        // A copy, because ApplyDefaults empties the list it is given.
        CFormStruct defaults = layout;
        ApplyDefaults(doc, defaults);
        for (const CFormulaItem& d : defaults.m_formulas) {
            if (d.nType % 100 == column.nType % 100) {
                // A default nFact of 1208 allows 1..12 and 1..8. The maximum is never below 1, so
                // some width always fits.
                m_displayWidth.high = std::max(1, d.nFact / 100);
                m_editWidth.high = std::max(1, d.nFact % 100);
                break;
            }
        }
    }

    CColumnSpec spec = hasColumn ? CFormStruct::ParseColumnSpec(column) : CColumnSpec();
    if (!hasColumn)
        spec.nTotal = 0;
    // A new column borrows name, formula, scale and total from the column now at its place, but
    // starts as a right-aligned number of kind 1.
    if (newMode) {
        spec.sType = "NUMBER";
        spec.sAlign = "RIGHT";
        spec.nKind = 1;
    }
    m_bFixed = !newMode && spec.nKind != 1 && spec.nKind != 2;

    m_initial.name = spec.sCaption;
    m_initial.formula = spec.sFormula;
    // The fixed kind is not among the choices of other columns, so kind 1 is index 0 and kind 2 is
    // index 1.
    m_initial.kindIndex = m_bFixed ? 0 : spec.nKind - 1;
    // A scale outside the labels becomes -1, which Validate refuses until one is chosen.
    m_initial.scaleIndex = spec.nScale >= -6 && spec.nScale <= 6 ? spec.nScale + 6 : -1;
    m_initial.totalIndex = std::clamp(spec.nTotal, 0, 2);
    m_initial.number = CFormStruct::IsNumberType(spec.sType);
    m_initial.align = spec.sAlign == "RIGHT" ? kRight : spec.sAlign == "MID" ? kMid : kLeft;
    if (!newMode) {
        m_initial.displayWidth = column.nFact / 100;
        m_initial.editWidth = column.nFact % 100;
        m_initial.minDecimals = column.nLess;
        m_initial.maxDecimals = column.nMore;
    }
}

std::vector<std::string> CColumnEdit::KindChoices() const
{
    if (m_bFixed)
        return {kKinds[0]};
    return {kKinds[1], kKinds[2]};
}

int CColumnEdit::MinDecimalsLeft(int minDecimals, int maxDecimals)
{
    // A minimum of 3 leaves 3..4 for the maximum, and a maximum of 2 comes back as 3.
    m_maxDecimals = {minDecimals, 4};
    return std::max(maxDecimals, minDecimals);
}

void CColumnEdit::MaxDecimalsLeft(int maxDecimals)
{
    // A minimum already above the new limit is not lowered here; Validate refuses it.
    m_minDecimals = {0, maxDecimals};
}

CLayoutRefusal CColumnEdit::Validate(Values& v) const
{
    // Trims the caller's values, so Apply stores the trimmed name when given the same object.
    TrimString(v.name, 2);
    if (v.name.empty())
        return {"栏名不能为空，重输！", kNameEdit};
    if (!m_order.Fits(v.order))
        return {"栏顺序号超界！", kOrderEdit};
    if (!m_displayWidth.Fits(v.displayWidth))
        return {"显示宽度超界！", kDisplayEdit};
    if (!m_editWidth.Fits(v.editWidth))
        return {"编辑宽度超界！", kEditWidthEdit};
    if (!m_minDecimals.Fits(v.minDecimals))
        return {"至少保留小数位数不合适！", kMinDecimalsEdit};
    // The two are compared directly as well, since the ranges follow only when the Left methods
    // are called.
    if (!m_maxDecimals.Fits(v.maxDecimals) || v.maxDecimals < v.minDecimals)
        return {"最多保留小数位数不合适！", kMaxDecimalsEdit};
    if (v.kindIndex < 0)
        return {"未选择栏类型！", kKindCombo};
    if (v.scaleIndex < 0 || v.scaleIndex > 12)
        return {"未选择放缩因子！", kScaleCombo};
    return {};
}

CLayoutRefusal CColumnEdit::Apply(const Values& v)
{
    const bool hasColumn = m_nIndex < Count(m_layout);
    // Starting from the stored record keeps what the dialog does not set, such as nType.
    CFormulaItem record = hasColumn ? m_layout.m_formulas[At(m_nIndex)] : CFormulaItem();
    record.nFact = v.editWidth + v.displayWidth * 100;
    record.nLess = v.minDecimals;
    record.nMore = v.maxDecimals;

    CColumnSpec spec = CFormStruct::ParseColumnSpec(record);
    spec.nTotal = v.totalIndex;
    // The kind and value type of a fixed column stay as stored.
    if (m_bNew || spec.nKind == 1 || spec.nKind == 2) {
        spec.nKind = v.kindIndex + 1;
        spec.sType = v.number ? "NUMBER" : "MDBSTRING";
        if (!v.number)
            spec.nTotal = 0;
    }
    if (spec.nTotal < 0)
        spec.nTotal = 0;
    // Only kind 2 can carry the horizontal total; kinds 0 and 1 fall back to the vertical sum.
    if (spec.nTotal == 2 && (spec.nKind == 0 || spec.nKind == 1))
        spec.nTotal = 1;
    spec.sAlign = kAligns[std::clamp(v.align, 0, 2)];
    spec.nScale = v.scaleIndex - 6;
    spec.sCaption = v.name;
    spec.sFormula = v.formula;
    CFormStruct::FormatColumnSpec(spec, record);
    // Measured on the finished text in GBK bytes, and before the layout is touched, so a refusal
    // leaves it unchanged.
    if (vo::text::GbkLength(record.sFormula) > kColumnTextBytes)
        return {"公式长度超界！", kFormulaEdit};

    auto& columns = m_layout.m_formulas;
    if (m_bNew) {
        // Id 0 and shown: a user's column.
        record.nType = 100;
        columns.insert(columns.begin() + std::min(m_nIndex, Count(m_layout)), record);
    } else {
        columns[At(m_nIndex)] = record;
    }
    // The record moves to the chosen place; those in between shift by one.
    const int from = std::min(m_nIndex, Count(m_layout) - 1);
    // Order 3 is index 2. Moving A in A B C D there gives B C A D; moving C to order 1 gives C A B
    // D.
    const int to = std::clamp(v.order - 1, 0, Count(m_layout) - 1);
    if (from < to)
        std::rotate(columns.begin() + from, columns.begin() + from + 1, columns.begin() + to + 1);
    else if (to < from)
        std::rotate(columns.begin() + to, columns.begin() + from, columns.begin() + from + 1);
    m_nNewPosition = to;
    return {};
}
