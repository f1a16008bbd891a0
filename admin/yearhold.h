#pragma once

// The hold of a year file, asked by everything that works in one or
// replaces it: the login and the fixture tool hold it to work in it; a
// compaction, a restore and an import hold it alone to replace it, and take
// a last look before the placement that keeps every writer out until the
// new file is in place. A restore cut off before it was done leaves the
// books beside the file; whoever takes the hold next puts them back, alone,
// before anybody works in the file.

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace vo::db {
class Database;
class EngineWriteLock;
} // namespace vo::db

// What a program that would work in a year file shows while another holds
// it alone to replace it (a compaction, a restore, an import, the put-back
// of a cut-off restore): called with the text at once and then about every
// tenth of a second until the file is free; false gives the wait up.
using YearFileWait = std::function<bool(const std::string& text)>;

// Who else holds the year file (another program working in it) by any of
// its names (a symbolic or hard link too): "进程 n，计算机 host", from the
// lock file beside its real name or from the process holding the file;
// empty when nobody else does.
std::string YearFileHolder(const std::string& path);
// What a second run of the program is told about such a holder:
// "该年度文件正被另一个程序使用（进程 n，计算机 host）。"
std::string YearFileInUseText(const std::string& holder);
// "另一个程序正在整理或恢复该年度文件（进程 n，计算机 host）"
std::string YearFileReplacedText(const std::string& holder);

// This program works in the year file now: a lock on the file itself,
// which every program working in it holds beside the others, and the lock
// file beside its real name, which names one of them, where it is free (the
// ones of a file before are given back). While another program holds the
// file alone this waits, showing it through `wait`, and then holds the file
// the name leads to afterwards; meanwhile it looks at the file only through
// a descriptor that reads, which no replacement takes for a program at
// work. The books a cut-off restore left beside the file are put back first
// by the one program that holds the file alone, the others waiting
// meanwhile; books that would undo what was stored in the file since are
// put back only when the user says so, and otherwise kept under a name of
// their own. Without a wait, or when it is given up, the hold is refused:
// the text says why, and nothing is held. Empty when held.
std::string HoldYearFile(const std::string& path, const YearFileWait& wait = {});
void ReleaseYearFile();

// A login on its way reads the year file before it holds it (the file box,
// the operators, the password): `read` runs only while no other program
// holds the file alone to replace it, waiting meanwhile as HoldYearFile
// waits, and no replacement takes its last look while it runs, which would
// take the reader for a program at work. Empty once `read` ran; else the
// refusal (the wait given up, or none), and nothing was read.
std::string ReadYearFileBeforeHold(const std::string& path, const YearFileWait& wait,
                                   const std::function<void()>& read);

// A file as it was when a copy of it was taken, to be replaced by what was
// made of that copy (a compaction, a restore, an import, a put-back): the
// replacement goes ahead only while no other program has the file open to
// write it and nothing was written to it since. A file another program
// left in the engine's write-ahead log is returned to the rollback journal
// before it is judged from, and again at the last look; one another program
// keeps in the log, or returned from it only then, is not replaced: a
// writer in the log would commit into a log that lies beside the new file
// after the rename.
class FileBeforeReplacing {
public:
    // `since` names the moment the file is judged from in what Refusal()
    // says of a change: "复制之后" (the copy), "导入开始之后". `own` is this
    // program's own connection to the file, if it has one open: no other
    // program, so a log it keeps the file in once the others left is
    // returned through it.
    explicit FileBeforeReplacing(const std::string& path, std::string since = "复制之后",
                                 vo::db::Database* own = nullptr);
    ~FileBeforeReplacing();
    FileBeforeReplacing(const FileBeforeReplacing&) = delete;
    FileBeforeReplacing& operator=(const FileBeforeReplacing&) = delete;

    // Why the file must not be replaced now; empty when it may. The last
    // look before the placement: from it on, every program that works in
    // the file through the engine is kept out of it (the engine's own lock)
    // until Release() or the end of the object, so that nothing is stored
    // between the look and the rename, nor into the file replaced
    // afterwards. A program writing or reading already refuses the
    // replacement, and so does a lock that cannot be taken for another
    // reason than that the file is no database the engine can work in. A
    // login reading the file on its way (ReadYearFileBeforeHold) is waited
    // for, and none begins to read until Release().
    std::string Refusal();
    // Whether the file was written (or replaced) since the copy, or is in
    // the write-ahead log now, whose lines the file does not show.
    bool Changed() const;
    // The writers may come back: after the placement, or when there is none.
    void Release();

    // "复制之后，文件“…”又被另一个程序改动过，未予替换。"
    std::string ChangedText() const;

private:
    void KeepReadersOut();
    void LetReadersIn();

    std::string m_path;
    std::string m_since;
    bool m_known = false;
    struct stat m_file {};
    std::string m_head;
    std::unique_ptr<vo::db::EngineWriteLock> m_writers;
    int m_readers = -1; // keeps the reads of logins on their way out
};

// Called by FileBeforeReplacing::Refusal before the last look (tests start
// a login there); returns the hook put in place before.
using LastLookHook = std::function<void(const std::string& path)>;
LastLookHook SetLastLookHook(LastLookHook hook);

// While it lives, this program alone holds the year file, so that the file
// may be replaced (a compaction, a restore, an import): a program started
// meanwhile is told this one holds it. Holder() names another program that
// works in the file; then nothing is taken and the file must be left as it
// is. At the end this program's own hold, if it had one, holds the file
// then at the path, as it did before.
class YearFileAlone {
public:
    explicit YearFileAlone(const std::string& path);
    ~YearFileAlone();
    YearFileAlone(const YearFileAlone&) = delete;
    YearFileAlone& operator=(const YearFileAlone&) = delete;

    const std::string& Holder() const { return m_holder; }
    // After the file was replaced, the file now at the path is held alone.
    void Follow();

private:
    void GiveBack();

    std::string m_path;
    std::string m_holder;
    int m_fd = -1;      // the descriptor whose lock holds the file alone
    bool m_own = false; // that descriptor is this program's own hold
};

// A restore's copy of the books, made before it touches the year file, is
// named for the file it is to be put back over should the restore be cut
// off: called right before the rebuilt file `placed` is put in place, it
// gives the copy that file's mark and returns the copy's new name (empty
// when it could not be renamed; the restore must then not go on). A copy
// whose year file still is that file, unwritten, goes back without asking.
std::string MarkBooksBeforeRestore(const std::string& copy, const std::string& placed);
