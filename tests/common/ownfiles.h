#pragma once

// The files the program keeps for itself, laid in a test's folder for a
// writer of a file the user names to be pointed at: the open year file
// (open in the engine), a symbolic and a hard link of it, another year file,
// the settings and log databases, the lock file and the unloaded backup set
// beside the open year file. Each must be refused, and Unchanged() tells that
// every one still holds what it held.

#include "platform/db/database.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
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
    }

    // Every name a writer must refuse.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> all;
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

    // Whether every file holds its bytes, a link is still a link and a
    // hard link still shares the year file.
    bool Unchanged() const
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& [path, bytes] : m_bytes)
            if (Read(path) != bytes)
                return false;
        for (const std::string& link : Links())
            if (!fs::is_symlink(link) && !fs::equivalent(link, m_year, ec))
                return false;
        // The open connection still reads its row.
        return m_open->Query("SELECT COUNT(*) FROM T").GetLong(0) == 1;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string File(const std::string& name) const { return (m_folder / name).string(); }
    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path m_folder;
    std::string m_year;
    std::unique_ptr<vo::db::Database> m_open;
    std::map<std::string, std::string> m_bytes;
};

} // namespace vo::test
