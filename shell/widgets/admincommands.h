#pragma once

// The administration commands of the main menu: which operator may use each
// one, and the handlers. Every handler tests the same rule as the menu before
// it does anything, so a command that reaches it by another road (a key, a
// tool-bar button, a stale menu) is refused all the same.

#include "platform/fw/commandtarget.h"
#include "platform/fw/resources.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CRootApp;

namespace admincmd {
inline constexpr int ReLogin = 43100;
inline constexpr int Operators = 43104;
inline constexpr int Password = 43105;
inline constexpr int NewYearFile = 43107;
inline constexpr int YearFileInfo = 43108;
inline constexpr int YearEnd = 43109;
inline constexpr int BusinessMonth = 43110;
inline constexpr int CompactData = 43113;
inline constexpr int CompactLog = 43114;
inline constexpr int ViewLog = 43115;
inline constexpr int Backup = 43117;
inline constexpr int Restore = 43118;
inline constexpr int DataCheck = 43123;
inline constexpr int SpecialPrint = 43124;
inline constexpr int SqlConsole = 43130;
inline constexpr int ImportStd = 43131;
inline constexpr int ExportStd = 43132;
inline constexpr int Calculator = 43002;
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int About = 57664;
} // namespace admincmd

// Whether the logged-in operator may use the command now: the administrator
// "101", a right, and for some commands no open document window. While a
// failed restore has left the year file blocked, only re-login, the
// calculator, New, Open and About stay open.
bool IsAdminCommandAllowed(CRootApp& app, int id);

class CAdminCommands : public vo::fw::CommandTarget {
public:
    explicit CAdminCommands(CRootApp& app);
    ~CAdminCommands() override;

    // The menu entries, in menu order, with their texts; 0 is a separator.
    static const std::vector<std::pair<int, const char*>>& MenuEntries();
    // The same as items of a menu description, for the main frame's menu.
    static std::vector<vo::fw::MenuItem> MenuItems();

    // The handler of a command whose dialog another part of the program owns
    // (new year file, backup, data checks ...). Until it is given, the
    // command stays disabled. The rights test runs before it all the same.
    // The answer matters only for the restore and the import: true (the
    // dialog ended with OK) logs in again, since the open file was replaced.
    void SetHandler(int id, std::function<bool()> handler);
    // Logging in again: after a restore, and when the year file cannot be
    // reopened after compaction.
    void SetReLogin(std::function<void()> reLogin) { m_reLogin = std::move(reLogin); }

    // Whether the command is enabled (allowed and handled).
    bool IsEnabled(int id) const;

    // Compaction of the open year file and of the log (the command bodies).
    void CompactYearFile();
    void CompactLogFile();

protected:
    // The dialogs; tests replace them.
    virtual void OpenOperators();
    virtual void OpenPassword();
    virtual void OpenYearEnd();
    virtual void OpenBusinessMonth();
    virtual void OpenCalculator();
    virtual void OpenAbout();
    virtual void ReLoginNow();

private:
    void Handle(int id);
    // New and Open: a hidden template box is only shown again.
    void NewOrOpen(bool open);
    // Reopens the year file after its compaction; false after telling the
    // user and going back to the login.
    bool ReopenYearFile(const std::string& path, const std::string& opNo, const std::string& ext);

    CRootApp& m_app;
    std::map<int, std::function<bool()>> m_external;
    std::function<void()> m_reLogin;
};
