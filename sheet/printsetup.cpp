#include "sheet/printsetup.h"

#include "admin/rootapp.h"
#include "foundation/helper.h"
#include "platform/db/database.h"

namespace {

using vo::db::Value;

// The page columns after nFlag and sFieldMode, in table order.
constexpr const char* kPageColumns[] = {
    "AllPage",    "SelectPage", "MaxPage",   "FromPage",  "ToPage",     "PageRow",    "PageWidth",
    "PageLength", "PageLeft",   "PageTop",   "PageRight", "PageBottom", "PageCopies", "TopicColor",
    "HeadColor",  "TextColor",  "TailColor", "OutBox",    "FormLine",
};

constexpr const char* kFontColumns[] = {
    "lfHeight",        "lfWidth",     "lfEscapement",     "lfOrientation", "lfWeight",
    "lfItalic",        "lfUnderline", "lfStrikeOut",      "lfCharSet",     "lfOutPrecision",
    "lfClipPrecision", "lfQuality",   "lfPitchAndFamily",
};

// Pointers to the page fields in table order; const for a const record.
template <class S> auto PageFields(S& s)
{
    return std::array{&s.AllPage,   &s.SelectPage, &s.MaxPage,    &s.FromPage,   &s.ToPage,
                      &s.PageRow,   &s.PageWidth,  &s.PageLength, &s.PageLeft,   &s.PageTop,
                      &s.PageRight, &s.PageBottom, &s.PageCopies, &s.TopicColor, &s.HeadColor,
                      &s.TextColor, &s.TailColor,  &s.OutBox,     &s.FormLine};
}

// The numeric font fields in the order of kFontColumns.
std::array<long long, 13> FontValues(const VoLogFont& f)
{
    return {f.height,    f.width,   f.escapement,   f.orientation,   f.weight,  f.italic,        f.underline,
            f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily};
}

void SetFontValues(VoLogFont& f, const vo::db::Recordset& rs, int first)
{
    auto at = [&](int i) { return rs.GetLong(first + i); };
    f.height = static_cast<std::int32_t>(at(0));
    f.width = static_cast<std::int32_t>(at(1));
    f.escapement = static_cast<std::int32_t>(at(2));
    f.orientation = static_cast<std::int32_t>(at(3));
    f.weight = static_cast<std::int32_t>(at(4));
    f.italic = static_cast<std::uint8_t>(at(5));
    f.underline = static_cast<std::uint8_t>(at(6));
    f.strikeOut = static_cast<std::uint8_t>(at(7));
    f.charSet = static_cast<std::uint8_t>(at(8));
    f.outPrecision = static_cast<std::uint8_t>(at(9));
    f.clipPrecision = static_cast<std::uint8_t>(at(10));
    f.quality = static_cast<std::uint8_t>(at(11));
    f.pitchAndFamily = static_cast<std::uint8_t>(at(12));
}

std::string JoinColumns(const char* const* begin, const char* const* end, const std::string& sep)
{
    std::string out;
    for (auto it = begin; it != end; ++it) {
        if (!out.empty())
            out += sep;
        out += *it;
    }
    return out;
}

std::string Marks(std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += i ? ",?" : "?";
    return out;
}

} // namespace

CPrintSetup::CPrintSetup()
{
    VoLogFont font;
    CHelper().GetDefaultLogFont(font);
    m_fonts.fill(font);
}

void CPrintSetup::ResetDefaults()
{
    *this = CPrintSetup();
}

void CPrintSetup::ApplyDefaults(int nFlag, const std::string& fieldMode)
{
    ResetDefaults();
    if (CRootApp* app = GetRootApp())
        app->ApplyDefaultPageSetup(nFlag, fieldMode, *this);
}

void CPrintSetup::CreatePageTables(vo::db::Database& db)
{
    std::string sql = "CREATE TABLE VOPAGESET(nFlag LONG,sFieldMode CHAR(20)";
    for (const char* c : kPageColumns)
        sql += std::string(",") + c + " LONG";
    sql += ")";
    db.Execute(sql, vo::db::kFailOnError);
    db.Execute("CREATE TABLE FIELDWIDTH(NFLAG LONG,SFIELDMODE CHAR(20),NFIELD LONG,NWIDTH LONG)",
               vo::db::kFailOnError);
}

