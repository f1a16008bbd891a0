// Where a report document is stored: opening and saving in the year file and
// in report files, the password checks on opening, carrying inserted and
// deleted rows and columns into the stored sub-tables, and the text file.

#include "admin/mdbbak.h"
#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "foundation/helper.h"
#include "foundation/filenamecheck.h"
#include "foundation/otheryearfile.h"
#include "foundation/stalecopy.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"
#include "reports/catalogue/bbcatalog.h"
#include "reports/document/vobbdoc.h"
#include "sheet/infolines.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace msg = vo::fw::msg;
namespace fs = std::filesystem;

namespace {

int Show(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

void ShowDbError(const vo::db::DbError& e)
{
    Show(e.UserMessage(), msg::Ok | msg::IconError);
}

// A file this user could not write counts as read-only; a missing one too.
bool IsReadOnlyFile(const std::string& path)
{
    std::error_code ec;
    return path.empty() || !fs::is_regular_file(path, ec) || ::access(path.c_str(), W_OK) != 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool HasExtension(const std::string& path, std::string_view ext)
{
    std::string e = CHelper().GetFileExt(path);
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return e == ext;
}

// ---- one save of several report files ----
// Every file of a save is written beside its target first. The list of the
// files beside the report file (put in place by one rename, like every file
// of this program) says how far the save came: "pending" with the targets
// while the files are written, "made" with each written file and its target
// once all are complete. A later open finishes a made save and throws away a
// pending one, so the files of one save are all old or all new.

constexpr std::string_view kPending = "pending";
constexpr std::string_view kMade = "made";
// Heads the folders a pending save makes, deepest first (no report file has
// this name).
constexpr std::string_view kFolders = "folders";
constexpr std::size_t kTagDigits = 16;

std::string SaveListPath(const std::string& report)
{
    return vo::db::SiblingPath(vo::db::RealFilePath(Slashed(report)), ".saving");
}

struct PlacedFile {
    std::string staged, target;
};

bool IsHexTag(std::string_view s)
{
    return s.size() == kTagDigits &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A name the list may hold: a report file in the report's folder or below.
bool IsListedTarget(const std::string& target, const std::string& folder)
{
    if (!HasExtension(target, "LNR") && !HasExtension(target, "BSJ"))
        return false;
    const fs::path rel = fs::path(target).lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
    return !rel.empty() && rel.begin()->string() != ".." && rel.is_relative();
}

// Whether a file of that path is the report's: the report file found upwards
// from it is the report.
bool BelongsTo(const std::string& path, const std::string& report)
{
    return SameFile(CHelper().FindReportFileUp(path), report);
}

// The folders a report keeps its files in: its own folder and its sub-table
// folder beside it, also when that is a link to a folder kept elsewhere.
std::vector<std::string> ReportPlaces(const std::string& report, const std::string& folder)
{
    std::vector<std::string> places{folder};
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fec;
        if (it->is_directory(fec) && BelongsTo(it->path().string() + ".BSJ", report))
            places.push_back(it->path().string());
    }
    return places;
}

bool IsStagedSibling(const std::string& staged, const std::string& target)
{
    return vo::db::IsTemporarySiblingOf(staged, vo::db::RealFilePath(target));
}

// Removes the written-but-not-placed siblings of a file that no one holds.
void RemoveStagedSiblings(const std::string& target)
{
    const fs::path real = vo::db::RealFilePath(target);
    std::error_code ec;
    for (fs::directory_iterator it(real.parent_path().empty() ? fs::path(".") : real.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        std::error_code fec;
        if (IsStagedSibling(path, target) && it->is_regular_file(fec) && !vo::db::IsFileInUse(path))
            fs::remove(path, fec);
    }
}

// Leftovers of writes a kill cut off in a folder: "<name>.LNR.part-…",
// "<name>.BSJ.part-…", those of the list itself, and those of names too
// long for the tag, cut and marked "~<16 hex>".
void RemoveLeftoverParts(const std::string& folder)
{
    const std::string tag = "." + std::string(vo::db::tmptag::kPart) + "-";
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= tag.size() + kTagDigits)
            continue;
        const std::size_t at = name.size() - kTagDigits - tag.size();
        const std::string base = name.substr(0, at);
        const bool cut = base.size() > kTagDigits + 1 && base[base.size() - kTagDigits - 1] == '~' &&
                         IsHexTag(std::string_view(base).substr(base.size() - kTagDigits));
        if (name.compare(at, tag.size(), tag) != 0 || !IsHexTag(std::string_view(name).substr(at + tag.size())) ||
            !(cut || HasExtension(base, "LNR") || HasExtension(base, "BSJ") || HasExtension(base, "SAVING")))
            continue;
        std::error_code fec;
        if (it->is_regular_file(fec) && !vo::db::IsFileInUse(it->path().string()))
            fs::remove(it->path(), fec);
    }
}

// Finishes or throws away the save a kill cut off for this report file,
// then removes the leftovers beside it and in `otherFolder`.
void FinishCutOffSave(const std::string& report, const std::string& otherFolder)
{
    const std::string list = SaveListPath(report);
    const std::string folder = CHelper().GetFileDir(Slashed(report));
    std::error_code ec;
    if (fs::is_regular_file(list, ec)) {
        if (vo::db::IsFileInUse(list))
            return; // another run is saving it now
        std::ifstream in(list, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        in.close();
        // The list is read back from the disk: a name in it counts only when
        // the file it reaches, links followed, lies in the report's folder or
        // its sub-table folder.
        const std::vector<std::string> places = ReportPlaces(report, folder);
        const auto inPlace = [&places](const std::string& path) {
            return std::any_of(places.begin(), places.end(),
                               [&path](const std::string& place) { return IsInsideFolder(path, place); });
        };
        const auto reached = [&folder, &inPlace](const std::string& path) {
            return IsListedTarget(path, folder) && inPlace(path);
        };
        bool finished = true;
        if (!lines.empty() && lines[0] == kMade) {
            for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
                const PlacedFile f{lines[i], lines[i + 1]};
                if (!reached(f.target) || !IsStagedSibling(f.staged, f.target) || !inPlace(f.staged) ||
                    !fs::exists(f.staged, ec))
                    continue;
                // What the cut-off run wrote: a file of this user's under the
                // staged name itself, not a link or a second name of another.
                const vo::db::HeldFile left = vo::db::HeldFile::OpenLeftStaged(f.staged);
                if (!left.IsOpen())
                    continue;
                if (vo::db::PutInPlace(left.Descriptor(), f.staged, f.target, vo::db::Placement::Replace))
                    finished = false;
            }
        } else {
            std::size_t i = 1;
            for (; i < lines.size() && lines[i] != kFolders; ++i)
                if (reached(lines[i]))
                    RemoveStagedSiblings(lines[i]);
            // The folders the cut-off save made, where they are still empty.
            for (++i; i < lines.size(); ++i) {
                std::error_code fec;
                const fs::path made(lines[i]);
                if (IsInsideFolder(lines[i], folder.empty() ? "." : folder) && !fs::is_symlink(made, fec) &&
                    fs::is_directory(made, fec) && fs::is_empty(made, fec))
                    fs::remove(made, fec);
            }
        }
        if (finished)
            fs::remove(list, ec);
    }
    RemoveLeftoverParts(folder);
    if (!otherFolder.empty() && otherFolder != folder)
        RemoveLeftoverParts(otherFolder);
}

// The files of one save, put in place together by Commit.
class ReportFileSet {
public:
    explicit ReportFileSet(const std::string& report)
        : m_list(SaveListPath(report)), m_folder(CHelper().GetFileDir(Slashed(report)))
    {
    }
    ReportFileSet(const ReportFileSet&) = delete;
    ReportFileSet& operator=(const ReportFileSet&) = delete;
    ~ReportFileSet()
    {
        m_held.reset();
        m_staged.clear();
        if (m_cutOff)
            return; // left as a kill leaves it
        std::error_code ec;
        for (const PlacedFile& f : m_files)
            if (!f.staged.empty())
                fs::remove(f.staged, ec);
        if (m_listed)
            fs::remove(m_list, ec);
        // A save that did not finish takes away the folders it made (empty).
        if (!m_done)
            for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
                fs::remove(*it, ec);
    }

    // `judged`: where the name led when its password was judged, if it was.
    // `asRead`: what the file held when it was read, where the save may
    // replace only that.
    void Add(const std::string& target, CVobbData sheet, std::string judged = {},
             const CVobbDoc::FileAsRead* asRead = nullptr)
    {
        m_files.push_back({std::string(), Slashed(target)});
        m_staged.emplace_back();
        m_judged.push_back(std::move(judged));
        m_sheets.push_back(std::move(sheet));
        m_asRead.push_back(asRead ? std::optional(*asRead) : std::nullopt);
        m_written.emplace_back();
    }

    // What the save wrote under that name (no file when it wrote none there).
    CVobbDoc::FileAsRead Written(const std::string& target) const
    {
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i].target == Slashed(target))
                return m_written[i];
        return {};
    }

