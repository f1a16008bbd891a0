#pragma once

// Whether another process finds one byte of a file locked (a hold, or the
// engine's locks). It looks from a child: a descriptor this process closed
// would drop its own classic locks on the file.

#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vo::test {

// The engine's byte that a connection locks while its transaction writes,
// and the bytes of which a reading connection locks one.
inline constexpr off_t kEngineReservedByte = 0x40000001;
inline constexpr off_t kEngineSharedBytes = 0x40000002, kEngineSharedCount = 510;
// The byte of a year file that every program working in it locks.
inline constexpr off_t kYearFileHoldByte = off_t(1) << 62;

// With F_RDLCK for `as`, only a lock that holds the bytes alone answers.
inline bool ByteLocked(const std::string& path, off_t at, off_t count = 1, short as = F_WRLCK)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock byte = {};
        byte.l_type = as;
        byte.l_whence = SEEK_SET;
        byte.l_start = at;
        byte.l_len = count;
        ::_exit(fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK ? 1 : 0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

} // namespace vo::test
