#pragma once

// An open report: the edited sheet, the sheet as it was last loaded or
// saved (the baseline), where it is stored (the year file under a number
// and sub-table path, or a report file and a sub-table file), whether it is
// read-only, the edit part and the change counters. The report windows,
// dialogs and commands all work on it. It holds no window: the bars and
// message boxes are reached through the application's hooks.

#include "platform/fw/document.h"
#include "reports/data/vobbdata.h"
#include "reports/document/bbcells.h"
#include "reports/document/bblayout.h"
#include "reports/document/bbundo.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>


// What the report document asks of the user through dialogs; the report
// windows install it, tests answer it.
struct CVobbDocUi {
    // Dialog 835: the name shown and the test of a typed password; true once
    // a right one was typed, false when cancelled.
    std::function<bool(const std::string& name, const std::function<bool(std::string_view)>& check)>
        askPassword;
    // Dialog 832 in mode 0 (a parent) or 1 (a sub-table): the number, the
    // sub-table number and the name chosen; false when cancelled.
    std::function<bool(int mode, int& number, std::string& subNo, std::string& name)> chooseNumber;
    // A save file dialog: the path chosen (empty when cancelled).
    std::function<std::string(const std::string& proposed, const std::string& filter, const std::string& ext)>
        chooseSaveFile;
    // A report or sub-table was saved into the year file under this number
    // and path (the catalogue tree selects it).
    std::function<void(int number, const std::string& subNo)> savedToDatabase;
    // For tests: true stops a save of report files where a kill would, once
    // the names are judged and before anything is written (-2), once every
    // file is written (-1) or after that many were put in place.
    std::function<bool(int placed)> stopFileSave;
};

class CVobbDoc : public vo::fw::Document {
public:
    // Commands of the report document.
    static constexpr int kCmdSave = 57603;
    static constexpr int kCmdSaveAs = 57604;
    static constexpr int kCmdSaveAsText = 33358;
    static constexpr int kCmdFileForm = 43349;
    static constexpr int kCmdDatabaseForm = 32850;

    CVobbDoc();
    ~CVobbDoc() override;

    // ---- the life cycle ----

    // A new report: no paths, edit part 0, the module's default variables
    // under this report's number, no changes; the baseline is the sheet.
    bool OnNewDocument() override;
    // Loads the report from the year file or from its file; the baseline
    // is the sheet then. False, with its message shown, when it could not be.
    virtual bool OnOpenDocument(const std::string& path);
    // The last report closed brings the template box, the tool bar and the
    // status bar back (the information box stays hidden).
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool DoFileSave() override;
    // Saves the report: in the year file under `number` (-1: a number has to
    // be chosen), or to the file `path` (empty: a file has to be chosen).
    // False when nothing was saved.
    virtual bool SaveReport(const std::string& path, int number);

    static CVobbDocUi& Ui();

    // ---- storage ----

    // Opens nNo (and sSubNo) from the year file, with the password checks.
    bool OpenFromDatabase();
    // Opens a .LNR (a missing one becomes a new report under that name) or
    // a .BSJ with the .LNR found upwards, with the password check.
    bool OpenFromFile(const std::string& path);
    // Writes the .BSJ of a sub-table (its values) and the .LNR (every
    // part 3 empty); both or neither. A locked parent is written only when
    // changed and its modify password is given; refused, the values are
    // written and the result is false after its message, the changes kept.
    bool WriteFiles();
    // Carries layoutChanges into every stored sub-table, then saves the
    // report whole. False when refused (another window shows one).
    bool SaveWithLayoutChanges();
    // Whether another window shows this report or one of its sub-tables;
    // then the refusal was shown.
    bool CheckOpenSubTables() const;
    // The stored sub-table files of this .LNR: every .BSJ below its folder
    // whose report, found upwards, is this one, its sub-table folder walked
    // where it lies when that is a link. `stray` gets the first link that
    // would open as one of them but leads out of that folder (or a file
    // that by its own path is another report's): those cannot be adjusted.
    std::vector<std::string> SubTableFiles(std::string* stray = nullptr) const;
    // The cell values as a tab-separated GBK text with CR LF; false after
    // its message.
    // `judged`, when given: the file the name led to when it was judged.
    bool WriteTextFile(const std::string& path, const std::string& judged = {}) const;
    // 33358: asks for a name and writes the text file.
    bool SaveAsText();
    // The name proposed for the text file.
    std::string TextFileName() const;
    void AfterDatabaseSave();
    // The report as stored is the baseline of its changes; a typing run
    // goes on as a new one, so that a key typed after the save counts.
    void MarkStored();
    // New passwords from dialog 836: the report counts as changed when they
    // differ from the stored ones. Whether they did.
    bool SetPasswords(const std::string& readPsd, const std::string& writePsd);

