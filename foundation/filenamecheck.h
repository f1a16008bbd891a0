#pragma once

// Checks a file or folder path typed by the user, explains what is wrong in a
// fixed message and creates missing folder levels. Paths are POSIX paths
// (absolute from "/", otherwise relative to the current folder); "\" is taken
// as "/". The characters : ? * | < > and the double quote are refused in
// names, so that data stays portable to every system the data may reach.

#include <string>
#include <string_view>

// The path with every "\" turned into "/".
std::string Slashed(std::string_view path);

class CFileNameCheck {
public:
    enum : int {
        kEmpty = 0,
        kOk = 1,
        kFileExists = 2,
        kNotLocal = 3,
        kBadRoot = 4,
        kNoShare = 5,
        kFolderExists = 6,
        kBadChars = -1,
        kNoCurrentPath = -2,
        kNoParent = -3,
        kSyntax = -4,
        kDiskFull = -5,
        kIsFile = -20,
        kCreateFailed = -21,
    };

    CFileNameCheck() = default;
    explicit CFileNameCheck(std::string_view path) { Check(path); }
    virtual ~CFileNameCheck() = default;

    // Sets every field from the path; the code says what is wrong, 1 when
    // nothing is.
    void Check(std::string_view path);
    // The root ("/", "./" or "../" and the like) and the rest of the path.
    void SplitPath(std::string_view path, std::string& root, std::string& rest);
    // A checked path that names an existing file (not a folder) gets code 2.
    void CheckIsFolder();
    // Creates every missing folder level of the path.
    void CreateFolders(std::string_view path);
    // The text of the current code; returns the code.
    int GetStatusText(std::string& text) const;
    static std::string StatusText(int code);

    const std::string& GetPath() const { return m_path; }
    const std::string& GetExtension() const { return m_extension; }
    const std::string& GetTitle() const { return m_title; }
    // Drive letters and network shares have no counterpart here: both stay empty.
    const std::string& GetDrive() const { return m_drive; }
    const std::string& GetServer() const { return m_server; }
    int GetCode() const { return m_code; }

private:
    std::string m_path;
    std::string m_extension;
    std::string m_title;
    std::string m_drive;
    std::string m_server;
    int m_code = kEmpty;
};
