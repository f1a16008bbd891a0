#include "admin/mdbbak.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/archive.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <system_error>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::db::DbError;
using vo::db::FieldType;
using vo::db::Value;
using vo::fw::ArchiveReader;
using vo::fw::ArchiveWriter;

namespace {

namespace msg = vo::fw::msg;

bool g_yearFileBlocked = false;

int Show(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Header texts are informative only: a character GBK lacks becomes "?"
// rather than failing the whole backup.
std::string LenientGbk(std::string_view utf8)
{
    std::string kept;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = vo::text::NextCodePoint(utf8, pos);
        if (cp < 0x80 || vo::text::GbkCode(cp) != 0)
            kept.append(utf8.substr(start, pos - start));
        else
            kept.push_back('?');
    }
    return vo::text::ToGbk(kept);
}

// A file name beside `path` that does not exist yet.
std::string UniqueSibling(const std::string& path, const std::string& tag)
{
    static std::mt19937_64 rng{std::random_device{}()};
    for (;;) {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
        std::string name = path + "." + tag + "-" + buf;
        std::error_code ec;
        if (!fs::exists(name, ec))
            return name;
    }
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(path + "-journal", ec);
}

// ---- writing --------------------------------------------------------------

struct WriteFailure {
    std::string message; // empty: already reported
};

struct ColumnGroups {
    std::vector<std::string> longs, doubles, texts;
    std::size_t Count() const { return longs.size() + doubles.size() + texts.size(); }
};

void WriteTable(Database& db, const std::string& table, ArchiveWriter& out)
{
    std::vector<vo::db::FieldInfo> fields;
    try {
        fields = db.Fields(table);
    } catch (const DbError&) {
        throw WriteFailure{table + "表中的记录行无法打开，备份失败！"};
    }
    if (fields.empty())
        throw WriteFailure{table + "表中无表栏，备份失败！"};
    ColumnGroups cols;
    for (const auto& f : fields) {
        switch (f.type) {
        case FieldType::Integer:
        case FieldType::Long:
            cols.longs.push_back(f.name);
            break;
        case FieldType::Double:
            cols.doubles.push_back(f.name);
            break;
        case FieldType::Text:
            cols.texts.push_back(f.name);
            break;
        default:
            throw WriteFailure{table + "表中有无效的栏，备份失败！"};
        }
    }
    std::string list;
    for (const auto* group : {&cols.longs, &cols.doubles, &cols.texts})
        for (const auto& name : *group)
            list += (list.empty() ? "" : ",") + name;

    vo::db::Recordset rs;
    try {
        rs = db.Query("Select " + list + " From " + table);
    } catch (const DbError&) {
        throw WriteFailure{table + "表中的记录行无法打开，备份失败！"};
    }
    const auto nLong = static_cast<int>(cols.longs.size());
    const auto nDouble = static_cast<int>(cols.doubles.size());
    const auto nText = static_cast<int>(cols.texts.size());

    out.Text(LenientGbk(table + "(" + list + ")"));
    out.Int(static_cast<std::int32_t>(cols.Count()));
    out.Int(nLong);
    out.Int(nDouble);
    out.Int(nText);
    out.Int(static_cast<std::int32_t>(rs.RowCount()));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        int c = 0;
        for (int i = 0; i < nLong; ++i, ++c) {
            const long long v = vo::db::ValueToLong(rs.Get(c));
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                throw WriteFailure{table + "表中有超出长整数范围的数值，备份失败！"};
            out.Int(static_cast<std::int32_t>(v));
        }
        for (int i = 0; i < nDouble; ++i, ++c)
            out.Double(vo::db::ValueToDouble(rs.Get(c)));
        for (int i = 0; i < nText; ++i, ++c) {
            // The stored text exactly, trailing blanks included; NULL as empty.
            const Value& v = rs.Get(c);
            std::string text = std::holds_alternative<std::string>(v)      ? std::get<std::string>(v)
                               : std::holds_alternative<std::monostate>(v) ? std::string()
                                                                           : vo::db::ValueToText(v);
            try {
                out.Text(vo::text::ToGbk(text));
            } catch (const vo::text::EncodingError&) {
                throw WriteFailure{table + "表中有不能写入备份件的文字“" + text + "”，备份失败！"};
            }
        }
    }
}

