#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vo::test {

// A private folder for one test, removed with everything in it when the
// object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// While it lives, a test running as root acts as an ordinary user (its
// effective user id changes), so that file permissions hold for it as they
// do for the program's users; for any other user it does nothing.
class AsOrdinaryUser {
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool m_switched = false;
};

// The folder of the inputs a fuzz target found ("translator", "gbk"...):
// small files kept as test fixtures and as the fuzzer's seeds.
std::filesystem::path FuzzInputs(const std::string& target);

// The bytes of one such file.
std::string ReadFuzzInput(const std::string& target, const std::string& name);

// The permission bits of a file (0600 for one of its user alone).
unsigned FileMode(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// Sets the process's file mask for one scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

} // namespace vo::test
