// Report files: ".LNR" (header, cell texts and every format block) and
// ".BSJ" (the cell texts alone), in the class library's archive format.

#include "reports/data/vobbdata.h"

#include "admin/mdbbak.h"
#include "foundation/filenamecheck.h"
#include "foundation/helper.h"
#include "platform/db/safefile.h"
#include "platform/fw/archive.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace msg = vo::fw::msg;
using vo::fw::ArchiveReader;
using vo::fw::ArchiveWriter;

namespace {

constexpr const char* kNotFound = "无法找到该文件。\n请验证给出的路径和文件名是否正确。";
constexpr const char* kBadFormat = "非预期的文件格式。";
constexpr const char* kOpenFailed = "打开文档失败。";
constexpr const char* kSaveFailed = "保存文档失败。";
constexpr const char* kBadName = "无效的文件名。";
constexpr const char* kDiskFull = "目的磁盘驱动器已满。";
constexpr const char* kEmptySheet = "空文件，不予存盘";

// The Part's own texts have the OK button and no icon; the document error
// texts the exclamation icon.
void Show(const std::string& text, int flags = msg::Ok | msg::IconWarning)
{
    vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

// A damaged file: truncated, a count out of bounds, a wide-character text.
struct FormatError {};

// Reads items and throws FormatError where the bytes do not hold them. No
// count from the file is trusted: a count is refused when the bytes that
// remain cannot hold that many items of their least size, so nothing is
// allocated beyond what the file could fill.
class In {
public:
    explicit In(ArchiveReader& ar) : m_ar(ar) {}

    std::int32_t Int()
    {
        std::int32_t v = 0;
        if (!m_ar.Int(v))
            throw FormatError{};
        return v;
    }
    std::pair<std::int32_t, std::int32_t> Pair()
    {
        const std::int32_t a = Int();
        return {a, Int()};
    }
    BbRect Rect()
    {
        BbRect r;
        r.left = Int();
        r.top = Int();
        r.right = Int();
        r.bottom = Int();
        return r;
    }
    std::string Text()
    {
        std::string s;
        if (!m_ar.Text(s))
            throw FormatError{};
        return s;
    }
    void Need(std::uint64_t count, std::uint64_t bytesEach)
    {
        if (count * bytesEach > m_ar.Remaining())
            throw FormatError{};
    }
    // A count followed by that many items of at least bytesEach bytes.
    int Count(std::uint64_t bytesEach)
    {
        const std::int32_t n = Int();
        if (n < 0)
            throw FormatError{};
        Need(static_cast<std::uint64_t>(n), bytesEach);
        return n;
    }

private:
    ArchiveReader& m_ar;
};

BbReadResult ReadHeaderItems(In& in, CVobbData& sheet)
{
    std::string magic = in.Text();
    if (magic != CVobbData::kMagic)
        return BbReadResult::NotOurs;
    std::string write = in.Text();
    std::string read = in.Text();
    sheet.sCopyRight = std::move(magic);
    sheet.sWritePsd = std::move(write);
    sheet.sReadPsd = std::move(read);
    return BbReadResult::Ok;
}

BbReadResult ReadDataItems(In& in, CVobbData& sheet)
{
    const std::int32_t cols = in.Int();
    if (cols <= 0)
        return BbReadResult::Empty;
    const std::int32_t rows = in.Int();
    if (rows <= 0)
        return BbReadResult::Empty;
    if (cols > CVobbData::kMaxRowsCols || rows > CVobbData::kMaxRowsCols)
        throw FormatError{};
    const auto cells = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    in.Need(cells, 1); // every text has at least its length byte
    CStrArray texts;
    texts.reserve(cells);
    for (std::uint64_t i = 0; i < cells; ++i)
        texts.push_back(in.Text());
    sheet.nColNum = cols;
    sheet.nRowNum = rows;
    sheet.aCellText = std::move(texts);
    return BbReadResult::Ok;
}

// A data block fills the layout loaded before it (the sheet it reads into
// starts as a copy of it); one of another size would leave the format arrays
// out of step with the texts. Without a layout, every format is the default.
BbReadResult ReadDataOverLayout(In& in, CVobbData& sheet)
{
    const int rows = sheet.nRowNum;
    const int cols = sheet.nColNum;
    const BbReadResult r = ReadDataItems(in, sheet);
    if (r != BbReadResult::Ok)
        return r;
    if (rows <= 0 || cols <= 0)
        sheet.ResetLayout();
    else if (sheet.nRowNum != rows || sheet.nColNum != cols)
        return BbReadResult::SizeMismatch;
    return BbReadResult::Ok;
}

template <class Array, class ReadOne>
void ReadEach(In& in, Array& array, std::size_t n, std::uint64_t bytesEach, ReadOne read)
{
    in.Need(n, bytesEach);
    array.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        array[i] = read();
}

BbReadResult ReadFullItems(In& in, CVobbData& sheet)
{
    if (const BbReadResult r = ReadHeaderItems(in, sheet); r != BbReadResult::Ok)
        return r;
    if (const BbReadResult r = ReadDataItems(in, sheet); r != BbReadResult::Ok)
        return r;
    const auto cells = static_cast<std::size_t>(sheet.CellCount());
    const auto points = static_cast<std::size_t>(sheet.GridCount());
    in.Need(cells, 3 * 8);
    sheet.aAlign.resize(cells);
    sheet.aSpanFrom.resize(cells);
    sheet.aSpanTo.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        sheet.aAlign[i] = in.Pair();
        sheet.aSpanFrom[i] = in.Pair();
        sheet.aSpanTo[i] = in.Pair();
    }
    ReadEach(in, sheet.aBackColor, cells, 4, [&] { return in.Int(); });
    ReadEach(in, sheet.aNumFormat, cells, 8, [&] { return in.Pair(); });
    ReadEach(in, sheet.aLineStyle, points, 8, [&] { return in.Pair(); });
    ReadEach(in, sheet.aLineColor, points, 8, [&] { return in.Pair(); });
    ReadEach(in, sheet.aColWidth, static_cast<std::size_t>(sheet.nColNum), 4, [&] { return in.Int(); });
    ReadEach(in, sheet.aRowHeight, static_cast<std::size_t>(sheet.nRowNum), 4, [&] { return in.Int(); });
    sheet.nLpFact = in.Int();
    sheet.nScrFact = in.Int();
    sheet.nCurCol = in.Int();
    sheet.nCurRow = in.Int();
    sheet.nTextScroll = in.Int();
    sheet.nCaretPos = in.Int();
    sheet.nSelKind = in.Int();
    sheet.nSelFrom = in.Int();
    sheet.nSelTo = in.Int();
    sheet.rectSel.left = in.Int();
    sheet.rectSel.top = in.Int();
    sheet.rectSel.right = in.Int();
    sheet.rectSel.bottom = in.Int();
    ReadEach(in, sheet.aSelBlocks, static_cast<std::size_t>(in.Count(16)), 16, [&] { return in.Rect(); });
    sheet.rectBound = in.Rect();
    sheet.rectStatic = in.Rect();
    sheet.sizePaper.cx = in.Int();
    sheet.sizePaper.cy = in.Int();
    ReadEach(in, sheet.aColBreak, static_cast<std::size_t>(in.Count(4)), 4, [&] { return in.Int(); });
    ReadEach(in, sheet.aRowBreak, static_cast<std::size_t>(in.Count(4)), 4, [&] { return in.Int(); });
    sheet.bIsRowFirst = in.Int();
    // Name, expression, type and note: at least 1 + 1 + 4 + 1 bytes each.
    const int vars = in.Count(7);
    CFormulaVarTable table(sheet.varTable.m_nSoft, sheet.varTable.m_nNo);
    table.m_nFlag = sheet.varTable.m_nFlag;
    for (int i = 0; i < vars; ++i) {
        CFormulaVar v;
        v.m_strName = in.Text();
        v.m_strExpression = in.Text();
        v.m_nType = in.Int();
        v.m_strNote = in.Text();
        table.Add(v);
    }
    sheet.varTable = std::move(table);
    // The file keeps the paper in portrait order.
    if (sheet.bIsRowFirst / 2 != 0)
        std::swap(sheet.sizePaper.cx, sheet.sizePaper.cy);
    return BbReadResult::Ok;
}

void WriteText(ArchiveWriter& ar, const std::string& text)
{
    ar.Text(vo::text::ToGbk(text));
}

void WritePair(ArchiveWriter& ar, const std::pair<std::int32_t, std::int32_t>& p)
{
    ar.Int(p.first);
    ar.Int(p.second);
}

void WriteRect(ArchiveWriter& ar, const BbRect& r)
{
    ar.Int(r.left);
    ar.Int(r.top);
    ar.Int(r.right);
    ar.Int(r.bottom);
}

void WriteInts(ArchiveWriter& ar, const std::vector<std::int32_t>& values)
{
    ar.Int(static_cast<std::int32_t>(values.size()));
    for (const std::int32_t v : values)
        ar.Int(v);
}

// Reads the whole file; on failure the message to show (empty: none).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    // Not blocking on the open: a pipe named like a report would wait for
    // a writer for ever. Only a plain file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT || errno == ENOTDIR ? kNotFound : kOpenFailed;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = kOpenFailed;
        return false;
    }
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            error = kOpenFailed;
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace

