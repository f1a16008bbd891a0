#include "sheet/supersededdefaults.h"

#include "platform/db/database.h"
#include "sheet/printsetup.h"

#include <array>
#include <map>
#include <optional>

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

// The keys a template has page rows under, read once a template.
const std::vector<std::string>& PageKeys(Database& db, int nFlag, std::map<int, std::vector<std::string>>& read)
{
    const auto [at, fresh] = read.try_emplace(nFlag);
    if (fresh) {
        const Value flag[] = {Value(static_cast<long long>(nFlag))};
        for (auto rs = db.Query("SELECT DISTINCT sFieldMode FROM VOPAGESET WHERE nFlag=?", flag); !rs.IsEOF();
             rs.MoveNext())
            at->second.push_back(rs.IsNull(0) ? std::string() : rs.GetText(0));
    }
    return at->second;
}

struct SetupChange {
    int nFlag;
    std::string key;
    CPrintSetup setup;
};

// The set-up today's default puts in place of the key's stored one; none
// when that is not exactly the default of then.
std::optional<SetupChange> SetupChangeOf(Database& db, const SupersededPrintSetup& superseded,
                                         const std::string& key)
{
    CPrintSetup then;
    if (!superseded.plainPageThen)
        then.ApplyDefaults(superseded.nFlag, key);
    // Fonts without a row read as those of then.
    CPrintSetup stored = then;
    stored.Load(db, superseded.nFlag, key);
    if (PageValues(stored) != PageValues(then) || !OneColour(stored) || stored.Fonts != then.Fonts ||
        stored.FieldWidths != superseded.widthsThen)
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
    return SetupChange{superseded.nFlag, key, std::move(now)};
}

// The template's layouts whose columns are exactly those of then, with today's columns.
std::vector<CFormStruct> ColumnChangesOf(Database& db, const SupersededColumns& superseded)
{
    std::vector<CFormStruct> changed;
    std::vector<int> forms;
    const Value flag[] = {Value(static_cast<long long>(superseded.nFlag))};
    for (auto rs = db.Query("SELECT nForm FROM VoFormList WHERE nFlag=?", flag); !rs.IsEOF(); rs.MoveNext())
        forms.push_back(static_cast<int>(rs.GetLong(0)));
    for (int form : forms) {
        const std::vector<CFormulaItem> now = superseded.columnsNow(form);
        std::vector<CFormulaItem> then = now;
        for (CFormulaItem& column : then)
            for (const auto& [id, fact] : superseded.factsThen)
                if (column.nType % 100 == id)
                    column.nFact = fact;
        CFormStruct layout(&db, superseded.nFlag, form);
        layout.LoadFormulas();
        if (then == now || layout.m_formulas != then)
            continue;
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
    std::vector<SetupChange> setupChanges;
    std::map<int, std::vector<std::string>> keys;
    if (db.TableExists("VOPAGESET") && db.TableExists("VOFONT") && db.TableExists("FIELDWIDTH"))
        for (const SupersededPrintSetup& superseded : setups)
            for (const std::string& key : PageKeys(db, superseded.nFlag, keys))
                if (superseded.fieldMode.empty() || key == superseded.fieldMode)
                    if (auto change = SetupChangeOf(db, superseded, key))
                        setupChanges.push_back(std::move(*change));
    std::vector<CFormStruct> columnChanges;
    if (db.TableExists("VoFormList") && db.TableExists("VoFormFormula"))
        for (const SupersededColumns& superseded : layouts)
            for (CFormStruct& layout : ColumnChangesOf(db, superseded))
                columnChanges.push_back(std::move(layout));
    if (setupChanges.empty() && columnChanges.empty())
        return;
    vo::db::Transaction trans(db);
    for (const SetupChange& change : setupChanges)
        change.setup.Save(db, change.nFlag, change.key);
    for (const CFormStruct& layout : columnChanges)
        layout.SaveFormulas();
    trans.Commit();
}
