#pragma once

// Dialog 794 (导出报表 / 载入报表): the reports and sub-tables of the year
// file listed with their reporting numbers and written to an exchange file
// for a superior unit, or an exchange file opened and its entries loaded
// into the year file where their reporting numbers say.

#include "reports/catalogue/bbexchange.h"
#include "reports/catalogue/widgets/vobbtree.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include <QTreeWidget>

#include <functional>
#include <memory>

class CBbExchangeDlg;
class QLineEdit;

// The list of dialog 794: 上报表号, 原表号, 原表名; image 0 for a usable row,
// 1 for one that cannot be loaded. Its menu edits a row's reporting number
// in place and deletes rows; nothing is created, opened or carried on the
// clipboard here.
class CBbExchangeList : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CBbExchangeList(CBbExchangeDlg& dlg, QWidget* parent = nullptr);
    std::vector<BbExchangeRow> Rows() const;
    int FindSource(const std::string& source) const;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void OnModify() override;
    void OnDelete() override;
    // Label editing starts only while Modify is available.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    CBbExchangeDlg& m_dlg;
};

// The tree of dialog 794: the year file's catalogue when exporting (Open
// adds the entry to the list), where the listed entries will go when loading.
class CBbExChangeTree : public CVobbTree {
    Q_OBJECT
public:
    CBbExChangeTree(CBbExchangeDlg& dlg, bool import, QWidget* parent = nullptr);
    void Rebuild() override;
    bool HasCommand(int nId) const override;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void OnOpen() override;
    void OnModify() override { OnOpen(); }
    vo::db::Database* YearDb() const override;

private:
    CBbExchangeDlg& m_dlg;
    bool m_bImport;
};

class CBbExchangeDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbExchangeDlg(bool import, vo::db::Database& yearDb, QWidget* parent = nullptr);
    ~CBbExchangeDlg() override;

    // Replaces the file dialog (tests): the chosen path, empty when cancelled.
    using ChooseHook = std::function<std::string(bool import, const std::string& proposed)>;
    static ChooseHook SetChooseHook(ChooseHook hook);

    bool IsImport() const { return m_bImport; }
    vo::db::Database& YearDb() { return m_yearDb; }
    CBbExchangeList* List() const { return m_pList; }
    CBbExChangeTree* Tree() const { return m_pTree; }
    QLineEdit* FileEdit() const { return m_pFile; }
    QLineEdit* UnitEdit() const { return m_pUnit; }

    // Button 1096: chooses the file (and opens it when loading).
    void OnBrowse();
    // Opens an exchange file for loading; false after its message.
    bool OpenExchangeFile(const std::string& path);
    // Export mode: adds a catalogue entry to the list.
    void AddEntry(int nNo, const std::string& subNo);
    // Gives a row a new reporting number (target); false after
    // "上报表号中有非法字符！".
    bool EditTarget(int row, const std::string& text);
    void DeleteRow(int row);
    // The import plan of the list as it stands.
    std::vector<BbImportEntry> Plan();

protected:
    // Button 1: export or import; the dialog stays open.
    void OnOK() override;
    void OnCancel() override;

private:
    void SetRowImage(QTreeWidgetItem* item);
    void AddRow(const BbExchangeRow& row);

    bool m_bImport;
    vo::db::Database& m_yearDb;
    CBbExchangeFile m_file;
    QLineEdit* m_pFile = nullptr;
    QLineEdit* m_pUnit = nullptr;
    CBbExchangeList* m_pList = nullptr;
    CBbExChangeTree* m_pTree = nullptr;
    bool m_bFilling = false;
};

// Runs dialog 794 in either mode on the year file.
void RunExchangeDialog(bool import, vo::db::Database& yearDb, QWidget* parent);
