/*
 * Finds report and data files by path, splits and combines paths with year levels, lists folders
 * that can hold data, and has smaller helpers for printer text, tab-separated grids, printers, and
 * machine and user names. Paths from callers have their backslashes turned into slashes first, so
 * the local helpers look for "/" only. GetFileDir returns an empty text when there is nothing
 * further up, and the loops that climb a path end on it. MapYearDataPath builds on
 * SplitYearDataPath, and GetDataFolders filters the mount table through
 * MountPointsOfRealFileSystems.
 */
#include "foundation/helper.h"

#include "foundation/filenamecheck.h"
#include "foundation/registrykey.h"
#include "foundation/strhelp.h"
#include "platform/db/recordset.h"
#include "platform/fw/printerlist.h"
#include "platform/text/gbk.h"

#include <QPaintDevice>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kEsc = 27;
constexpr char kFs = 28;

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Position of the extension's dot in the last component, npos when none.
std::size_t ExtensionDot(std::string_view s)
{
    const auto dot = s.rfind('.');
    const auto slash = s.rfind('/');
    // A dot in a folder name is no extension: "2005.ykd/12" has none.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string_view::npos;
    return dot;
}

std::string LastComponent(std::string_view s)
{
    const auto slash = s.rfind('/');
    return std::string(slash == std::string_view::npos ? s : s.substr(slash + 1));
}

std::string Join(const std::string& folder, std::string_view name)
{
    // With an empty folder a leading slash would turn a relative name into one at the root.
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// The existing file of that name in the folder, its letters matched without
// regard to case as the names were written for ("2005.lnr" for "2005.LNR");
// empty when there is none.
std::string ExistingFile(const std::string& folder, std::string_view name)
{
    std::error_code ec;
    const std::string exact = Join(folder, name);
    if (fs::is_regular_file(exact, ec))
        return exact;
    std::string found;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // The directory is listed in no fixed order, so the smallest of several matching names is
        // kept and the result does not depend on that order.
        if (vo::db::EqualsNoCase(entry, name) && it->is_regular_file(ec) && (found.empty() || entry < found))
            found = entry;
    }
    return found.empty() ? std::string() : Join(folder, found);
}

std::vector<std::string> SplitComponents(std::string_view s)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const auto slash = s.find('/', from);
        parts.emplace_back(
            s.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
        if (slash == std::string_view::npos)
            return parts;
        from = slash + 1;
    }
}

// "\040" and its sisters in /proc/self/mounts.
std::string UnescapeMountField(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 3]))) {
            // The three digits are octal: "\040" is 4 * 8 = 32, a space.
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

} // namespace

std::string CHelper::GetFileExt(std::string_view path) const
{
    const std::string s = Slashed(path);
    const auto dot = ExtensionDot(s);
    return dot == std::string::npos ? std::string() : Upper(s.substr(dot + 1));
}

std::string CHelper::GetFileName(std::string_view path) const
{
    std::string s = Slashed(path);
    if (const auto dot = ExtensionDot(s); dot != std::string::npos)
        s.erase(dot);
    return LastComponent(s);
}

std::string CHelper::GetFileDir(std::string_view path) const
{
    std::string s = Slashed(path);
    if (!s.empty() && s.back() == '/')
        s.pop_back();
    const auto slash = s.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    s.erase(slash);
    // "/a/b/" gives "/a", but "/a" gives an empty text, as a bare name does: the root folder is
    // never returned.
    return (s.empty() || s.back() == '/') ? std::string() : s;
}

std::string CHelper::FindReportFileUp(std::string_view path) const
{
    std::string s = Slashed(path);
    if (const auto dot = ExtensionDot(s); dot != std::string::npos)
        s.erase(dot);
    while (true) {
        const std::string name = LastComponent(s);
        if (name.empty())
            return std::string();
        // The name is tried one level further up each time: "/d/2005/12.LNR" is looked for itself
        // first, then "/d/2005.LNR". A path with a closing slash has no last name and finds
        // nothing.
        s = GetFileDir(s);
        if (s.empty())
            return std::string();
        if (std::string found = ExistingFile(s, name + ".LNR"); !found.empty())
            return found;
    }
}

bool CHelper::FindDataFileBsj(std::string_view reportPath) const
{
    const std::string folder = GetFileDir(reportPath);
    const std::string title = GetFileName(reportPath);
    if (!ExistingFile(folder, title + ".BSJ").empty())
        return true;
    // Failing a .BSJ of the same title beside the report, any .BSJ file at any depth in the folder
    // named like the title counts.
    std::string sub = Join(folder, title);
    return FindFileRecursive("*.BSJ", sub);
}

