/*
 * Splits a typed path into a root and the rest, refuses forbidden characters, derives title and
 * extension, and creates missing folders. The outcome is kept in m_code, which GetStatusText turns
 * into a message. Check and CreateFolders set it to kOk first, because SplitPath writes it only on
 * failure. CheckIsFolder works on the path stored by Check and leaves an earlier failure in place.
 */
#include "foundation/filenamecheck.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The colon is refused only in the rest of a path; SplitPath on its own does not report it.
constexpr std::string_view kBadInPath = "?*|<>\"";
constexpr std::string_view kBadInRest = ":?*|<>\"";

bool HasAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string_view::npos;
}

} // namespace

std::string Slashed(std::string_view path)
{
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string CFileNameCheck::StatusText(int code)
{
    switch (code) {
    case kEmpty:
        return "文件名为空！";
    case kOk:
        return "文件名正确！";
    case kFileExists:
        return "文件名已存在！";
    case kNotLocal:
        return "非本机文件名！";
    case kBadRoot:
        return "文件名中含有无效驱动器名！";
    case kNoShare:
        return "文件名无驱动器名！";
    case kFolderExists:
        return "此文件夹已经存在！";
    case kBadChars:
        return "文件名不能包含以下字母！\n\n\t/?*|<>\"";
    case kNoCurrentPath:
        return "当前路径不存在！";
    case kNoParent:
        return "此文件夹的父文件夹不存在！";
    case kSyntax:
        return "文件名语法出错！";
    case kDiskFull:
        return "磁盘空间不够！";
    case kIsFile:
        return "不是一个文件夹而是一个已存在的文件！";
    case kCreateFailed:
        return "创建文件夹失败！";
    default:
        return std::string();
    }
}

int CFileNameCheck::GetStatusText(std::string& text) const
{
    text = StatusText(m_code);
    return m_code;
}

void CFileNameCheck::SplitPath(std::string_view path, std::string& root, std::string& rest)
{
    root.clear();
    rest.clear();
    if (path.empty()) {
        m_code = kEmpty;
        return;
    }
    if (HasAny(path, kBadInPath)) {
        m_code = kBadChars;
        return;
    }
    const std::string s = Slashed(path);
    // Root and rest together give back the slashed path here: "../a/b" becomes "../" and "a/b".
    auto split = [&](std::size_t n) {
        root = s.substr(0, n);
        rest = s.substr(n);
    };
    if (s == ".") {
        root = "./";
    } else if (s.front() == '/') {
        split(1);
    } else if (s.starts_with("./") || s == "..") {
        split(2);
    } else if (s.starts_with("../")) {
        split(3);
    } else {
        // Relative to the current folder (names may begin with a dot here).
        root = "./";
        rest = s;
    }
}

void CFileNameCheck::Check(std::string_view path)
{
    m_extension.clear();
    m_title.clear();
    m_drive.clear();
    m_server.clear();
    m_path = std::string(path);
    m_code = kOk;
    std::string root, rest;
    SplitPath(path, root, rest);
    // After a failure in SplitPath rest is empty, so this test finds nothing, the code stays as
    // set and title and extension stay empty.
    if (HasAny(rest, kBadInRest)) {
        m_code = kBadChars;
        return;
    }
    // The dot search does not stop at folder separators, as it always has.
    const auto dot = rest.rfind('.');
    if (dot == std::string::npos) {
        m_title = rest.substr(rest.rfind('/') == std::string::npos ? 0 : rest.rfind('/') + 1);
        return;
    }
    m_extension = rest.substr(dot + 1);
    // For "docs/a.txt" the extension is "txt", before is "docs/a" and the title is "a".
    const std::string before = rest.substr(0, dot);
    const auto slash = before.rfind('/');
    m_title = slash == std::string::npos ? before : before.substr(slash + 1);
}

void CFileNameCheck::CheckIsFolder()
{
    if (m_code != kOk || m_path.empty())
        return;
    std::error_code ec;
    const fs::path p(Slashed(m_path));
    // With an error code instead of exceptions, a path that cannot be examined counts as not
    // existing and keeps kOk.
    if (fs::exists(p, ec) && !fs::is_directory(p, ec))
        m_code = kFileExists;
}

void CFileNameCheck::CreateFolders(std::string_view path)
{
    m_code = kOk;
    std::string root, rest;
    SplitPath(path, root, rest);
    CheckIsFolder();
    if (m_code != kOk)
        return;
    if (HasAny(rest, kBadInRest)) {
        m_code = kBadChars;
        return;
    }
    std::string built = root;
    std::size_t from = 0;
    while (from < rest.size()) {
        const auto slash = rest.find('/', from);
        // A level keeps its slash, so for "a/b" built grows from "./" to "./a/" and "./a/b",
        // parents before children, since create_directory makes one level at a time.
        const std::size_t end = slash == std::string::npos ? rest.size() : slash + 1;
        built += rest.substr(from, end - from);
        from = end;
        std::error_code ec;
        if (fs::exists(built, ec))
            continue;
        if (!fs::create_directory(built, ec) || ec) {
            // Levels made before the failure remain on disk.
            m_code = kCreateFailed;
            return;
        }
    }
}
