/*
 * Works out the geometry of a sheet that has a title, head fields, a table with column heads and
 * foot rows, and foot fields, on the screen and on paper alike. ResetViewState sets the defaults,
 * the layout and the stored settings; after that the measuring methods derive every position
 * afresh from the row counts, column widths, fonts and margins, so a changed width or font needs
 * no cached position updated. Horizontal positions build on GetColumnX and vertical ones on
 * GetRowY, and GetCellRect joins the two. Vertical scrolling counts body rows, not pixels, which
 * GetRowY, GetScrollSizes and ScrollRowTarget must agree on.
 */
#include "sheet/views/formgrid.h"

#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "platform/db/value.h"
#include "platform/fw/message.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The value must already be known not to be negative: -1 would turn into a huge index. Callers
// test row and column first.
std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// The area a horizontal position is measured in: "HEAD", "FOOT" or "TEXT".
std::string HorizontalArea(const std::string& area)
{
    // The table's own areas and the title fall through to "TEXT" and so share the body's columns;
    // "TAIL" is another name for "FOOT".
    if (area == "HEAD" || area == "FOOT")
        return area;
    if (area == "TAIL")
        return "FOOT";
    return "TEXT";
}

bool IsTableArea(const std::string& area)
{
    return area == "FORMHEAD" || area == "TEXT" || area == "FORMFOOT";
}

} // namespace

CFormGrid::CFormGrid() = default;

CFormGrid::~CFormGrid() = default;

// ---- cells ------------------------------------------------------------------

int CFormGrid::GetCellValue(int /*row*/, int /*col*/, const std::string& /*area*/, std::string& text,
                            std::string& type, int& width, int& /*decimals*/, int /*flag*/)
{
    // Placeholder for a view that supplies no values. The decimals are left untouched, so a caller
    // has to initialise them, as AppendRowIfFilled does.
    text = "派生类无值提供";
    type = "STRING";
    width = 20;
    return 1;
}

// ---- layout -----------------------------------------------------------------

void CFormGrid::InitLayout()
{
    // SetAreaCounts has to come before SetAreaFields, because it empties the field lists and sizes
    // them to the row counts. A field such as {335, 4} starts at 335 thousandths of the usable
    // width and is four character units wide.
    m_screenMargins = {10, 10, 10, 20};
    m_bFullHeightLines = 1;
    SetAreaCounts(10, 1, 1, 1, 1);
    SetColumnWidths({20, 10, 6, 12, 18});
    SetAreaFields("HEAD", 0, {{335, 4}, {440, 2}, {520, 2}, {730, 4}, {900, 4}});
    SetAreaFields("FOOT", 0, {{200, 4}, {300, 20}});
}

// Brings the view to its starting state. The order matters: the cursor is set before
// SaveCurrentCell copies it, and the field mode before the settings are loaded with it. InitLayout
// runs after the plain row counts, which it replaces, and before LoadStoredSettings, which
// compares the stored widths with the layout's columns. Without an application object the file,
// database and text members keep what they held.
void CFormGrid::ResetViewState()
{
    if (CRootApp* app = GetRootApp()) {
        m_pYearFile = &app->YearFile();
        m_pDatabase = app->GetYearDatabase();
        m_appTexts = {app->m_sEdition,      app->m_sDataExt,      app->m_sDataTypeText,
                      app->m_sInternalName, app->m_sProductTitle, app->m_sShortName};
    }
    m_nDragStartX = m_nDragStartY = m_nTrackX = m_nTrackY = 0;
    m_nDragRow = m_nDragCol = 0;
    m_sDragKind.clear();
    m_bCaretShown = m_bFocused = 0;
    m_nMouseState = 0;
    m_bEditable = m_bModified = m_bForcedSelection = 0;

    m_nRow = m_nCol = m_nCaret = 0;
    m_sArea = "TEXT";

    m_dScaleX = m_dScaleY = 0.7085;
    m_dSpacingScale = 0.2;
    m_dFontScale = 1.8;

    m_nBodyRows = 1;
    m_nColumnHeadRows = m_nBodyFootRows = m_nHeadRows = m_nFootRows = 0;

    m_settings.sFieldMode = "0";
    InitLayout();
    SaveCurrentCell();
    LoadStoredSettings();
}