    // Writes every file beside its target, then puts all in place; false
    // after its message, with every file as it was.
    bool Commit()
    {
        // A name that cannot be a file (a folder, a pipe or a looping link
        // laid there) would stop the save halfway. A folder not made yet is
        // MissingFolders' to judge.
        std::error_code ec;
        for (const PlacedFile& f : m_files) {
            const fs::path folder = fs::path(f.target).parent_path();
            if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
                continue;
            if (const std::string refusal = vo::db::UnwritableNameRefusal(f.target); !refusal.empty()) {
                Show(refusal, msg::Ok);
                return false;
            }
        }
        // A name that leads elsewhere than when its password was judged
        // (a link laid meanwhile) replaces nothing.
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (!m_judged[i].empty() && vo::db::RealFilePath(m_files[i].target) != m_judged[i]) {
                Show("保存文档失败。", msg::Ok);
                return false;
            }
        // The other names are followed once, now: each file is staged beside
        // what its name leads to here, and nothing else is replaced.
        m_listJudged = vo::db::RealFilePath(m_list);
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (m_judged[i].empty())
                m_judged[i] = vo::db::RealFilePath(m_files[i].target);
        // A file the program keeps for itself (a year file, any database)
        // is no report's to replace, by whatever name it is reached; nor
        // is it the save list's, whose name a link may be laid at too.
        std::vector<std::pair<std::string, std::string>> written{{m_list, m_listJudged}};
        for (std::size_t i = 0; i < m_files.size(); ++i)
            written.emplace_back(m_files[i].target, m_judged[i]);
        for (const auto& [name, judged] : written) {
            if (const std::string refusal = vo::db::KeptFileRefusal(name, judged); !refusal.empty()) {
                Show(refusal, msg::Ok);
                return false;
            }
        }
        if (Stop(-2))
            return false;
        std::vector<fs::path> missing;
        if (!MissingFolders(missing))
            return false;
        // The list comes first when folders are to be made, so that a save
        // cut off after making them leaves them named for the next open.
        const bool several = m_files.size() > 1;
        if (several || !missing.empty()) {
            std::string text = std::string(kPending) + "\n";
            for (const PlacedFile& f : m_files)
                text += f.target + "\n";
            if (!missing.empty()) {
                text += std::string(kFolders) + "\n";
                for (auto it = missing.rbegin(); it != missing.rend(); ++it)
                    text += it->string() + "\n";
            }
            if (!WriteList(text))
                return false;
        }
        if (!MakeFolders(missing))
            return false;
        // Staged beside what the name led to when judged: should the name
        // lead elsewhere by the time it is put in place, nothing is written.
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (!m_sheets[i].StageToFile(m_files[i].target, m_files[i].staged, m_staged[i], m_judged[i]))
                return false;
        if (Stop(-1))
            return false;
        // Last before anything is put in place: a file another program or
        // window saved since this one read it is not replaced.
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            m_written[i] = CVobbDoc::ReadFileAsRead(m_files[i].staged);
            m_written[i].path = m_files[i].target;
            if (!m_asRead[i])
                continue;
            const CVobbDoc::FileAsRead now = CVobbDoc::ReadFileAsRead(m_judged[i]);
            if (!now.SameContent(*m_asRead[i])) {
                Show(m_files[i].target + "\n\n" +
                         (now.exists ? ChangedElsewhereText("该文件") : DeletedElsewhereText("该文件")),
                     msg::Ok | msg::IconError);
                return false;
            }
        }
        if (several) {
            std::string text = std::string(kMade) + "\n";
            for (const PlacedFile& f : m_files)
                text += f.staged + "\n" + f.target + "\n";
            if (!WriteList(text))
                return false;
        }
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            if (vo::db::PutInPlace(m_staged[i].Descriptor(), m_files[i].staged, m_files[i].target,
                                   vo::db::Placement::Replace)) {
                // The list stays: the next open puts the rest in place.
                Show("保存文档失败。", msg::Ok);
                m_cutOff = several;
                return false;
            }
            m_files[i].staged.clear();
            if (Stop(static_cast<int>(i) + 1))
                return false;
        }
        m_done = true;
        return true;
    }

