#pragma once

// Names that no writer of a file the user names may write, laid in a test's
// folder, each with the reason the writer must give: a pipe, a socket and
// two character devices (the null and the zero device, made only as root),
// a looping pair of links and a link to itself, "x/" for a new name and for
// an existing file, an empty name, a name of 4,200 bytes and a name holding
// bytes that are no UTF-8 (shown with U+FFFD for each). Unchanged()
// tells that every node is still of its kind, the existing file holds its
// bytes and nothing else was left in the folder.

#include "testutil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace vo::test {

class UnwritableNames {
public:
    struct Case {
        std::string name, told;
    };

    // `ext` ends the names, for writers that take only names of their kind.
    explicit UnwritableNames(const std::filesystem::path& folder, const std::string& ext = ".txt")
        : m_folder(folder), m_ext(ext)
    {
        namespace fs = std::filesystem;
        fs::create_directories(folder);
        const std::string pipe = File("管道" + ext);
        if (::mkfifo(pipe.c_str(), 0600) == 0)
            Add(pipe, "是管道名，不是文件名！", S_IFIFO);
        const std::string socket = File("套接字" + ext);
        if (MakeSocket(socket))
            Add(socket, "是套接字名，不是文件名！", S_IFSOCK);
        for (const auto& [name, minor] : {std::pair{"空设备", 3}, std::pair{"零设备", 5}}) {
            const std::string device = File(name + ext);
            if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, minor)) == 0)
                Add(device, "是设备名，不是文件名！", S_IFCHR);
        }
        fs::create_symlink("循环2" + ext, File("循环1" + ext));
        fs::create_symlink("循环1" + ext, File("循环2" + ext));
        fs::create_symlink("自身" + ext, File("自身" + ext));
        for (const char* loop : {"循环1", "自身"})
            Add(File(loop + ext), "是循环的符号链接，不是文件名！", S_IFLNK);
        std::ofstream(File("旧" + ext), std::ios::binary) << "an older file";
        for (const char* name : {"新", "旧"})
            Add(File(name + ext) + "/", "是文件夹名，不是文件名！", 0);
        m_cases.push_back({"", "文件名为空！"});
        std::string longName;
        while (longName.size() < 4200 - ext.size())
            longName += "长";
        const std::string tooLong = File(longName + ext);
        m_cases.push_back({tooLong, "文件名“" + tooLong + "”太长，系统不能建立此文件！"});
        m_cases.push_back({File("\xFF\xFE\x80名" + ext), "文件名“" + File("\uFFFD\uFFFD\uFFFD名" + ext) +
                                                             "”含有不是文字的字节，不能写入！"});
        m_names = FileNames(m_folder);
    }

    const std::vector<Case>& Cases() const { return m_cases; }

    // Whether the devices could be made (as root).
    bool HasDevices() const
    {
        for (const Node& n : m_nodes)
            if (n.type == S_IFCHR)
                return true;
        return false;
    }

    bool Unchanged() const
    {
        for (const Node& n : m_nodes) {
            struct stat st {};
            if (::lstat(n.path.c_str(), &st) != 0 || (st.st_mode & S_IFMT) != n.type)
                return false;
        }
        std::ifstream old(File("旧" + m_ext), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(old), {}) == "an older file" &&
               FileNames(m_folder) == m_names;
    }

private:
    struct Node {
        std::string path;
        mode_t type;
    };

    std::string File(const std::string& name) const { return (m_folder / name).string(); }

    void Add(const std::string& path, const std::string& what, mode_t type)
    {
        m_cases.push_back({path, "“" + path + "”" + what});
        if (type != 0)
            m_nodes.push_back({path, type});
    }

    static bool MakeSocket(const std::string& path)
    {
        sockaddr_un address{};
        if (path.size() >= sizeof address.sun_path)
            return false;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, path.size());
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }

    std::filesystem::path m_folder;
    std::string m_ext;
    std::vector<Case> m_cases;
    std::vector<Node> m_nodes;
    std::vector<std::string> m_names;
};

} // namespace vo::test