// Column widths are reconciled in every case, also without a database or after a DbError, so that
// the settings and the layout end up with lists of equal length. Other exceptions pass through to
// the caller.
void CFormGrid::LoadStoredSettings()
{
    if (m_pDatabase) {
        try {
            m_settings.Load(*m_pDatabase, m_nLayoutNumber, m_settings.sFieldMode);
        } catch (const vo::db::DbError& e) {
            // The sheet is shown with the default settings; the user learns why.
            vo::fw::ShowMessage(QString::fromStdString(e.UserMessage()),
                                vo::fw::msg::Ok | vo::fw::msg::IconError);
        }
    }
    ApplySavedColumnWidths();
}

// Empties the widths and field lists but leaves m_nColumns and the row counts as they were; a new
// layout has to set them through SetAreaCounts and SetColumnWidths.
void CFormGrid::ReleaseLayout()
{
    m_columnWidths.clear();
    ClearAreaFields();
}

void CFormGrid::ClearAreaFields()
{
    m_headFieldCounts.clear();
    m_footFieldCounts.clear();
    m_headFields.clear();
    m_footFields.clear();
}

// Discards all fields placed so far, then gives each head and foot row an empty list. The body
// keeps at least one row, while the other counts may be zero; negative counts become zero.
void CFormGrid::SetAreaCounts(int bodyRows, int columnHeadRows, int bodyFootRows, int headRows, int footRows)
{
    ClearAreaFields();
    m_nBodyRows = std::max(1, bodyRows);
    m_nColumnHeadRows = std::max(0, columnHeadRows);
    m_nBodyFootRows = std::max(0, bodyFootRows);
    m_nHeadRows = std::max(0, headRows);
    m_nFootRows = std::max(0, footRows);
    m_headFieldCounts.assign(Index(m_nHeadRows), 0);
    m_headFields.assign(Index(m_nHeadRows), {});
    m_footFieldCounts.assign(Index(m_nFootRows), 0);
    m_footFields.assign(Index(m_nFootRows), {});
}

// Returns the number of fields stored, or 0 when nothing was changed: an empty list, an area other
// than head or foot, or a row outside the counts given to SetAreaCounts. The count and the
// placement are written together, since GetFieldCount reads one and the positions come from the
// other.
int CFormGrid::SetAreaFields(const std::string& area, int row, const CAreaRowFields& fields)
{
    if (row < 0 || fields.empty())
        return 0;
    const std::string which = area == "TAIL" ? "FOOT" : area;
    if (which != "HEAD" && which != "FOOT")
        return 0;
    auto& counts = which == "HEAD" ? m_headFieldCounts : m_footFieldCounts;
    auto& placement = which == "HEAD" ? m_headFields : m_footFields;
    if (row >= static_cast<int>(placement.size()))
        return 0;
    counts[Index(row)] = static_cast<int>(fields.size());
    placement[Index(row)] = fields;
    return static_cast<int>(fields.size());
}

// Keeps m_nColumns equal to the length of the list. An empty list is refused with 0 and leaves the
// old columns in place.
int CFormGrid::SetColumnWidths(const std::vector<int>& widths)
{
    if (widths.empty())
        return 0;
    m_nColumns = static_cast<int>(widths.size());
    m_columnWidths = widths;
    return m_nColumns;
}

// Stored widths are used only if their number fits the current columns; a width of zero or less
// becomes 14, so {20, 0, 6} lays out as 20, 14, 6. With any other number the layout wins and its
// widths replace the stored list in the settings.
void CFormGrid::ApplySavedColumnWidths()
{
    std::vector<int>& saved = m_settings.FieldWidths;
    if (static_cast<int>(saved.size()) == m_nColumns &&
        m_nColumns == static_cast<int>(m_columnWidths.size())) {
        for (std::size_t i = 0; i < saved.size(); ++i)
            m_columnWidths[i] = saved[i] > 0 ? saved[i] : 14;
        return;
    }
    saved = m_columnWidths;
}

