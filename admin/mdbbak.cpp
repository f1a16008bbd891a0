#include "admin/mdbbak.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "admin/yearhold.h"
#include "foundation/vosql.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/pagecheck.h"
#include "platform/db/safefile.h"
#include "platform/db/scanrow.h"
#include "platform/fw/archive.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

// A value stored otherwise than its column's kind, read as a bound column
// reads it. Out of line, so that a row's values of the common kind are read
// straight from the engine and never copied to memory on the way.
[[gnu::noinline]] long long OtherLong(const vo::db::ScanRow& row, std::size_t c)
{
    return vo::db::ValueToLong(row[c]);
}
[[gnu::noinline]] double OtherDouble(const vo::db::ScanRow& row, std::size_t c)
{
    return vo::db::ValueToDouble(row[c]);
}
[[gnu::noinline]] std::string OtherText(const vo::db::ScanRow& row, std::size_t c)
{
    return vo::db::ValueToText(row[c]);
}
// A text value as the set takes it: stored text exactly, NULL as empty.
std::string TextOf(const vo::db::ScanRow& row, std::size_t c)
{
    const vo::db::ValueView v = row[c];
    return v.kind == vo::db::ValueView::Text   ? std::string(v.text)
           : v.kind == vo::db::ValueView::Null ? std::string()
                                               : OtherText(row, c);
}

// Whether a column of each table (in the order given) may not be NULL:
// the backup leaves a NULL in such a table to the engine's check. Empty
// when the tables' definitions could not be read: the engine's check then
// tests every row.
std::vector<bool> NotNullTables(Database& db, const std::vector<std::string>& tables)
{
    std::vector<bool> notNull;
    try {
        for (const std::string& table : tables) {
            const std::string sql = db.TableSql(table);
            if (sql.empty())
                return {};
            notNull.push_back(vo::db::UpperAscii(sql).find("NOT NULL") != std::string::npos);
        }
    } catch (const DbError&) {
        return {};
    }
    return notNull;
}

// Streams the rows of one table into the set: one row at a time, texts
// through the one encoder of the backup. `vouched` is cleared at a value
// the backup leaves to the engine's check: one of another kind than its
// column's, or a NULL where `notNull` says one may not be.
void WriteTable(Database& db, const std::string& table, ArchiveWriter& out, const vo::text::GbkEncoder& gbk,
                bool notNull, bool& vouched)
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

    const std::string unreadable = table + "表中的记录行无法打开，备份失败！";
    const auto nLong = static_cast<int>(cols.longs.size());
    const auto nDouble = static_cast<int>(cols.doubles.size());
    const auto nText = static_cast<int>(cols.texts.size());

    out.Text(LenientGbk(table + "(" + list + ")"));
    out.Int(static_cast<std::int32_t>(cols.Count()));
    out.Int(nLong);
    out.Int(nDouble);
    out.Int(nText);
    // The rows are counted as they go; the count is written into its place after them.
    const std::size_t countAt = out.Tell();
    out.Int(0);
    std::int32_t count = 0;
    const std::size_t fixedBytes = 4 * cols.longs.size() + 8 * cols.doubles.size();
    const std::string outOfRange = table + "表中有超出长整数范围的数值，备份失败！";
    const auto other = [&vouched, notNull](vo::db::ValueView::Kind kind) {
        if (kind != vo::db::ValueView::Null || notNull)
            vouched = false;
    };
    const auto longOf = [&outOfRange, &other](const vo::db::ScanRow& row, std::size_t c) {
        const vo::db::ValueView view = row[c];
        if (view.kind != vo::db::ValueView::Integer)
            other(view.kind);
        const long long v = view.kind == vo::db::ValueView::Integer ? view.integer : OtherLong(row, c);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            throw WriteFailure{outOfRange};
        return static_cast<std::int32_t>(v);
    };
    const auto doubleOf = [&other](const vo::db::ScanRow& row, std::size_t c) {
        const vo::db::ValueView view = row[c];
        if (view.kind != vo::db::ValueView::Real)
            other(view.kind);
        return view.kind == vo::db::ValueView::Real ? view.real : OtherDouble(row, c);
    };
    try {
        // A set holds the rows in no particular order: a scan.
        db.Scan("Select " + list + " From " + table, {},
                [&, nLong, nDouble, nText](const vo::db::ScanRow& row) {
                    std::size_t c = 0;
                    // The row's numbers go into the buffer with its room checked once.
                    if (char* at = out.Room(fixedBytes)) {
                        for (int i = 0; i < nLong; ++i, ++c)
                            at = ArchiveWriter::StoreInt(at, longOf(row, c));
                        for (int i = 0; i < nDouble; ++i, ++c)
                            at = ArchiveWriter::StoreDouble(at, doubleOf(row, c));
                        out.Stored(fixedBytes);
                    } else {
                        for (int i = 0; i < nLong; ++i, ++c)
                            out.Int(longOf(row, c));
                        for (int i = 0; i < nDouble; ++i, ++c)
                            out.Double(doubleOf(row, c));
                    }
                    // The stored text exactly, trailing blanks included; NULL as empty.
                    try {
                        for (int i = 0; i < nText; ++i, ++c) {
                            const vo::db::ValueView v = row[c];
                            if (v.kind == vo::db::ValueView::Text) {
                                out.Text(v.text, gbk);
                            } else if (v.kind == vo::db::ValueView::Null) {
                                if (notNull)
                                    vouched = false;
                                out.Text(std::string_view(), gbk);
                            } else {
                                vouched = false;
                                out.Text(OtherText(row, c), gbk);
                            }
                        }
                    } catch (const vo::text::EncodingError&) {
                        throw WriteFailure{table + "表中有不能写入备份件的文字“" + TextOf(row, c) +
                                           "”，备份失败！"};
                    }
                    ++count;
                });
    } catch (const DbError&) {
        throw WriteFailure{unreadable};
    }
    out.PatchInt(countAt, count);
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
    for (const auto& c : block.schemaColumns)
        names += (names.empty() ? "" : ",") + c;
    const std::string sql = "Insert Into " + block.schemaTable + "(" + names + ") Values(" +
                            ValueMarks(block.schemaColumns.size()) + ")";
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

