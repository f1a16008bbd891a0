/*
 * Carries document layouts between year files by way of a temporary database. Unload copies the
 * chosen layouts into it and saves it as a backup set; Load restores such a set into it, asks
 * about entries that already exist, and copies the layouts on into the year file. Both go through
 * CopyLayout, which works table by table over kLayoutTables and matches columns by name, so the
 * two files need not have the same columns. The last part remembers the paths used in the settings
 * database.
 */
#include "admin/structfile.h"

#include "admin/layouttables.h"
#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "admin/tempdatabase.h"
#include "foundation/vosql.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <filesystem>

using vo::db::Database;
using vo::db::Value;
namespace msg = vo::fw::msg;

namespace {

int Show(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

// The private folder and the temporary database in it.
class TempDatabase : public CTempDatabase {
public:
    bool Create(const CVoMDBBak::SchemaBuilder& schema)
    {
        // The word ykd serves only when there is no application object; the file is then named
        // FormTemplMDB.ykdtmp.
        std::string ext = "ykd";
        if (CRootApp* app = GetRootApp())
            ext = app->m_sDataExt;
        return CTempDatabase::Create("FormTemplMDB." + ext + "tmp", schema);
    }
};

} // namespace

bool CStructFile::HasLayout(Database& db, int nFlag, int nForm)
{
    // The condition and key of the first entry in kLayoutTables are applied to VoFormList, so that
    // entry has to suit this table.
    const auto& t = kLayoutTables[0];
    return !db.Query(std::string("Select nFlag From VoFormList") + t.Where(), t.Key(nFlag, nForm)).IsEOF();
}

void CStructFile::DeleteLayout(Database& db, int nFlag, int nForm)
{
    for (const auto& t : kLayoutTables)
        if (db.TableExists(t.table))
            db.Execute(std::string("Delete From ") + t.table + t.Where(), vo::db::kFailOnError,
                       t.Key(nFlag, nForm));
}

void CStructFile::CopyLayout(Database& from, int nFlag, int nForm, Database& to, int nTarget,
                             std::optional<int> nOpen)
{
    for (const auto& t : kLayoutTables) {
        if (!from.TableExists(t.table) || !to.TableExists(t.table))
            continue;
        // The columns both files have, spelt as the target spells them.
        const auto targetFields = to.Fields(t.table);
        // The order follows the source's fields, and both the Select and the Insert use this one
        // list. That is why result column c can be looked up as columns[c] below. Columns that
        // only one of the files has are left out.
        std::vector<std::string> columns;
        for (const auto& f : from.Fields(t.table))
            for (const auto& g : targetFields)
                if (vo::db::EqualsNoCase(f.name, g.name))
                    columns.push_back(g.name);
        if (columns.empty())
            continue;
        std::string list;
        for (const auto& c : columns)
            list += (list.empty() ? "" : ",") + c;
        const std::string marks = ValueMarks(columns.size());
        auto rs = from.Query("Select " + list + " From " + t.table + t.Where(), t.Key(nFlag, nForm));
        const std::string insert =
            std::string("Insert Into ") + t.table + "(" + list + ") Values(" + marks + ")";
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::vector<Value> row;
            for (int c = 0; c < rs.ColumnCount(); ++c) {
                const std::string& name = columns[static_cast<std::size_t>(c)];
                // The entry number is the one key value that changes on the way: copying entry 3
                // with nTarget 13 writes 13 into the form column of every row, while nFlag is
                // copied as it is.
                if (vo::db::EqualsNoCase(name, t.formColumn))
                    row.push_back(t.FormValue(nTarget));
                else if (nOpen && vo::db::EqualsNoCase(name, "nOpen") &&
                         vo::db::EqualsNoCase(t.table, "VoFormList"))
                    row.emplace_back(static_cast<long long>(*nOpen));
                else
                    row.push_back(rs.Get(c));
            }
            to.Execute(insert, vo::db::kFailOnError, row);
        }
    }
}

bool CStructFile::Unload(Database& yearDb, const std::vector<LayoutKey>& layouts, const std::string& path,
                         const CVoMDBBak::SchemaBuilder& schema)
{
    // Refused before anything is copied: a name that cannot be a file, and
    // a report file, written by its own window only.
    if (vo::fw::RefusedTarget(path))
        return false;
    TempDatabase temp;
    if (!temp.Create(schema))
        return false;
    // Counts the layouts actually present in the year file. Missing ones are passed over silently,
    // and only a count of zero is shown as a failure.
    int copied = 0;
    {
        vo::db::Transaction trans(temp.Db());
        for (const LayoutKey& key : layouts) {
            if (!HasLayout(yearDb, key.nFlag, key.nForm))
                continue;
            CopyLayout(yearDb, key.nFlag, key.nForm, temp.Db(), key.nForm);
            ++copied;
        }
        // The rows are committed before the backup object below saves the database to the path.
        trans.Commit();
    }
    if (copied == 0) {
        Show("没有卸出文档结构！", msg::Ok | msg::IconError);
        return false;
    }
    CVoMDBBak bak(temp.Db());
    return bak.SaveToFile(path);
}