// Notes the cell the cursor is on and its text as the entry value, so this has to run before the
// cell is edited. The anchor is put on the cursor as well, which leaves no range selected. Without
// a frame no value is asked for and the earlier entry text stays.
void CFormGrid::SaveCurrentCell()
{
    m_nHeldRow = m_nRow;
    m_nHeldCol = m_nCol;
    m_sHeldArea = m_sArea;
    if (HasFrame())
        GetCellValue(m_nHeldRow, m_nHeldCol, m_sHeldArea, m_sEntryText, m_sEntryType, m_nEntryWidth,
                     m_nEntryDecimals, 0);
    m_nAnchorRow = m_nRow;
    m_nAnchorCol = m_nCol;
    m_sAnchorArea = m_sArea;
    m_nAnchorCaret = m_nCaret;
}

// Looks at the cursor's row without testing that it is the last one; that is left to the caller. A
// number cell counts as filled only when its value is not zero, a text cell when it is not empty,
// and a cell of any other type does not count. One filled cell is enough.
void CFormGrid::AppendRowIfFilled()
{
    if (!CanInsertRows() || !m_bEditable)
        return;
    bool filled = false;
    for (int col = 0; col < m_nColumns && !filled; ++col) {
        std::string text, type;
        int width = 0, decimals = 0;
        GetCellValue(m_nRow, col, "TEXT", text, type, width, decimals, 0);
        if (type.find("NUMBER") != std::string::npos)
            filled = SignOfDouble(StrToDouble(text)) != 0;
        else if (type.find("CLASSNOSTRING") != std::string::npos || type.find("STRING") != std::string::npos)
            filled = !text.empty();
    }
    if (!filled)
        return;
    // AddRowsAtEnd runs while m_nBodyRows still holds the old count; the count is raised here
    // afterwards.
    AddRowsAtEnd(1);
    ++m_nBodyRows;
}

// ---- fonts and colours ------------------------------------------------------

vo::fw::FontRecord CFormGrid::FontRecordOf(const VoLogFont& font)
{
    vo::fw::FontRecord record;
    record.height = font.height;
    record.width = font.width;
    record.escapement = font.escapement;
    record.orientation = font.orientation;
    record.weight = font.weight;
    record.italic = font.italic != 0;
    record.underline = font.underline != 0;
    record.strikeOut = font.strikeOut != 0;
    record.charSet = font.charSet;
    record.outPrecision = font.outPrecision;
    record.clipPrecision = font.clipPrecision;
    record.quality = font.quality;
    record.pitchAndFamily = font.pitchAndFamily;
    record.faceName = QString::fromStdString(font.faceName);
    return record;
}

// A log font may carry a negative height, but the layout adds heights up as pixels, hence the
// absolute value. Width 0 lets the font system choose the width that suits the height. Only
// printing enlarges: with the default factor 1.8 a height of 20 becomes 36.
vo::fw::FontRecord CFormGrid::ScaleLogFont(vo::fw::FontRecord font, bool printing) const
{
    font.height = std::abs(font.height);
    if (printing)
        font.height = static_cast<int>(font.height * m_dFontScale);
    font.width = 0;
    return font;
}

// Picks one of four stored fonts: title, head, table, and the last for the foot and any unknown
// area. GetAreaColor splits the areas in the same way, so a new area has to be added to both.
vo::fw::FontRecord CFormGrid::GetAreaLogFont(const std::string& area, const vo::fw::Metrics& dc) const
{
    std::size_t ord = 3;
    if (area == "TOPIC")
        ord = 0;
    else if (area == "HEAD")
        ord = 1;
    else if (IsTableArea(area))
        ord = 2;
    return ScaleLogFont(FontRecordOf(m_settings.Fonts[ord]), dc.IsPrinting());
}

