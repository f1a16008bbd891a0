/*
 * Gives tests private folders, a lesser user id, a file mask and access to kept fuzz inputs. Each
 * class changes something outside itself in its constructor and puts it back in its destructor.
 * The user id and the mask belong to the whole process, so the scopes must nest.
 */
#include "testutil.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include <unistd.h>

namespace vo::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
    // mkdtemp writes the real name over the six X's in place, so pattern names the folder only
    // from here on.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code a failed removal does not throw out of the destructor.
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

unsigned FileMode(const std::string& path)
{
    // Zeroed, so a file that stat cannot reach reads as mode 0.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is read in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

ScopedUmask::ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}

ScopedUmask::~ScopedUmask()
{
    ::umask(m_old);
}

} // namespace vo::test
