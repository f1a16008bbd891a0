#include "sheet/supersededdefaults.h"

#include "foundation/vosql.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using vo::db::Database;
using vo::db::Value;

// The page values but the colours, in table order.
std::array<int, 13> PageValues(const CPrintSetup& s)
{
    return {s.AllPage,    s.SelectPage, s.MaxPage, s.FromPage,  s.ToPage,     s.PageRow,   s.PageWidth,
            s.PageLength, s.PageLeft,   s.PageTop, s.PageRight, s.PageBottom, s.PageCopies};
}

// A default takes the window-text colour of the machine it was stored on
// for all six colours.
bool OneColour(const CPrintSetup& s)
{
    for (int c : {s.HeadColor, s.TextColor, s.TailColor, s.OutBox, s.FormLine})
        if (c != s.TopicColor)
            return false;
    return true;
}

// The default of then of a key.
CPrintSetup ThenOf(const SupersededPrintSetup& superseded, const std::string& key)
{
    CPrintSetup then;
    if (!superseded.plainPageThen)
        then.ApplyDefaults(superseded.nFlag, key);
    return then;
}

bool PageIsThen(const CPrintSetup& stored, const CPrintSetup& then)
{
    return PageValues(stored) == PageValues(then) && OneColour(stored);
}

// The set-up today's default puts in place of the key's stored one; none
// when that is not exactly the default of then.
std::optional<KeyedPrintSetup> SetupChangeOf(const SupersededPrintSetup& superseded,
                                             const StoredPrintSetup& rows)
{
    // The widths are read as they are stored: most set-ups part from the
    // default of then there, before its page is made.
    if (rows.widths != superseded.widthsThen)
        return std::nullopt;
    const std::string& key = rows.fieldMode;
    const CPrintSetup then = ThenOf(superseded, key);
    // Fonts without a row read as those of then.
    CPrintSetup stored = then;
    stored.Load(rows, superseded.nFlag);
    if (!PageIsThen(stored, then) || stored.Fonts != then.Fonts)
        return std::nullopt;
    CPrintSetup now;
    now.ApplyDefaults(superseded.nFlag, key);
    if (PageValues(now) == PageValues(stored) && superseded.widthsNow == superseded.widthsThen)
        return std::nullopt;
    for (int* colour :
         {&now.TopicColor, &now.HeadColor, &now.TextColor, &now.TailColor, &now.OutBox, &now.FormLine})
        *colour = stored.TopicColor;
    now.Fonts = stored.Fonts;
    now.FieldWidths = superseded.widthsNow;
    return KeyedPrintSetup{superseded.nFlag, key, std::move(now)};
}

// Whether stored columns may be those of then: every column of an id whose
// width changed has the width of then, and one at least is there. A
// layout the user changed or one of today parts here, before today's
// columns are made for it. Only the kind and width of each column count.
template <class Columns> bool MayBeThen(const Columns& columns, const SupersededColumns& superseded)
{
    bool any = false;
    for (const auto& column : columns)
        // The last entry of an id decides, as it does in the columns of then.
        for (auto fact = superseded.factsThen.rbegin(); fact != superseded.factsThen.rend(); ++fact)
            if (column.nType % 100 == fact->first) {
                if (column.nFact != fact->second)
                    return false;
                any = true;
                break;
            }
    return any;
}

// The stored columns of the templates' layouts, in the order VoFormList
// lists the layouts. The kinds and widths of every layout are read in one
// walk, and the whole columns, in column order, only of the layouts whose
// widths may be those of then: in a file of today's layouts, of none.
struct StoredLayouts {
    std::map<int, std::vector<int>> forms;
    std::map<std::pair<int, int>, std::vector<CFormulaItem>> columns;
};

struct KindAndWidth {
    int nType = 0;
    int nFact = 0;
};