bool CHelper::FindFileRecursive(std::string_view pattern, std::string& folder) const
{
    // The folder argument is both the start and the result: on success it holds the full path of
    // the file found, otherwise it is left alone.
    if (folder.empty())
        return false;
    std::string dir = Slashed(folder);
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (pattern.find_first_of(" #%;/\\") != std::string_view::npos)
        return false;
    const std::string pat(pattern);

    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    if (ec && entries.empty())
        return false;
    // Sorting makes the first match independent of the listing order; the files of a folder are
    // tried before its subfolders.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    // Names match without regard to case, as the patterns were written for.
    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        if (!e.is_directory(ec) && fnmatch(pat.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            folder = e.path().string();
            return true;
        }
    }
    for (const auto& e : entries) {
        // Symbolic links to folders are not followed: they may loop.
        if (e.is_symlink(ec) || !e.is_directory(ec))
            continue;
        std::string sub = e.path().string();
        if (FindFileRecursive(pattern, sub)) {
            folder = sub;
            return true;
        }
    }
    return false;
}

int CHelper::CountTextWithoutCodes(std::string& text, int& byteCount) const
{
    // On the way in byteCount is the limit, on the way out the visible length, both in GBK bytes;
    // text is cut to what is visible. The return value also counts the codes passed over, so it is
    // no index into text. The characters A B ESC E C D with a limit of 3 give "ABC", byteCount 3
    // and a return of 5.
    const std::string src = text;
    std::string visible;
    int consumed = 0, taken = 0;
    std::size_t pos = 0;
    while (pos < src.size()) {
        if (src[pos] == kEsc) {
            if (pos + 1 == src.size()) {
                ++consumed;
                ++pos;
                break;
            }
            const auto next = static_cast<unsigned char>(src[pos + 1]);
            std::size_t end = pos + 1; // one past the code
            // Here the code is ESC and the one character after it; for O, P and Q it runs through
            // the next FS. Otherwise, or when no FS follows, only ESC is dropped and what comes
            // after it counts as text.
            if (next <= 'I' || next >= 0x80) {
                std::size_t after = pos + 1;
                vo::text::NextCodePoint(src, after);
                end = after;
            } else if (next == 'O' || next == 'P' || next == 'Q') {
                const auto fsAt = src.find(kFs, pos + 2);
                if (fsAt != std::string::npos)
                    end = fsAt + 1;
            }
            consumed += static_cast<int>(vo::text::GbkLength(std::string_view(src).substr(pos, end - pos)));
            pos = end;
            continue;
        }
        // Tested after the codes, so with a limit of 0 leading codes are still counted as
        // consumed.
        if (byteCount <= 0)
            break;
        while (pos < src.size() && src[pos] != kEsc && taken < byteCount) {
            std::size_t after = pos;
            vo::text::NextCodePoint(src, after);
            const int bytes =
                static_cast<int>(vo::text::GbkLength(std::string_view(src).substr(pos, after - pos)));
            visible.append(src, pos, after - pos);
            // A double-byte character that starts below the limit is taken whole, so byteCount can
            // come back one higher than it went in.
            taken += bytes;
            consumed += bytes;
            pos = after;
        }
        if (taken >= byteCount)
            break;
    }
    text = visible;
    byteCount = taken;
    return consumed;
}

void CHelper::GetTextGridSize(std::string_view text, int& rows, int& columns) const
{
    rows = 1;
    columns = 1;
    if (text.empty())
        return;
    int newlines = 0, tabs = 0, widest = 0;
    for (const char c : text) {
        // Measured before the character is handled, so that a line's tabs are recorded before its
        // newline resets them.
        widest = std::max(widest, tabs);
        if (c == '\n') {
            ++newlines;
            tabs = 0;
        } else if (c == '\t') {
            ++tabs;
        }
    }
    if (newlines == 0 && tabs == 0)
        return;
    // A closing newline ends the last row and opens no new one: "a\tb\nc\n" has two rows and two
    // columns.
    rows = newlines + (text.back() == '\n' ? 0 : 1);
    columns = widest + 1;
}

std::string CHelper::GetGridCellText(std::string_view text, int row, int column) const
{
    std::string cell;
    int r = 0, c = 0;
    for (const char ch : text) {
        if (ch == '\n') {
            if (r == row)
                break;
            ++r;
            c = 0;
        } else if (ch == '\t') {
            ++c;
        } else if (r == row && c == column) {
            cell += ch;
        }
    }
    return cell;
}

bool CHelper::GetPrinterPort(std::string_view printerName, std::string& port) const
{
    port.clear();
    const QString wanted = QString::fromUtf8(printerName.data(), static_cast<qsizetype>(printerName.size()));
    for (const QString& name : vo::fw::InstalledPrinterNames()) {
        if (name == wanted) {
            // The printer's own name serves as its port. The result is true for an unknown printer
            // as well, with port left empty.
            port = name.toStdString();
            break;
        }
    }
    return true;
}

void CHelper::GetDefaultLogFont(VoLogFont& font) const
{
    font = VoLogFont{};
    font.height = 16;
    font.weight = 400;
    font.charSet = 134;
    font.pitchAndFamily = 32;
    font.faceName = "宋体";
}

