/*
 * Prints a list as a ruled table and keeps its layout as key and value rows in SysCsTab.
 * InstallListPrinting hooks the lists' commands: page setup edits the stored record, and printing
 * builds a CListPrintJob that loads it again, so the two meet only in the database. In the job,
 * OnPreparePrinting loads settings and columns and works out the page range, OnBeginPrinting
 * converts the lengths to device units in place, and OnPrint draws one page from the results. That
 * order matters, because OnPrint expects converted lengths and the rows per page set before it.
 */
#include "ui/widgets/listprint.h"

#include "platform/db/database.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/printer.h"
#include "ui/commands.h"
#include "ui/widgets/listpagesetupdlg.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/volistctrl.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

#include <numeric>

namespace {

using vo::db::Value;

// The leading decimal number of a text, 0 without one.
int LeadingInt(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+'))
        ++end;
    // QChar::isDigit also accepts digits of other scripts, such as full-width ones; the limit of
    // 128 keeps to ASCII, which toInt can read.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    // "12abc" gives 12. A lone sign, or a number too large for int, makes toInt fail and gives 0.
    return t.left(end).toInt();
}

// One row to be written: key goes into CsNA as text, value into CsVal.
struct StoredValue {
    int key;
    QString value;
};

} // namespace

// ---------------------------------------------------------------- settings

CListPrintSettings::CListPrintSettings()
{
    m_fonts[Title].height = 22;
    m_fonts[Title].faceName = QStringLiteral("黑体");
    m_fonts[Header].faceName = QStringLiteral("楷体_GB2312");
    m_fonts[Footer].faceName = QStringLiteral("楷体_GB2312");
}

namespace {

// The value a font field is not written at.
int FontFieldDefault(int nField)
{
    switch (nField) {
    case 0:
        return 16;
    case 4:
        return 400;
    case 8:
        return 134;
    case 12:
        return 32;
    default:
        return 0;
    }
}

} // namespace

// Overwrites just the fields whose rows exist, so whatever the caller set before, such as the
// title, serves as the default. m_nNumber must be set first, as it selects the rows.
void CListPrintSettings::Load(vo::db::Database& db)
{
    const Value params[] = {static_cast<long long>(m_nNumber)};
    for (auto rs = db.Query("Select CsNA,CsVal From SysCsTab Where Cs=9002 And CsN=?", params); !rs.IsEOF();
         rs.MoveNext()) {
        const int key = LeadingInt(QString::fromStdString(rs.GetText(0)));
        const QString text = QString::fromStdString(rs.GetText(1));
        const int value = LeadingInt(text);
        // The key ranges must stay in step with those Save writes: 0 to 3 row heights, 10 to 12
        // texts, 20 to 23 margins, 30 and 31 paper, 40 to 43 colours, 50 landscape, from 100 the
        // fonts. Keys outside them are ignored.
        if (key >= 0 && key <= 3)
            m_nRowHeights[key] = value;
        else if (key == 10)
            m_strTitle = text;
        else if (key == 11)
            m_strHeader = text;
        else if (key == 12)
            m_strFooter = text;
        else if (key >= 20 && key <= 23)
            m_nMargins[key - 20] = value;
        else if (key == 30)
            m_nPaperWidth = value;
        else if (key == 31)
            m_nPaperHeight = value;
        else if (key >= 40 && key <= 43)
            m_colors[key - 40] = static_cast<vo::fw::ColorRef>(value);
        else if (key == 50)
            m_nLandscape = value;
        else if (key >= 100 && key <= 413) {
            // The hundreds pick the font and the rest its field: 213 is font 1, field 13, the
            // header's face name, and 104 is font 0, field 4. A key such as 150 falls between the
            // fonts and is skipped.
            const int nFont = key / 100 - 1;
            const int nField = key % 100;
            if (nFont > 3 || nField > 13)
                continue;
            vo::fw::FontRecord& font = m_fonts[nFont];
            if (nField == 13) {
                font.faceName = text.left(31);
                continue;
            }
            vo::fw::SetFontMember(font, nField, value);
        }
    }
    // Exchanged after the loop, because the query sets no row order and the landscape row may
    // arrive before the paper rows. A stored 2100 x 2970 becomes 2970 x 2100.
    if (m_nLandscape != 0)
        std::swap(m_nPaperWidth, m_nPaperHeight);
}

