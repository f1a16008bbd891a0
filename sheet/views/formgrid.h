#pragma once

// The grid of a sheet view without its window: the stack of named areas a
// sheet is shown in (title "TOPIC", head fields "HEAD", column heads
// "FORMHEAD", body "TEXT", rows below the body "FORMFOOT", foot fields
// "FOOT", also called "TAIL"), the cursor and the selection anchor, the
// column widths and the placement of the head and foot fields, the scale
// factors, the layout's page settings, and where everything lies on screen
// and on paper. The grid view (CVoFormView) is this grid with a window:
// it draws, scrolls and takes input through these members and operations,
// and every sheet view derives from it. The grid holds no cell data: every
// read, write and check of a cell goes through the virtual cell operations,
// which derived views forward to their document. Geometry asks a Metrics
// (the screen, a printer or a fixed stand-in) for text widths and the
// client area, so it is computed and tested without a window.

#include "platform/fw/fontrecord.h"
#include "platform/fw/metrics.h"
#include "sheet/printsetup.h"

#include <QRect>
#include <QSize>

#include <array>
#include <string>
#include <vector>

class CYearFile;
namespace vo::db {
class Database;
}

// One field of a head or foot row: its left edge in thousandths of the
// usable page width from the left margin (0 to 1000) and its width in
// characters (a character is the width of "T" in the area's font).
struct CAreaField {
    int position = 0;
    int width = 0;
    bool operator==(const CAreaField&) const = default;
};
using CAreaRowFields = std::vector<CAreaField>;

// Margins in pixels of the device.
struct CGridMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CGridMargins&) const = default;
};

class CFormGrid {
public:
    // The six texts of the application, in this order.
    enum AppText { Edition, DataExtension, DataTypeText, InternalName, ProductTitle, ShortName };

    CFormGrid();
    virtual ~CFormGrid();
    CFormGrid(const CFormGrid&) = delete;
    CFormGrid& operator=(const CFormGrid&) = delete;

    // ---- the virtual operations, in the order derived views know them ----