vo::fw::ColorRef CFormGrid::GetAreaColor(const std::string& area) const
{
    int color = m_settings.TailColor;
    if (area == "TOPIC")
        color = m_settings.TopicColor;
    else if (area == "HEAD")
        color = m_settings.HeadColor;
    else if (IsTableArea(area))
        color = m_settings.TextColor;
    return static_cast<vo::fw::ColorRef>(color);
}

int CFormGrid::GetTextWidth(const std::string& text, const std::string& area, const vo::fw::Metrics& dc) const
{
    return dc.TextWidth(QString::fromStdString(text), GetAreaLogFont(area, dc));
}

// The width of a "T" in the area's font is the unit in which column and field widths are counted;
// it changes with the font and the device.
int CFormGrid::CharUnit(const std::string& area, const vo::fw::Metrics& dc) const
{
    return GetTextWidth("T", area, dc);
}

int CFormGrid::AreaHeight(const std::string& area, const vo::fw::Metrics& dc) const
{
    return GetAreaLogFont(area, dc).height;
}

// ---- horizontal -------------------------------------------------------------

CGridMargins CFormGrid::GetMargins(const vo::fw::Metrics& dc) const
{
    // On screen the margins are fixed pixels. On paper the printer margin is taken off the page
    // margin first, and the rest is scaled to device units and cut to whole ones.
    if (!dc.IsPrinting())
        return m_screenMargins;
    const CPrintSetup& s = m_settings;
    return {static_cast<int>((s.PageLeft - m_nPrinterMarginX) * m_dScaleX),
            static_cast<int>((s.PageTop - m_nPrinterMarginY) * m_dScaleY),
            static_cast<int>((s.PageRight - m_nPrinterMarginX) * m_dScaleX),
            static_cast<int>((s.PageBottom - m_nPrinterMarginY) * m_dScaleY)};
}

// GetColumnX and GetPageSize subtract the scroll bar's extent from the client size; a window
// smaller than the bar would give negative sizes, so both return zero instead.
bool CFormGrid::HasScrollRoom(const vo::fw::Metrics& dc)
{
    const QSize client = dc.ClientSize();
    const int extent = dc.ScrollBarExtent();
    return client.width() >= extent && client.height() >= extent;
}

int CFormGrid::FieldPosition(const std::string& area, int row, int field) const
{
    const auto& placement = area == "HEAD" ? m_headFields : m_footFields;
    if (row < 0 || row >= static_cast<int>(placement.size()))
        return 0;
    const CAreaRowFields& fields = placement[Index(row)];
    return field >= 0 && field < static_cast<int>(fields.size()) ? fields[Index(field)].position : 0;
}

