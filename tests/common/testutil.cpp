#include "testutil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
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

std::filesystem::path FuzzInputs(const std::string& target)
{
    return std::filesystem::path(VORN_FUZZ_INPUTS) / target;
}

std::string ReadFuzzInput(const std::string& target, const std::string& name)
{
    std::ifstream in(FuzzInputs(target) / name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fuzz input " + target + "/" + name);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace vo::test