void CListPrintSettings::Save(vo::db::Database& db) const
{
    std::vector<StoredValue> rows;
    auto number = [&](int key, int value) { rows.push_back({key, QString::number(value)}); };
    for (int i = 0; i < 4; ++i) {
        if (m_nRowHeights[i] != 80)
            number(i, m_nRowHeights[i]);
    }
    rows.push_back({10, m_strTitle});
    rows.push_back({11, m_strHeader});
    rows.push_back({12, m_strFooter});
    // 200 is also the margin the struct starts with, so a margin left out here loads back as 200.
    for (int i = 0; i < 4; ++i) {
        if (m_nMargins[i] != 200)
            number(20 + i, m_nMargins[i]);
    }
    // The paper is always written: a 1840 x 2600 sheet left out would load
    // back as the 2100 x 2970 default.
    number(30, m_nPaperWidth);
    number(31, m_nPaperHeight);
    for (int i = 0; i < 4; ++i) {
        if (m_colors[i] != 0)
            number(40 + i, static_cast<int>(m_colors[i]));
    }
    if (m_nLandscape != 0)
        number(50, m_nLandscape);
    // Font k takes the keys from 100 * k + 100: fields 0 to 12 are numbers and 13 is the face
    // name, so the body's face (k = 3) has key 413.
    for (int k = 0; k < 4; ++k) {
        const vo::fw::FontRecord& font = m_fonts[k];
        for (int f = 0; f <= 12; ++f) {
            const int value = vo::fw::FontMember(font, f);
            if (value != FontFieldDefault(f))
                number(100 * k + 100 + f, value);
        }
        if (font.faceName != QStringLiteral("宋体"))
            rows.push_back({100 * k + 113, font.faceName});
    }

    vo::db::Transaction trans(db);
    const Value key[] = {static_cast<long long>(m_nNumber)};
    // The old rows go first: a value that has returned to its default gets no new row, and its old
    // one would otherwise still be loaded. Delete and inserts share one transaction, committed
    // after the last row.
    db.Execute("Delete From SysCsTab Where Cs=9002 And CsN=?", vo::db::kFailOnError, key);
    for (const StoredValue& row : rows) {
        const Value params[] = {static_cast<long long>(m_nNumber), std::to_string(row.key),
                                row.value.toStdString()};
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNA,CsVal) Values(9002,?,?,?)", vo::db::kFailOnError,
                   params);
    }
    trans.Commit();
}

QString ExpandPagePlaceholders(const QString& line, int nPage, int nPages)
{
    QString out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != '%') {
            out += line[i];
            continue;
        }
        // Steps onto the character after the "%", which the loop then passes over. "%0/%1" on page
        // 2 of 5 gives "2/5", and "%%0" gives "%0", as the second "%" is copied and the 0 is then
        // plain text.
        if (++i >= line.size())
            break;
        if (line[i] == '0')
            out += QString::number(nPage);
        else if (line[i] == '1')
            out += QString::number(nPages);
        else
            out += line[i];
    }
    return out;
}

QStringList SplitCrLfLines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------- the job

CListPrintJob::CListPrintJob() = default;
CListPrintJob::~CListPrintJob() = default;

bool CListPrintJob::OpenDatabase(const QString& path)
{
    try {
        m_pOwnDb = vo::db::Database::Open(path.toStdString());
        // A failed open does not get here, so m_pDb never points at a database that was not
        // opened.
        m_pDb = m_pOwnDb.get();
        return true;
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(m_pParent, QString::fromStdString(e.what()), vo::ui::MsgIcon::Error);
        return false;
    }
}

// Collects what the page count and the drawing need. The column lists are cleared first, so
// preparing again does not append the columns twice.
void CListPrintJob::PrepareJob()
{
    if (m_pDb != nullptr)
        m_settings.Load(*m_pDb);
    m_widths.clear();
    m_aligns.clear();
    m_captions.clear();
    if (m_pList != nullptr) {
        for (int c = 0; c < m_pList->columnCount(); ++c) {
            // A hidden column stays in the lists with width 0, so that index c means the same
            // column here, in m_aligns and in GetItemText.
            m_widths.push_back(m_pList->isColumnHidden(c) ? 0 : m_pList->columnWidth(c));
            const auto align = Qt::Alignment(m_pList->headerItem()->textAlignment(c));
            m_aligns.push_back((align & Qt::AlignRight) ? 1 : (align & Qt::AlignHCenter) ? 2 : 0);
            m_captions << m_pList->headerItem()->text(c).left(254);
        }
    }
    // An empty text still yields one line, so a list without a header gives up one header row of
    // height.
    m_headerLines = SplitCrLfLines(m_settings.m_strHeader);
    m_footerLines = SplitCrLfLines(m_settings.m_strFooter);
}

