#pragma once

// The layout of a card: a title band on top and below it the cells
// (CCardItem) in card units, scaled to fit the screen area of the card window
// or the printable part of the paper. It draws the card on the screen and on
// the printer, tells the card window where each cell lies so that edit boxes
// can be placed over the cells, and takes the card print settings of its
// kind (CCardPrintSetup). The card module fills the cells; the layout belongs
// to the card document.

#include "platform/fw/fontrecord.h"
#include "sheet/views/carditem.h"
#include "sheet/views/cardprintsetup.h"

#include <QRect>

#include <functional>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}
namespace vo::fw {
class DrawContext;
class Metrics;
} // namespace vo::fw

class CCardLayout {
public:
    // The card page setup dialog on a settings record (title, screen size and
    // key set by the layout) bound to the settings database; true after OK,
    // with the record holding the saved values, the paper upright. The layout
    // widgets put it in place.
    using PageSetupDialog = std::function<bool(CCardPrintSetup& record, vo::db::Database* settings)>;
    // Returns the dialog set before.
    static PageSetupDialog SetPageSetupDialog(PageSetupDialog dialog);

    CCardLayout();
    virtual ~CCardLayout();

    // The smallest left and top and the largest right and bottom over cells; all 0 without cells.
    struct Bounds {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    static Bounds GetItemsBounds(const std::vector<CCardItem>& items);

    // ---- what the module and the views fill ----

    // The cells in drawing order.
    std::vector<CCardItem> m_items;
    // The title band; its height is in card units.
    CCardItem m_title;
    // Pixels: left, top, right, bottom.
    int m_screenMargins[4] = {10, 10, 10, 10};
    // Tenths of a millimetre: left, top, right, bottom.
    int m_paperMargins[4] = {200, 200, 200, 200};
    // The screen area the card is fitted into, in pixels.
    int m_nScreenWidth = 790;
    int m_nScreenHeight = 470;
    // Tenths of a millimetre, the extent as printed (exchanged for landscape).
    int m_nPaperWidth = 2100;
    int m_nPaperLength = 2970;
    vo::fw::ColorRef m_titleColor = 0;
    vo::fw::ColorRef m_bodyColor = 0;
    // The cells' bounds at the last ComputeScale.
    Bounds m_bounds;
    // Heights at screen size; scaled to the printer when printing.
    vo::fw::FontRecord m_titleFont;
    vo::fw::FontRecord m_bodyFont;
    int m_nOrientation = 0;
    // Pixels per card unit.
    double m_dScreenScaleX = 1.0;
    double m_dScreenScaleY = 1.0;
    // Printer dots per card unit, from PreparePrint.
    double m_dPrintScaleX = 1.0;
    double m_dPrintScaleY = 1.0;
    // Printer dots per tenth of a millimetre.
    double m_dDeviceX = 1.0;
    double m_dDeviceY = 1.0;
    // Font heights are multiplied by it when printing.
    double m_dPrintFontFactor = 0.0;
    // The key of the card print settings.
    int m_nKey = 0;
    // The printer's unprintable borders at the last PreparePrint, tenths of a millimetre.
    int m_nPrinterMarginX = 0;
    int m_nPrinterMarginY = 0;
    // The settings database; the application's when not set.
    vo::db::Database* m_pSettings = nullptr;

    // ---- laying out and drawing ----

    // Whether the cells span some width: a card without cells (or whose cells
    // have no width) has nothing to be fitted and is drawn at scale 1, its
    // title across the whole width between the margins.
    bool HasCellSpan() const;
    // The screen scales from the cells' bounds and the screen area.
    void ComputeScale();
    // What the card draws on the device: the title band, then the cells.
    void Plan(const vo::fw::Metrics& dc, bool overlay, CCardDrawing& out) const;
    // Draws the card; `background` fills the text bands.
    void Draw(vo::fw::DrawContext& dc, bool overlay,
              vo::fw::ColorRef background = vo::fw::Rgb(255, 255, 255)) const;
    // The rectangle on the screen (the view's logical pixels) of the title
    // band when titleOnly is set, else of the cell.
    QRect GetItemRect(int index, bool titleOnly) const;

    // ---- the card print settings ----

    // Loads the settings of the key: the title band gets the stored title, or
    // the default one; a stored screen size replaces the layout's; margins,
    // paper, colours, fonts and orientation are taken.
    void LoadSettings(int key, int titleHeight, const std::string& defaultTitle);
    // The record the page setup dialog starts from: the title band's caption,
    // the layout's screen size and key.
    CCardPrintSetup PageSetupRecord() const;
    // After the dialog's OK: the title (when not empty), margins, screen
    // size, paper (exchanged for landscape), colours, fonts and orientation.
    void TakePageSetup(const CCardPrintSetup& record);
    // Runs the page setup dialog; true when it was confirmed (the layout has
    // its values then and is to be laid out again).
    bool PageSetup();

    // ---- printing ----

    // The paper as the printer is asked for it: upright.
    void GetUprightPaper(int& width, int& length) const;
    // Works the print scales out for a printer of that resolution (dots per
    // inch) and those unprintable borders (tenths of a millimetre). Returns
    // the warning about a margin the printer cannot print (the last such side
    // of left, top, right, bottom, then "边纸边距太小！"), empty when none.
    std::string PreparePrint(int dpiX, int dpiY, int marginX, int marginY);

private:
    struct Placement {
        int x0 = 0;
        int y0 = 0;
        double scaleX = 1.0;
        double scaleY = 1.0;
        int titleWidth = 0;
        int titleHeight = 0;
    };
    Placement PlaceOn(bool printing) const;
    QRect ItemRect(const CCardItem& item, const Placement& place) const;
    QRect TitleRect(const Placement& place) const;
    // The sum the vertical scale divides by: the title's height and the cells'.
    int HeightUnits() const;
    void ApplySettings(const CCardPrintSetup& setup);
};
