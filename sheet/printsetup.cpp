#include "sheet/printsetup.h"

#include "admin/rootapp.h"
#include "foundation/colorhelp.h"
#include "foundation/helper.h"
#include "foundation/logfont.h"
#include "foundation/strhelp.h"
#include "foundation/vosql.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using vo::db::Value;

// Pointers to the 19 page values in table order; const for a const record.
template <class S> auto PageFields(S& s)
{
    return std::array{&s.AllPage,   &s.SelectPage, &s.MaxPage,    &s.FromPage,   &s.ToPage,
                      &s.PageRow,   &s.PageWidth,  &s.PageLength, &s.PageLeft,   &s.PageTop,
                      &s.PageRight, &s.PageBottom, &s.PageCopies, &s.TopicColor, &s.HeadColor,
                      &s.TextColor, &s.TailColor,  &s.OutBox,     &s.FormLine};
}

// The numeric font members in the order of the font columns.
std::array<long long, 13> FontValues(const VoLogFont& f)
{
    return {f.height,    f.width,   f.escapement,   f.orientation,   f.weight,  f.italic,        f.underline,
            f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily};
}

// The font columns of a row from column `first` on, as the select list has them.
VoLogFont FontOf(const vo::db::Cursor& rs, int first)
{
    VoLogFont f;
    auto at = [&](int i) { return rs.GetLong(first + i); };
    auto low = [&](int i) { return static_cast<std::uint8_t>(rs.GetLong(first + i) & 0xFF); };
    f.height = static_cast<std::int32_t>(at(0));
    f.width = static_cast<std::int32_t>(at(1));
    f.escapement = static_cast<std::int32_t>(at(2));
    f.orientation = static_cast<std::int32_t>(at(3));
    f.weight = static_cast<std::int32_t>(at(4));
    f.italic = low(5);
    f.underline = low(6);
    f.strikeOut = low(7);
    f.charSet = low(8);
    f.outPrecision = low(9);
    f.clipPrecision = low(10);
    f.quality = low(11);
    f.pitchAndFamily = low(12);
    f.faceName = rs.IsNull(first + 13) ? std::string()
                                       : vo::text::CutGbk(rs.GetText(first + 13), VoLogFont::kFaceBytes);
    return f;
}

struct JetLess {
    bool operator()(const std::string& a, const std::string& b) const { return vo::db::JetCompare(a, b) < 0; }
};

// The rows of the keys of some templates, gathered in one walk of each
// table. Keys are the same as the engine compares them (the JET order:
// ASCII case and trailing blanks aside); a row without a key text is
// matched by no key, but a page row of that kind stands for the empty key,
// as it does in a list of the keys.
struct StoredSetups {
    std::map<int, std::vector<StoredPrintSetup>> byFlag;
    std::map<int, std::map<std::string, std::size_t, JetLess>> at;

    StoredPrintSetup& Add(int flag, const std::string& key)
    {
        auto& keys = at[flag];
        auto& list = byFlag[flag];
        const auto [found, fresh] = keys.try_emplace(key, list.size());
        if (fresh)
            list.emplace_back().fieldMode = key;
        return list[found->second];
    }
    StoredPrintSetup* Find(int flag, const std::string& key)
    {
        const auto keys = at.find(flag);
        if (keys == at.end())
            return nullptr;
        const auto found = keys->second.find(key);
        return found == keys->second.end() ? nullptr : &byFlag[flag][found->second];
    }

    // The set-up of the row a walk is on (columns nFlag and sFieldMode
    // first). The rows of a key are stored one after another: while they
    // follow each other their key is taken as it stands, not looked up.
    struct RowKey {
        bool known = false;
        int flag = 0;
        std::string text;
        StoredPrintSetup* stored = nullptr;
    };
    StoredPrintSetup* FindOfRow(const vo::db::Cursor& rs, RowKey& last)
    {
        const int flag = static_cast<int>(rs.GetLong(0));
        const vo::db::ValueView key = rs.View(1);
        const bool text = key.kind == vo::db::ValueView::Text;
        if (text && last.known && flag == last.flag && key.text == last.text)
            return last.stored;
        StoredPrintSetup* stored = Find(flag, ValueToText(key));
        last.known = text;
        last.flag = flag;
        last.text.assign(text ? key.text : std::string_view());
        last.stored = stored;
        return stored;
    }