int CStructFile::Load(Database& yearDb, const std::string& path, IStructureTarget& target,
                      const CVoMDBBak::SchemaBuilder& schema)
{
    TempDatabase temp;
    if (!temp.Create(schema))
        return -1;
    CVoMDBBak bak(temp.Db());
    bak.m_createSchema = schema;
    {
        // The file is checked through a separate object without a database, first by probe and
        // then by header, so an unsuitable file is turned away before anything is restored into
        // the temporary database.
        CVoMDBBak header;
        header.m_nYear = bak.m_nYear;
        if (!header.LoadFromFile(path, CVoMDBBak::ModeProbe) ||
            !header.LoadFromFile(path, CVoMDBBak::ModeHeader)) {
            Show("“" + path + "”不是可用的文档结构文件！", msg::Ok | msg::IconError);
            return -1;
        }
    }
    // The restored file is opened afresh before it is queried. Up to here the year file has not
    // been touched, so each return of -1 leaves it as it was.
    if (!bak.LoadFromFile(path, CVoMDBBak::ModeRestore) || !temp.Reopen())
        return -1;

    std::vector<LayoutKey> keys;
    for (auto rs = temp.Db().Query("SELECT nFlag,nForm FROM VoFormList Order by nFlag,nForm"); !rs.IsEOF();
         rs.MoveNext()) {
        const LayoutKey key{static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1))};
        // Several list rows can carry the same pair of numbers; keeping each pair once stops the
        // user from being asked twice and the layout from being loaded twice.
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    if (keys.empty()) {
        Show("没有可载入的文档结构！", msg::Ok | msg::IconError);
        return 0;
    }

    int loaded = 0;
    for (const LayoutKey& key : keys) {
        const int T = key.nFlag;
        int number = key.nForm;
        // Stays empty when the entry does not exist yet, and CopyLayout then keeps the nOpen value
        // from the structure file.
        std::optional<int> nOpen;
        std::string name;
        bool stored = false;
        if (target.FindEntry(T, key.nForm, name, stored)) {
            const int answer = Show(name + "\n\n　　已存在，覆盖吗？", msg::YesNoCancel | msg::IconQuestion);
            if (answer == msg::IdYes) {
                // Overwriting keeps the number and sets nOpen by the kind of entry already there:
                // 1 for a stored one, 0 otherwise.
                nOpen = stored ? 1 : 0;
            } else if (answer == msg::IdNo) {
                int last = 0;
                if (!target.AllowsCopies(T)) {
                    Show(name + "\n\n　　系统不能产生该种文档模扳的复件！", msg::Ok | msg::IconInformation);
                    continue;
                }
                if (!target.LastEntryNumber(T, last)) {
                    Show(name + "\n\n　　文档模扳异常！", msg::Ok | msg::IconInformation);
                    continue;
                }
                // Answering no loads the layout as a further entry: if the template's last number
                // is 12, the copy becomes 13. The entry is appended to the target before its rows
                // are written.
                number = last + 1;
                nOpen = 1;
                target.AppendEntry(T, number);
            } else {
                // Cancel passes over this layout only; the loop goes on with the next one.
                continue;
            }
        }
        // Each layout has its own transaction, so those already loaded stay in the year file
        // whatever happens to a later one.
        vo::db::Transaction trans(yearDb);
        // Rows left under the number by an earlier layout never mix with the new one.
        DeleteLayout(yearDb, T, number);
        // The source is read under its old number key.nForm and written under number, which
        // differs only for a copy.
        CopyLayout(temp.Db(), T, key.nForm, yearDb, number, nOpen);
        trans.Commit();
        ++loaded;
    }
    if (loaded == 0)
        Show("没有载入任何文档结构！", msg::Ok | msg::IconInformation);
    return loaded;
}

std::string CStructFile::RememberedPath(Database* settings, bool loaded)
{
    if (settings == nullptr)
        return {};
    CParamTable row;
    // A result of zero or less counts as no remembered path and gives an empty string, the same as
    // having no settings database.
    if (CParamTable(settings).ReadRow(9009, loaded ? 11 : 10, row) <= 0)
        return {};
    return row.CsVal;
}

void CStructFile::RememberPath(Database* settings, bool loaded, const std::string& path)
{
    if (settings == nullptr)
        return;
    vo::db::Transaction trans(*settings);
    CParamTable table(settings);
    // The old row goes first, so each of the two keys holds just the latest path.
    table.DeleteRow(9009, loaded ? 11 : 10);
    CParamTable row;
    row.Set(9009, loaded ? 11 : 10, "文档结构文件", path);
    table.InsertRow(row);
    trans.Commit();
}
