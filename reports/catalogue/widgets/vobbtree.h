#pragma once

// The report module's page of the template box: the tree "我的报表" of
// every report of the open year file with its sub-tables. From it reports
// and sub-tables are opened, created, renumbered, renamed and deleted, month,
// quarter and unit sub-tables made, reports and sub-table structures pasted
// between year files, and the report exchange and report groups reached.

#include "ui/widgets/votreectrl.h"

#include <string>
#include <vector>

class CVobbData;
struct BbTreeNode;

namespace vo::db {
class Database;
}

// The menu item of a command, or null.
QAction* BbFindMenuAction(QMenu& menu, int nId);
// Dialog 835 for a report's modify password; true when it has none or the
// right one was typed.
bool BbAskModifyPassword(const CVobbData& header, QWidget* parent);

class CVobbTree : public CVoTreeCtrl {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 531;
    static constexpr int kCmdMonthTables = 33355;
    static constexpr int kCmdQuarterTables = 33356;
    static constexpr int kCmdUnitTables = 33357;
    static constexpr int kCmdPasteStructure = 43351;
    static constexpr int kCmdOpenFile = 43350;
    static constexpr int kCmdOpenByGroup = 43347;
    static constexpr int kCmdGroups = 43345;
    static constexpr int kCmdGroupFormats = 43346;
    static constexpr int kCmdRenameTab = 43122;
    static constexpr int kCmdTemplateBox = 43101;
    static constexpr int kCmdRefresh = 43112;
    static constexpr int kCmdExport = 43352;
    static constexpr int kCmdLoad = 43353;

    explicit CVobbTree(QWidget* parent = nullptr);

    // Reads the catalogue again and selects the remembered item (the first
    // report when none is remembered).
    virtual void Rebuild();
    // The item to select after the next rebuild: report number, then each
    // sub-table level.
    void RememberPath(std::vector<std::string> levels) { m_remembered = std::move(levels); }
    // Selects the item of these levels (report number, sub-table levels)
    // when the tree shows it; false when not.
    bool SelectLevels(const std::vector<std::string>& levels);
    // The levels of the selected item below the root; -1 nothing selected,
    // 0 the root, 1 a report, 2 and more a sub-table.
    int GetSelectedLevels(std::vector<std::string>& levels);

    bool HasCommand(int nId) const override;
    // The box's command is checked by the box's visibility, as in the main menu.
    bool UpdateCommand(vo::fw::CommandState& state) override;
    bool OnCommand(int nId) override;

protected:
    int GetListNumber() override { return kClipboardFormat; }
    QString GetDatabaseName() override;
    void GetIcons(QList<QIcon>& first, QList<QIcon>& second) override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void CutCopy(bool bCut) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

    // Dialog 835 for the report's modify password; true when it has none
    // or the right one was typed.
    virtual bool AskModifyPassword(const CVobbData& header);
    // Rebuild's work: fills the tree with the root and the nodes and selects
    // the remembered item; everything expanded when asked.
    void ShowNodes(const std::vector<BbTreeNode>& reports, bool expandAll);
    // The year file the tree shows: the open one.
    virtual vo::db::Database* YearDb() const;

private:
    void MakeSubTables(int nId);
    void PasteStructure();
    // The selected report or sub-table (levels below the root, report
    // number, sub-table path) and the year file; false for the root or none.
    struct Selection {
        std::vector<std::string> levels;
        int number = 0;
        std::string subNo;
        vo::db::Database* db = nullptr;
    };
    bool SelectedTable(Selection& sel);
    // SelectedTable, then the report's modify password; false when refused.
    bool UnlockSelected(Selection& sel);
    // Reads the selected report's header; false (after a message) when gone.
    bool ReadSelectedHeader(int number, CVobbData& header);
    void RebuildKeepingSelection();

    std::vector<std::string> m_remembered;
};
