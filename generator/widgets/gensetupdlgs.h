#pragma once

// The generator's set-up dialogs of the ledger's settings menu: the linked
// file of each data set (942, 43708), the links of ledger accounts to the
// keys of the linked data set with their completeness check (943 with the
// item dialog 945, 43709), and the kind in use (944, 40010).

#include "generator/vouchergenerator.h"
#include "generator/widgets/genlistctrl.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class CSetupCommands;

class CGenSourceDlg : public QDialog {
public:
    explicit CGenSourceDlg(vo::db::Database& year, QWidget* parent = nullptr);
    bool HasDataSets() const { return !m_edits.empty(); }
    QLineEdit* Edit(int dataSet) const { return m_edits[static_cast<std::size_t>(dataSet)]; }
    void accept() override;

private:
    CVoucherGenerator m_generator;
    std::vector<QLineEdit*> m_edits;
};

class CGenSelectDlg : public QDialog {
public:
    explicit CGenSelectDlg(vo::db::Database& year, QWidget* parent = nullptr);
    CGenListCtrl* List() const { return m_list; }
    void accept() override;

private:
    CVoucherGenerator m_generator;
    CGenListCtrl* m_list = nullptr;
};

class CGenLinkDlg : public QDialog {
public:
    explicit CGenLinkDlg(vo::db::Database& year, QWidget* parent = nullptr);
    bool HasDataSets() const { return !m_generator.m_dataSets.empty(); }
    CGenListCtrl* Types() const { return m_types; }
    CGenListCtrl* Links() const { return m_links; }
    vo::db::Database* Linked() const { return m_linked.get(); }

    void ChooseDataSet(int dataSet);
    void ChooseType(int type);
    // The commands of the lists.
    void CheckCompleteness();
    void NewLink();
    void ModifyLink();
    void DeleteLink();
    // Rows of the chosen type as loaded.
    const std::vector<CGenLinkRow>& Rows() const { return m_rows; }

private:
    void FillLinks(const std::string& select = {});
    void UpdateEnabled();

    vo::db::Database& m_year;
    CVoucherGenerator m_generator;
    std::unique_ptr<vo::db::Database> m_linked;
    QComboBox* m_sets = nullptr;
    CGenListCtrl* m_types = nullptr;
    CGenListCtrl* m_links = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
    int m_dataSet = -10;
    int m_type = -1;
    std::vector<CGenLinkRow> m_rows;
};

class CGenLinkItemDlg : public QDialog {
public:
    CGenLinkItemDlg(CVoucherGenerator& generator, int dataSet, int linkType, bool adding,
                    const CGenLinkRow& row, vo::db::Database* linked, QWidget* parent = nullptr);
    QLineEdit* Edit(int field) const { return m_edits[static_cast<std::size_t>(field)]; }
    const CGenLinkRow& Row() const { return m_row; }
    void accept() override;

private:
    void Browse(int field);

    CVoucherGenerator& m_generator;
    int m_dataSet, m_type;
    bool m_adding;
    CGenLinkRow m_original, m_row;
    vo::db::Database* m_linked;
    std::vector<QLineEdit*> m_edits;
};

// Hands the three dialogs to the ledger's settings menu (once, at start-up).
void InstallGeneratorSetup(CSetupCommands& setup);