private:
    // A sub-table opened by a name in a folder below the report that is not
    // made yet (its group's path names it) is saved there: the missing
    // folders, the report's side first. False after naming one that cannot
    // be made.
    bool MissingFolders(std::vector<fs::path>& missing) const
    {
        const fs::path report = fs::path(m_folder.empty() ? "." : m_folder).lexically_normal();
        for (const PlacedFile& f : m_files) {
            if (!IsListedTarget(f.target, m_folder))
                continue; // left to the write, which refuses such a name
            std::vector<fs::path> below;
            std::error_code ec;
            for (fs::path p = fs::path(f.target).lexically_normal().parent_path();
                 !p.empty() && p != report && !fs::is_directory(p, ec); p = p.parent_path()) {
                if (fs::exists(fs::symlink_status(p, ec))) {
                    Show(p.string() + "\n\n" + CFileNameCheck::StatusText(CFileNameCheck::kIsFile), msg::Ok);
                    return false;
                }
                below.push_back(p);
            }
            for (auto it = below.rbegin(); it != below.rend(); ++it)
                if (std::find(missing.begin(), missing.end(), *it) == missing.end())
                    missing.push_back(*it);
        }
        return true;
    }

    bool MakeFolders(const std::vector<fs::path>& missing)
    {
        for (const fs::path& folder : missing) {
            std::error_code ec;
            if (!fs::create_directory(folder, ec) || ec) {
                Show(folder.string() + "\n\n" + CFileNameCheck::StatusText(CFileNameCheck::kCreateFailed),
                     msg::Ok);
                return false;
            }
            m_made.push_back(folder);
        }
        return true;
    }

    bool WriteList(const std::string& text)
    {
        for (const PlacedFile& f : m_files)
            if (f.target.find('\n') != std::string::npos || !IsListedTarget(f.target, m_folder)) {
                Show("无效的文件名。", msg::Ok);
                return false;
            }
        m_held.reset();
        if (!WriteFileReplacing(m_list, text, m_listJudged)) {
            Show("保存文档失败。", msg::Ok);
            return false;
        }
        m_listed = true;
        // Held while the save runs, so that an open in another run leaves it.
        m_held = std::make_unique<vo::db::HeldFile>(m_list);
        return true;
    }
    bool Stop(int placed)
    {
        m_cutOff = CVobbDoc::Ui().stopFileSave && CVobbDoc::Ui().stopFileSave(placed);
        return m_cutOff;
    }

    std::string m_list, m_folder;
    // What the list's name led to when the save was judged.
    std::string m_listJudged;
    std::vector<PlacedFile> m_files;
    std::vector<std::string> m_judged;
    // The descriptors each staged file was written through.
    std::vector<vo::db::HeldFile> m_staged;
    std::vector<CVobbData> m_sheets;
    std::vector<std::optional<CVobbDoc::FileAsRead>> m_asRead;
    std::vector<CVobbDoc::FileAsRead> m_written;
    std::unique_ptr<vo::db::HeldFile> m_held;
    std::vector<fs::path> m_made;
    bool m_listed = false;
    bool m_cutOff = false;
    bool m_done = false;
};