// ---- reading --------------------------------------------------------------

struct Block {
    std::string table;
    std::vector<std::string> columns; // as the head names them
    std::int32_t nLong = 0, nDouble = 0, nText = 0, nRows = 0;
    std::size_t rowsAt = 0;
    // Spelling in the rebuilt schema.
    std::string schemaTable;
    std::vector<std::string> schemaColumns;
};

bool IsNamePart(std::string_view name)
{
    if (name.empty())
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || std::strchr("()[],;'\"`", c) != nullptr;
    });
}

bool ParseHead(const std::string& head, Block& block)
{
    const auto open = head.find('(');
    if (open == std::string::npos || head.size() < open + 2 || head.back() != ')')
        return false;
    block.table = head.substr(0, open);
    if (!IsNamePart(block.table))
        return false;
    const std::string list = head.substr(open + 1, head.size() - open - 2);
    std::size_t pos = 0;
    for (;;) {
        const auto comma = list.find(',', pos);
        std::string name = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (!IsNamePart(name))
            return false;
        for (const auto& seen : block.columns)
            if (vo::db::EqualsNoCase(seen, name))
                return false;
        block.columns.push_back(std::move(name));
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return true;
}

// Walks one table block without keeping its values; false when it is
// malformed or runs past the end.
bool ScanBlock(ArchiveReader& in, Block& block)
{
    std::string head;
    std::int32_t nColumns = 0;
    if (!in.Text(head) || !ParseHead(head, block) || !in.Int(nColumns) || !in.Int(block.nLong) ||
        !in.Int(block.nDouble) || !in.Int(block.nText) || !in.Int(block.nRows))
        return false;
    if (block.nLong < 0 || block.nDouble < 0 || block.nText < 0 || block.nRows < 0)
        return false;
    const long long total = static_cast<long long>(block.nLong) + block.nDouble + block.nText;
    if (total != nColumns || total != static_cast<long long>(block.columns.size()))
        return false;
    block.rowsAt = in.Position();
    const std::size_t fixed =
        4 * static_cast<std::size_t>(block.nLong) + 8 * static_cast<std::size_t>(block.nDouble);
    for (std::int32_t r = 0; r < block.nRows; ++r) {
        if (in.Remaining() < fixed)
            return false;
        in.Seek(in.Position() + fixed);
        std::string_view text;
        for (std::int32_t t = 0; t < block.nText; ++t)
            if (!in.Text(text))
                return false;
    }
    return true;
}

// Finds every table and column of the set in the rebuilt schema; the
// message names the first that is missing.
bool MatchSchema(Database& db, std::vector<Block>& blocks, std::string& message)
{
    const std::vector<std::string> tables = db.TableNames();
    for (Block& block : blocks) {
        auto t = std::find_if(tables.begin(), tables.end(), [&](const std::string& name) {
            return vo::db::EqualsNoCase(name, block.table);
        });
        if (t == tables.end()) {
            message = "备份件中的表“" + block.table + "”在当前数据文件中不存在，不能恢复！";
            return false;
        }
        for (const Block& other : blocks)
            if (&other != &block && !other.schemaTable.empty() &&
                vo::db::EqualsNoCase(other.schemaTable, *t)) {
                message = "备份件中的表“" + block.table + "”出现了两次，不能恢复！";
                return false;
            }
        block.schemaTable = *t;
        const auto fields = db.Fields(*t);
        for (const std::string& column : block.columns) {
            auto f = std::find_if(fields.begin(), fields.end(), [&](const vo::db::FieldInfo& info) {
                return vo::db::EqualsNoCase(info.name, column);
            });
            if (f == fields.end()) {
                message =
                    "备份件中的栏“" + block.table + "." + column + "”在当前数据文件中不存在，不能恢复！";
                return false;
            }
            block.schemaColumns.push_back(f->name);
        }
    }
    return true;
}

std::string DisplayValue(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return "'" + *s + "'";
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        return buf;
    }
    if (const auto* l = std::get_if<long long>(&v))
        return std::to_string(*l);
    return "Null";
}