StoredLayouts ReadLayouts(Database& db, std::span<const SupersededColumns> layouts)
{
    StoredLayouts stored;
    std::vector<Value> flags;
    for (const SupersededColumns& superseded : layouts)
        if (!stored.forms.contains(superseded.nFlag)) {
            stored.forms[superseded.nFlag];
            flags.emplace_back(static_cast<long long>(superseded.nFlag));
        }
    if (flags.empty())
        return stored;
    std::set<std::pair<int, int>> listed;
    const std::string ofFlags = "nFlag IN (" + ValueMarks(flags.size()) + ")";
    for (auto rs = db.Stream("SELECT nFlag,nForm FROM VoFormList WHERE " + ofFlags, flags); rs.Next();) {
        const std::pair<int, int> layout{static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1))};
        if (listed.insert(layout).second)
            stored.forms[layout.first].push_back(layout.second);
    }
    std::map<std::pair<int, int>, std::vector<KindAndWidth>> kinds;
    // A layout's columns are stored one after another: while they follow
    // each other, the layout is not looked up again.
    std::optional<std::pair<int, int>> last;
    std::vector<KindAndWidth>* into = nullptr;
    for (auto rs = db.Stream("SELECT nFlag,nForm,nType,nFact FROM VoFormFormula WHERE " + ofFlags, flags);
         rs.Next();) {
        const std::pair<int, int> layout{static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1))};
        if (layout != last) {
            last = layout;
            into = listed.contains(layout) ? &kinds[layout] : nullptr;
        }
        if (into)
            into->push_back({static_cast<int>(rs.GetLong(2)), static_cast<int>(rs.GetLong(3))});
    }
    std::string candidates;
    std::vector<Value> params;
    for (const auto& [layout, columns] : kinds)
        if (std::any_of(layouts.begin(), layouts.end(), [&](const SupersededColumns& superseded) {
                return superseded.nFlag == layout.first && MayBeThen(columns, superseded);
            })) {
            candidates += candidates.empty() ? "(nFlag=? AND nForm=?)" : " OR (nFlag=? AND nForm=?)";
            params.emplace_back(static_cast<long long>(layout.first));
            params.emplace_back(static_cast<long long>(layout.second));
        }
    if (candidates.empty())
        return stored;
    // So many candidates are all but surely rewritten, which costs far more
    // than reading the templates' other layouts with them.
    constexpr std::size_t kMostNamed = 250;
    const bool named = params.size() <= 2 * kMostNamed;
    // Each layout's columns in the order of their nCol (those of one nCol
    // as read): put in order here, layout by layout, rather than every row
    // sorted by the engine.
    struct Column {
        std::pair<int, int> layout;
        long long col;
        std::size_t read;
        CFormulaItem item;
    };
    std::vector<Column> columns;
    for (auto rs =
             db.Stream("SELECT nFlag,nForm,nType,nFact,nLess,nMore,sFormula,nCol FROM VoFormFormula WHERE " +
                           (named ? candidates : ofFlags),
                       named ? std::span<const Value>(params) : std::span<const Value>(flags));
         rs.Next();) {
        const std::pair<int, int> layout{static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1))};
        if (listed.contains(layout))
            columns.push_back({layout, rs.GetLong(7), columns.size(), CFormStruct::FormulaOf(rs, 2)});
    }
    std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
        return std::tie(a.layout, a.col, a.read) < std::tie(b.layout, b.col, b.read);
    });
    std::vector<CFormulaItem>* layoutColumns = nullptr;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i == 0 || columns[i].layout != columns[i - 1].layout)
            layoutColumns = &stored.columns[columns[i].layout];
        layoutColumns->push_back(std::move(columns[i].item));
    }
    return stored;
}