// The sheet of a sub-table file: its values as whole cell texts.
CVobbData ValuesSheet(const CVobbData& s)
{
    CVobbData values;
    values.nRowNum = s.nRowNum;
    values.nColNum = s.nColNum;
    values.aCellText.resize(s.aCellText.size());
    for (std::size_t i = 0; i < s.aCellText.size(); ++i)
        values.aCellText[i] = std::string(TextPartView(s.aCellText[i], 3));
    return values;
}

// The sheet of a report file: every value emptied.
CVobbData ParentSheet(const CVobbData& s)
{
    CVobbData parent = s;
    for (std::string& text : parent.aCellText)
        text = SetTextPart(text, std::string(), 3);
    return parent;
}

// Whether the parent differs from the one loaded, apart from what only the
// window shows (the current cell, the selection, the zoom).
bool ParentChanged(const CVobbData& sheet, const CVobbData& loaded)
{
    CVobbData now = ParentSheet(sheet), then = ParentSheet(loaded);
    for (CVobbData* s : {&now, &then}) {
        s->ClearEditing();
        s->nScrFact = 0;
    }
    return !now.IsEqual(then);
}

// The document's own files: a sub-table's values and, unless its modify
// password was not given, the report with every value emptied.
// Each replaces only what the window read or last wrote under its name. A
// file saved under another name (另存为) replaces what the user chose; one
// that appeared under the name of a new report or sub-table is replaced
// after its modify password, as before.
void AddOwnFiles(ReportFileSet& files, const CVobbDoc& doc, bool writeParent)
{
    const auto asRead = [](const CVobbDoc::FileAsRead& read, const std::string& path) {
        return read.path == path && read.exists ? &read : nullptr;
    };
    if (doc.bSubTable)
        files.Add(doc.sSubFilePath, ValuesSheet(doc.sheet), {}, asRead(doc.subAsRead, doc.sSubFilePath));
    if (writeParent)
        files.Add(doc.sFilePath, ParentSheet(doc.sheet), doc.JudgedFileOf(doc.sFilePath),
                  asRead(doc.parentAsRead, doc.sFilePath));
}

// After the files are in place: what the window wrote is what it read now.
void KeepOwnFiles(const ReportFileSet& files, CVobbDoc& doc, bool wroteParent)
{
    if (doc.bSubTable)
        doc.subAsRead = files.Written(doc.sSubFilePath);
    if (wroteParent)
        doc.parentAsRead = files.Written(doc.sFilePath);
}

} // namespace

vo::db::Database* CVobbDoc::YearDb() const
{
    return pYearDb ? pYearDb : GetYearDatabase();
}

CVobbDocUi& CVobbDoc::Ui()
{
    static CVobbDocUi ui;
    return ui;
}

bool CVobbDoc::AskPassword(const CVobbData& s, const std::string& name, bool writePassword)
{
    if (!Ui().askPassword)
        return false;
    return Ui().askPassword(name, [&s, writePassword](std::string_view typed) {
        return writePassword ? s.CheckWritePassword(typed) : s.CheckReadPassword(typed);
    });
}

bool CVobbDoc::CheckPasswordsFromDatabase()
{
    if (!bReadOnly && !sheet.sWritePsd.empty()) {
        if (AskPassword(sheet, sheet.sNa, true))
            return true;
        if (Show("你想以只读方式打开此报表吗？", msg::YesNo | msg::IconQuestion) != msg::IdYes)
            return false;
        bReadOnly = true;
        return sheet.sReadPsd.empty() || AskPassword(sheet, sheet.sNa, false);
    }
    if (bReadOnly && !sheet.sReadPsd.empty())
        return AskPassword(sheet, sheet.sNa, false);
    return true;
}

bool CVobbDoc::OnOpenDocument(const std::string& path)
{
    const bool opened = bInDatabase ? OpenFromDatabase() : OpenFromFile(path);
    if (opened)
        UpdateTitle();
    return opened;
}

bool CVobbDoc::OpenFromDatabase()
{
    bSubTable = !sSubNo.empty();
    nEditPart = bSubTable ? 3 : 0;
    vo::db::Database* db = YearDb();
    if (!db)
        return false;
    CVobbData loaded;
    try {
        if (!loaded.LoadFromDatabase(nNo, sSubNo, false, *db)) {
            Show("无此报表！", msg::Ok | msg::IconError);
            return false;
        }
    } catch (const vo::db::DbError& e) {
        ShowDbError(e);
        return false;
    }
    sheet = std::move(loaded);
    if (!CheckPasswordsFromDatabase())
        return false;
    changeCount.fill(0);
    baseline = sheet;
    return true;
}

