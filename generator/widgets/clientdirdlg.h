#pragma once

// The client directory of the linked data set (dialog 941, "往来客户目录..."):
// the groups and partners of one kind of Frd level by level, for picking a
// partner or group code and, with the right 0801, for adding, changing,
// deleting, cutting, copying and pasting them (edit dialog 920). Each change
// is one transaction on the linked file; a renamed code takes the documents
// and settlement sheets that name it along.

#include "ui/widgets/codelistdlg.h"

#include <QDialog>
#include <QPoint>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gencmd {
inline constexpr int NewPartner = 44218;
inline constexpr int OpenAll = 44231;
inline constexpr int kPartnerClipboard = 517;
} // namespace gencmd

class CClientDirDlg : public CCodeListDlg {
public:
    // Mode 2 or 3 picks any code; the code is the current choice or empty.
    CClientDirDlg(vo::db::Database* linked, int mode, int kind, const QString& code,
                  QWidget* parent = nullptr);

    // The buttons' actions.
    void AddGroup();
    void AddPartner();
    void OpenAll();
    QPushButton* Button(int id) const;
    QLabel* ParentText() const { return m_parentText; }

protected:
    bool OnInitDialog() override;
    bool IsCodeCommandEnabled(int nId) override;
    bool IsListCommandEnabled(int nId) override;
    void AddMenuItems(QMenu& menu) override;
    void InitColumns() override;
    void FillList() override;
    int GetListNumber() override { return gencmd::kPartnerClipboard; }
    bool CodeExists(const QString& code) override;
    bool IsCodeReferenced(const QString& code) override;
    bool IsLowestCode(const QString& code) override;
    bool CanDrillDown(const QString& code) override;
    bool EditCode(QString& code, bool bNew) override;
    bool CanDeleteCode(const QString& code) override;
    void DeleteCode(const QString& code) override;
    bool PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode, bool bCut) override;
    bool CheckCutTarget() override;
    void CutCopy(bool bCut) override;
    int GetClipboardRows(QStringList& rows, bool& bCut) override;
    std::unique_ptr<vo::db::Database> OpenPasteSource(const std::string& path) override;

private:
    int m_kind;
    bool m_bEditRight = false;
    bool m_bAddingGroup = false;
    int m_sourceKind = -1;
    std::vector<std::string> m_captions;
    // Where the edit dialog last stood: groups, then partners of each kind.
    std::array<QPoint, 5> m_editPlaces;
    QLabel* m_parentText = nullptr;
    QComboBox* m_kinds = nullptr;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
};

// Dialog 920: one group or partner, its own code level, name and notes.
class CClientEditDlg : public QDialog {
public:
    // place: where the dialog stood before, or null for the main window's
    // bottom right; it takes the dialog's place on OK.
    CClientEditDlg(vo::db::Database* linked, int kind, const std::string& parent, const std::string& code,
                   bool adding, bool partner, const std::vector<std::string>& captions, QPoint* place,
                   QWidget* owner);
    const std::string& Code() const { return m_code; }
    QLineEdit* OwnPart() const { return m_own; }
    QLineEdit* Name() const { return m_name; }
    QLineEdit* NoteEdit(int i) const { return m_notes[static_cast<std::size_t>(i)]; }
    void accept() override;

private:
    vo::db::Database* m_db;
    int m_kind;
    std::string m_prefix;
    bool m_adding;
    bool m_partner;
    QPoint* m_place;
    std::string m_code;
    std::string m_oldCode;
    QLineEdit* m_own = nullptr;
    QLineEdit* m_name = nullptr;
    std::vector<QLineEdit*> m_notes;
};

// 浏览客户 of the pickers: the directory of the kind in mode 3 at the code;
// true with the chosen code (empty for every partner) on OK. With the right
// 0801 the directory edits through a writable connection of its own.
bool PickPartner(vo::db::Database& linked, int kind, std::string& code, QWidget* parent);