// The template's layouts whose columns are exactly those of then, with today's columns.
std::vector<CFormStruct> ColumnChangesOf(Database& db, const SupersededColumns& superseded,
                                         const StoredLayouts& stored)
{
    std::vector<CFormStruct> changed;
    const auto forms = stored.forms.find(superseded.nFlag);
    if (forms == stored.forms.end())
        return changed;
    static const std::vector<CFormulaItem> none;
    for (int form : forms->second) {
        const auto columns = stored.columns.find({superseded.nFlag, form});
        const std::vector<CFormulaItem>& storedColumns =
            columns == stored.columns.end() ? none : columns->second;
        if (!MayBeThen(storedColumns, superseded))
            continue;
        const std::vector<CFormulaItem> now = superseded.columnsNow(form);
        std::vector<CFormulaItem> then = now;
        for (CFormulaItem& column : then)
            for (const auto& [id, fact] : superseded.factsThen)
                if (column.nType % 100 == id)
                    column.nFact = fact;
        if (then == now || storedColumns != then)
            continue;
        CFormStruct layout(&db, superseded.nFlag, form);
        layout.m_formulas = now;
        changed.push_back(std::move(layout));
    }
    return changed;
}

} // namespace

void ReplaceSupersededDefaults(Database& db, std::span<const SupersededPrintSetup> setups,
                               std::span<const SupersededColumns> layouts)
{
    // A file opened only to be read keeps what it holds; read first, so that
    // a file with nothing to replace is not written to.
    if (db.IsReadOnly())
        return;
    // Every candidate is read in one walk of each table and compared here,
    // and what is rewritten goes in one more: a file with many set-ups costs
    // a few walks, not a few a set-up.
    std::vector<KeyedPrintSetup> setupChanges;
    if (db.TableExists("VOPAGESET") && db.TableExists("VOFONT") && db.TableExists("FIELDWIDTH")) {
        std::vector<int> flags;
        for (const SupersededPrintSetup& superseded : setups)
            if (std::find(flags.begin(), flags.end(), superseded.nFlag) == flags.end())
                flags.push_back(superseded.nFlag);
        // Only a key whose page is that of then has its widths read, and
        // only one whose widths are also those of then its fonts: in a file
        // of today's set-ups, few or none.
        const auto thenOf = [&](int flag, const StoredPrintSetup& rows, bool byWidths) {
            std::optional<CPrintSetup> page;
            for (const SupersededPrintSetup& superseded : setups) {
                if (superseded.nFlag != flag ||
                    (!superseded.fieldMode.empty() && rows.fieldMode != superseded.fieldMode) ||
                    (byWidths && rows.widths != superseded.widthsThen))
                    continue;
                if (!rows.hasPage)
                    return true;
                if (!page)
                    page.emplace().Load(rows, flag);
                if (PageIsThen(*page, ThenOf(superseded, rows.fieldMode)))
                    return true;
            }
            return false;
        };
        const auto stored = CPrintSetup::ReadStored(
            db, flags, [&](int flag, const StoredPrintSetup& rows) { return thenOf(flag, rows, false); },
            [&](int flag, const StoredPrintSetup& rows) { return thenOf(flag, rows, true); });
        for (const SupersededPrintSetup& superseded : setups)
            if (const auto keys = stored.find(superseded.nFlag); keys != stored.end())
                for (const StoredPrintSetup& rows : keys->second)
                    if (superseded.fieldMode.empty() || rows.fieldMode == superseded.fieldMode)
                        if (auto change = SetupChangeOf(superseded, rows))
                            setupChanges.push_back(std::move(*change));
    }
    std::vector<CFormStruct> columnChanges;
    if (db.TableExists("VoFormList") && db.TableExists("VoFormFormula")) {
        const StoredLayouts stored = ReadLayouts(db, layouts);
        for (const SupersededColumns& superseded : layouts)
            for (CFormStruct& layout : ColumnChangesOf(db, superseded, stored))
                columnChanges.push_back(std::move(layout));
    }
    if (setupChanges.empty() && columnChanges.empty())
        return;
    vo::db::Transaction trans(db);
    CPrintSetup::SaveEach(db, setupChanges);
    CFormStruct::SaveFormulas(db, columnChanges);
    trans.Commit();
}