bool CVobbDoc::OpenFromFile(const std::string& path)
{
    if (HasExtension(path, "LNR")) {
        sFilePath = path;
        bSubTable = false;
        nEditPart = 0;
        FinishCutOffSave(sFilePath, std::string());
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            parentAsRead = ReadFileAsRead(sFilePath);
            ResetNew();
            return true;
        }
    } else if (HasExtension(path, "BSJ")) {
        sSubFilePath = path;
        sFilePath = CHelper().FindReportFileUp(path);
        if (sFilePath.empty()) {
            Show(path + "\n\n无母表文件!", msg::Ok);
            return false;
        }
        FinishCutOffSave(sFilePath, CHelper().GetFileDir(Slashed(path)));
        bSubTable = true;
        nEditPart = 3;
    } else {
        Show(path + "\n\n该文件名无效!", msg::Ok);
        return false;
    }
    CVobbData loaded;
    if (!loaded.LoadFromFile(sFilePath, true))
        return false;
    sheet.sWritePsd = loaded.sWritePsd;
    sheet.sReadPsd = loaded.sReadPsd;
    const bool askRead = bReadOnly;
    if (!(askRead ? sheet.sReadPsd : sheet.sWritePsd).empty() && !AskPassword(sheet, sFilePath, !askRead))
        return false;
    loaded = CVobbData();
    // Taken before the file is read: a save made in between makes this
    // window's save refuse, never replace it.
    const FileAsRead parentRead = ReadFileAsRead(sFilePath);
    if (!loaded.LoadFromFile(sFilePath, false))
        return false;
    sheet = std::move(loaded);
    parentAsRead = parentRead;
    changeCount.fill(0);
    if (bSubTable) {
        std::error_code ec;
        subAsRead = ReadFileAsRead(sSubFilePath);
        if (fs::exists(sSubFilePath, ec)) {
            CVobbData values;
            if (!values.LoadFromFile(sSubFilePath, false))
                return false;
            if (values.nColNum != sheet.nColNum || values.nRowNum != sheet.nRowNum) {
                const std::string question =
                    sFilePath + ":" + std::to_string(sheet.nColNum) + "栏," + std::to_string(sheet.nRowNum) +
                    "行\n" + sSubFilePath + ":" + std::to_string(values.nColNum) + "栏," +
                    std::to_string(values.nRowNum) + "行\n\n该表和母表的栏、行数目不相等,打开吗?";
                if (Show(question, msg::YesNo) != msg::IdYes)
                    return false;
            }
            for (int r = 0; r < std::min(values.nRowNum, sheet.nRowNum); ++r)
                for (int c = 0; c < std::min(values.nColNum, sheet.nColNum); ++c) {
                    std::string& cell = sheet.aCellText.ElementAt(c + r * sheet.nColNum);
                    cell = SetTextPart(cell, values.aCellText.GetAt(c + r * values.nColNum), 3);
                }
        } else {
            // Nothing is stored under that name yet: the values are the
            // user's to write, the parent only with its modify password.
            bParentLocked = bReadOnly && !sheet.sWritePsd.empty();
            bReadOnly = false;
        }
    }
    baseline = sheet;
    return true;
}

CVobbDoc::FileAsRead CVobbDoc::ReadFileAsRead(const std::string& path)
{
    FileAsRead read;
    read.path = path;
    // Not blocking on the open: a pipe laid at the name would wait for a
    // writer for ever. What is no plain file is there, but never the file
    // read, and is not read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return read;
    read.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        read.plain = false;
        ::close(fd);
        return read;
    }
    // FNV-1a over the bytes.
    std::uint64_t digest = 14695981039346656037ull;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.plain = false;
            break;
        }
        if (got == 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            digest = (digest ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        read.size += static_cast<std::uint64_t>(got);
    }
    ::close(fd);
    read.digest = digest;
    return read;
}

bool CVobbDoc::DoFileSave()
{
    if (bInDatabase) {
        vo::db::Database* db = YearDb();
        long stored = 0;
        try {
            if (db)
                stored = QueryLong(db, "Select Count(*) From bbInfo Where nNo=?", {static_cast<long long>(nNo)});
        } catch (const vo::db::DbError& e) {
            ShowDbError(e);
            return false;
        }
        return SaveReport(std::string(), stored < 1 ? -1 : nNo);
    }
    // A report file that cannot be written is saved under another name; one
    // opened by a name that does not exist yet is created.
    std::error_code ec;
    const bool missing = !sFilePath.empty() && !fs::exists(sFilePath, ec);
    if (!bSubTable && !missing && IsReadOnlyFile(sFilePath))
        return SaveReport(std::string(), -1);
    return SaveReport(sFilePath, -1);
}

bool CVobbDoc::SaveReport(const std::string& path, int number)
{
    if (bReadOnly) {
        Show("报表以只读方式打开，未存盘。", msg::Ok | msg::IconInformation);
        return true;
    }
    if (!CanSave())
        return false;
    if (bInDatabase) {
        vo::db::Database* db = YearDb();
        if (!db)
            return false;
        bCompareBase = 1;
        // A report saved over another one takes its number alone: the old
        // report's sub-tables, texts and variables go with it. Under its own
        // number (a sub-table under its own parent) a report is saved in
        // place: what the save does not write stays, its sub-tables too.
        bool replacing = false;
        bool own = number >= 0;
        // A save that fails leaves the window on the report it showed.
        const int oldNo = nNo;
        const std::string oldSubNo = sSubNo, oldName = sheet.sNa;
        const auto failed = [&] {
            nNo = oldNo;
            sSubNo = oldSubNo;
            sheet.sNa = oldName;
            return false;
        };
        try {
            if (number < 0) {
                int chosen = -1;
                std::string subNo, name = sheet.sNa;
                if (!Ui().chooseNumber || !Ui().chooseNumber(bSubTable ? 1 : 0, chosen, subNo, name) || chosen <= 0)
                    return false;
                own = nNo > 0 && chosen == nNo;
                // A number another report has: replaced only when the user
                // says so and knows its modify password.
                CVobbData other;
                replacing = !own && other.LoadFromDatabase(chosen, std::string(), true, *db);
                if (replacing) {
                    if (Show("表号 " + std::to_string(chosen) + " 已有报表“" + other.sNa + "”，替换它吗？",
                             msg::YesNo | msg::IconQuestion) != msg::IdYes)
                        return false;
                    if (!other.sWritePsd.empty() && !AskPassword(other, other.sNa, true))
                        return false;
                }
                sheet.sNa = name;
                nNo = chosen;
                if (bSubTable)
                    sSubNo = subNo;
                bCompareBase = 0;
            } else {
                nNo = number;
            }
            // Under its own number as under its own file: a modify password
            // another window stored for the report meanwhile is asked first.
            if (own && !MayReplaceStoredReport(*db))
                return failed();
            if (own && !layoutChanges.empty()) {
                // The stored sub-tables take the new rows and columns too.
                if (!SaveWithLayoutChanges())
                    return failed();
                return Saved();
            }
            vo::db::Transaction trans(*db);
            if (replacing)
                DeleteCatalogEntry(nNo, std::string(), *db);
            if (!sheet.SaveChangesToDatabase(baseline, bCompareBase != 0, nNo, bSubTable ? sSubNo : std::string(),
                                             *db))
                return failed();
            trans.Commit();
        } catch (const vo::db::DbError& e) {
            ShowDbError(e);
            return failed();
        }
        sheet.varTable.m_nNo = nNo;
        AfterDatabaseSave();
    } else if (!SaveToReportFile(path)) {
        return false;
    }
    return Saved();
}

