#pragma once

// Compaction of a closed database file (the year data file or the log). The
// compacted copy is written beside the file under a unique temporary name,
// checked, and then put in the file's place by one rename, so the file is at
// every moment either the old one or the new one and is never deleted.

#include <cstdint>
#include <string>

struct CompactResult {
    bool ok = false;
    std::uintmax_t before = 0; // bytes before
    std::uintmax_t after = 0;  // bytes after (never more than before)
    std::string message;       // the failure's text when not ok
};

// The file must not be open. A file with damaged pages is left as it is
// with a message; a sound one is replaced only when the copy is smaller,
// keeping its mode and owner (the real file, when the path is a symbolic
// link). The temporary copy never outlives the call. While another program
// works in the year file (the file itself, or the year file whose log it
// is) nothing is touched and the message names it; so too when another
// program opened or wrote the file after its copy was taken.
CompactResult CompactDatabaseFile(const std::string& path, const std::string& yearFile = {});

// The report shown after a successful compaction; kind is "年度" or "日志".
std::string CompactReportText(const std::string& kind, const std::string& path, const CompactResult& result);