    // ---- state ----

    // Whether the report has changes to save: never for a sheet without
    // rows or columns or a read-only one; always for one never stored.
    bool IsReportModified() const;
    // Whether any change counter is set.
    bool HasCountedChanges() const;
    // The question SaveModified asks.
    std::string SavePrompt() const;
    // The title from the storage form, number, name and paths; it becomes
    // the document's title (cut to 28 GBK bytes and "..." beyond 30).
    std::string PathName() const;
    void UpdateTitle();
    // Whether saving is offered (57603, 57604, 33358).
    bool CanSave() const;
    // 43349 and 32850: the storage form of the next save.
    void SetStorageForm(bool inDatabase);

    // ---- rows and columns ----
    // The operations of the sheet (bblayout.h); each is remembered in
    // layoutChanges for the stored sub-tables.
    void InsertRows(int start, int count);
    void InsertColumns(int start, int count);
    void DeleteRowsColumns(int a, int b, int c, int d);
    // Carries layoutChanges onto a sub-table's texts; false after the
    // message (the label, then the reason) when they do not fit it.
    bool ApplyLayoutChanges(const std::string& label, CVobbData& target) const;

    // ---- cells, in the edit part (bbcells.h) ----
    std::string GetCellShownText(int column, int row, bool keepCodes, bool applyFormat) const;
    void SetCellText(int column, int row, const std::string& value);
    // Types at the caret of the current cell: a run of typing in one cell
    // and edit part is one step.
    void TypeText(const std::string& text);
    // Deletes characters at the caret (count > 0 after it, < 0 before it)
    // as one step.
    void DeleteText(int count);
    // Records the bounding range of the selection as one step: the current
    // cell's text (kind 0) or the range's texts (kind 2).
    void RecordRangeForUndo();
    // After cells were changed from a copy of the sheet: one step holding the
    // old texts of the changed block; false when no cell changed.
    bool RecordChangedCells(const CVobbData& before);
    // After rows or columns were resized from copies of the sizes: one step;
    // false when no size changed.
    bool RecordSizes(const std::vector<std::int32_t>& widths, const std::vector<std::int32_t>& heights);
    // The template's codes to the selected characters, or to every selected
    // cell in mode 2 (then true); one step.
    bool ApplyFontToSelection(const std::string& codeTemplate, const VoLogFont& font, int color);

    // ---- sizes ----
    // Tenths of a millimetre per screen pixel at zoom 100, whatever the
    // screen reports.
    static constexpr double kScreenScale = 0.3791469864348769;
    void SetColumnWidthPixels(int column, int pixels);
    void SetRowHeightPixels(int row, int pixels);
    // After a header line was dragged: every line of the selected range
    // takes the size, when the dragged line's header is selected.
    void ResizeSelectedLines(int column, int row, int pixels);
    // The range (or current cell), its first column's width and first row's
    // height, and whether every column (row) has it.
    BbRect GetSelectionSizes(std::pair<int, int>& size, std::pair<bool, bool>& same) const;
    void SetSelectionSizes(const BbRect& rect, int width, int height, bool setWidth, bool setHeight);

    // ---- undo and redo ----
    static constexpr std::size_t kUndoSteps = 20;
    void RecordUndo(CBbUndoRec rec, bool takePosition, bool toUndo, bool clearRedo);
    bool PopUndo(CBbUndoRec& rec, bool fromUndo);
    // The next typed character starts a new step.
    void CloseTypingRun();
    // Undoes (or redoes) one step; false when there is none.
    bool ReplayUndo(bool undo);
    // Takes back the last step recorded when it changed nothing.
    void DropLastUndo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Before rows or columns are inserted or deleted: a copy of the sheet and
    // its step (negative counts for a deletion).
    void RecordStructureStep(int col, int row, int cols, int rows);