// A set's bytes as the system maps them from the file: read as they are
// walked, never copied whole into the program's memory.
class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        // Not blocking on the open: a pipe chosen as a set would wait for a
        // writer for ever. Only a plain file is mapped.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                m_data = static_cast<const char*>(p);
                m_size = static_cast<std::size_t>(st.st_size);
                ::madvise(p, m_size, MADV_SEQUENTIAL);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (m_data != nullptr)
            ::munmap(const_cast<char*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool IsOpen() const { return m_data != nullptr; }
    std::string_view Bytes() const { return {m_data, m_size}; }

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

void FillHeaderFrom(CVoMDBBak& bak, CYearFile& yf)
{
    bak.m_nYear = yf.GetYear();
    bak.m_sUnit = yf.GetUnitName();
    bak.m_sOperator = yf.GetOperatorName() + "(" + yf.GetOperatorNo() + ")";
}

} // namespace

FileWriteResult WriteStagedFile(const std::string& path, std::string_view bytes, std::string& part,
                                vo::db::HeldFile& held, const std::string& judged)
{
    const auto failed = [](FileWriteResult::Step step, int err) {
        return FileWriteResult{step, std::error_code(err, std::generic_category())};
    };
    part =
        vo::db::TemporarySibling(judged.empty() ? vo::db::RealFilePath(path) : judged, vo::db::tmptag::kPart);
    held = vo::db::HeldFile::CreateNew(part);
    if (!held.IsOpen())
        return failed(FileWriteResult::Create, errno);
    const int fd = held.Descriptor();
    int err = 0;
    for (std::size_t done = 0; done < bytes.size() && err == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            err = EIO;
        else if (errno != EINTR)
            err = errno;
    }
    // A full disk may show only when the data reaches it.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err != 0) {
        held.Release();
        RemoveQuietly(part);
        return failed(FileWriteResult::Write, err);
    }
    return {};
}

