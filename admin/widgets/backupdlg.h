#pragma once

// Dialog 817: backup (unload the open year file into a set beside it, then
// copy the set onto a medium or into a folder) and restore (choose a folder,
// choose one of the usable sets found in it, restore the year file from it).

#include "ui/widgets/vodlg.h"

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class CMaskEdit;
class CRootApp;
class CVoMDBBak;

class CBackupDlg : public CVoDlg {
    Q_OBJECT
public:
    enum Mode { ModeBackup = 0, ModeRestore = 1 };

    CBackupDlg(int nMode, CRootApp& app, QWidget* pParent = nullptr);
    // Removes the unloaded set beside the year file, unless it was the
    // target of a copy.
    ~CBackupDlg() override;

    int GetStep() const { return m_nStep; }
    QPlainTextEdit* Hint() const { return m_pHint; }
    CMaskEdit* TargetEdit() const { return m_pTarget; }
    QComboBox* SetList() const { return m_pSets; }
    QLabel* FolderLabel() const { return m_pFolder; }
    QPushButton* ActionButton() const { return m_pAction; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* FileBoxButton() const { return m_pFileBox; }

    // The step's action (button 1).
    void OnAction();
    void OnBrowse();
    // Button 4: a file box. In backup mode it names the target of the copy,
    // in restore mode the set to restore, which is listed with the sets of
    // its folder and selected.
    void OnFileBox();
    // Shows what the selected set holds.
    void DescribeSelectedSet();

    // Replaces the folder box (tests answer it): the chosen folder, or empty.
    using FolderHook = std::function<QString(const QString& start)>;
    static FolderHook SetFolderHook(FolderHook hook);
    // Replaces the file box (tests answer it): the chosen file, or empty.
    using FileHook = std::function<QString(const QString& start, bool save)>;
    static FileHook SetFileHook(FileHook hook);

    // The remembered folder of the sets (settings 9006/1), with a trailing
    // "/"; the home folder when none is remembered.
    static std::string RememberedFolder(CRootApp& app);
    static void RememberFolder(CRootApp& app, const std::string& folder);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Unload();
    void Copy();
    void Restore();
    // The set chosen in the list; false (with a message when none is
    // chosen among several) when there is none.
    bool SelectedSet(std::string& path);
    // The set's header when the file is a usable set; else false after the message.
    bool ReadSetHeader(const std::string& path, CVoMDBBak& bak) const;
    std::string DefaultName() const;
    void SetFolder(const std::string& folder);
    // Restore: the usable sets of the folder in the list (and the chosen
    // file, when given, selected); the restore is offered when any is listed.
    void ListSets(const std::string& folder, const std::string& chosen = {});

    int m_nMode;
    int m_nStep;
    CRootApp& m_app;
    QPlainTextEdit* m_pHint = nullptr;
    CMaskEdit* m_pTarget = nullptr;
    QComboBox* m_pSets = nullptr;
    QLabel* m_pFolder = nullptr;
    QPushButton* m_pAction = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pFileBox = nullptr;
};

// Command 43117: the backup dialog on the open year file.
void RunBackup(CRootApp& app, QWidget* pParent);