// Inserts the rows of one block; false when the user gives the table up.
bool InsertBlock(Database& db, ArchiveReader& in, const Block& block)
{
    std::string names;
    std::string marks;
    for (const auto& c : block.schemaColumns) {
        names += (names.empty() ? "" : ",") + c;
        marks += marks.empty() ? "?" : ",?";
    }
    const std::string sql = "Insert Into " + block.schemaTable + "(" + names + ") Values(" + marks + ")";
    in.Seek(block.rowsAt);
    std::vector<Value> row(block.columns.size());
    for (std::int32_t r = 0; r < block.nRows; ++r) {
        std::size_t c = 0;
        for (std::int32_t i = 0; i < block.nLong; ++i) {
            std::int32_t v = 0;
            in.Int(v);
            row[c++] = static_cast<long long>(v);
        }
        for (std::int32_t i = 0; i < block.nDouble; ++i) {
            double v = 0;
            in.Double(v);
            row[c++] = v;
        }
        for (std::int32_t i = 0; i < block.nText; ++i) {
            std::string v;
            in.Text(v);
            row[c++] = std::move(v);
        }
        try {
            db.Execute(sql, vo::db::kFailOnError, row);
        } catch (const DbError&) {
            std::string shown = "Insert Into " + block.table + "(";
            for (std::size_t i = 0; i < block.columns.size(); ++i)
                shown += (i ? "," : "") + block.columns[i];
            shown += ")Values(";
            for (std::size_t i = 0; i < row.size(); ++i)
                shown += (i ? "," : "") + DisplayValue(row[i]);
            shown += ")";
            if (Show("执行下列语句出错：\n" + shown + "\n\t继续吗？", msg::YesNo | msg::IconQuestion) !=
                msg::IdYes)
                return false;
        }
    }
    return true;
}

// The file's bytes, or only its first `limit` bytes when limit is not 0.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit = 0)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    if (limit != 0) {
        std::string head(limit, '\0');
        file.read(head.data(), static_cast<std::streamsize>(limit));
        head.resize(static_cast<std::size_t>(file.gcount()));
        return head;
    }
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return data;
}

// Whether the bytes hold a whole header (signature to time).
bool HeaderFits(std::string_view bytes)
{
    ArchiveReader in(bytes);
    std::string_view text;
    std::int32_t n = 0;
    return in.Text(text) && in.Text(text) && in.Int(n) && in.Int(n) && in.Text(text) && in.Text(text) &&
           in.Text(text);
}

void FillHeaderFrom(CVoMDBBak& bak, CYearFile& yf)
{
    bak.m_nYear = yf.GetYear();
    bak.m_sUnit = yf.GetUnitName();
    bak.m_sOperator = yf.GetOperatorName() + "(" + yf.GetOperatorNo() + ")";
}

} // namespace

std::string UniqueSiblingPath(const std::string& path, const std::string& tag)
{
    return UniqueSibling(path, tag);
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    const std::string part = UniqueSibling(path, "part");
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::error_code ec;
            fs::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (!ec)
        return true;
    // Removing the part must not clear the rename's failure.
    std::error_code removed;
    fs::remove(part, removed);
    return false;
}

// ---- CVoMDBBak ----------------------------------------------------------------

CVoMDBBak::CVoMDBBak() = default;

CVoMDBBak::CVoMDBBak(Database& db) : m_sSignature(Signature()), m_sFileName(db.Path()), m_pDatabase(&db)
{
    m_nProduct = kBackupProductNumber;
    if (CRootApp* app = GetRootApp())
        FillHeaderFrom(*this, app->YearFile());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_sTime = FormatTime(local);
}

std::string CVoMDBBak::Signature()
{
    return std::string("\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 9);
}

std::string CVoMDBBak::FormatTime(const std::tm& t)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d年%d月%d\t日%d时%d分", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min);
    return buf;
}

std::string CVoMDBBak::DefaultBackupName(const std::string& unit, const std::tm& now, int year,
                                         const std::string& ext)
{
    char tail[64];
    std::snprintf(tail, sizeof tail, "%d_%d_%s.bak", 10100 + 100 * now.tm_mon + now.tm_mday, year,
                  ext.c_str());
    return unit + std::to_string(now.tm_year + 1900) + (tail + 1);
}