int CHelper::SplitYearDataPath(std::string_view path, std::string& base, int& year, std::string& rest) const
{
    const std::string s = Slashed(path);
    // LNR, BSJ and other extensions return 2, 3 and -2 before any output is written, so base, year
    // and rest are set only with a result of 1.
    const std::string ext = GetFileExt(s);
    if (ext == "LNR")
        return 2;
    if (ext == "BSJ")
        return 3;
    if (!ext.empty())
        return -2;
    std::vector<std::string> taken; // from the end upwards
    std::string b = s;
    // "…/2005.ykd/12/" names the same as "…/2005.ykd/12": report names of
    // main tables are written with a closing separator.
    if (b.size() > 1 && b.back() == '/')
        b.pop_back();
    while (true) {
        const std::string name = LastComponent(b);
        // Numeric levels are peeled off from the end: "/d/book/2005/12/3" leaves the base
        // "/d/book", and taken holds 3, 12, 2005.
        if (name.empty() || !GetFileExt(b).empty() || !IsAllDigits(name))
            break;
        taken.push_back(name);
        b = GetFileDir(b);
    }
    base = b;
    // The topmost number is the year; the others go back into rest in path order, in that example
    // as "12/3". Without a number the year is 0.
    year = taken.empty() ? 0 : StrToInt(taken.back());
    rest.clear();
    for (std::size_t i = taken.size(); i-- > 1;)
        rest += (rest.empty() ? "" : "/") + taken[i - 1];
    return 1;
}

void CHelper::MapYearDataPath(std::string& path, std::string_view reference) const
{
    path = Slashed(path);
    std::string refBase, refRest, base, rest;
    int refYear = 0, year = 0;
    // If either path does not split, path keeps its slashed form and is otherwise unchanged.
    if (path.empty() || SplitYearDataPath(reference, refBase, refYear, refRest) != 1 ||
        SplitYearDataPath(path, base, year, rest) != 1)
        return;
    if (!base.empty()) {
        path = base + "/" + std::to_string(year) + (rest.empty() ? "" : "/" + rest);
        return;
    }
    const std::vector<std::string> given = SplitComponents(path);
    std::vector<std::string> levels{std::to_string(refYear)};
    if (!refRest.empty())
        for (auto& part : SplitComponents(refRest))
            levels.push_back(std::move(part));
    // A relative path replaces as many trailing levels as it has components,
    // all of them when it begins with a year.
    const std::size_t keep =
        given.front().size() == 4 || given.size() >= levels.size() ? 0 : levels.size() - given.size();
    // For the reference "/d/book/2005/12/3" the path "4" keeps two levels and gives
    // "/d/book/2005/12/4", while "2006/1" begins with a four-character part, keeps none and gives
    // "/d/book/2006/1".
    std::string result = refBase;
    for (std::size_t i = 0; i < keep; ++i)
        result += "/" + levels[i];
    path = result + "/" + path;
}

std::string CHelper::GetDataRoot() const
{
    std::string root = Slashed(ReadRegistryString("Software\\VoFiles\\Vorn", "DataRoot"));
    if (root.empty())
        root = HomeFolder() + "/岚衡数据/";
    if (root.back() != '/')
        root += '/';
    return root;
}

std::vector<std::string> CHelper::GetDataFolders() const
{
    std::vector<std::string> folders{HomeFolder()};
    std::ifstream in("/proc/self/mounts");
    std::stringstream table;
    table << in.rdbuf();
    // When the mount table cannot be read the text is empty and the home folder alone remains.
    for (auto& point : MountPointsOfRealFileSystems(table.str())) {
        std::error_code ec;
        if (std::find(folders.begin(), folders.end(), point) == folders.end() && fs::is_directory(point, ec))
            folders.push_back(std::move(point));
    }
    return folders;
}

std::vector<std::string> CHelper::MountPointsOfRealFileSystems(std::string_view mountTable)
{
    // Block devices only: pseudo and network file systems name no /dev node.
    static const std::set<std::string, std::less<>> kSkipped{"iso9660", "udf", "squashfs", "cramfs", "erofs"};
    std::vector<std::string> points;
    std::istringstream lines{std::string(mountTable)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, point, type;
        // Spaces inside a mount point are escaped in the table, so the fields can be split at
        // blanks; unescaping has to come afterwards.
        if (!(fields >> device >> point >> type))
            continue;
        // Loop devices and the disc and read-only image formats in kSkipped are left out.
        if (device.rfind("/dev/", 0) != 0 || device.rfind("/dev/loop", 0) == 0 || kSkipped.count(type))
            continue;
        point = UnescapeMountField(point);
        if (std::find(points.begin(), points.end(), point) == points.end())
            points.push_back(point);
    }
    return points;
}

int GetPrinterScale(const QPaintDevice* device)
{
    if (!device || device->devType() != QInternal::Printer || device->widthMM() <= 0)
        return 1;
    // Device pixels per quarter millimetre, rounded down: 4960 pixels on 210 mm give 4960 / 840 =
    // 5.
    return std::max(1, device->width() / (device->widthMM() * 4));
}

std::string GetComputerNameStr()
{
    char name[256] = {};
    // The last byte of the zeroed buffer is held back, so a name cut to fit is still terminated.
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

std::string GetUserNameStr()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry. pw_name points into
    // buffer, so the name is returned as a copy.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_name)
        return std::string();
    return result->pw_name;
}
