#pragma once

// The files the program keeps for itself, laid in a test's folder for a
// writer of a file the user names to be pointed at: the open year file
// (open in the engine), a symbolic and a hard link of it, another year file,
// the settings and log databases, the lock file and the unloaded backup set
// beside the open year file. Each must be refused, and Unchanged() tells that
// every one still holds what it held and nothing was left beside them.

#include "platform/db/database.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vo::test {

class OwnFiles {
public:
    // `ext` ends the names of the links, for writers that take only names
    // of their own kind (".LNR", ".pdf").
    explicit OwnFiles(const std::filesystem::path& folder, const std::string& ext = ".txt") : m_folder(folder)
    {
        namespace fs = std::filesystem;
        fs::create_directories(folder);
        m_year = File("2026.ykd");
        for (const char* name : {"2026.ykd", "2025.ykd", "vorn.PST", "2026_ykd.vlg"}) {
            auto db = vo::db::Database::Create(File(name));
            db->Execute("CREATE TABLE T (A INTEGER, B TEXT)");
            db->Execute("INSERT INTO T VALUES (1, '青禾商贸')");
        }
        WriteText(File("2026.ykd.lck"), "4242\nvorn\nvm\n");
        WriteText(File("2026.ykd.bak"), std::string("\x02\x03\x06\x04\x08\x1B\x15\x10\x07", 9) + "set");
        fs::create_symlink(m_year, File("链接" + ext));
        fs::create_hard_link(m_year, File("硬链接" + ext));
        m_open = vo::db::Database::Open(m_year, vo::db::OpenMode::ReadWrite);
        for (const std::string& path : Targets())
            m_bytes[path] = Read(path);
        m_names = Names(m_folder);
    }

    // The year file the writer's own program works in, to be refused too:
    // by its own name and by a symbolic and a hard link to it laid in
    // `folder` ("链接<ext>", "硬链接<ext>"). Targets() begins with these
    // three from then on, and Unchanged() tells also that the year file
    // holds its bytes, both links still lead to it and nothing was left in
    // `folder`.
    void AddOpenYearFile(const std::string& year, const std::filesystem::path& folder, const std::string& ext)
    {
        namespace fs = std::filesystem;
        const std::string link = (folder / ("链接" + ext)).string();
        const std::string hardLink = (folder / ("硬链接" + ext)).string();
        fs::create_symlink(year, link);
        fs::create_hard_link(year, hardLink);
        m_openYear = {year, link, hardLink};
        m_bytes[year] = Read(year);
        m_beside = folder;
        m_besideNames = Names(folder);
    }

    // Every name a writer must refuse.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> all = m_openYear;
        for (const char* name :
             {"2026.ykd", "2025.ykd", "vorn.PST", "2026_ykd.vlg", "2026.ykd.lck", "2026.ykd.bak"})
            all.push_back(File(name));
        for (const std::string& link : Links())
            all.push_back(link);
        return all;
    }
    // The names of the writer's own kind: the symbolic and the hard link.
    std::vector<std::string> Links() const
    {
        std::vector<std::string> links;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("链接") || name.starts_with("硬链接"))
                links.push_back(entry.path().string());
        }
        return links;
    }
    const std::string& YearFile() const { return m_year; }
    vo::db::Database& Open() { return *m_open; }

    // Whether every file holds its bytes, a link is still a link, a hard
    // link still shares the year file and no file (a writer's temporary
    // one) was left in the folder.
    bool Unchanged() const
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (Names(m_folder) != m_names || (!m_openYear.empty() && Names(m_beside) != m_besideNames))
            return false;
        for (const auto& [path, bytes] : m_bytes)
            if (Read(path) != bytes)
                return false;
        for (const std::string& link : Links())
            if (!fs::is_symlink(link) && !fs::equivalent(link, m_year, ec))
                return false;
        if (!m_openYear.empty() &&
            !(fs::is_symlink(m_openYear[1]) && fs::equivalent(m_openYear[1], m_openYear[0], ec) &&
              !fs::is_symlink(m_openYear[2]) && fs::equivalent(m_openYear[2], m_openYear[0], ec)))
            return false;
        // The open connection still reads its row.
        return m_open->Query("SELECT COUNT(*) FROM T").GetLong(0) == 1;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Whether a writer's message says what the file at `target` is and that
    // it is not written over ("“<target>”是年度文件，不能覆盖！", "…的锁文件，
    // 不能覆盖！" and the like).
    static bool SaysWhatItIs(const std::string& message, const std::string& target)
    {
        return message.starts_with("“" + target + "”是") && message.ends_with("，不能覆盖！");
    }

private:
    std::string File(const std::string& name) const { return (m_folder / name).string(); }
    static std::set<std::string> Names(const std::filesystem::path& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path m_folder;
    std::string m_year;
    std::unique_ptr<vo::db::Database> m_open;
    std::map<std::string, std::string> m_bytes;
    std::set<std::string> m_names;
    std::vector<std::string> m_openYear; // its name, a symbolic and a hard link
    std::filesystem::path m_beside;
    std::set<std::string> m_besideNames;
};

} // namespace vo::test