    // The year file reports are stored in: the application's open one unless
    // set.
    vo::db::Database* YearDb() const;
    vo::db::Database* pYearDb = nullptr;

    CVobbData sheet;
    CVobbData baseline;
    int bCompareBase = 1;
    int nEditPart = 0;
    std::array<int, 10> changeCount{};
    std::string sFilePath;
    std::string sSubFilePath;
    // What a file held when this window read or last wrote it (its bytes
    // digested, or no file at all): a save puts its file in place only over
    // that, never over what another program or window saved there meanwhile.
    struct FileAsRead {
        std::string path;
        bool exists = false;
        std::uint64_t size = 0;
        std::uint64_t digest = 0;
        // False for what is no plain file (a pipe, a folder) or could not be
        // read whole: it matches nothing, not even itself.
        bool plain = true;
        bool SameContent(const FileAsRead& other) const
        {
            return plain && other.plain && exists == other.exists && size == other.size &&
                   digest == other.digest;
        }
    };
    static FileAsRead ReadFileAsRead(const std::string& path);
    // Of the report file and of the sub-table file.
    FileAsRead parentAsRead;
    FileAsRead subAsRead;
    // Where `name` led when a save judged it (MayReplaceReportFile); empty
    // for a name not judged.
    std::string JudgedFileOf(const std::string& name) const
    {
        return name == sJudgedName ? sJudgedFile : std::string();
    }
    bool bSubTable = false;
    bool bReadOnly = false;
    bool bInDatabase = true;
    int nNo = -1;
    std::string sSubNo;
    std::vector<CBbLayoutChange> layoutChanges;
    // A sub-table file opened new (writable although asked read-only) of a
    // parent with a modify password: it is asked before the parent is
    // written, and until it was given the baseline is the parent as loaded.
    bool bParentLocked = false;
    int bBold = 0, bItalic = 0, bUnderline = 0, nHorzAlign = 0, nVertAlign = 0;
    // Print states: every body row (column) printed as its own strip.
    bool bRowsOneByOne = false;
    bool bColumnsOneByOne = false;

    std::deque<CBbUndoRec> undoList;
    std::deque<CBbUndoRec> redoList;
    std::deque<CVobbData> undoSheets;
    std::deque<CVobbData> redoSheets;

protected:
    // The reset of a new report.
    void ResetNew();

private:
    mutable std::string sJudgedName, sJudgedFile;
    bool CheckPasswordsFromDatabase();
    // The file branch of SaveReport: false when nothing was saved.
    bool SaveToReportFile(const std::string& path);
    // Whether the report file at `path` may be replaced: a modify password
    // on it is asked unless it is `known` (the one this window read or last
    // wrote there; none for another report's file). A file there whose
    // passwords cannot be read is refused with its message. False when refused.
    // What is judged is the file the name leads to then; a save of that name
    // puts the report there or nowhere (JudgedFileOf).
    bool MayReplaceReportFile(const std::string& path, const std::string* known) const;
    // The same for the report stored under this window's number in the year
    // file, whose known password is the one this window read or last saved.
    // Passwords the window did not change become the stored ones.
    bool MayReplaceStoredReport(vo::db::Database& db);
    // Whether a report stored with that header may be replaced: its modify
    // password, unless empty or `known`, is asked under `name`.
    static bool MayReplace(const CVobbData& stored, const std::string& name, const std::string* known);
    // After a save: the baseline, the title and "存盘成功！"; true.
    bool Saved();
    // Dialog 835 for the modify (or read) password of that sheet.
    static bool AskPassword(const CVobbData& of, const std::string& name, bool writePassword);
    // Adjusted copies of the stored sub-tables; false when the year file
    // could not be read.
    void AdjustDatabaseSubTables(vo::db::Database& db);
    void MoveCounters(const CBbUndoRec& rec, int d);
};