// Works in whatever unit m_settings holds: tenths of a millimetre while preparing, device units
// once OnBeginPrinting has converted them.
int CListPrintJob::ComputeRowsPerPage() const
{
    const CListPrintSettings& s = m_settings;
    // The last height taken off is the caption row, which is as high as a body row. With the
    // default settings, 2970 - 200 - 200 - 80 - 80 - 120 - 80 leaves 2210, which makes 27 rows of
    // 80.
    const int nAvailable = s.m_nPaperHeight - s.m_nMargins[1] - s.m_nMargins[3] -
                           s.m_nRowHeights[1] * static_cast<int>(m_headerLines.size()) -
                           s.m_nRowHeights[2] * static_cast<int>(m_footerLines.size()) - s.m_nRowHeights[0] -
                           s.m_nRowHeights[3];
    // Guards the division below against a zero height. The result 0 makes OnPreparePrinting refuse
    // the job.
    if (s.m_nRowHeights[3] <= 0 || nAvailable < s.m_nRowHeights[3])
        return 0;
    return nAvailable / s.m_nRowHeights[3];
}

bool CListPrintJob::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    PrepareJob();
    const int nRows = ComputeRowsPerPage();
    if (nRows <= 0) {
        vo::ui::VoMessageBox(m_pParent, QStringLiteral("纸张长度太小！"), vo::ui::MsgIcon::Error);
        return false;
    }
    const int nItems = m_pList != nullptr ? m_pList->GetItemCount() : 0;
    info.minPage = 1;
    // Rounds up: with 27 rows a page, 27 items need one page and 28 need two. For an empty list at
    // one row a page the formula gives 0, hence the correction to 1, which prints the empty table.
    info.maxPage = (nItems - 1) / nRows + 1;
    if (nItems == 0)
        info.maxPage = 1;

    const CListPrintSettings& s = m_settings;
    // Load exchanged the sides of a landscape page; the printer gets the upright sheet here and
    // the orientation separately through SetLandscape.
    const int nUprightWidth = s.m_nLandscape != 0 ? s.m_nPaperHeight : s.m_nPaperWidth;
    const int nUprightHeight = s.m_nLandscape != 0 ? s.m_nPaperWidth : s.m_nPaperHeight;
    vo::fw::PrinterSetup* pSetup = Printer();
    if (pSetup == nullptr || !pSetup->Prepare(nUprightWidth, nUprightHeight, nullptr, nullptr)) {
        vo::ui::VoMessageBox(m_pParent, QStringLiteral("未安装打印机！"), vo::ui::MsgIcon::Error);
        return false;
    }
    static const char* const kSides[] = {"左", "上", "右", "下"};
    int nTooSmall = -1;
    for (int i = 0; i < 4; ++i) {
        const int nLeast = i % 2 == 0 ? pSetup->MarginX() : pSetup->MarginY();
        // Later sides overwrite earlier ones, so the message names the last side that is too
        // small. It is only a warning, and the job goes on.
        if (s.m_nMargins[i] < nLeast)
            nTooSmall = i;
    }
    if (nTooSmall >= 0)
        vo::ui::VoMessageBox(m_pParent,
                             QString::fromUtf8(kSides[nTooSmall]) + QStringLiteral("边纸边距太小！"),
                             vo::ui::MsgIcon::Error);
    pSetup->SetLandscape(s.m_nLandscape != 0);
    return DoPreparePrinting(info);
}

