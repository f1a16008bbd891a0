#include "testutil.h"

#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

namespace vo::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

AsOrdinaryUser::AsOrdinaryUser()
{
    // 65534 is the conventional "nobody".
    if (::geteuid() == 0)
        m_switched = ::seteuid(65534) == 0;
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    if (m_switched && ::seteuid(0) != 0)
        std::abort();
}

} // namespace vo::test