    // Keeps the keys `wanted` takes; false when none is left.
    bool Keep(const CPrintSetup::WantedSetup& wanted)
    {
        bool any = false;
        for (auto& [flag, list] : byFlag) {
            std::vector<StoredPrintSetup> kept;
            auto& keys = at[flag];
            keys.clear();
            for (StoredPrintSetup& stored : list)
                if (wanted(flag, stored)) {
                    keys.emplace(stored.fieldMode, kept.size());
                    kept.push_back(std::move(stored));
                }
            any = any || !kept.empty();
            list = std::move(kept);
        }
        return any;
    }

    // The rows of the keys kept, by template and key, as a condition with
    // its parameters; none when there are more keys than a statement should
    // name (those are rewritten, which costs far more than the read).
    std::string KeptKeys(std::vector<Value>& params) const
    {
        constexpr std::size_t kMostNamed = 500;
        std::size_t count = 0;
        for (const auto& entry : byFlag)
            count += entry.second.size();
        if (count > kMostNamed)
            return {};
        std::string where;
        for (const auto& [flag, list] : byFlag) {
            if (list.empty())
                continue;
            where += where.empty() ? "(" : " OR (";
            where += "nFlag=? AND sFieldMode IN (" + ValueMarks(list.size()) + "))";
            params.emplace_back(static_cast<long long>(flag));
            for (const StoredPrintSetup& stored : list)
                params.emplace_back(stored.fieldMode);
        }
        return where;
    }

    // Keeps the keys `wanted` takes and narrows `where` and `params` to the
    // rows of those keys; false when none is left.
    bool KeepAndNarrow(const CPrintSetup::WantedSetup& wanted, std::string& where, std::vector<Value>& kept,
                       std::span<const Value>& params)
    {
        if (!Keep(wanted))
            return false;
        std::vector<Value> keys;
        if (std::string narrowed = KeptKeys(keys); !narrowed.empty()) {
            where = std::move(narrowed);
            kept = std::move(keys);
            params = kept;
        }
        return true;
    }