// Converts m_settings in place, so it must run once for a set of freshly prepared settings; a
// second run would scale the lengths again.
void CListPrintJob::OnBeginPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo&)
{
    CListPrintSettings& s = m_settings;
    // The factor is the part of an inch in a tenth of a millimetre. At 600 dpi a row height of 80
    // becomes 189 dots. Font heights are in hundredths of an inch and use kf instead: 22 becomes
    // 132.
    const double kx = dc.DpiX() * 0.003937824;
    const double ky = dc.DpiY() * 0.003937824;
    const double kf = dc.DpiX() * 0.01;
    vo::fw::PrinterSetup* pSetup = Printer();
    const int nLeastX = pSetup != nullptr ? pSetup->MarginX() : 0;
    const int nLeastY = pSetup != nullptr ? pSetup->MarginY() : 0;
    for (int i = 0; i < 4; ++i) {
        const double k = i % 2 == 0 ? kx : ky;
        s.m_nRowHeights[i] = static_cast<int>(s.m_nRowHeights[i] * k);
        // The printer's least margin comes off each side, and twice off the paper below, so
        // positions count from the edge of the printable area. A margin of 200 with a least margin
        // of 42 leaves 158 to convert.
        s.m_nMargins[i] = static_cast<int>((s.m_nMargins[i] - (i % 2 == 0 ? nLeastX : nLeastY)) * k);
        s.m_fonts[i].height = static_cast<int>(s.m_fonts[i].height * kf);
    }
    s.m_nPaperWidth = static_cast<int>((s.m_nPaperWidth - 2 * nLeastX) * kx);
    s.m_nPaperHeight = static_cast<int>((s.m_nPaperHeight - 2 * nLeastY) * ky);

    // Stretch the columns over the width between the margins; columns that
    // all have no width share it evenly.
    const int nSpan = s.m_nPaperWidth - s.m_nMargins[2] - s.m_nMargins[0];
    // Summed before the loop, which overwrites the widths. Widths of 100, 200 and 100 over a span
    // of 4017 become 1004, 2008 and 1004; rounding down can leave the last column a few dots short
    // of the frame.
    const long long nSum = std::accumulate(m_widths.begin(), m_widths.end(), 0LL);
    for (int& w : m_widths) {
        if (nSum > 0)
            w = static_cast<int>(static_cast<long long>(w) * nSpan / nSum);
        else
            w = nSpan / static_cast<int>(m_widths.size());
    }
    // OnPrint needs at least one row to place its items, even if rounding to device units leaves
    // no room for one.
    m_nRowsPerPage = std::max(1, ComputeRowsPerPage());
}

void CListPrintJob::OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info)
{
    const CListPrintSettings& s = m_settings;
    const int nPage = info.currentPage;
    const int nPages = std::max(info.minPage, info.maxPage);
    const int t = std::max(1, dc.PrinterScale());
    const int n = m_nRowsPerPage;
    const int left = s.m_nMargins[0];
    const int top = s.m_nMargins[1];
    const int right = s.m_nPaperWidth - s.m_nMargins[2];
    // Kept to be put back at the end, because the parts below select their own fonts and colours.
    const vo::fw::FontRecord oldFont = dc.Font();
    const vo::fw::ColorRef oldColor = dc.TextColor();
    auto vcentre = [](int rowTop, int rowHeight, const vo::fw::FontRecord& f) {
        // The height is taken without its sign, as font heights may be negative. A font of 96 in a
        // row of 189 starts 46 below the row's top.
        return rowTop + (rowHeight - std::abs(f.height)) / 2;
    };

    // Title.
    dc.SelectFont(s.m_fonts[CListPrintSettings::Title]);
    dc.SetTextColor(s.m_colors[CListPrintSettings::Title]);
    const int th = s.m_nRowHeights[CListPrintSettings::Title];
    const QRect titleRect(QPoint(left, top), QPoint(right, top + th));
    // Half the text width off the midpoint between left and right. The title font has to be
    // selected by now, since TextWidth measures with the current font.
    const int titleX = (s.m_nPaperWidth + left - s.m_nMargins[2]) / 2 - dc.TextWidth(s.m_strTitle) / 2;
    DrawTextClipped(dc, titleRect, titleX, vcentre(top, th, s.m_fonts[0]), s.m_strTitle, true);

    // Header lines.
    dc.SelectFont(s.m_fonts[CListPrintSettings::Header]);
    dc.SetTextColor(s.m_colors[CListPrintSettings::Header]);
    const int hh = s.m_nRowHeights[CListPrintSettings::Header];
    int y = top + th;
    for (const QString& line : m_headerLines) {
        const QRect rect(QPoint(left, y), QPoint(right, y + hh));
        DrawTextClipped(dc, rect, left, vcentre(y, hh, s.m_fonts[1]),
                        ExpandPagePlaceholders(line, nPage, nPages), true);
        y += hh;
    }

    // The grid: a double frame, row lines and a line right of every column.
    const int a = y;
    const int bh = s.m_nRowHeights[CListPrintSettings::Body];
    // One caption row and n body rows. The grid has its full height on a last page with fewer
    // items too, which keeps the footer in place.
    const int bottom = a + (n + 1) * bh;
    const vo::fw::ColorRef black = vo::fw::Rgb(0, 0, 0);
    auto frame = [&](int l, int tp, int r, int b) {
        dc.Line(l, tp, r, tp, black, t);
        dc.Line(r, tp, r, b, black, t);
        dc.Line(r, b, l, b, black, t);
        dc.Line(l, b, l, tp, black, t);
    };
    frame(left - t, a - t, right + t, bottom + t);
    frame(left, a, right, bottom);
    for (int i = 1; i <= n; ++i)
        dc.Line(left, a + i * bh, right, a + i * bh, black, t);
    std::vector<int> edges; // left edge of every column, then the right edge of the last
    int x = left;
    for (int w : m_widths) {
        edges.push_back(x);
        x += w;
        dc.Line(x, a, x, bottom, black, t);
    }
    // This closing entry lets cell() read edges[c + 1] for the last column.
    edges.push_back(x);

    // Captions and rows in the body font.
    const vo::fw::FontRecord& body = s.m_fonts[CListPrintSettings::Body];
    dc.SelectFont(body);
    dc.SetTextColor(s.m_colors[CListPrintSettings::Body]);
    auto cell = [&](int c, int row) {
        // Row 0 is the caption row, so item row j is drawn in row j + 1. The insets keep the text
        // clear of the ruled lines.
        const int rowTop = a + row * bh;
        return QRect(QPoint(edges[c] + t + 4, rowTop + t), QPoint(edges[c + 1] - 5, rowTop + bh - t - 4));
    };
    auto place = [&](const QRect& r, int align, const QString& text, int rowTop) {
        const vo::fw::CellAlign placed = align == 1   ? vo::fw::CellAlign::Right
                                         : align == 2 ? vo::fw::CellAlign::Centre
                                                      : vo::fw::CellAlign::Left;
        DrawCellText(dc, r, r.left(), r.right(), placed, vcentre(rowTop, bh, body), text, false);
    };
    for (int c = 0; c < static_cast<int>(m_widths.size()); ++c)
        place(cell(c, 0), 2, m_captions.value(c), a);
    const int nItems = m_pList != nullptr ? m_pList->GetItemCount() : 0;
    for (int c = 0; c < static_cast<int>(m_widths.size()); ++c) {
        for (int j = 0; j < n; ++j) {
            // With 27 rows a page, page 2 starts at item 27, counted from 0. Past the last item
            // the remaining cells of the column stay blank.
            const int item = (nPage - 1) * n + j;
            if (item >= nItems)
                break;
            place(cell(c, j + 1), m_aligns[c], m_pList->GetItemText(item, c), a + (j + 1) * bh);
        }
    }

    // Footer lines, at the same place on every page.
    dc.SelectFont(s.m_fonts[CListPrintSettings::Footer]);
    dc.SetTextColor(s.m_colors[CListPrintSettings::Footer]);
    const int fh = s.m_nRowHeights[CListPrintSettings::Footer];
    // Starts below the outer frame line, which lies t under the grid's bottom.
    y = bottom + 2 * t;
    for (const QString& line : m_footerLines) {
        const QRect rect(QPoint(left, y), QPoint(right, y + fh));
        DrawTextClipped(dc, rect, left, vcentre(y, fh, s.m_fonts[2]),
                        ExpandPagePlaceholders(line, nPage, nPages), true);
        y += fh;
    }

    dc.SelectFont(oldFont);
    dc.SetTextColor(oldColor);
}