// Left edge of a column's text. For head and foot, column is a field index with useFieldPosition,
// otherwise itself a position in thousandths. For the table, column may equal the number of
// columns, which gives the right edge; GetFieldWidth and GetTableWidth rely on that.
int CFormGrid::GetColumnX(int column, const vo::fw::Metrics& dc, const std::string& area, int row,
                          bool useFieldPosition) const
{
    const std::string which = HorizontalArea(area);
    const CGridMargins m = GetMargins(dc);
    if (which != "TEXT") {
        // Thousandths of the usable width.
        const int place = useFieldPosition ? FieldPosition(which, row, column) : column;
        // GetPageSize measures the table through this method, but with "TEXT", which does not come
        // back to this branch, so there is no endless recursion. A usable width of 764 and
        // position 335 give 255 pixels after the margin.
        const int usable = GetPageSize(dc).width() - m.right - m.left;
        return m.left + static_cast<int>(static_cast<long long>(usable) * place / 1000);
    }
    const int c = CharUnit("TEXT", dc);
    const int columns = static_cast<int>(m_columnWidths.size());
    column = std::clamp(column, 0, columns);
    if (!dc.IsPrinting()) {
        if (!HasScrollRoom(dc))
            return 0;
        const int w = dc.ClientSize().width() - dc.ScrollBarExtent();
        int natural = c;
        for (int width : m_columnWidths)
            natural += (width + 1) * c;
        // Room left over is shared equally among the columns. With widths 20, 10, 6, 12, 18, an
        // 8-pixel unit, margins of 10 and 784 pixels, the natural width is 576 and the spare 188:
        // each column gains 37, and the remaining 3 go to the right edge, which lands at 774,
        // exactly the right margin. A table that is too wide gets no spare and has to be scrolled.
        const int spare = std::max(0, w - m.left - m.right - natural);
        const int per = columns > 0 ? spare / columns : 0;
        int x = m.left + c;
        for (int k = 0; k < column; ++k)
            x += (m_columnWidths[Index(k)] + 1) * c + per;
        if (column == columns)
            x += spare - columns * per;
        return x;
    }
    // On paper the columns share the whole width in proportion to their
    // widths plus one, cut to whole characters; what is cut off is given
    // back one character at a time.
    const int avail = static_cast<int>(m_settings.PageWidth * m_dScaleX) - m.right - m.left;
    // The right edge is set directly, not summed, so whatever rounding has left over falls into
    // the last column.
    if (column == columns)
        return m.left + avail;
    int units = 1;
    for (int width : m_columnWidths)
        units += width + 1;
    int x = m.left + c;
    double carried = 0;
    for (int k = 0; k < column; ++k) {
        // With the widths 20, 10, 6, 12, 18, a 10-unit character and 1000 available, units is 72.
        // The first three shares, 291.7, 152.8 and 97.2, are cut to 290, 150 and 90; by then 11.7
        // has been carried, more than one character, so the third column becomes 100 and 1.7 is
        // carried on.
        const double exact = static_cast<double>(m_columnWidths[Index(k)] + 1) * avail / units;
        int whole = c > 0 ? static_cast<int>(exact / c) * c : 0;
        carried += exact - whole;
        if (carried > c) {
            whole += c;
            carried -= c;
        }
        x += whole;
    }
    return x;
}

int CFormGrid::GetColumnLineX(int column, const vo::fw::Metrics& dc, const std::string& area, int row) const
{
    // The line runs in the middle of the one-character gap before the text: 3 pixels to its left
    // for an 8-pixel unit.
    return GetColumnX(column, dc, area, row, true) - (CharUnit(area, dc) - 1) / 2;
}

int CFormGrid::GetFieldWidth(int column, const vo::fw::Metrics& dc, const std::string& area, int row) const
{
    const std::string which = HorizontalArea(area);
    if (which != "TEXT") {
        const auto& placement = which == "HEAD" ? m_headFields : m_footFields;
        int chars = 0;
        if (row >= 0 && row < static_cast<int>(placement.size()) && column >= 0 &&
            column < static_cast<int>(placement[Index(row)].size()))
            chars = placement[Index(row)][Index(column)].width;
        return CharUnit(area, dc) * chars;
    }
    // The distance to the next column less the one-character gap, so it includes the column's
    // share of the spare room. Characters times the unit would come out too small here.
    return GetColumnX(column + 1, dc, "TEXT", 0, true) - CharUnit("TEXT", dc) -
           GetColumnX(column, dc, "TEXT", 0, true);
}

int CFormGrid::GetTableWidth(const vo::fw::Metrics& dc) const
{
    return GetColumnX(static_cast<int>(m_columnWidths.size()), dc, "TEXT", 0, true) - GetMargins(dc).left;
}

int CFormGrid::GetFieldCount(int row, const std::string& area) const
{
    if (area == "TEXT")
        return m_nColumns;
    const auto& counts = area == "HEAD" ? m_headFieldCounts : m_footFieldCounts;
    if (area != "HEAD" && area != "FOOT")
        return 0;
    return row >= 0 && row < static_cast<int>(counts.size()) ? counts[Index(row)] : 0;
}

int CFormGrid::GetMaxFieldCount(const std::string& area) const
{
    // Any area other than "HEAD" is answered from the foot rows; without rows the result is 0.
    const auto& counts = area == "HEAD" ? m_headFieldCounts : m_footFieldCounts;
    int most = 0;
    for (int n : counts)
        most = std::max(most, n);
    return most;
}