    // `where` selects the rows by nFlag and key in all three tables; with
    // `addKeys` every page row's key is taken, else only the keys added.
    // The keys a filter leaves have the rows of their tables that follow
    // read alone: the engine passes over the other keys' rows.
    void Read(vo::db::Database& db, std::string where, std::span<const Value> params, bool addKeys,
              const CPrintSetup::WantedSetup& wanted = {},
              const CPrintSetup::WantedSetup& wantedByWidths = {})
    {
        for (auto rs = db.Stream("SELECT nFlag,sFieldMode," + CPrintSetup::PageColumnList(false) +
                                     " FROM VOPAGESET WHERE " + where,
                                 params);
             rs.Next();) {
            const int flag = static_cast<int>(rs.GetLong(0));
            const bool keyed = !rs.IsNull(1);
            const std::string key = keyed ? rs.GetText(1) : std::string();
            StoredPrintSetup* stored = addKeys ? &Add(flag, key) : Find(flag, key);
            if (stored == nullptr || !keyed || stored->hasPage)
                continue;
            stored->hasPage = true;
            for (std::size_t i = 0; i < stored->page.size(); ++i)
                stored->page[i] = static_cast<int>(rs.GetLong(2 + static_cast<int>(i)));
        }
        std::vector<Value> kept;
        if (wanted && !KeepAndNarrow(wanted, where, kept, params))
            return;
        // The widths of each key in the order of their NFIELD (rows of one
        // field in the order read): put in order here, key by key, rather
        // than every row of the table sorted by the engine.
        struct Width {
            StoredPrintSetup* stored;
            long long field;
            std::size_t read;
            int width;
        };
        std::vector<Width> widths;
        RowKey last;
        for (auto rs =
                 db.Stream("SELECT nFlag,sFieldMode,NFIELD,NWIDTH FROM FIELDWIDTH WHERE " + where, params);
             rs.Next();)
            if (!rs.IsNull(1))
                if (StoredPrintSetup* stored = FindOfRow(rs, last))
                    widths.push_back({stored, rs.GetLong(2), widths.size(), static_cast<int>(rs.GetLong(3))});
        std::sort(widths.begin(), widths.end(), [](const Width& a, const Width& b) {
            return std::tie(a.stored, a.field, a.read) < std::tie(b.stored, b.field, b.read);
        });
        for (const Width& w : widths)
            w.stored->widths.push_back(w.width);
        std::vector<Value> keptByWidths;
        if (wantedByWidths && !KeepAndNarrow(wantedByWidths, where, keptByWidths, params))
            return;
        RowKey fontKey;
        for (auto rs = db.Stream("SELECT nFlag,sFieldMode,nOrd," + CPrintSetup::FontColumnList(false) +
                                     " FROM VOFONT WHERE " + where,
                                 params);
             rs.Next();) {
            if (rs.IsNull(1))
                continue;
            StoredPrintSetup* stored = FindOfRow(rs, fontKey);
            const long long ord = rs.GetLong(2);
            if (stored == nullptr || ord < 0 || ord >= static_cast<long long>(stored->fonts.size()))
                continue;
            auto& font = stored->fonts[static_cast<std::size_t>(ord)];
            if (!font)
                font = FontOf(rs, 3);
        }
    }
};

// The stored extent: a landscape page is kept as its upright paper.
std::pair<int, int> StoredExtent(int width, int length, int copies)
{
    return copies == 0 ? std::pair{length, width} : std::pair{width, length};
}

} // namespace

CPrintSetup::CPrintSetup()
{
    ResetDefaults();
}

bool CPrintSetup::IsEqual(const CPrintSetup& other) const
{
    const auto mine = PageFields(*this);
    const auto theirs = PageFields(other);
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (*mine[i] != *theirs[i])
            return false;
    if (!SameFieldWidths(FieldWidths, other.FieldWidths))
        return false;
    for (std::size_t i = 0; i < Fonts.size(); ++i)
        if (!SameLogFont(Fonts[i], other.Fonts[i]))
            return false;
    return true;
}

void CPrintSetup::ResetDefaults()
{
    AllPage = 1;
    SelectPage = 0;
    MaxPage = 5;
    FromPage = 1;
    ToPage = 1;
    PageRow = 25;
    PageWidth = 2100;
    PageLength = 2970;
    PageLeft = PageTop = PageRight = PageBottom = 200;
    PageCopies = 1;
    const int text = static_cast<int>(GetWindowTextColor());
    TopicColor = HeadColor = TextColor = TailColor = OutBox = FormLine = text;

    VoLogFont base;
    CHelper().GetDefaultLogFont(base);
    Fonts.fill(base);
    Fonts[0].height = -29;
    Fonts[0].faceName = "黑体";
    for (int ord : {1, 2, 3})
        Fonts[static_cast<std::size_t>(ord)].height = -14;
    Fonts[1].faceName = "楷体_GB2312";
    Fonts[3].faceName = "楷体_GB2312";
}

void CPrintSetup::ApplyDefaults(int nFlag, const std::string& fieldMode)
{
    ResetDefaults();
    if (CRootApp* app = GetRootApp())
        app->ApplyDefaultPageSetup(nFlag, fieldMode, *this);
}

int CPrintSetup::SetFieldWidths(CPrintSetup& record, std::initializer_list<int> widths)
{
    if (widths.size() == 0)
        return 0;
    record.FieldWidths.assign(widths);
    return static_cast<int>(widths.size());
}