bool CVobbDoc::Saved()
{
    bCompareBase = 1;
    baseline = sheet;
    UpdateTitle();
    // Said where the voucher window says it: the status bar while the
    // information box is hidden.
    CInfoLines::Add("存盘成功！");
    return true;
}

bool CVobbDoc::SaveToReportFile(const std::string& path)
{
    sJudgedName.clear();
    sJudgedFile.clear();
    if (path.empty()) {
        const std::string chosen = Ui().chooseSaveFile
                                       ? Ui().chooseSaveFile(sFilePath, "岚衡报表文件(*.LNR)|*.LNR||", "LNR")
                                       : std::string();
        if (chosen.empty())
            return false;
        // What the name is comes before whose report it holds.
        if (CVobbData::RefuseOwnFileName(chosen))
            return false;
        if (!HasExtension(chosen, "LNR")) {
            Show(chosen + "\n\n该文件名无效!", msg::Ok);
            return false;
        }
        // The window's own report file chosen again is saved as 保存 saves
        // it: a locked parent still needs its password, the sub-tables follow.
        if (sFilePath.empty() || !SameFile(chosen, sFilePath)) {
            // Another report's file is replaced only with its modify password.
            if (!MayReplaceReportFile(chosen, nullptr))
                return false;
            const std::string oldPath = sFilePath;
            const int oldPart = nEditPart;
            const bool oldSub = bSubTable, oldLocked = bParentLocked;
            sFilePath = chosen;
            // A report has no values of its own to edit; the formulas being
            // edited stay in view, as the file holds them.
            if (nEditPart == 3)
                nEditPart = 0;
            bSubTable = false;
            bParentLocked = false;
            if (WriteFiles())
                return true;
            // Nothing written: the window stays on the report it showed.
            sFilePath = oldPath;
            nEditPart = oldPart;
            bSubTable = oldSub;
            bParentLocked = oldLocked;
            return false;
        }
    } else {
        if (CVobbData::RefuseOwnFileName(bSubTable ? sFilePath : path))
            return false;
        if (!bSubTable)
            sFilePath = path;
    }
    // A modify password put on the file since the window read it (or on a
    // file that appeared under a new report's name) is asked first; a locked
    // parent asks its own when it has changes.
    if (!bParentLocked && !MayReplaceReportFile(sFilePath, &baseline.sWritePsd))
        return false;
    return layoutChanges.empty() ? WriteFiles() : SaveWithLayoutChanges();
}

bool CVobbDoc::MayReplaceReportFile(const std::string& path, const std::string* known) const
{
    // The name is followed once: the file it leads to now is the one whose
    // password is asked, and the only one the save may replace.
    sJudgedName = path;
    sJudgedFile = vo::db::RealFilePath(Slashed(path));
    CVobbData header;
    switch (header.ReadFileHeader(sJudgedFile)) {
    case BbHeaderRead::None:
        return true;
    case BbHeaderRead::Unreadable:
        // Its modify password, if it has one, cannot be checked: it stays.
        Show(path + "\n\n无法读取该报表文件，不能核对它的修改密码，未存盘！", msg::Ok | msg::IconError);
        return false;
    case BbHeaderRead::Read:
        break;
    }
    return MayReplace(header, path, known);
}

bool CVobbDoc::MayReplaceStoredReport(vo::db::Database& db)
{
    CVobbData stored;
    if (!stored.LoadFromDatabase(nNo, std::string(), true, db))
        return true;
    if (!MayReplace(stored, stored.sNa, &baseline.sWritePsd))
        return false;
    // Only the parts this window changed are written: passwords it did not
    // change itself are the stored ones, kept by the save and not asked again.
    if (sheet.sWritePsd == baseline.sWritePsd && sheet.sReadPsd == baseline.sReadPsd) {
        sheet.sWritePsd = baseline.sWritePsd = stored.sWritePsd;
        sheet.sReadPsd = baseline.sReadPsd = stored.sReadPsd;
    }
    return true;
}

bool CVobbDoc::MayReplace(const CVobbData& stored, const std::string& name, const std::string* known)
{
    if (stored.sWritePsd.empty() || (known && stored.CheckWritePassword(*known)))
        return true;
    return AskPassword(stored, name, true);
}

