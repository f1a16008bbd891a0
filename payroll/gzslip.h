#pragma once

// 工资发放单 (template 148): one slip per employee of one month, department
// and format, laid out side by side and one under another on the page. The
// document reads the slips' values; the geometry is a pure function of the
// page settings and the measures of a device, so screen and paper share it.

#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>
#include <vector>

namespace gz {

// The page settings the slips use, in tenths of a millimetre, and the
// printer's non-printable margin on each side.
struct SlipPage {
    int width = 2100, length = 2970;
    int left = 200, top = 200, right = 200, bottom = 200;
    int row = 25;
    int marginX = 0, marginY = 0;
};

// The measures of one device: its units per tenth of a millimetre, the
// width of "T" in the body font, the heights of the body, head and title
// fonts, and the factor of the row gap (PageRow times it).
struct SlipMetrics {
    double fx = 0.38, fy = 0.305;
    int cw = 0;
    int textH = 0, headH = 0, topicH = 0;
    double gapFactor = 0.2;
};

// What one slip holds: its items, the pairs of item and amount per line,
// and the two columns' widths in characters.
struct SlipShape {
    int items = 0;
    int pairs = 1;
    int itemWidth = 8, amountWidth = 6;
};

struct SlipGeometry {
    int pageW = 0, pageH = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int gap = 0;
    int rows = 0;
    int slipW = 0, slipH = 0;
    int across = 0, down = 0, pages = 0;
};

SlipGeometry LayOutSlips(const SlipPage& page, const SlipMetrics& m, const SlipShape& shape, int employees);
// The corner of employee e's slip (from 0) on its page, the slips spread
// evenly over the area; across and down as the screen laid them out.
void PlaceSlip(const SlipGeometry& g, int across, int down, int employee, int& x, int& y);

} // namespace gz

class CGzSheetDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 148;
    static constexpr int kItem = 1, kAmount = 2;

    // Dialog 910 with one department and no copy offered; true after OK with
    // the month, department code and format set.
    using ParamDialog = std::function<bool(CGzSheetDoc& document)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);

    // Saving as a text document (43409) is not offered.
    CGzSheetDoc();

    void OnCloseDocument() override;
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    int AskParams(int open) override;
    void OnNewDoc() override {}
    void LoadRows() override;
    void RecomputeAll() override {}
    void ComputeTotals() override {}
    void AppendEmptyRow() override {}

    // The slip's shape from the layout and the items.
    gz::SlipShape Shape() const;

    std::string m_month;
    std::string m_deptCode;
    std::string m_format;
    CGzDwRec m_dept;
    std::vector<CGzColRec> m_items;
    std::vector<CGzMenRec> m_staff;
    // Per employee, one text per item.
    std::vector<std::vector<std::string>> m_slips;
    int m_nPairs = 1;
    int m_nItemWidth = 8, m_nAmountWidth = 6;
    std::string m_itemAlign, m_amountAlign;
    std::string m_itemCaption, m_amountCaption;
};
