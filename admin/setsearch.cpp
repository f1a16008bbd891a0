/*
 * Walks folder trees for folders holding at least one year file that opens, and lists the usable
 * year titles of a single folder. Both jobs filter by name and attributes first and open a file
 * only when that passes. Search hands each root to the recursive SearchFolder, and all roots share
 * one result list and one list of visited folders. A visitor that returns false sets m_stopped,
 * which unwinds the recursion and still leaves the folders found so far.
 */
#include "admin/setsearch.h"

#include "admin/yearfile.h"
#include "foundation/helper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The sizes must be compared first, because std::equal reads as many bytes from b as a has. The
// casts keep bytes beyond ASCII from reaching tolower as negative values, for which it is
// undefined.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A candidate year file by its name and attributes alone: a four-character
// title, the data-file extension in any case, writable and not hidden.
bool IsCandidate(const fs::directory_entry& entry, const std::string& ext)
{
    std::error_code ec;
    if (!entry.is_regular_file(ec) || ec)
        return false;
    const fs::path& p = entry.path();
    const std::string name = p.filename().string();
    if (name.empty() || name[0] == '.')
        return false;
    // The extension comes with its dot, which is cut before comparing: 2024.YKD gives YKD, equal
    // to ykd, and a stem of four bytes.
    std::string fileExt = p.extension().string();
    if (!fileExt.empty())
        fileExt.erase(0, 1);
    if (p.stem().string().size() != 4 || !EqualNoCase(fileExt, ext))
        return false;
    const fs::file_status st = entry.status(ec);
    return !ec && (st.permissions() & fs::perms::owner_write) != fs::perms::none;
}

} // namespace

bool IsUsableYearFile(const std::string& path, const std::string& ext)
{
    // Looked at as a login on its way does: only to read it.
    CYearFile probe;
    const bool ok = probe.OpenToRead(path, "101", false, ext);
    probe.Close();
    return ok;
}

std::vector<std::string> ListYearTitles(const std::string& folder, const std::string& ext)
{
    std::vector<std::string> years;
    std::error_code ec;
    // An error while opening or reading the folder ends the loop without a throw, so the result is
    // then empty or holds the titles read up to that point.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!IsCandidate(*it, ext))
            continue;
        const std::string title = it->path().stem().string();
        // With 2024.ykd and 2024.YKD side by side the title is listed once. The second file is
        // opened only if the first was not usable.
        if (std::find(years.begin(), years.end(), title) == years.end() &&
            IsUsableYearFile(it->path().string(), ext))
            years.push_back(title);
    }
    std::sort(years.begin(), years.end());
    return years;
}

std::vector<std::string> CAccountSetSearch::Search(const std::string& location, const Visit& visit)
{
    m_stopped = false;
    std::vector<std::string> found;
    std::vector<std::pair<unsigned long long, unsigned long long>> seen;
    std::vector<std::string> roots;
    if (location.empty())
        roots = CHelper().GetDataFolders();
    else
        roots.push_back(location);
    for (std::string root : roots) {
        // Turns /data/sets// into /data/sets, while a lone / keeps its one character and stays the
        // root folder.
        while (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))
            root.pop_back();
        if (m_stopped)
            break;
        // The device of the root itself becomes the limit for everything below it. A root that
        // cannot be examined is skipped and the next one tried.
        struct stat st {};
        if (::stat(root.c_str(), &st) == 0)
            SearchFolder(root, st.st_dev, visit, found, seen);
    }
    return found;
}

void CAccountSetSearch::SearchFolder(const std::string& folder, unsigned long long device, const Visit& visit,
                                     std::vector<std::string>& found,
                                     std::vector<std::pair<unsigned long long, unsigned long long>>& seen)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Other file systems are searched from their own mount points (when they
    // are real ones), never by wandering into /proc or a network share.
    if (st.st_dev != device)
        return;
    // A folder reached again through a link is not searched twice, so a
    // link pointing back up the tree cannot make the search go round.
    const std::pair<unsigned long long, unsigned long long> id{st.st_dev, st.st_ino};
    if (std::find(seen.begin(), seen.end(), id) != seen.end())
        return;
    seen.push_back(id);
    if (visit && !visit(folder)) {
        m_stopped = true;
        return;
    }

    // Subfolders are only gathered here and entered after the loop, so no directory stays open
    // during the recursion and a folder is listed before those beneath it.
    std::vector<std::string> subfolders;
    bool accepted = false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code tec;
        if (it->is_directory(tec) && !tec) {
            subfolders.push_back(it->path().string());
            continue;
        }
        // One usable file is enough. Once accepted is set, no more files are opened and the loop
        // goes on only to gather subfolders.
        if (!accepted && IsCandidate(*it, m_ext) && IsUsableYearFile(it->path().string(), m_ext)) {
            accepted = true;
            const bool listed = std::any_of(found.begin(), found.end(),
                                            [&](const std::string& f) { return EqualNoCase(f, folder); });
            if (!listed)
                found.push_back(folder);
        }
    }
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& sub : subfolders) {
        if (m_stopped)
            return;
        SearchFolder(sub, device, visit, found, seen);
    }
}