std::string CPrintSetup::PageColumnList(bool insert)
{
    std::string list = std::string("AllPage,SelectPage,MaxPage,FromPage,ToPage,") +
                       "PageRow,PageWidth,PageLength,PageLeft,PageTop," +
                       "PageRight,PageBottom,PageCopies,TopicColor,HeadColor," +
                       "TextColor,TailColor,OutBox,FormLine";
    return insert ? "nFlag,sFieldMode," + list : list;
}

std::string CPrintSetup::FontColumnList(bool insert)
{
    std::string list = std::string("lfHeight,lfWidth,lfEscapement,lfOrientation,") +
                       "lfWeight,lfItalic,lfUnderline,lfStrikeOut," +
                       "lfCharSet,lfOutPrecision,lfClipPrecision," + "lfQuality,lfPitchAndFamily," +
                       (insert ? "lfFaceName" : "rtrim(lfFaceName)");
    return insert ? "nFlag,sFieldMode,nOrd," + list : list;
}

void CPrintSetup::CreatePageTables(vo::db::Database& db)
{
    const std::string page = StrReplaceAll(StrReplaceAll(PageColumnList(true), ",", " LONG,"),
                                           "sFieldMode LONG", "sFieldMode CHAR(20)");
    db.Execute("CREATE TABLE VOPAGESET(" + page + " LONG)", vo::db::kFailOnError);
    db.Execute("CREATE TABLE FIELDWIDTH(NFLAG LONG,SFIELDMODE CHAR(20),NFIELD LONG,NWIDTH LONG)",
               vo::db::kFailOnError);
}

void CPrintSetup::CreateFontTable(vo::db::Database& db)
{
    const std::string font = StrReplaceAll(StrReplaceAll(FontColumnList(true), ",", " LONG,"),
                                           "sFieldMode LONG", "sFieldMode CHAR(20)");
    db.Execute("CREATE TABLE VOFONT(" + font + " CHAR(60))", vo::db::kFailOnError);
}

void CPrintSetup::Load(vo::db::Database& db, int nFlag, const std::string& fieldMode)
{
    StoredSetups stored;
    stored.Add(nFlag, fieldMode);
    const Value key[] = {Value(static_cast<long long>(nFlag)), Value(fieldMode)};
    stored.Read(db, "nFlag=? AND sFieldMode=?", key, false);
    Load(stored.byFlag[nFlag].front(), nFlag);
}

void CPrintSetup::Load(const StoredPrintSetup& stored, int nFlag)
{
    if (stored.hasPage) {
        auto fields = PageFields(*this);
        for (std::size_t i = 0; i < fields.size(); ++i)
            *fields[i] = stored.page[i];
        if (PageCopies == 0)
            std::swap(PageWidth, PageLength);
    } else {
        ApplyDefaults(nFlag, stored.fieldMode);
    }
    for (std::size_t ord = 0; ord < Fonts.size(); ++ord)
        if (stored.fonts[ord])
            Fonts[ord] = *stored.fonts[ord];
    sFieldMode = stored.fieldMode;
    FieldWidths = stored.widths;
}

std::map<int, std::vector<StoredPrintSetup>> CPrintSetup::ReadStored(vo::db::Database& db,
                                                                     std::span<const int> nFlags,
                                                                     const WantedSetup& wanted,
                                                                     const WantedSetup& wantedByWidths)
{
    if (nFlags.empty())
        return {};
    std::vector<Value> flags;
    for (int flag : nFlags)
        flags.emplace_back(static_cast<long long>(flag));
    StoredSetups stored;
    stored.Read(db, "nFlag IN (" + ValueMarks(flags.size()) + ")", flags, true, wanted, wantedByWidths);
    return std::move(stored.byFlag);
}