void CVobbDoc::MarkStored()
{
    changeCount.fill(0);
    layoutChanges.clear();
    CloseTypingRun();
}

void CVobbDoc::AfterDatabaseSave()
{
    MarkStored();
    UpdateTitle();
    if (Ui().savedToDatabase)
        Ui().savedToDatabase(nNo, bSubTable ? sSubNo : std::string());
}

bool CVobbDoc::WriteFiles()
{
    if (bReadOnly)
        return true;
    // A locked parent is written only when it was changed and its modify
    // password is given; the baseline is the parent as loaded until then.
    bool writeParent = true, refused = false;
    if (bSubTable && bParentLocked) {
        const bool changed = ParentChanged(sheet, baseline);
        writeParent = changed && AskPassword(baseline, sFilePath, true);
        refused = changed && !writeParent;
        bParentLocked = !writeParent;
    }
    ReportFileSet files(sFilePath);
    AddOwnFiles(files, *this, writeParent);
    if (!files.Commit())
        return false;
    KeepOwnFiles(files, *this, writeParent);
    if (refused) {
        // The values are stored; the parent's changes stay in the window,
        // which stays changed, so that closing it asks again.
        Show("没有母表的修改密码，母表的修改不能存盘！", msg::Ok | msg::IconError);
        return false;
    }
    MarkStored();
    return true;
}

std::vector<std::string> CVobbDoc::SubTableFiles(std::string* stray) const
{
    std::vector<std::string> files;
    const std::string folder = CHelper().GetFileDir(sFilePath);
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    if (folder.empty() || ec || !fs::is_directory(realFolder, ec))
        return files;
    std::string found;
    const auto refuse = [&found](const std::string& path) {
        if (found.empty())
            found = path;
    };
    // Folders to walk under the names their sub-tables open by; true for
    // one reached through a link.
    std::vector<std::pair<std::string, bool>> pending{{folder, false}};
    std::set<fs::path> followed;
    std::vector<std::string> fileLinks, linked;
    while (!pending.empty()) {
        const auto [dir, viaLink] = pending.back();
        pending.pop_back();
        std::error_code dec;
        for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, dec), end;
             !dec && it != end; it.increment(dec)) {
            const std::string path = it->path().string();
            std::error_code fec;
            if (it->is_symlink(fec)) {
                if (fs::is_directory(path, fec)) {
                    if (!BelongsTo(path + ".BSJ", sFilePath))
                        continue; // no sub-table of this report behind it
                    // The report's sub-table folder kept elsewhere is walked
                    // where it lies, once, unless it holds the report's own
                    // folder. A link further in leads away from the folder.
                    const fs::path real = fs::canonical(path, fec);
                    const fs::path rel = realFolder.lexically_relative(real);
                    if (dir == folder && !fec && (rel.empty() || *rel.begin() == "..")) {
                        if (followed.insert(real).second)
                            pending.emplace_back(path, true);
                    } else {
                        refuse(path);
                    }
                } else if (HasExtension(path, "BSJ") && fs::is_regular_file(path, fec) &&
                           BelongsTo(path, sFilePath)) {
                    fileLinks.push_back(path);
                }
                continue;
            }
            if (it->is_directory(fec)) {
                pending.emplace_back(path, viaLink);
            } else if (HasExtension(path, "BSJ") && it->is_regular_file(fec) && BelongsTo(path, sFilePath)) {
                files.push_back(path);
                if (viaLink)
                    linked.push_back(path);
            }
        }
    }
    // Reached through the folder link, a file may still be another report's
    // by the path it really has.
    for (const std::string& path : linked) {
        const std::string owner = CHelper().FindReportFileUp(vo::db::RealFilePath(path));
        if (!owner.empty() && !SameFile(owner, sFilePath))
            refuse(path);
    }
    // Each file once; a link to a sub-table file is fine only as another name
    // of one found.
    std::sort(files.begin(), files.end());
    std::set<std::string> reals;
    std::vector<std::string> unique;
    for (std::string& path : files)
        if (reals.insert(vo::db::RealFilePath(path)).second)
            unique.push_back(std::move(path));
    files = std::move(unique);
    for (const std::string& path : fileLinks)
        if (!reals.count(vo::db::RealFilePath(path)))
            refuse(path);
    if (stray)
        *stray = found;
    return files;
}

bool CVobbDoc::CheckOpenSubTables() const
{
    std::string lines;
    if (vo::fw::DocTemplate* t = Template())
        for (vo::fw::Document* d : t->Documents()) {
            const auto* other = dynamic_cast<const CVobbDoc*>(d);
            if (!other || other == this || other->bInDatabase != bInDatabase)
                continue;
            if (!bInDatabase && !sFilePath.empty() && other->sFilePath == sFilePath)
                lines += "\n    " + (other->bSubTable ? other->sSubFilePath : other->sFilePath);
            else if (bInDatabase && nNo != -1 && other->nNo == nNo)
                lines += "\n    (" + std::to_string(nNo) + ")" + other->sheet.sNa +
                         (other->bSubTable ? "/" + other->sSubNo : std::string());
        }
    if (lines.empty())
        return false;
    Show("    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n" + lines, msg::Ok | msg::IconError);
    return true;
}