BbFileKind CVobbData::FileKindOf(std::string_view path)
{
    const std::string ext = CHelper().GetFileExt(path);
    if (ext == "LNR")
        return BbFileKind::Full;
    if (ext == "BSJ")
        return BbFileKind::Data;
    return BbFileKind::None;
}

std::string CVobbData::ReportFileNameRefusal(const std::string& path)
{
    // A link counts by the name it leads to, also when no file is there yet:
    // a writer that opened it would make that report file.
    if (FileKindOf(path) == BbFileKind::None && FileKindOf(vo::db::LinkedFilePath(path)) == BbFileKind::None)
        return {};
    return path + "\n\n该文件名无效!";
}

bool CVobbData::RefuseReportFileName(const std::string& path)
{
    std::string judged;
    return RefuseReportFileName(path, judged);
}

bool CVobbData::RefuseReportFileName(const std::string& path, std::string& judged)
{
    // Every writer's refusals, and this module's own where its guard is not
    // in place (a document without its module).
    std::string refusal = vo::db::UnwritableNameRefusal(path);
    if (refusal.empty())
        refusal = vo::db::ForeignWriteRefusal(path, judged);
    if (refusal.empty())
        refusal = ReportFileNameRefusal(path);
    if (refusal.empty() && judged != path)
        refusal = ReportFileNameRefusal(judged);
    if (refusal.empty())
        return false;
    Show(refusal, msg::Ok);
    return true;
}