// ---------------------------------------------------------------- commands

void InstallListPrinting()
{
    // The hook stays installed and serves every list, so it takes what it needs from the list
    // passed in. Printer setup comes first, as it needs neither a list number nor a database.
    CVoListCtrl::SetPrintHook([](CVoListCtrl& list, int nCommand) {
        if (nCommand == vo::ui::ID_FILE_PRINT_SETUP) {
            if (vo::fw::Application* pApp = vo::fw::Application::Instance())
                pApp->Printer().RunSetupDialog(list.window());
            return;
        }
        int nNumber = 0;
        QString title;
        if (!list.GetPrintTargetOf(nNumber, title))
            return;
        if (nCommand == vo::ui::ID_FILE_PRINT) {
            CListPrintJob job;
            job.SetParentWindow(list.window());
            // Number and title must be in place before the settings are loaded: the number selects
            // the rows, and the list's own title is used until a stored one replaces it.
            job.m_settings.m_nNumber = nNumber;
            job.m_settings.m_strTitle = title;
            job.SetList(&list);
            if (!job.OpenDatabase(list.GetDatabaseNameAtInit()))
                return;
            job.OnFilePrint(CPrintLayout::kPrint);
        } else if (nCommand == vo::ui::ID_FILE_PAGE_SETUP) {
            CListPageSetupDlg dlg;
            dlg.m_settings.m_nNumber = nNumber;
            dlg.m_settings.m_strTitle = title;
            if (!dlg.OpenDatabase(list.GetDatabaseNameAtInit()))
                return;
            // The result is not needed, because the dialog saves in its own OnOK and the next
            // print job reads the rows afresh.
            dlg.exec();
        }
    });
}