void CPrintSetup::CreateFontTable(vo::db::Database& db)
{
    std::string sql = "CREATE TABLE VOFONT(nFlag LONG,sFieldMode CHAR(20),nOrd LONG";
    for (const char* c : kFontColumns)
        sql += std::string(",") + c + " LONG";
    sql += ",lfFaceName CHAR(60))";
    db.Execute(sql, vo::db::kFailOnError);
}

void CPrintSetup::Load(vo::db::Database& db, int nFlag, const std::string& fieldMode)
{
    ResetDefaults();
    const Value key[] = {Value(static_cast<long long>(nFlag)), Value(fieldMode)};

    auto page = db.Query("SELECT " + JoinColumns(std::begin(kPageColumns), std::end(kPageColumns), ",") +
                             " FROM VOPAGESET WHERE nFlag=? AND sFieldMode=?",
                         key);
    if (page.IsEOF())
        return;
    auto fields = PageFields(*this);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = static_cast<int>(page.GetLong(static_cast<int>(i)));

    auto fonts =
        db.Query("SELECT nOrd," + JoinColumns(std::begin(kFontColumns), std::end(kFontColumns), ",") +
                     ",RTrim(lfFaceName) FROM VOFONT WHERE nFlag=? AND sFieldMode=? ORDER BY nOrd",
                 key);
    for (; !fonts.IsEOF(); fonts.MoveNext()) {
        const long long ord = fonts.GetLong(0);
        if (ord < 0 || ord >= static_cast<long long>(m_fonts.size()))
            continue;
        VoLogFont& f = m_fonts[static_cast<std::size_t>(ord)];
        SetFontValues(f, fonts, 1);
        f.faceName = fonts.IsNull(14) ? std::string() : fonts.GetText(14);
    }

    auto widths =
        db.Query("SELECT NWIDTH FROM FIELDWIDTH WHERE NFLAG=? AND SFIELDMODE=? ORDER BY NFIELD", key);
    for (; !widths.IsEOF(); widths.MoveNext())
        m_widths.push_back(static_cast<int>(widths.GetLong(0)));
}

void CPrintSetup::Save(vo::db::Database& db, int nFlag, const std::string& fieldMode) const
{
    const Value key[] = {Value(static_cast<long long>(nFlag)), Value(fieldMode)};
    vo::db::Transaction trans(db);
    db.Execute("DELETE FROM VOPAGESET WHERE nFlag=? AND sFieldMode=?", vo::db::kFailOnError, key);
    db.Execute("DELETE FROM VOFONT WHERE nFlag=? AND sFieldMode=?", vo::db::kFailOnError, key);
    db.Execute("DELETE FROM FIELDWIDTH WHERE NFLAG=? AND SFIELDMODE=?", vo::db::kFailOnError, key);

    std::vector<Value> row(key, key + 2);
    for (const int* v : PageFields(*this))
        row.emplace_back(static_cast<long long>(*v));
    db.Execute("INSERT INTO VOPAGESET(nFlag,sFieldMode," +
                   JoinColumns(std::begin(kPageColumns), std::end(kPageColumns), ",") + ") VALUES(" +
                   Marks(row.size()) + ")",
               vo::db::kFailOnError, row);

    const std::string fontSql = "INSERT INTO VOFONT(nFlag,sFieldMode,nOrd," +
                                JoinColumns(std::begin(kFontColumns), std::end(kFontColumns), ",") +
                                ",lfFaceName) VALUES(" + Marks(std::size(kFontColumns) + 4) + ")";
    for (std::size_t ord = 0; ord < m_fonts.size(); ++ord) {
        std::vector<Value> f(key, key + 2);
        f.emplace_back(static_cast<long long>(ord));
        for (long long v : FontValues(m_fonts[ord]))
            f.emplace_back(v);
        f.emplace_back(m_fonts[ord].faceName);
        db.Execute(fontSql, vo::db::kFailOnError, f);
    }

    for (std::size_t i = 0; i < m_widths.size(); ++i) {
        const Value w[] = {key[0], key[1], Value(static_cast<long long>(i)),
                           Value(static_cast<long long>(m_widths[i]))};
        db.Execute("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(?,?,?,?)",
                   vo::db::kFailOnError, w);
    }
    trans.Commit();
}