bool CVobbData::RefuseOwnFileName(const std::string& path)
{
    std::string refusal = vo::db::UnwritableNameRefusal(path);
    if (!refusal.empty()) {
        Show(refusal, msg::Ok);
        return true;
    }
    // A report file this user cannot read is refused by the check of its
    // modify password, in words that name it a report file.
    const std::string judged = vo::db::RealFilePath(path);
    if (FileKindOf(path) == BbFileKind::Full &&
        ::faccessat(AT_FDCWD, judged.c_str(), R_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return false;
    refusal = vo::db::KeptFileRefusal(path, judged);
    if (refusal.empty())
        return false;
    Show(refusal, msg::Ok);
    return true;
}

std::string CVobbData::BbReadMessage(BbReadResult result)
{
    switch (result) {
    case BbReadResult::NotOurs:
        return "非岚衡报表软件！";
    case BbReadResult::Empty:
        return "空文件！";
    case BbReadResult::BadFormat:
        return kBadFormat;
    case BbReadResult::SizeMismatch:
        return "数据文件的行列数与当前报表不一致，不能载入！";
    case BbReadResult::Ok:
    case BbReadResult::NotAReport:
        break;
    }
    return {};
}

namespace {

void ShowReadResult(BbReadResult result)
{
    const std::string text = CVobbData::BbReadMessage(result);
    if (text.empty())
        return;
    const bool own = result == BbReadResult::NotOurs || result == BbReadResult::Empty;
    Show(text, own ? msg::Ok : msg::Ok | msg::IconWarning);
}

// Reads the items into a copy of the sheet, which the sheet takes only when
// they were read.
BbReadResult ReadInto(CVobbData& sheet, ArchiveReader& ar, BbReadResult (*items)(In&, CVobbData&))
{
    In in(ar);
    CVobbData read(sheet);
    BbReadResult r = BbReadResult::BadFormat;
    try {
        r = items(in, read);
    } catch (const FormatError&) {
        r = BbReadResult::BadFormat;
    }
    if (r == BbReadResult::Ok)
        sheet = std::move(read);
    return r;
}

// ReadInto, showing the message of a failure.
bool ReadShowing(CVobbData& sheet, ArchiveReader& ar, BbReadResult (*items)(In&, CVobbData&))
{
    const BbReadResult r = ReadInto(sheet, ar, items);
    ShowReadResult(r);
    return r == BbReadResult::Ok;
}

} // namespace

void CVobbData::WriteHeader(ArchiveWriter& ar) const
{
    WriteText(ar, sCopyRight);
    WriteText(ar, sWritePsd);
    WriteText(ar, sReadPsd);
}

void CVobbData::WriteData(ArchiveWriter& ar) const
{
    ar.Int(nColNum);
    ar.Int(nRowNum);
    if (nRowNum <= 0 || nColNum <= 0)
        return;
    for (int i = 0; i < CellCount(); ++i)
        WriteText(ar, aCellText.at(static_cast<std::size_t>(i)));
}

void CVobbData::WriteFullReport(ArchiveWriter& ar) const
{
    WriteHeader(ar);
    WriteData(ar);
    const auto cells = static_cast<std::size_t>(std::max(0, CellCount()));
    const auto points = static_cast<std::size_t>(std::max(0, GridCount()));
    for (std::size_t i = 0; i < cells; ++i) {
        WritePair(ar, aAlign.at(i));
        WritePair(ar, aSpanFrom.at(i));
        WritePair(ar, aSpanTo.at(i));
    }
    for (std::size_t i = 0; i < cells; ++i)
        ar.Int(aBackColor.at(i));
    for (std::size_t i = 0; i < cells; ++i)
        WritePair(ar, aNumFormat.at(i));
    for (std::size_t i = 0; i < points; ++i)
        WritePair(ar, aLineStyle.at(i));
    for (std::size_t i = 0; i < points; ++i)
        WritePair(ar, aLineColor.at(i));
    for (int i = 0; i < nColNum; ++i)
        ar.Int(aColWidth.at(static_cast<std::size_t>(i)));
    for (int i = 0; i < nRowNum; ++i)
        ar.Int(aRowHeight.at(static_cast<std::size_t>(i)));
    ar.Int(nLpFact);
    ar.Int(nScrFact);
    ar.Int(nCurCol);
    ar.Int(nCurRow);
    ar.Int(nTextScroll);
    ar.Int(nCaretPos);
    ar.Int(nSelKind);
    ar.Int(nSelFrom);
    ar.Int(nSelTo);
    WriteRect(ar, rectSel);
    ar.Int(static_cast<std::int32_t>(aSelBlocks.size()));
    for (const BbRect& r : aSelBlocks)
        WriteRect(ar, r);
    WriteRect(ar, rectBound);
    WriteRect(ar, rectStatic);
    const bool landscape = bIsRowFirst / 2 != 0;
    ar.Int(landscape ? sizePaper.cy : sizePaper.cx);
    ar.Int(landscape ? sizePaper.cx : sizePaper.cy);
    WriteInts(ar, aColBreak);
    WriteInts(ar, aRowBreak);
    ar.Int(bIsRowFirst);
    ar.Int(varTable.GetSize());
    for (int i = 0; i < varTable.GetSize(); ++i) {
        const CFormulaVar v = varTable.GetAt(i);
        WriteText(ar, v.m_strName);
        WriteText(ar, v.m_strExpression);
        ar.Int(v.m_nType);
        WriteText(ar, v.m_strNote);
    }
}

bool CVobbData::ReadHeader(ArchiveReader& ar)
{
    return ReadShowing(*this, ar, ReadHeaderItems);
}

bool CVobbData::ReadData(ArchiveReader& ar)
{
    return ReadShowing(*this, ar, ReadDataOverLayout);
}

bool CVobbData::ReadFullReport(ArchiveReader& ar)
{
    return ReadShowing(*this, ar, ReadFullItems);
}

BbReadResult CVobbData::ParseFile(std::string_view bytes, BbFileKind kind, bool headerOnly)
{
    if (bytes.empty() || (!headerOnly && kind == BbFileKind::None))
        return BbReadResult::NotAReport;
    ArchiveReader ar(bytes);
    if (headerOnly)
        return ReadInto(*this, ar, ReadHeaderItems);
    if (kind == BbFileKind::Full)
        return ReadInto(*this, ar, ReadFullItems);
    return ReadInto(*this, ar, ReadDataOverLayout);
}

bool CVobbData::LoadFromFile(const std::string& path, bool headerOnly)
{
    const std::string file = Slashed(path);
    const BbFileKind kind = FileKindOf(file);
    if (!headerOnly && kind == BbFileKind::None)
        return false;
    std::string bytes, error;
    if (!ReadWholeFile(file, bytes, error)) {
        Show(error);
        return false;
    }
    const BbReadResult r = ParseFile(bytes, kind, headerOnly);
    ShowReadResult(r);
    return r == BbReadResult::Ok;
}

BbHeaderRead CVobbData::ReadFileHeader(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string file = Slashed(path);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found)
        return BbHeaderRead::None;
    // A name whose folder cannot be searched may still hold a report.
    if (status.type() == fs::file_type::none || status.type() == fs::file_type::unknown)
        return BbHeaderRead::Unreadable;
    // Only a plain file: a pipe or a device named there is never read.
    if (status.type() != fs::file_type::regular)
        return BbHeaderRead::None;
    std::string bytes, error;
    if (!ReadWholeFile(file, bytes, error))
        return BbHeaderRead::Unreadable;
    if (ParseFile(bytes, BbFileKind::Full, true) == BbReadResult::Ok)
        return BbHeaderRead::Read;
    // A file that begins as a report file and breaks off before its
    // passwords keeps them as much as one that cannot be read at all.
    ArchiveReader ar(bytes);
    std::string magic;
    return ar.Text(magic) && magic == kMagic ? BbHeaderRead::Unreadable : BbHeaderRead::None;
}

std::string CVobbData::FileBytes(BbFileKind kind) const
{
    if (kind == BbFileKind::None)
        return {};
    // Such a file could never be read back.
    if (nRowNum <= 0 || nColNum <= 0) {
        Show(kEmptySheet, msg::Ok);
        return {};
    }
    if (nRowNum > kMaxRowsCols || nColNum > kMaxRowsCols ||
        (kind == BbFileKind::Full ? !HasConsistentSizes()
                                  : aCellText.size() != static_cast<std::size_t>(CellCount()))) {
        Show(kSaveFailed);
        return {};
    }
    std::ostringstream out;
    ArchiveWriter ar(out);
    try {
        if (kind == BbFileKind::Full)
            WriteFullReport(ar);
        else
            WriteData(ar);
    } catch (const vo::text::EncodingError& e) {
        // Never drop a character silently: the user changes the text.
        Show(std::string(e.what()) + "，不能写入报表文件，未存盘！");
        return {};
    }
    if (!ar.Flush()) {
        Show(kSaveFailed);
        return {};
    }
    return std::move(out).str();
}

namespace {

// Shows why a write stopped; false.
bool ShowWriteFailure(const FileWriteResult& written)
{
    if (written.error == std::errc::no_space_on_device)
        Show(kDiskFull);
    else
        Show(written.step == FileWriteResult::Create ? kBadName : kSaveFailed);
    return false;
}

// The bytes of the file the name asks for; empty after the message.
std::string BytesFor(const CVobbData& sheet, const std::string& target)
{
    const BbFileKind kind = CVobbData::FileKindOf(target);
    if (kind == BbFileKind::None) {
        Show(kBadName);
        return {};
    }
    return sheet.FileBytes(kind);
}

} // namespace

bool CVobbData::StageToFile(const std::string& path, std::string& staged, vo::db::HeldFile& held,
                            const std::string& judged) const
{
    const std::string target = Slashed(path);
    const std::string bytes = BytesFor(*this, target);
    if (bytes.empty())
        return false;
    const FileWriteResult written = WriteStagedFile(target, bytes, staged, held, judged);
    return written.Ok() || ShowWriteFailure(written);
}

bool CVobbData::SaveToFile(const std::string& path) const
{
    const std::string target = Slashed(path);
    const std::string bytes = BytesFor(*this, target);
    if (bytes.empty())
        return false;
    // Beside the real file, so that a report reached through a link is
    // replaced where it lies and the link stays; the replaced file keeps its
    // mode and owner.
    const FileWriteResult written = WriteFileReplacingWithReason(target, bytes);
    return written.Ok() || ShowWriteFailure(written);
}