    // Lays out the placeholder sheet (ten rows of five columns, one head and
    // one foot row); derived views lay out their document's sheet.
    virtual void InitLayout();
    // Derived views append count empty rows to their document (a negative
    // count removes rows from the end).
    virtual void AddRowsAtEnd(int /*count*/) {}
    // The cell's text, value type, width and decimals (decimals untouched
    // here). flag 1 when the cursor is entering the cell, else 0. Nonzero
    // when there is such a cell.
    virtual int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                             int& width, int& decimals, int flag);
    virtual void SetCellText(int /*row*/, int /*col*/, const std::string& /*area*/,
                             const std::string& /*text*/)
    {
    }
    virtual bool CanEditCell(int /*row*/, int /*col*/, const std::string& /*area*/) { return true; }
    // Told after a cell's text changed.
    virtual void AfterCellEdit(const std::string& /*text*/, int /*row*/, int /*col*/,
                               const std::string& /*area*/)
    {
    }
    // Derived views move rows first..last down by count rows.
    virtual void MoveRows(int /*first*/, int /*last*/, int /*count*/) {}
    // After the cursor arrived in a cell, and before it leaves one.
    virtual void OnEnterCell(int /*row*/, int /*col*/, const std::string& /*area*/) {}
    virtual void OnLeaveCell(int /*row*/, int /*col*/, const std::string& /*area*/) {}
    // Body rows that fit on one page (printing) or in the window.
    virtual int GetRowsPerPage(const vo::fw::Metrics& dc) const;
    // Left x of a column, or of a head or foot field (useFieldPosition:
    // column is a field of that row, else a per-mille place).
    virtual int GetColumnX(int column, const vo::fw::Metrics& dc, const std::string& area, int row,
                           bool useFieldPosition) const;
    // x of the line left of a column or field.
    virtual int GetColumnLineX(int column, const vo::fw::Metrics& dc, const std::string& area, int row) const;
    // Top y of a row's text in an area.
    virtual int GetRowY(int row, const vo::fw::Metrics& dc, const std::string& area) const;
    // Resets the cursor, flags, scales and counts, lays the sheet out
    // (InitLayout), holds the current cell and loads the layout's settings.
    virtual void ResetViewState();
    // Frees the column widths and the field placement.
    virtual void ReleaseLayout();
    // When the cursor moves down from the last row: a row is appended when
    // the current row holds a value.
    virtual void AppendRowIfFilled();
    virtual bool CanInsertRows() { return true; }
    // Derived views adjust their rows for paper here, after the printer
    // scales are set and before pages are counted.
    virtual void PreparePrintRows() {}
    // Whether the grid is shown in a document window.
    virtual bool HasFrame() const { return false; }

    // ---- layout setters ----

    // Body rows at least 1, the others at least 0; the field placement is emptied.
    void SetAreaCounts(int bodyRows, int columnHeadRows, int bodyFootRows, int headRows, int footRows);
    // Places the fields of one head ("HEAD") or foot ("FOOT" or "TAIL") row;
    // 0 (nothing changed) for another area, a row out of range or no field.
    int SetAreaFields(const std::string& area, int row, const CAreaRowFields& fields);
    // The columns and their widths in characters; 0 (nothing changed) without a width.
    int SetColumnWidths(const std::vector<int>& widths);
    // Takes the settings' widths when they name every column (14 for one
    // not above 0), else writes the grid's widths into the settings.
    void ApplySavedColumnWidths();
    // The page settings and column widths stored for the layout, applied; a
    // failing statement is shown and the settings stay as they were.
    void LoadStoredSettings();
    void ClearAreaFields();
    // The current cell becomes the held cell (its value read when the grid
    // is shown) and the anchor, so that nothing is selected.
    void SaveCurrentCell();

    // ---- geometry ----

    CGridMargins GetMargins(const vo::fw::Metrics& dc) const;
    // The area's font of the settings, scaled for the device.
    vo::fw::FontRecord GetAreaLogFont(const std::string& area, const vo::fw::Metrics& dc) const;
    // The height as its absolute value (times the font scale when printing), no width.
    vo::fw::FontRecord ScaleLogFont(vo::fw::FontRecord font, bool printing) const;
    vo::fw::ColorRef GetAreaColor(const std::string& area) const;
    int GetTextWidth(const std::string& text, const std::string& area, const vo::fw::Metrics& dc) const;
    // The width of "T" in the area's font: the unit column widths count in.
    int CharUnit(const std::string& area, const vo::fw::Metrics& dc) const;
    // The spacing between rows in pixels.
    int GetScaledHeight(const vo::fw::Metrics& dc) const;
    int GetFieldWidth(int column, const vo::fw::Metrics& dc, const std::string& area, int row) const;
    int GetTableWidth(const vo::fw::Metrics& dc) const;
    // y of the line above a row: in the middle of the spacing.
    int GetAreaLineY(int row, const vo::fw::Metrics& dc, const std::string& area) const;
    // From just right of the cell's left line to its right line.
    QRect GetCellRect(int row, int column, const std::string& area, const vo::fw::Metrics& dc) const;
    // Top y of a head or foot field's text: the row's, or higher where the
    // face draws taller than the area's font height and would reach below its
    // cell (under the table's thick frame, below the last head row: an "_"
    // of a voucher key was lost in the frame).
    int GetFieldTextY(int row, const vo::fw::Metrics& dc, const std::string& area) const;
    // The printable area when printing; on screen the table's width with the
    // margins and the client height. (0, 0) when the window has no room for scroll bars.
    QSize GetPageSize(const vo::fw::Metrics& dc) const;
    // Pixels taken by everything but the body rows.
    int GetFixedHeight(const vo::fw::Metrics& dc) const;
    // 0 when no row fits.
    int GetPageCount(const vo::fw::Metrics& dc) const;
    // The first body row shown: the negated viewport origin.
    int GetScrollTop(const vo::fw::Metrics& dc) const;
    int GetFieldCount(int row, const std::string& area) const;
    // The most fields in one row of "HEAD", or of "FOOT" for any other area.
    int GetMaxFieldCount(const std::string& area) const;

    // ---- scrolling: vertically by body rows, horizontally by pixels ----

    // The scroll extent of a window `clientWidth` wide: the page's width and
    // its height plus the rows that do not fit (the vertical range is in
    // rows); a page step of the rows shown and a quarter of the width, a
    // line step of one row and three quarters of the width.
    struct ScrollSizes {
        QSize total;
        QSize page;
        QSize line;
    };
    ScrollSizes GetScrollSizes(const vo::fw::Metrics& screen, int clientWidth) const;
    // The requests of a vertical scroll bar.
    enum ScrollCode { LineUp, LineDown, PageUp, PageDown, Top, Bottom, ThumbPosition, ThumbTrack, EndScroll };
    // The first body row shown after a request (position counts only for the
    // thumb codes); -1 when nothing fits in the window and nothing scrolls.
    int ScrollRowTarget(ScrollCode code, int position, int current, const vo::fw::Metrics& screen) const;

    // The stored font record as the devices take it.
    static vo::fw::FontRecord FontRecordOf(const VoLogFont& font);
    // Whether the client area of the device leaves room for scroll bars.
    static bool HasScrollRoom(const vo::fw::Metrics& dc);

    // ---- state ----

    vo::db::Database* m_pDatabase = nullptr;
    CYearFile* m_pYearFile = nullptr;
    std::array<std::string, 6> m_appTexts;
    // Cells may be edited; derived views set it.
    int m_bEditable = 0;
    // Set by every change made through the view.
    int m_bModified = 0;
    // 1 only while a header click moves the cursor, so that the move extends the selection.
    int m_bForcedSelection = 0;
    // Value type, width and decimals of the cell last read for editing.
    std::string m_sEntryType;
    int m_nEntryWidth = 0;
    int m_nEntryDecimals = 0;
    // 0 idle, 1 selecting with the button held, 2 dragging a line.
    int m_nMouseState = 0;
    // The current cell and the caret in its text (characters).
    int m_nCaret = 0;
    int m_nRow = 0;
    int m_nCol = 0;
    std::string m_sArea = "TEXT";
    // The selection anchor.
    int m_nAnchorCaret = 0;
    int m_nAnchorRow = 0;
    int m_nAnchorCol = 0;
    std::string m_sAnchorArea = "TEXT";
    // The cell whose text was held when the cursor entered it.
    int m_nHeldRow = 0;
    int m_nHeldCol = 0;
    std::string m_sHeldArea = "TEXT";
    // The column the caret is moving to while the cell it leaves goes
    // through AfterCellEdit; -1 at any other time.
    int m_nEnteringCol = -1;
    std::string m_sEntryText;
    // The key nFlag of the stored settings; derived views set it in InitLayout.
    int m_nLayoutNumber = 0;
    // Pixels per 0.1 mm across and down the page when printing.
    double m_dScaleX = 0.7085;
    double m_dScaleY = 0.7085;
    // Screen pixels per unit of PageRow.
    double m_dSpacingScale = 0.2;
    // Printer factor of font heights.
    double m_dFontScale = 1.8;
    // 1: the column lines run from the column heads to the foot fields; 0: through the body rows only.
    int m_bFullHeightLines = 1;
    CGridMargins m_screenMargins;
    int m_nHeadRows = 0;
    int m_nColumnHeadRows = 0;
    int m_nBodyRows = 1;
    int m_nBodyFootRows = 0;
    int m_nFootRows = 0;
    int m_nColumns = 0;
    std::vector<int> m_headFieldCounts;
    std::vector<int> m_footFieldCounts;
    std::vector<int> m_columnWidths;
    std::vector<CAreaRowFields> m_headFields;
    std::vector<CAreaRowFields> m_footFields;
    CPrintSetup m_settings;
    int m_bCaretShown = 0;
    int m_bFocused = 0;
    // A resize drag: the cell at the grabbed line, where the drag started,
    // the tracking line last drawn and "TEXTH" (column width) or "TEXTV" (row spacing).
    int m_nDragRow = 0;
    int m_nDragCol = 0;
    int m_nDragStartX = 0;
    int m_nDragStartY = 0;
    int m_nTrackX = 0;
    int m_nTrackY = 0;
    std::string m_sDragKind;
    // The printer's unprintable border on each side, 0.1 mm, once printing is prepared.
    int m_nPrinterMarginX = 0;
    int m_nPrinterMarginY = 0;

private:
    // Font heights of the title, head, text and tail areas for the device.
    int AreaHeight(const std::string& area, const vo::fw::Metrics& dc) const;
    // The stored position of a head or foot field, 0 when there is none.
    int FieldPosition(const std::string& area, int row, int field) const;
};
