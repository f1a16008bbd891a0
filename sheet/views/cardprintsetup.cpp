/*
 * Keeps the print settings of one card kind as numbered parameter rows under m_nKey and checks the
 * values of its dialog. Load reads the rows over the values already held, while StoredRows leaves
 * out margins, paper, colours, orientation and font members that equal the defaults, so Load has
 * to start from a fresh record. Save replaces the rows of the key with those of StoredRows. Paper
 * is stored upright, and Load turns it to the printed extent.
 */
#include "sheet/views/cardprintsetup.h"

#include "admin/paramtable.h"
#include "foundation/logfont.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"
#include "sheet/views/printitems.h"

namespace {

using vo::db::Value;

// Value numbers of the stored rows.
constexpr int kTitle = 10;
constexpr int kFirstMargin = 20;
constexpr int kPaperWidth = 30;
constexpr int kPaperLength = 31;
constexpr int kTitleColor = 40;
constexpr int kBodyColor = 41;
constexpr int kOrientation = 50;
constexpr int kScreenWidth = 60;
constexpr int kScreenHeight = 61;
// A font takes its base plus the member number, with the face name at kFontFaceMember. That number
// must stay below 100, or the title font would run into the rows of the body font.
constexpr int kTitleFont = 100;
constexpr int kBodyFont = 200;

// A margin of this value is not stored, so it must equal the margin of a new record, or Load would
// bring back a different one.
constexpr int kDefaultMargin = 200;
constexpr int kSmallestScreen = 50;

void AppendFontRows(std::vector<std::pair<int, std::string>>& rows, int base, const vo::fw::FontRecord& font,
                    const vo::fw::FontRecord& standard)
{
    for (int m = 0; m < vo::fw::kFontFaceMember; ++m) {
        const int value = vo::fw::FontMember(font, m);
        if (value != vo::fw::FontMember(standard, m))
            rows.emplace_back(base + m, std::to_string(value));
    }
    if (font.faceName != standard.faceName)
        rows.emplace_back(base + vo::fw::kFontFaceMember, font.faceName.toStdString());
}

void ReadFontRow(vo::fw::FontRecord& font, int member, const std::string& text)
{
    // The face name is text, cut with the limit VoLogFont::kFaceBytes; the other members are
    // numbers.
    if (member == vo::fw::kFontFaceMember)
        font.faceName = QString::fromStdString(vo::text::CutGbk(text, VoLogFont::kFaceBytes));
    else
        vo::fw::SetFontMember(font, member, StrToInt(text));
}

CLayoutRefusal Refuse(const char* text, int control)
{
    return CLayoutRefusal{text, control, true};
}

} // namespace

CCardPrintSetup::CCardPrintSetup()
{
    // StoredRows compares with these values too: changing one also changes the stored cards that
    // have no row for it.
    m_titleFont.height = 24;
    m_titleFont.faceName = QStringLiteral("黑体");
    m_bodyFont.height = 12;
}

void CCardPrintSetup::TurnPaper()
{
    if (m_nOrientation != 0)
        std::swap(m_nPaperWidth, m_nPaperLength);
}