void CVobbDoc::AdjustDatabaseSubTables(vo::db::Database& db)
{
    CVobbData stored;
    if (!stored.LoadFromDatabase(nNo, std::string(), false, db))
        return;
    const int rows = stored.nRowNum, cols = stored.nColNum;
    const std::vector<vo::db::Value> params{static_cast<long long>(nNo)};
    vo::db::Recordset subs = db.Query("Select distinct sSubNo From bbInfo6 Where nNo=?", params);
    std::vector<std::string> numbers;
    for (; !subs.IsEOF(); subs.MoveNext())
        numbers.push_back(subs.GetText("sSubNo"));
    for (const std::string& sub : numbers) {
        CVobbData values = stored;
        values.nRowNum = rows;
        values.nColNum = cols;
        values.LoadSubTableValues(nNo, sub, true, db);
        if (ApplyLayoutChanges("(" + std::to_string(nNo) + ")" + sheet.sNa + "/" + sub, values))
            values.SaveSubTableValues(nNo, sub, true, db);
    }
}

bool CVobbDoc::SaveWithLayoutChanges()
{
    if (bInDatabase) {
        vo::db::Database* db = YearDb();
        if (!db)
            return false;
        try {
            if (HasSubTableData(nNo, *db) && CheckOpenSubTables())
                return false;
            // The parent and every adjusted sub-table, or none of them.
            vo::db::Transaction trans(*db);
            AdjustDatabaseSubTables(*db);
            if (!sheet.SaveToDatabase(nNo, bSubTable ? sSubNo : std::string(), false, *db))
                return false;
            trans.Commit();
        } catch (const vo::db::DbError& e) {
            ShowDbError(e);
            return false;
        }
        AfterDatabaseSave();
        return true;
    }
    // The new layout is the parent's: nothing is written without its
    // modify password.
    if (bSubTable && bParentLocked) {
        if (!AskPassword(baseline, sFilePath, true)) {
            Show("没有母表的修改密码，插入或删除的行、栏不能存盘！", msg::Ok | msg::IconError);
            return false;
        }
        bParentLocked = false;
    }
    std::string stray;
    const std::vector<std::string> files = SubTableFiles(&stray);
    if (!stray.empty()) {
        // What opens through it could be neither adjusted with the others
        // nor left behind in the old layout.
        Show(stray + "\n\n经此链接到达的子表文件不能随母表一起调整，插入或删除的行、栏不能存盘！",
             msg::Ok | msg::IconError);
        return false;
    }
    if (!files.empty() && CheckOpenSubTables())
        return false;
    ReportFileSet set(sFilePath);
    for (const std::string& file : files) {
        if (bSubTable && SameFile(file, sSubFilePath))
            continue; // written from the window
        CVobbData values;
        const FileAsRead read = ReadFileAsRead(file);
        if (!values.LoadFromFile(file, false)) {
            Show(LayoutErrorText(file, -1), msg::Ok | msg::IconError);
            continue;
        }
        if (ApplyLayoutChanges(file, values))
            set.Add(file, std::move(values), {}, &read);
    }
    AddOwnFiles(set, *this, true);
    if (!set.Commit())
        return false;
    KeepOwnFiles(set, *this, true);
    MarkStored();
    return true;
}

std::string CVobbDoc::TextFileName() const
{
    std::string name = "××表.TXT";
    if (!sheet.sNa.empty()) {
        if (bSubTable && bInDatabase) {
            std::string levels = sSubNo;
            std::replace(levels.begin(), levels.end(), '\\', '-');
            name = sheet.sNa + "(" + levels + sheet.sTableNa + ").TXT";
        } else {
            name = sheet.sNa + ".TXT";
        }
    }
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

bool CVobbDoc::WriteTextFile(const std::string& path, const std::string& judged) const
{
    std::string text;
    for (int r = 0; r < sheet.nRowNum; ++r) {
        for (int c = 0; c < sheet.nColNum; ++c) {
            const std::string& cell = sheet.aCellText.GetAt(c + r * sheet.nColNum);
            std::string value = StripCodes(TextPartView(cell, 0));
            if (value.find_first_not_of(' ') == std::string::npos)
                value = std::string(TextPartView(cell, 3));
            if (c > 0)
                text += '\t';
            text += value;
        }
        text += "\r\n";
    }
    std::string bytes;
    try {
        bytes = vo::text::ToGbk(text);
    } catch (const vo::text::EncodingError& e) {
        Show(std::string(e.what()) + "，不能写入文本文件：\n" + path, msg::Ok | msg::IconError);
        return false;
    }
    if (!WriteFileReplacing(path, bytes, judged)) {
        Show("不能写入文本文件：\n" + path, msg::Ok | msg::IconError);
        return false;
    }
    return true;
}

bool CVobbDoc::SaveAsText()
{
    if (!Ui().chooseSaveFile)
        return false;
    const std::string path = Ui().chooseSaveFile(TextFileName(), "文本文档(*.TXT;*.XLS)|*.TXT;*.XLS||", "TXT");
    if (path.empty())
        return false;
    // Text over a report file would replace that report without its password.
    std::string judged;
    return !CVobbData::RefuseReportFileName(path, judged) && WriteTextFile(path, judged);
}

bool CVobbDoc::SetPasswords(const std::string& readPsd, const std::string& writePsd)
{
    if (readPsd == sheet.sReadPsd && writePsd == sheet.sWritePsd)
        return false;
    sheet.sReadPsd = readPsd;
    sheet.sWritePsd = writePsd;
    if (!bReadOnly)
        ++changeCount[8];
    return true;
}