std::vector<std::string> CVoMDBBak::TableOrder(Database& db)
{
    std::vector<std::string> rest = db.TableNames();
    std::vector<std::string> order;
    for (const char* first : {"SysTab", "SysCsTab", "VoReportSQL"}) {
        auto it = std::find_if(rest.begin(), rest.end(),
                               [&](const std::string& n) { return vo::db::EqualsNoCase(n, first); });
        if (it != rest.end()) {
            order.push_back(*it);
            rest.erase(it);
        }
    }
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

bool CVoMDBBak::SaveToFile(const std::string& path)
{
    if (m_pDatabase == nullptr)
        return false;
    const std::string part = UniqueSibling(path, "part");
    try {
        const std::vector<std::string> tables = TableOrder(*m_pDatabase);
        {
            std::ofstream file(part, std::ios::binary | std::ios::trunc);
            if (!file)
                throw WriteFailure{"保存文档失败。"};
            ArchiveWriter out(file);
            out.Text(Signature());
            out.Text(LenientGbk(m_sFileName));
            out.Int(m_nProduct);
            out.Int(m_nYear);
            out.Text(LenientGbk(m_sUnit));
            out.Text(LenientGbk(m_sOperator));
            out.Text(LenientGbk(m_sTime));
            out.Int(static_cast<std::int32_t>(tables.size()));
            for (const std::string& table : tables)
                WriteTable(*m_pDatabase, table, out);
            if (!out.Flush())
                throw WriteFailure{"保存文档失败。"};
            file.close();
            if (!file)
                throw WriteFailure{"保存文档失败。"};
        }
        std::error_code ec;
        fs::rename(part, path, ec);
        if (ec)
            throw WriteFailure{"保存文档失败。"};
        m_sSignatureRead = Signature();
        return true;
    } catch (const WriteFailure& failure) {
        RemoveQuietly(part);
        if (!failure.message.empty())
            Show(failure.message, msg::Ok | msg::IconError);
        return false;
    } catch (const DbError& e) {
        RemoveQuietly(part);
        Show("保存文档失败。\n" + e.EngineMessage(), msg::Ok | msg::IconError);
        return false;
    }
}

bool CVoMDBBak::LoadFromFile(const std::string& path, int mode)
{
    m_bClosed = false;
    const bool rebuild = mode == ModeRestore || mode == ModeRebuild;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || !fs::is_regular_file(path, ec)) {
        if (rebuild)
            Show("打开文档失败。", msg::Ok | msg::IconError);
        return false;
    }
    if (size == 0)
        return false;

    if (mode == ModeProbe) {
        std::ifstream file(path, std::ios::binary);
        char head[15];
        file.read(head, sizeof head);
        const std::string_view got(head, static_cast<std::size_t>(file.gcount()));
        return got.size() > 8 && got.find(Signature()) != std::string_view::npos;
    }

    // A header needs only the first bytes (unless its texts are very long);
    // listing a folder of sets must not read every set whole.
    constexpr std::size_t kHeaderBytes = 64 * 1024;
    std::optional<std::string> data =
        ReadWholeFile(path, mode == ModeHeader && size > 4 * kHeaderBytes ? kHeaderBytes : 0);
    if (data && data->size() < size && mode == ModeHeader && !HeaderFits(*data))
        data = ReadWholeFile(path);
    if (!data) {
        if (rebuild)
            Show("打开文档失败。", msg::Ok | msg::IconError);
        return false;
    }
    const std::string broken = "备份件“" + path + "”不完整或已损坏，不能恢复！";
    ArchiveReader in(*data);
    std::string_view signature;
    if (!in.Text(signature) || signature != Signature()) {
        if (rebuild)
            Show(broken, msg::Ok | msg::IconError);
        return false;
    }
    m_sSignatureRead = std::string(signature);
    std::int32_t product = 0;
    std::int32_t year = 0;
    std::string fileName;
    std::string unit;
    std::string op;
    std::string time;
    if (!in.Text(fileName) || !in.Int(product) || !in.Int(year)) {
        if (rebuild)
            Show(broken, msg::Ok | msg::IconError);
        return false;
    }
    if ((mode == ModeHeader || mode == ModeRestore) && (product != kBackupProductNumber || year != m_nYear))
        return false;
    if (!in.Text(unit) || !in.Text(op) || !in.Text(time)) {
        if (rebuild)
            Show(broken, msg::Ok | msg::IconError);
        return false;
    }
    m_sFileName = fileName;
    m_nProduct = product;
    m_nYear = year;
    m_sUnit = unit;
    m_sOperator = op;
    m_sTime = time;
    if (mode == ModeHeader)
        return true;
    if (!rebuild || m_pDatabase == nullptr)
        return false;

    // The whole set is checked before anything is touched.
    std::vector<Block> blocks;
    if (!in.Int(m_nTables) || m_nTables < 0) {
        Show(broken, msg::Ok | msg::IconError);
        return false;
    }
    for (std::int32_t i = 0; i < m_nTables; ++i) {
        Block block;
        if (!ScanBlock(in, block)) {
            Show(broken, msg::Ok | msg::IconError);
            return false;
        }
        blocks.push_back(std::move(block));
    }
    if (in.Remaining() != 0) {
        Show(broken, msg::Ok | msg::IconError);
        return false;
    }

    if (mode == ModeRestore && static_cast<std::size_t>(m_nTables) != m_pDatabase->TableNames().size() &&
        Show("备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？",
             msg::YesNo | msg::IconQuestion) != msg::IdYes)
        return false;

    // The new file is made beside the old one and replaces it only when complete.
    const std::string target = m_pDatabase->Path();
    const std::string fresh = UniqueSibling(target, "rebuild");
    try {
        auto db = Database::Create(fresh, ";LANGID=0x0409;CP=1252;COUNTRY=0");
        if (m_createSchema)
            m_createSchema(*db);
        else if (CRootApp* app = GetRootApp())
            app->CreateCoreTables(*db);
        std::string message;
        if (!MatchSchema(*db, blocks, message)) {
            db.reset();
            RemoveQuietly(fresh);
            Show(message, msg::Ok | msg::IconError);
            return false;
        }
        vo::db::Transaction trans(*db);
        for (const Block& block : blocks) {
            if (!InsertBlock(*db, in, block)) {
                trans.Rollback();
                db.reset();
                RemoveQuietly(fresh);
                return false;
            }
        }
        trans.Commit();
        db->Close();
    } catch (const DbError& e) {
        RemoveQuietly(fresh);
        Show("创建当前年度数据文件失败！\n" + e.EngineMessage(), msg::Ok | msg::IconError);
        return false;
    }

    m_pDatabase->Close();
    m_bClosed = true;
    fs::rename(fresh, target, ec);
    if (ec) {
        RemoveQuietly(fresh);
        Show("删除当前数据文件失败！", msg::Ok | msg::IconError);
        return false;
    }
    return true;
}