FileWriteResult WriteFileReplacingWithReason(const std::string& path, std::string_view bytes,
                                             const std::string& judged)
{
    std::string part;
    vo::db::HeldFile held;
    if (const FileWriteResult staged = WriteStagedFile(path, bytes, part, held, judged); !staged.Ok())
        return staged;
    if (const std::error_code placed =
            vo::db::PutInPlace(held.Descriptor(), part, path, vo::db::Placement::Replace)) {
        RemoveQuietly(part);
        return {FileWriteResult::Place, placed};
    }
    return {};
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, const std::string& judged)
{
    return WriteFileReplacingWithReason(path, bytes, judged).Ok();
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
    std::snprintf(buf, sizeof buf, "%d年%d月%d日%d时%d分", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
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
    // A name that cannot be a file is told why; a report file is written
    // by its own window only, which asks its password; a year file or the
    // unloaded set by the program alone.
    std::string judged;
    if (m_pDatabase == nullptr || vo::fw::RefusedTarget(path, judged))
        return false;
    return WriteSet(judged);
}

std::string CVoMDBBak::UnloadedSetPath(const std::string& yearPath)
{
    return yearPath + ".bak";
}

bool CVoMDBBak::SaveUnloadedSet(const std::string& yearPath)
{
    if (m_pDatabase == nullptr)
        return false;
    // The name is the program's own, but a link laid there leads where the
    // set would go: never to a file the program keeps (a year file, this
    // one too), unless to the set beside the real year file itself.
    const std::string set = UnloadedSetPath(yearPath);
    const std::string judged = vo::db::RealFilePath(set);
    if (judged != set && judged != UnloadedSetPath(vo::db::RealFilePath(yearPath))) {
        if (const std::string refusal = vo::db::KeptFileRefusal(judged); !refusal.empty()) {
            Show(refusal, msg::Ok);
            return false;
        }
    }
    return WriteSet(judged);
}

bool CVoMDBBak::WriteSet(const std::string& target)
{
    // A damaged file is reported instead of copied: a set of it would be
    // taken for a sound backup. The check reads the file beside the copy,
    // and the set takes its name only after the check passed. The copy
    // reads every row of every table and so tests what the engine's check
    // tests of them (each a readable record, its values of their columns'
    // kinds, no NULL where none may be): the check need only screen the
    // pages, unless a row holds a value the copy leaves to the engine.
    std::vector<std::string> tables;
    try {
        tables = TableOrder(*m_pDatabase);
    } catch (const DbError&) {
    }
    const std::vector<bool> notNull = NotNullTables(*m_pDatabase, tables);
    vo::db::PageCheck check(m_pDatabase->Path(), notNull.empty() ? vo::db::PageCheck::Rows::Tested
                                                                 : vo::db::PageCheck::Rows::ReadByTheWork);
    bool vouched = false; // every row read and tested by the copy
    auto damaged = [&] {
        const std::string damage = check.Result(vouched);
        if (damage.empty())
            return false;
        Show(DamagedFileText(m_pDatabase->Path(), damage) + "\n备份失败！", msg::Ok | msg::IconError);
        return true;
    };
    const std::string part = vo::db::TemporarySibling(target, vo::db::tmptag::kPart);
    auto fail = [&](const std::string& message) {
        RemoveQuietly(part);
        if (!damaged() && !message.empty())
            Show(message, msg::Ok | msg::IconError);
        return false;
    };
    try {
        // Made here so that it is its user's alone from the start; the
        // descriptor stays open while the set is written, for the system to
        // write it out as it grows.
        const vo::db::HeldFile made = vo::db::HeldFile::CreateNew(part);
        if (!made.IsOpen())
            throw WriteFailure{"保存文档失败。"};
        // Listed again when that failed (the engine's check then tests the rows).
        if (tables.empty())
            tables = TableOrder(*m_pDatabase);
        const vo::text::GbkEncoder gbk;
        {
            // Through the descriptor it was made with: its name may be
            // another file's by now.
            std::ofstream file(made.DescriptorPath(), std::ios::binary | std::ios::trunc);
            if (!file)
                throw WriteFailure{"保存文档失败。"};
            ArchiveWriter out(file);
            out.WriteBackAsWritten(made.Descriptor());
            out.Text(Signature());
            out.Text(LenientGbk(m_sFileName));
            out.Int(m_nProduct);
            out.Int(m_nYear);
            out.Text(LenientGbk(m_sUnit));
            out.Text(LenientGbk(m_sOperator));
            out.Text(LenientGbk(m_sTime));
            out.Int(static_cast<std::int32_t>(tables.size()));
            bool rowsVouched = true;
            for (std::size_t t = 0; t < tables.size(); ++t)
                WriteTable(*m_pDatabase, tables[t], out, gbk, notNull.empty() || notNull[t], rowsVouched);
            vouched = rowsVouched;
            if (!out.Flush())
                throw WriteFailure{"保存文档失败。"};
            file.close();
            if (!file)
                throw WriteFailure{"保存文档失败。"};
        }
        if (damaged()) {
            RemoveQuietly(part);
            return false;
        }
        if (vo::db::PutInPlace(made.Descriptor(), part, target, vo::db::Placement::Overwrite))
            throw WriteFailure{"保存文档失败。"};
        m_sSignatureRead = Signature();
        return true;
    } catch (const WriteFailure& failure) {
        return fail(failure.message);
    } catch (const DbError& e) {
        return fail("保存文档失败。\n" + e.EngineMessage());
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

    // Mapped, a header reads only the pages it lies on; listing a folder of
    // sets does not read every set whole.
    const MappedFile data(path);
    if (!data.IsOpen()) {
        if (rebuild)
            Show("打开文档失败。", msg::Ok | msg::IconError);
        return false;
    }
    const std::string broken = "备份件“" + path + "”不完整或已损坏，不能恢复！";
    const vo::text::GbkDecoder gbk;
    ArchiveReader in(data.Bytes(), &gbk);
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

    // The new file is built beside the old one (the real file, when the
    // database was opened through a link) and replaces it only when complete.
    // Dropped before it is put in place, it leaves nothing behind.
    std::unique_ptr<Database> db;
    try {
        db = Database::CreateStaged(m_pDatabase->Path());
        if (m_createSchema)
            m_createSchema(*db);
        else if (CRootApp* app = GetRootApp())
            app->CreateCoreTables(*db);
        std::string message;
        if (!MatchSchema(*db, blocks, message)) {
            Show(message, msg::Ok | msg::IconError);
            return false;
        }
        vo::db::Transaction trans(*db);
        // Rows first, then each index built once over them.
        const std::vector<std::string> indexes = db->DropIndexesForLoad();
        for (const Block& block : blocks)
            if (!InsertBlock(*db, in, block))
                return false;
        db->BuildIndexes(indexes);
        trans.Commit();
    } catch (const DbError& e) {
        Show("创建当前年度数据文件失败！\n" + e.EngineMessage(), msg::Ok | msg::IconError);
        return false;
    }

    m_pDatabase->Close();
    m_bClosed = true;
    if (m_placementCheck) {
        if (const std::string refusal = m_placementCheck(db->Path()); !refusal.empty()) {
            Show("删除当前数据文件失败！\n" + refusal, msg::Ok | msg::IconError);
            return false;
        }
    }
    try {
        // Keeps the mode and owner of the file it replaces.
        db->Publish(vo::db::Placement::Replace);
    } catch (const DbError&) {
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
    return vo::db::TemporarySibling(vo::db::RealFilePath(yearPath), vo::db::tmptag::kBeforeRestore);
}

bool ReadSetIdentCode(const std::string& setPath, std::string& code)
{
    code.clear();
    const MappedFile data(setPath);
    if (!data.IsOpen())
        return false;
    const vo::text::GbkDecoder gbk;
    ArchiveReader in(data.Bytes(), &gbk);
    std::string_view signature;
    std::string text;
    std::int32_t number = 0;
    if (!in.Text(signature) || signature != CVoMDBBak::Signature() || !in.Text(text) || !in.Int(number) ||
        !in.Int(number) || !in.Text(text) || !in.Text(text) || !in.Text(text) || !in.Int(number))
        return false;
    for (std::int32_t i = 0; i < number; ++i) {
        Block block;
        if (!ScanBlock(in, block))
            return false;
        if (!vo::db::EqualsNoCase(block.table, "SysTab"))
            continue;
        if (block.nRows < 1)
            return false;
        const auto an = std::find_if(block.columns.begin(), block.columns.end(),
                                     [](const std::string& c) { return vo::db::EqualsNoCase(c, "AN"); });
        if (an == block.columns.end())
            return true;
        const auto at = static_cast<std::int32_t>(an - block.columns.begin());
        if (at < block.nLong + block.nDouble)
            return false;
        in.Seek(block.rowsAt + 4 * static_cast<std::size_t>(block.nLong) +
                8 * static_cast<std::size_t>(block.nDouble));
        for (std::int32_t t = block.nLong + block.nDouble; t <= at; ++t)
            if (!in.Text(text))
                return false;
        // As the year file gives it back: rtrim(AN).
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        code = text;
        return true;
    }
    return false;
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
    std::string part;
    vo::db::HeldFile held;
    const std::string real = vo::db::RealFilePath(path);
    std::error_code ec = vo::db::StageCopy(safety, real, part, held);
    // Nothing another program stores goes under: one at work, or one that
    // has the file open, leaves the copy for the next open to judge.
    FileBeforeReplacing last(real);
    if (!ec && !last.Refusal().empty())
        ec = std::make_error_code(std::errc::device_or_resource_busy);
    if (!ec)
        ec = vo::db::PutInPlace(held.Descriptor(), part, path, vo::db::Placement::Replace);
    last.Release();
    held.Release();
    if (ec) {
        RemoveQuietly(part);
        return false;
    }
    return Reopen(yf, path, opNo, ext);
}

bool ConfirmOtherIdentCode(const std::string& oldCode, const std::string& newCode)
{
    return Show("当前数据文件的标识码为：“" + oldCode + "”，\n备份件的标识码为：“" + newCode +
                    "”，\n两者不一致！\n用备份件替换当前数据文件吗？",
                msg::YesNo | msg::IconQuestion | 0x100 /* No preselected */) == msg::IdYes;
}

// The copy of the books before a restore, made whole under a staged name
// and only then given its own: a copy under that name is always complete.
bool MakeSafetyCopy(const std::string& path, std::string& safety, vo::db::HeldFile& held)
{
    safety = SafetyCopyName(path);
    std::string part;
    std::error_code ec = vo::db::StageCopy(vo::db::RealFilePath(path), safety, part, held);
    if (!ec)
        ec = vo::db::PutInPlace(held.Descriptor(), part, safety, vo::db::Placement::NewOnly);
    if (ec) {
        held.Release();
        RemoveQuietly(part);
        return false;
    }
    return true;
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

    // The books are replaced only once the user said so: a set that tells
    // the code it brings is asked about before anything is touched.
    const std::string oldCode = yf.GetIdentCode();
    std::string setCode;
    const bool told = ReadSetIdentCode(setPath, setCode);
    if (told && setCode != oldCode && !ConfirmOtherIdentCode(oldCode, setCode))
        return RestoreOutcome::PutBack;

    // Another program would go on storing into the file replaced.
    YearFileAlone alone(yf.GetFilePath());
    if (!alone.Holder().empty()) {
        Show("删除当前数据文件失败！\n" + YearFileInUseText(alone.Holder()), msg::Ok | msg::IconError);
        return RestoreOutcome::InUse;
    }

    const std::string path = yf.GetFilePath();
    const std::string opNo = yf.GetOperatorNo();
    const std::string ext = yf.GetExtension();
    // What the safety copy is taken of: the set goes in place only over that.
    FileBeforeReplacing before(vo::db::RealFilePath(path), "复制之后", db);
    std::string safety;
    // Held while the restore runs, so that another run opening the year
    // file takes it neither for a leftover nor for a cut-off restore's.
    vo::db::HeldFile held;
    if (!MakeSafetyCopy(path, safety, held)) {
        Show("复制当前数据文件：\n" + path + "\n\t成\n" + safety + "\n时出错，请退出查看该文件！",
             msg::Ok | msg::IconError);
        return RestoreOutcome::NoCopy;
    }
    const auto dropSafety = [&] {
        held.Release();
        RemoveQuietly(safety);
    };

    CVoMDBBak bak(*db);
    FillHeaderFrom(bak, yf);
    bak.m_createSchema = schema;
    // The last look keeps every writer out until the rebuilt file is in
    // place; the copy of the books is then named for the file they are to
    // be put back over, should the run end before the restore is done.
    bak.m_placementCheck = [&](const std::string& staged) {
        if (std::string refusal = before.Refusal(); !refusal.empty())
            return refusal;
        const std::string marked = MarkBooksBeforeRestore(safety, staged);
        if (marked.empty())
            return "复制当前数据文件成“" + safety + "”后，无法为它改名。";
        safety = marked;
        return std::string();
    };
    const bool loaded = bak.LoadFromFile(setPath, CVoMDBBak::ModeRestore);
    before.Release();
    alone.Follow();
    // A rebuilt file that does not open as this year's file is a failure too.
    const bool reopened = loaded && Reopen(yf, path, opNo, ext);
    if (reopened) {
        // A set that did not tell its code is asked about now; until the
        // answer the copy of the books stays, and should the run end here
        // the next open puts it back.
        const std::string newCode = yf.GetIdentCode();
        if (told || newCode == oldCode || ConfirmOtherIdentCode(oldCode, newCode)) {
            dropSafety();
            CLogEntry(23, "成功地进行了数据恢复");
            Show("数据恢复成功！\n  请退出重新注册。", msg::Ok | msg::IconInformation);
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
    dropSafety();
    return RestoreOutcome::PutBack;
}
