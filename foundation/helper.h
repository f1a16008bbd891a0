#pragma once

// File names, report-file lookup, text grids, printers, the default font,
// year-folder paths and the folders that hold data. Paths are written with
// "/"; a "\" in a path given to these operations counts as "/". File names
// that are looked up (".LNR", ".BSJ", patterns) match without regard to the
// case of ASCII letters, as they were written for.

#include "foundation/logfont.h"

#include <string>
#include <string_view>
#include <vector>

class QPaintDevice;

class CHelper {
public:
    virtual ~CHelper() = default;

    // "/data/2005.xls" gives "XLS"; empty when the last component has no dot.
    std::string GetFileExt(std::string_view path) const;
    // The last component without its extension ("/data/2005.xls" gives "2005").
    std::string GetFileName(std::string_view path) const;
    // The folder part ("/data/2005.xls" gives "/data"); empty for a bare name
    // and for a file directly in "/".
    std::string GetFileDir(std::string_view path) const;

    // The report file (".LNR") for a data file: its own title in its folder,
    // then each folder's name in the folder above it; empty when none exists.
    std::string FindReportFileUp(std::string_view path) const;
    // Whether report-data files (".BSJ") exist for the report: its title with
    // ".BSJ" beside it, or any "*.BSJ" in the folder named after its title or
    // below.
    bool FindDataFileBsj(std::string_view reportPath) const;
    // Looks for the first file matching the pattern in the folder and then in
    // its sub-folders (in name order); on success the folder becomes the
    // file's full path. Patterns with a blank, "#", "%", ";" or a separator
    // are refused.
    bool FindFileRecursive(std::string_view pattern, std::string& folder) const;

    // Strips the in-cell format codes (ESC and a letter up to "I", or ESC
    // "O"/"P"/"Q" up to and including the next FS) and keeps at most byteCount
    // visible GBK bytes, never half a character. On return text holds the
    // visible part and byteCount its GBK bytes; the result is the number of
    // GBK bytes of the source consumed.
    int CountTextWithoutCodes(std::string& text, int& byteCount) const;

    // Rows and columns of a tab- and newline-separated text. A last line
    // without a closing newline counts as a row.
    void GetTextGridSize(std::string_view text, int& rows, int& columns) const;
    // The text of one cell of such a grid (a CR before the newline stays).
    std::string GetGridCellText(std::string_view text, int row, int column) const;

    // The queue through which the named printer is reached (its CUPS name);
    // false when the printers cannot be listed.
    bool GetPrinterPort(std::string_view printerName, std::string& port) const;

    // The default font of sheets and prints: 宋体, height 16, weight 400.
    void GetDefaultLogFont(VoLogFont& font) const;

    // Takes a year-data path apart: 2 for a report file (".LNR"), 3 for a
    // report-data file (".BSJ"), -2 for another extension (outputs untouched);
    // else 1 with the base folder, the topmost of the trailing number folders
    // as the year and the number folders below it as the rest
    // ("/data/unit/2005/12": "/data/unit", 2005, "12"). A closing separator
    // is ignored.
    int SplitYearDataPath(std::string_view path, std::string& base, int& year, std::string& rest) const;
    // Rewrites a year-data path relative to a reference path: an absolute path
    // gets its normal form; a relative one ("2004", "2004/06", "06") replaces
    // the reference's trailing number folders, from the year on when it
    // begins with a year.
    void MapYearDataPath(std::string& path, std::string_view reference) const;

    // The folder under which account sets are kept, ending with "/": the
    // "DataRoot" value of the key "Software\VoFiles\Vorn" when set, else
    // "$HOME/岚衡数据/".
    std::string GetDataRoot() const;
    // The folders worth searching for data: the home folder and the mount
    // points of real (block-device) file systems, without pseudo, optical or
    // network ones.
    std::vector<std::string> GetDataFolders() const;
    // The same from a mount table in the format of /proc/self/mounts.
    static std::vector<std::string> MountPointsOfRealFileSystems(std::string_view mountTable);
};

// Device pixels per quarter millimetre of a printer (the pen width of drawn
// lines), at least 1; 1 for any other device.
int GetPrinterScale(const QPaintDevice* device);

// The computer's host name; empty on failure.
std::string GetComputerNameStr();
// The login name of the user running the program; empty when there is none.
std::string GetUserNameStr();