// ---- listing sets -------------------------------------------------------------

bool IsBackupSetName(const std::string& path, const std::string& ext)
{
    const fs::path p(path);
    if (Upper(p.extension().string()) != ".BAK")
        return false;
    const std::string stem = Upper(p.stem().string());
    const std::string word = Upper(ext);
    return stem.size() > 2 && stem.size() >= word.size() &&
           stem.compare(stem.size() - word.size(), word.size(), word) == 0;
}

std::vector<std::string> FindBackupSets(const std::string& folder, const std::string& ext)
{
    std::vector<std::string> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return found;
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        if (!it->is_regular_file(ec) || !IsBackupSetName(it->path().string(), ext))
            continue;
        found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    CVoMDBBak probe;
    if (CRootApp* app = GetRootApp())
        FillHeaderFrom(probe, app->YearFile());
    const int year = probe.m_nYear;
    std::erase_if(found, [&](const std::string& path) {
        CVoMDBBak bak;
        bak.m_nYear = year;
        return !bak.LoadFromFile(path, CVoMDBBak::ModeProbe) ||
               !bak.LoadFromFile(path, CVoMDBBak::ModeHeader);
    });
    return found;
}

long long FileKilobytes(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<long long>(size / 1024);
}

std::string SafetyCopyName(const std::string& yearPath)
{
    return UniqueSibling(yearPath, "before-restore");
}

