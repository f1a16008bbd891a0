#pragma once

#include "platform/db/safefile.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vo::test {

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
// the victim's bytes, mode and owner as they were.
class StagedSwappedAtPlacement {
public:
    enum Kind { SymbolicLink, HardLink };
    StagedSwappedAtPlacement(std::string victim, Kind kind) : m_victim(std::move(victim)), m_kind(kind)
    {
        m_previous = vo::db::SetPlacementHook([this](const std::string& staged, const std::string&) {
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
    vo::db::PlacementHook m_previous;
    std::vector<std::string> m_aside;
    int m_swaps = 0;
};

} // namespace vo::test
