#pragma once

#include "platform/db/safefile.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vo::test {

// While it lives, the first name a writer asks the write guard about is made
// a symbolic link to `victim` just after the guard let it through, as
// another program may change it between a writer's check and its write: the
// writer must write beside what was judged, and put nothing in place.
class NameSwappedAtJudgement {
public:
    explicit NameSwappedAtJudgement(std::string victim) : m_victim(std::move(victim))
    {
        m_previous = vo::db::SetForeignWriteGuard([this](const std::string& path) {
            std::string refusal = m_previous ? m_previous(path) : std::string();
            std::error_code ec;
            if (refusal.empty() && m_swaps == 0) {
                std::filesystem::remove(path, ec);
                std::filesystem::create_symlink(m_victim, path, ec);
                m_swaps += ec ? 0 : 1;
            }
            return refusal;
        });
    }
    ~NameSwappedAtJudgement() { vo::db::SetForeignWriteGuard(std::move(m_previous)); }
    NameSwappedAtJudgement(const NameSwappedAtJudgement&) = delete;
    NameSwappedAtJudgement& operator=(const NameSwappedAtJudgement&) = delete;

    int Swaps() const { return m_swaps; }

private:
    std::string m_victim;
    vo::db::ForeignWriteGuard m_previous;
    int m_swaps = 0;
};

// While it lives, a file about to be put in place finds its name changed
// first, as another program may change it between a writer's check and its
// placement: the name becomes a symbolic link to `victim`.
class NameSwappedAtPlacement {
public:
    explicit NameSwappedAtPlacement(std::string victim) : m_victim(std::move(victim))
    {
        m_previous = vo::db::SetPlacementHook([this](const std::string&, const std::string& target) {
            std::error_code ec;
            std::filesystem::remove(target, ec);
            std::filesystem::create_symlink(m_victim, target, ec);
            if (!ec)
                ++m_swaps;
        });
    }
    ~NameSwappedAtPlacement() { vo::db::SetPlacementHook(std::move(m_previous)); }
    NameSwappedAtPlacement(const NameSwappedAtPlacement&) = delete;
    NameSwappedAtPlacement& operator=(const NameSwappedAtPlacement&) = delete;

    int Swaps() const { return m_swaps; }

private:
    std::string m_victim;
    vo::db::PlacementHook m_previous;
    int m_swaps = 0;
};

// While it lives, the staged file about to be put in place is moved aside
// and its name made a symbolic or a hard link to `victim`, as another user
// who may write the folder can do; PutInPlace must then refuse and leave
// the victim's bytes, mode and owner as they were. `at` counts the
// placements from 1: the one whose staged file is swapped.
class StagedSwappedAtPlacement {
public:
    enum Kind { SymbolicLink, HardLink };
    StagedSwappedAtPlacement(std::string victim, Kind kind, int at = 1)
        : m_victim(std::move(victim)), m_kind(kind), m_at(at)
    {
        m_previous = vo::db::SetPlacementHook([this](const std::string& staged, const std::string&) {
            if (++m_placements != m_at)
                return;
            std::error_code ec;
            std::filesystem::rename(staged, staged + ".aside", ec);
            if (ec)
                return;
            m_aside.push_back(staged + ".aside");
            if (m_kind == SymbolicLink)
                std::filesystem::create_symlink(m_victim, staged, ec);
            else
                std::filesystem::create_hard_link(m_victim, staged, ec);
            if (!ec)
                ++m_swaps;
        });
    }
    ~StagedSwappedAtPlacement()
    {
        vo::db::SetPlacementHook(std::move(m_previous));
        std::error_code ec;
        for (const std::string& aside : m_aside)
            std::filesystem::remove(aside, ec);
    }
    StagedSwappedAtPlacement(const StagedSwappedAtPlacement&) = delete;
    StagedSwappedAtPlacement& operator=(const StagedSwappedAtPlacement&) = delete;

    int Swaps() const { return m_swaps; }

private:
    std::string m_victim;
    Kind m_kind;
    int m_at;
    int m_placements = 0;
    vo::db::PlacementHook m_previous;
    std::vector<std::string> m_aside;
    int m_swaps = 0;
};

// The ways a name changes at placement, for a table of cases: the target's
// name made a symbolic link to the victim, or the staged file's name made a
// symbolic or a hard link to it.
enum class SwapAtPlacement { Target, StagedSymbolicLink, StagedHardLink };
inline constexpr SwapAtPlacement kStagedSwaps[] = {SwapAtPlacement::StagedSymbolicLink,
                                                   SwapAtPlacement::StagedHardLink};
inline constexpr SwapAtPlacement kEverySwap[] = {SwapAtPlacement::Target, SwapAtPlacement::StagedSymbolicLink,
                                                 SwapAtPlacement::StagedHardLink};

inline const char* SwapName(SwapAtPlacement how)
{
    switch (how) {
    case SwapAtPlacement::Target:
        return "target made a link";
    case SwapAtPlacement::StagedSymbolicLink:
        return "staged made a symbolic link";
    case SwapAtPlacement::StagedHardLink:
        return "staged made a hard link";
    }
    return "";
}

// Runs `write` while names change so at placement (a staged file's at the
// `at`-th placement only); how many changed.
inline int WhileSwapped(SwapAtPlacement how, const std::string& victim, const std::function<void()>& write,
                        int at = 1)
{
    if (how == SwapAtPlacement::Target) {
        const NameSwappedAtPlacement swap(victim);
        write();
        return swap.Swaps();
    }
    const StagedSwappedAtPlacement swap(victim,
                                        how == SwapAtPlacement::StagedSymbolicLink
                                            ? StagedSwappedAtPlacement::SymbolicLink
                                            : StagedSwappedAtPlacement::HardLink,
                                        at);
    write();
    return swap.Swaps();
}

// A file of the user's own in a folder only he writes, that a swapped name
// is made a link to. Its mode (0640) is neither a new file's (0600) nor
// that of an old file in a shared folder (OthersOldFile), so that a mode
// given to it through a link shows.
class VictimFile {
public:
    VictimFile(const std::filesystem::path& folder, const std::string& name, std::string bytes)
        : m_path((folder / name).string()), m_bytes(std::move(bytes))
    {
        std::filesystem::create_directories(folder);
        std::ofstream(m_path, std::ios::binary) << m_bytes;
        ::chmod(m_path.c_str(), 0640);
        ::stat(m_path.c_str(), &m_before);
    }
    const std::string& Path() const { return m_path; }
    // Its bytes, mode and owner as they were.
    bool Unchanged() const
    {
        struct stat now {};
        if (::lstat(m_path.c_str(), &now) != 0 || !S_ISREG(now.st_mode))
            return false;
        std::ifstream in(m_path, std::ios::binary);
        return now.st_mode == m_before.st_mode && now.st_uid == m_before.st_uid &&
               now.st_gid == m_before.st_gid &&
               std::string(std::istreambuf_iterator<char>(in), {}) == m_bytes;
    }

private:
    std::string m_path, m_bytes;
    struct stat m_before {};
};

// Another user's older file of everyone's mode, as in a shared folder (given
// to another owner where the test may): what a writer that keeps the mode
// and owner of the file it replaces would give a victim.
inline void OthersOldFile(const std::string& path, const std::string& bytes)
{
    // A link a case before left there is replaced, never written through.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path.c_str(), 0666);
    if (::geteuid() == 0)
        (void)::chown(path.c_str(), 4242, 4242);
}

} // namespace vo::test