// ---- vertical ---------------------------------------------------------------

int CFormGrid::GetScaledHeight(const vo::fw::Metrics& dc) const
{
    // The gap between two lines of text, which is added to the font height to give the row pitch.
    return static_cast<int>(m_settings.PageRow * (dc.IsPrinting() ? m_dScaleY : m_dSpacingScale));
}

int CFormGrid::GetScrollTop(const vo::fw::Metrics& dc) const
{
    return -dc.ViewportOrigin().y();
}

// Top of a row's text in document coordinates. Row is not checked against the counts, and
// GetCellRect uses this to find the line below the last row by asking for row + 1.
int CFormGrid::GetRowY(int row, const vo::fw::Metrics& dc, const std::string& area) const
{
    const int s = GetScaledHeight(dc);
    const int first = GetScrollTop(dc);
    // The viewport origin shifts the drawing up by one pixel for each row scrolled. Adding the
    // scroll position cancels that, so the title, heads and foot stand still while only the body
    // moves, by whole rows: scrolled to 3, row 3 stands right under the column heads.
    const int base = GetMargins(dc).top + first;
    const int t = AreaHeight("TOPIC", dc);
    const int h = AreaHeight("HEAD", dc);
    const int x = AreaHeight("TEXT", dc);
    const int f = AreaHeight("TAIL", dc);
    const int heads = base + t + 2 * s + m_nHeadRows * (h + s);
    if (area == "TOPIC")
        return base + s;
    if (area == "HEAD")
        return base + t + 2 * s + row * (h + s);
    if (area == "FORMHEAD")
        return heads + row * (x + s);
    if (area == "TEXT")
        return heads + m_nColumnHeadRows * (x + s) + (row - first) * (x + s);
    // The foot is placed below the rows that fit on the page, not below the rows that exist, so it
    // keeps its place when the body is short.
    const int rows = GetRowsPerPage(dc);
    if (area == "FORMFOOT")
        return heads + (m_nColumnHeadRows + rows) * (x + s) + row * (x + s);
    if (area == "FOOT")
        return heads + (m_nColumnHeadRows + rows + m_nBodyFootRows) * (x + s) + row * (f + s);
    return 0;
}

int CFormGrid::GetAreaLineY(int row, const vo::fw::Metrics& dc, const std::string& area) const
{
    return GetRowY(row, dc, area) - (GetScaledHeight(dc) + 1) / 2;
}

QRect CFormGrid::GetCellRect(int row, int column, const std::string& area, const vo::fw::Metrics& dc) const
{
    // The rectangle lies between the grid lines without covering them: it starts one pixel after
    // the left and upper lines and ends just before the right and lower ones.
    const int left = GetColumnLineX(column, dc, area, row) + 1;
    int top = GetAreaLineY(row, dc, area) + 1;
    const int right = left + GetFieldWidth(column, dc, area, row) + CharUnit(area, dc) - 1;
    int bottom = GetAreaLineY(row + 1, dc, area);
    // Room for the thick frame of the table.
    if (area == "HEAD" && row == m_nHeadRows - 1)
        bottom -= 2;
    if (area == "FOOT" && row == 0)
        top += 2;
    return QRect(left, top, right - left, bottom - top);
}

int CFormGrid::GetFieldTextY(int row, const vo::fw::Metrics& dc, const std::string& area) const
{
    const int y = GetRowY(row, dc, area);
    const QRect cell = GetCellRect(row, 0, area, dc);
    // The drawn height can exceed the nominal font height. The text is then moved up so that its
    // bottom stays inside the cell; column 0 serves because a cell's vertical extent is the same
    // in the whole row.
    const int drawn = dc.TextHeight(GetAreaLogFont(area, dc));
    return std::min(y, cell.top() + cell.height() - drawn);
}