void CCardPrintSetup::Load(vo::db::Database& db)
{
    const Value params[] = {static_cast<long long>(m_nKey)};
    for (auto rs = db.Query("Select Val(CsNA),RTrim(CsVal) From SysCsTab Where Cs=9003 And CsN=?", params);
         !rs.IsEOF(); rs.MoveNext()) {
        const int n = static_cast<int>(rs.GetDouble(0));
        const std::string text = rs.GetText(1);
        const int value = StrToInt(text);
        // Title rows are accepted from 0 to 19 and orientation rows from 50 to 59, though
        // StoredRows writes only 10 and 50. Of several such rows the last one read wins.
        if (n >= 0 && n <= 19)
            m_sTitle = text;
        else if (n >= kFirstMargin && n <= kFirstMargin + 3)
            m_nMargins[n - kFirstMargin] = value;
        else if (n == kPaperWidth)
            m_nPaperWidth = value;
        else if (n == kPaperLength)
            m_nPaperLength = value;
        else if (n == kTitleColor)
            m_titleColor = static_cast<vo::fw::ColorRef>(value);
        else if (n == kBodyColor)
            m_bodyColor = static_cast<vo::fw::ColorRef>(value);
        else if (n >= kOrientation && n <= kOrientation + 9)
            m_nOrientation = value;
        else if (n == kScreenWidth)
            m_nScreenWidth = value;
        else if (n == kScreenHeight)
            m_nScreenHeight = value;
        else if (n >= kTitleFont && n <= kTitleFont + vo::fw::kFontFaceMember)
            ReadFontRow(m_titleFont, n - kTitleFont, text);
        else if (n >= kBodyFont && n <= kBodyFont + vo::fw::kFontFaceMember)
            ReadFontRow(m_bodyFont, n - kBodyFont, text);
    }
    // Done after the loop because the query sets no order and the orientation may arrive after the
    // paper sizes.
    TurnPaper();
}

std::vector<std::pair<int, std::string>> CCardPrintSetup::StoredRows() const
{
    std::vector<std::pair<int, std::string>> rows;
    auto number = [&rows](int n, long long value) { rows.emplace_back(n, std::to_string(value)); };
    rows.emplace_back(kTitle, m_sTitle);
    for (int i = 0; i < 4; ++i) {
        if (m_nMargins[i] != kDefaultMargin)
            number(kFirstMargin + i, m_nMargins[i]);
    }
    const CCardPrintSetup standard;
    // The paper is expected upright here: a landscape record holding 2970 by 2100 would come back
    // from Load as 2100 by 2970.
    if (m_nPaperWidth != standard.m_nPaperWidth)
        number(kPaperWidth, m_nPaperWidth);
    if (m_nPaperLength != standard.m_nPaperLength)
        number(kPaperLength, m_nPaperLength);
    if (m_titleColor != 0)
        number(kTitleColor, m_titleColor);
    if (m_bodyColor != 0)
        number(kBodyColor, m_bodyColor);
    if (m_nOrientation != 0)
        number(kOrientation, m_nOrientation);
    number(kScreenWidth, m_nScreenWidth);
    number(kScreenHeight, m_nScreenHeight);
    AppendFontRows(rows, kTitleFont, m_titleFont, standard.m_titleFont);
    AppendFontRows(rows, kBodyFont, m_bodyFont, standard.m_bodyFont);
    return rows;
}

void CCardPrintSetup::Save(vo::db::Database& db) const
{
    const CParamTable table(&db);
    std::vector<CParamRow> rows;
    for (const auto& [n, text] : StoredRows()) {
        rows.emplace_back();
        rows.back().Set(kCategory, m_nKey, std::to_string(n), text);
    }
    vo::db::Transaction trans(db);
    // The old rows go first because a value set back to its default gets no new row, and its old
    // row would otherwise stay in force. One transaction covers both steps.
    table.DeleteRow(kCategory, m_nKey);
    table.InsertRows(rows);
    trans.Commit();
}

CLayoutRefusal CCardPrintSetup::TakeDialogValues(const QString& paperText)
{
    // Cleared so that the previous width cannot pass the margin check below if the text sets none.
    m_nPaperWidth = 0;
    if (CLayoutRefusal refusal = printitems::ReadPaperText(paperText, m_nPaperWidth, m_nPaperLength)) {
        refusal.control = kPaperControl;
        return refusal;
    }
    if (m_nPaperWidth < m_nMargins[Left] + m_nMargins[Right])
        return Refuse("纸张宽度无法与纸边距匹配！", kLeftMarginControl);
    if (m_nPaperLength < m_nMargins[Top] + m_nMargins[Bottom])
        return Refuse("纸张长度无法与纸边距匹配！", kTopMarginControl);
    if (m_nScreenWidth < kSmallestScreen || m_nScreenHeight < kSmallestScreen)
        return Refuse("屏幕尺寸太小！", kScreenWidthControl);
    return {};
}
