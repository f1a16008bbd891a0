#pragma once

// Finding account sets: folders that hold at least one year data file the
// system can open. The search walks folders to any depth, visits every real
// folder once (links that lead back into a visited folder are not followed),
// and tells its caller of each folder it enters so that a dialog can show it.

#include <functional>
#include <string>
#include <vector>

// The four-character titles of the usable year files directly in the
// folder (read-only and hidden files left out), sorted.
std::vector<std::string> ListYearTitles(const std::string& folder, const std::string& ext);

// Whether the path names a year file that opens with the administrator.
bool IsUsableYearFile(const std::string& path, const std::string& ext);

class CAccountSetSearch {
public:
    // Called with every folder the search enters; returning false stops it.
    using Visit = std::function<bool(const std::string& folder)>;

    explicit CAccountSetSearch(std::string ext) : m_ext(std::move(ext)) {}

    // Searches the location (a trailing slash is ignored), or, when it is
    // empty, the home folder and the mount points of the real file systems.
    // The account-set folders found, in the order they were found.
    std::vector<std::string> Search(const std::string& location, const Visit& visit = {});

    bool WasStopped() const { return m_stopped; }

private:
    void SearchFolder(const std::string& folder, unsigned long long device, const Visit& visit,
                      std::vector<std::string>& found,
                      std::vector<std::pair<unsigned long long, unsigned long long>>& seen);

    std::string m_ext;
    bool m_stopped = false;
};