void CPrintSetup::LoadFieldWidths(vo::db::Database& db, int nFlag, const std::string& fieldMode)
{
    sFieldMode = fieldMode;
    FieldWidths.clear();
    const Value key[] = {Value(static_cast<long long>(nFlag)), Value(fieldMode)};
    for (auto rs =
             db.Query("SELECT NWIDTH FROM FIELDWIDTH WHERE NFLAG=? AND SFIELDMODE=? ORDER BY NFIELD", key);
         !rs.IsEOF(); rs.MoveNext())
        FieldWidths.push_back(static_cast<int>(rs.GetLong(0)));
}

void CPrintSetup::InsertPageRow(vo::db::Database& db, int nFlag, const std::string& fieldMode) const
{
    std::vector<Value> row{Value(static_cast<long long>(nFlag)), Value(fieldMode)};
    CPrintSetup stored = *this;
    std::tie(stored.PageWidth, stored.PageLength) = StoredExtent(PageWidth, PageLength, PageCopies);
    for (const int* v : PageFields(stored))
        row.emplace_back(static_cast<long long>(*v));
    db.Execute("INSERT INTO VOPAGESET(" + PageColumnList(true) + ") VALUES(" + ValueMarks(row.size()) + ")",
               vo::db::kFailOnError, row);
}

void CPrintSetup::InsertFontRow(vo::db::Database& db, int nFlag, const std::string& fieldMode, int nOrd,
                                const VoLogFont& font)
{
    std::vector<Value> row{Value(static_cast<long long>(nFlag)), Value(fieldMode),
                           Value(static_cast<long long>(nOrd))};
    for (long long v : FontValues(font))
        row.emplace_back(v);
    row.emplace_back(font.faceName);
    db.Execute("INSERT INTO VOFONT(" + FontColumnList(true) + ") VALUES(" + ValueMarks(row.size()) + ")",
               vo::db::kFailOnError, row);
}

void CPrintSetup::InsertFieldWidths(vo::db::Database& db, int nFlag, const std::string& fieldMode) const
{
    for (std::size_t i = 0; i < FieldWidths.size(); ++i) {
        const Value w[] = {Value(static_cast<long long>(nFlag)), Value(fieldMode),
                           Value(static_cast<long long>(i)), Value(static_cast<long long>(FieldWidths[i]))};
        db.Execute("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(?,?,?,?)",
                   vo::db::kFailOnError, w);
    }
}

void CPrintSetup::InsertRows(vo::db::Database& db, int nFlag, const std::string& fieldMode) const
{
    InsertPageRow(db, nFlag, fieldMode);
    for (std::size_t ord = 0; ord < Fonts.size(); ++ord)
        InsertFontRow(db, nFlag, fieldMode, static_cast<int>(ord), Fonts[ord]);
    InsertFieldWidths(db, nFlag, fieldMode);
}

void CPrintSetup::Save(vo::db::Database& db, int nFlag, const std::string& fieldMode) const
{
    const KeyedPrintSetup record{nFlag, fieldMode, *this};
    SaveEach(db, {&record, 1});
}

void CPrintSetup::SaveEach(vo::db::Database& db, std::span<const KeyedPrintSetup> records)
{
    // A key saved twice keeps its last record, as Saves in turn leave it.
    std::map<int, std::map<std::string, std::size_t, JetLess>> last;
    for (std::size_t i = 0; i < records.size(); ++i)
        last[records[i].nFlag][records[i].fieldMode] = i;
    vo::db::Transaction trans(db);
    std::vector<bool> kept(records.size());
    for (const auto& [flag, keys] : last) {
        std::vector<Value> texts;
        for (const auto& entry : keys) {
            kept[entry.second] = true;
            texts.emplace_back(records[entry.second].fieldMode);
        }
        DeleteRowsOfKeys(db, {"VOPAGESET", "VOFONT", "FIELDWIDTH"}, flag, "sFieldMode", texts);
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (kept[i])
            records[i].setup.InsertRows(db, records[i].nFlag, records[i].fieldMode);
    trans.Commit();
}
