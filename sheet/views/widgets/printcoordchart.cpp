#include "sheet/views/widgets/printcoordchart.h"

#include "platform/fw/drawcontext.h"

void CPrintCoordChart::OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo&)
{
    // The chart is drawn in the fields' own units, converted as the fields
    // are, so that its labels are the coordinates a field is given.
    const double kx = dc.DpiX() / 254.0;
    const double ky = dc.DpiY() / 254.0;
    auto x = [kx](int tenths) { return static_cast<int>(tenths * kx); };
    auto y = [ky](int tenths) { return static_cast<int>(tenths * ky); };
    constexpr vo::fw::ColorRef kBlack = vo::fw::Rgb(0, 0, 0);
    for (int top = 50; top <= 2350; top += 50) {
        for (int left = 50; left <= 1950; left += 50) {
            const int l = x(left);
            const int t = y(top);
            const int r = x(left + 51);
            const int b = y(top + 51);
            dc.Line(l, t, r, t, kBlack);
            dc.Line(r, t, r, b, kBlack);
            dc.Line(r, b, l, b, kBlack);
            dc.Line(l, b, l, t, kBlack);
        }
    }
    vo::fw::FontRecord font;
    // The default field's height: 16 hundredths of an inch.
    font.height = static_cast<int>(16 * ky * 2.5394735772853);
    const vo::fw::FontRecord previous = dc.SelectFont(font);
    for (int row = 200; row <= 2400; row += 200)
        DrawText(dc, 0, y(row - 10), QString::number(row));
    for (int column = 200; column <= 2000; column += 200)
        DrawText(dc, x(column - 20), y(20), QString::number(column));
    dc.SelectFont(previous);
}