bool IsYearFileBlocked()
{
    return g_yearFileBlocked;
}

void SetYearFileBlocked(bool blocked)
{
    g_yearFileBlocked = blocked;
}

// ---- restore of the open year file ------------------------------------------------

namespace {

bool Reopen(CYearFile& yf, const std::string& path, const std::string& opNo, const std::string& ext)
{
    try {
        return yf.Open(path, opNo, false, ext);
    } catch (const DbError&) {
        return false;
    }
}

// Puts the safety copy back over the year file and opens it again.
bool PutBack(CYearFile& yf, const std::string& path, const std::string& safety, const std::string& opNo,
             const std::string& ext)
{
    yf.Close();
    const std::string part = UniqueSibling(path, "part");
    std::error_code ec;
    fs::copy_file(safety, part, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(part, path, ec);
    if (ec) {
        RemoveQuietly(part);
        return false;
    }
    return Reopen(yf, path, opNo, ext);
}

} // namespace

RestoreOutcome RestoreYearFile(CYearFile& yf, const std::string& setPath,
                               const CVoMDBBak::SchemaBuilder& schema)
{
    Database* db = yf.GetDatabase();
    if (db == nullptr || !db->IsOpen())
        return RestoreOutcome::NotASet;
    CVoMDBBak probe;
    FillHeaderFrom(probe, yf);
    if (!probe.LoadFromFile(setPath, CVoMDBBak::ModeProbe) ||
        !probe.LoadFromFile(setPath, CVoMDBBak::ModeHeader)) {
        Show("所选择源文件，不是可用备份件！", msg::Ok | msg::IconWarning);
        return RestoreOutcome::NotASet;
    }

    const std::string path = yf.GetFilePath();
    const std::string opNo = yf.GetOperatorNo();
    const std::string ext = yf.GetExtension();
    const std::string safety = SafetyCopyName(path);
    std::error_code ec;
    fs::copy_file(path, safety, fs::copy_options::none, ec);
    if (ec) {
        RemoveQuietly(safety);
        Show("复制当前数据文件：\n" + path + "\n\t成\n" + safety + "\n时出错，请退出查看该文件！",
             msg::Ok | msg::IconError);
        return RestoreOutcome::NoCopy;
    }

    const std::string oldCode = yf.GetIdentCode();
    CVoMDBBak bak(*db);
    FillHeaderFrom(bak, yf);
    bak.m_createSchema = schema;
    const bool loaded = bak.LoadFromFile(setPath, CVoMDBBak::ModeRestore);
    // A rebuilt file that does not open as this year's file is a failure too.
    const bool reopened = loaded && Reopen(yf, path, opNo, ext);
    if (reopened) {
        const std::string newCode = yf.GetIdentCode();
        if (newCode == oldCode ||
            Show("当前数据文件的标识码为：“" + oldCode + "”，\n备份件的标识码为：“" + newCode +
                     "”，\n两者不一致！\n用备份件替换当前数据文件吗？",
                 msg::YesNo | msg::IconQuestion | 0x100 /* No preselected */) == msg::IdYes) {
            CLogEntry(23, "成功地进行了数据恢复");
            Show("数据恢复成功！\n  请退出重新注册。", msg::Ok | msg::IconInformation);
            RemoveQuietly(safety);
            return RestoreOutcome::Restored;
        }
    } else {
        CLogEntry(23, "数据恢复失败。");
        Show("数据恢复失败！\n  系统将试图复原原数据！", msg::Ok | msg::IconError);
    }

    // A set that was not loaded never touched the file: opening it again is
    // enough (when it was closed at all), unless that fails too.
    bool ok = false;
    if (!loaded)
        ok = !bak.IsDatabaseClosed() || Reopen(yf, path, opNo, ext) || PutBack(yf, path, safety, opNo, ext);
    else
        ok = PutBack(yf, path, safety, opNo, ext);
    if (!ok) {
        SetYearFileBlocked(true);
        Show("复原原数据失败！\n  当前数据文件被破坏，您只有新建一套账，\n然后从其它备件中恢复数据！",
             msg::Ok | msg::IconError);
        return RestoreOutcome::Broken;
    }
    RemoveQuietly(safety);
    return RestoreOutcome::PutBack;
}