QSize CFormGrid::GetPageSize(const vo::fw::Metrics& dc) const
{
    if (dc.IsPrinting()) {
        const CPrintSetup& s = m_settings;
        return {static_cast<int>((s.PageWidth - 2 * m_nPrinterMarginX) * m_dScaleX),
                static_cast<int>((s.PageLength - 2 * m_nPrinterMarginY) * m_dScaleY)};
    }
    if (!HasScrollRoom(dc))
        return {0, 0};
    const CGridMargins m = GetMargins(dc);
    const int width = m.left + GetTableWidth(dc) + m.right;
    int height = dc.ClientSize().height();
    // A table wider than the window brings a horizontal scroll bar, whose height is lost to the
    // rows.
    if (dc.ClientSize().width() < width)
        height -= dc.ScrollBarExtent();
    return {width, height};
}

// Everything but the body rows. The sum has to follow GetRowY: a gap or area added there and not
// here would make GetRowsPerPage count rows that do not fit.
int CFormGrid::GetFixedHeight(const vo::fw::Metrics& dc) const
{
    const CGridMargins m = GetMargins(dc);
    const int s = GetScaledHeight(dc);
    const int x = AreaHeight("TEXT", dc);
    return m.top + m.bottom + AreaHeight("TOPIC", dc) + 2 * s + m_nHeadRows * (AreaHeight("HEAD", dc) + s) +
           (m_nColumnHeadRows + m_nBodyFootRows) * (x + s) + m_nFootRows * (AreaHeight("TAIL", dc) + s);
}

int CFormGrid::GetRowsPerPage(const vo::fw::Metrics& dc) const
{
    const int pitch = AreaHeight("TEXT", dc) + GetScaledHeight(dc);
    if (pitch <= 0)
        return 0;
    // Only whole rows count. With a page of 600, fixed parts of 210 and a pitch of 20 it is 19; a
    // page too small for the fixed parts gives 0.
    return std::max(0, (GetPageSize(dc).height() - GetFixedHeight(dc)) / pitch);
}

int CFormGrid::GetPageCount(const vo::fw::Metrics& dc) const
{
    const int rows = GetRowsPerPage(dc);
    if (rows < 0 || m_nBodyRows < 1)
        return 1;
    // No body row fits, so there are no pages; this also keeps the division below from dividing by
    // zero. With 10 rows to a page, 20 rows make 2 pages and 21 make 3.
    if (rows == 0)
        return 0;
    return (m_nBodyRows - 1) / rows + 1;
}

// ---- scrolling --------------------------------------------------------------

CFormGrid::ScrollSizes CFormGrid::GetScrollSizes(const vo::fw::Metrics& screen, int clientWidth) const
{
    const int rows = std::max(GetRowsPerPage(screen), 1);
    const QSize page = GetPageSize(screen);
    // The height exceeds the page by one unit for each row out of sight, so a scroll position is a
    // row number: 50 rows with 20 shown on a page of 600 give 630, that is positions 0 to 30.
    return {QSize(page.width(), page.height() + m_nBodyRows - rows), QSize(clientWidth / 4, rows),
            QSize(3 * clientWidth / 4, 1)};
}

// Returns the first body row to show, or -1 when no row fits. The position passed in counts only
// for the two thumb codes; the others start from current.
int CFormGrid::ScrollRowTarget(ScrollCode code, int position, int current,
                               const vo::fw::Metrics& screen) const
{
    const int rows = GetRowsPerPage(screen);
    if (rows < 1)
        return -1;
    const int step = std::max(1, rows);
    if (code != ThumbPosition && code != ThumbTrack)
        position = current;
    switch (code) {
    case LineUp:
        --position;
        break;
    case LineDown:
        ++position;
        break;
    case PageUp:
        position -= step;
        break;
    case PageDown:
        position += step;
        break;
    case Top:
        position = 0;
        break;
    case Bottom:
        position = m_nBodyRows - step;
        break;
    default:
        break;
    }
    position = std::max(0, position);
    // Stops where the last row reaches the bottom of the page: with 50 rows and 20 shown, a page
    // down from 25 gives 30, not 45. A body that fits entirely stays at 0.
    return step >= m_nBodyRows ? 0 : std::min(m_nBodyRows - step, position);
}
