#pragma once

#include "platform/db/safefile.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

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

} // namespace vo::test
