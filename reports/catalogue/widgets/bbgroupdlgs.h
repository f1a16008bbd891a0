#pragma once

// The report group dialogs: open by group (841), the groups (842) with
// their item dialog (843), and the group formats with their keys and values
// (844) with their item dialog (845).

#include "reports/catalogue/bbgroups.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

// One key of dialog 841: its name over the one column, a row per value,
// several may be chosen. Nothing is created, changed or carried from here.
class CBbGroupKeyList : public CVoListCtrl {
    Q_OBJECT
public:
    CBbGroupKeyList(const BbGroupKey& key, QWidget* parent = nullptr);

protected:
    bool IsCommandEnabled(int nId) override;
};

// The lists of dialogs 842 and 844 (groups; formats, keys, values): New,
// Modify and Delete go to the dialog; Open and the clipboard are not used,
// and Modify takes one row.
class CBbGroupRowList : public CVoListCtrl {
    Q_OBJECT
public:
    CBbGroupRowList(const QStringList& heads, const QList<int>& widths, std::function<void()> onNew,
                    std::function<void()> onModify, std::function<void()> onDelete, QWidget* parent);

protected:
    bool IsCommandEnabled(int nId) override;
    void OnNew() override { m_onNew(); }
    void OnModify() override { m_onModify(); }
    void OnDelete() override { m_onDelete(); }

private:
    std::function<void()> m_onNew, m_onModify, m_onDelete;
};

// Dialog 841: a group and, per key of its format, the values; after OK the
// report file paths of every combination.
class CBbOpenGroupDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbOpenGroupDlg(vo::db::Database& db, QWidget* parent = nullptr);
    // False when there is no group ("未定义格式化报表组！" was shown).
    bool HasGroups() const { return !m_groups.empty(); }
    void ChooseGroup(int index);
    CBbGroupKeyList* KeyList(int n) const;
    std::vector<std::string> paths;

protected:
    void OnOK() override;

private:
    vo::db::Database& m_db;
    std::vector<BbGroup> m_groups;
    std::vector<BbGroupKey> m_keys;
    std::vector<CBbGroupKeyList*> m_lists;
    QComboBox* m_pGroups = nullptr;
    class QHBoxLayout* m_pKeyRow = nullptr;
};

// Dialogs 843 and 845: a number and a name (843 also the format and the path
// format); OK runs save, which stores the item or says why not.
class CBbGroupItemDlg : public CVoDlg {
    Q_OBJECT
public:
    using Save = std::function<bool(CBbGroupItemDlg&)>;
    // withGroup: dialog 843 with the formats to choose from.
    CBbGroupItemDlg(bool add, bool withGroup, const std::vector<BbFormatItem>& formats, QWidget* parent = nullptr);
    void SetSave(Save save) { m_save = std::move(save); }
    QLineEdit* NumberEdit() const { return m_pNumber; }
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* PathEdit() const { return m_pPath; }
    QComboBox* FormatBox() const { return m_pFormats; }
    int Number() const;
    std::string Name() const;
    std::string PathFormat() const;
    int Format() const;

protected:
    void OnOK() override;

private:
    bool m_bGroup;
    std::vector<BbFormatItem> m_formats;
    QLineEdit* m_pNumber = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pPath = nullptr;
    QComboBox* m_pFormats = nullptr;
    Save m_save;
};

// Dialog 842: the groups, with New, Modify and Delete on the list.
class CBbGroupDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbGroupDlg(vo::db::Database& db, QWidget* parent = nullptr);
    CBbGroupRowList* List() const { return m_pList; }
    void OnNew();
    void OnModify();
    void OnDelete();

private:
    void Refill(int selectNumber);
    // Runs dialog 843; the group's number once stored, else -1.
    int RunItem(bool add);

    vo::db::Database& m_db;
    CBbGroupRowList* m_pList = nullptr;
    std::vector<BbGroup> m_groups;
    // Where the last confirmed item dialog stood, while this dialog is open.
    QPoint m_itemPlace;
};

// Dialog 844: formats, keys of the selected format, values of the selected key.
class CBbGroupFormatDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbGroupFormatDlg(vo::db::Database& db, QWidget* parent = nullptr);
    CBbGroupRowList* List(int level) const { return m_pLists[level]; }
    void OnNew(int level);
    void OnModify(int level);
    void OnDelete(int level);

private:
    void Refill(int level, int selectNumber);
    int Selected(int level) const;
    int RunItem(int level, bool add);

    vo::db::Database& m_db;
    CBbGroupRowList* m_pLists[3] = {};
    // Per list, where its last confirmed item dialog stood.
    QPoint m_itemPlaces[3];
};

// The tree's commands 43347, 43345 and 43346.
void RunOpenByGroupDialog(vo::db::Database& db, QWidget* parent);
void RunGroupDialog(vo::db::Database& db, QWidget* parent);
void RunGroupFormatDialog(vo::db::Database& db, QWidget* parent);
