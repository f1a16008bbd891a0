#pragma once

// Two directories of the linked data set, for picking a code in the link
// dialog and for editing: the warehouses (dialog 916, edit 915) and the
// money accounts (dialog 936, edit 937). They list from the linked file
// read-only and open it for writing for each change, one transaction each.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class CGenListCtrl;
class CMaskEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

class CLinkedDirDlg : public QDialog {
public:
    // Picking mode 1 closes with the chosen code on OK or a double click.
    CLinkedDirDlg(const std::string& linkedPath, const std::string& code, int mode, QWidget* parent);
    const std::string& Code() const { return m_code; }
    // Open: exactly one row selected ends the dialog with its code.
    void accept() override;
    QTreeWidget* List() const;
    // The list with its menu, keys and command rules.
    CGenListCtrl* Rows() const { return m_list; }

    virtual void New() = 0;
    virtual void Modify() = 0;
    virtual void Delete() = 0;

protected:
    // number: the dialog's template, under which the list prints; clipboard:
    // the list's private format, 0 for none.
    void Build(const QString& title, const QStringList& headers, const QList<int>& widths, int number,
               int clipboard, int icon);
    // Whether a row command is on beyond the list's own rules.
    virtual bool IsRowCommandEnabled(int id) = 0;
    virtual void CutCopy(bool /*cut*/) {}
    virtual void Paste() {}
    virtual void Refill() = 0;
    // The selected codes in list order.
    std::vector<std::string> SelectedCodes() const;
    void Select(const std::string& code);
    void SelectRow(int row);
    void UpdateButtons();

    std::string m_path;
    std::string m_code;
    int m_mode;
    CGenListCtrl* m_list = nullptr;
    QPushButton* m_buttons[3] = {};
};

class CWarehouseDirDlg : public CLinkedDirDlg {
public:
    static constexpr int kClipboardFormat = 516;

    CWarehouseDirDlg(const std::string& linkedPath, const std::string& code, int mode, QWidget* parent);
    void New() override;
    void Modify() override;
    void Delete() override;
    // The selected codes onto the warehouse clipboard with this data set's path.
    void CutCopy(bool cut) override;
    // The clipboard's warehouses, from this or another data set, under the next free codes.
    void Paste() override;

private:
    bool IsRowCommandEnabled(int id) override;
    void Refill() override;
    bool Edit(const struct CKeyedStrings& row, bool adding);
};

class CMoneyAccountDirDlg : public CLinkedDirDlg {
public:
    CMoneyAccountDirDlg(const std::string& linkedPath, const std::string& code, int mode, QWidget* parent);
    // Open: the first selected row ends the dialog with its code.
    void accept() override;
    void New() override;
    void Modify() override;
    void Delete() override;

private:
    bool IsRowCommandEnabled(int id) override;
    void Refill() override;
    // On OK name takes the name saved, which the next new account proposes.
    bool Edit(const std::string& code, std::string& name, const std::string& mno, bool adding);
};

// Dialog 937: one money account's code and name.
class CMoneyAccountEditDlg : public QDialog {
public:
    // corner: the screen position of the upper left corner.
    CMoneyAccountEditDlg(const std::string& code, const std::string& name, const QPoint& corner, bool adding,
                         QWidget* parent);
    void accept() override;
    // The checks and the save of OK; false keeps the dialog open.
    std::function<bool()> onOk;
    CMaskEdit* m_pCode = nullptr;
    CMaskEdit* m_pName = nullptr;
};

// Dialog 915: one warehouse's code, name and the data set's note fields,
// shown at the main window's lower right and no taller than its notes.
class CWarehouseEditDlg : public QDialog {
public:
    static constexpr int kNotes = 10;
    // captions: code, name and the note captions, as many notes as the data set keeps.
    CWarehouseEditDlg(const QStringList& captions, const QStringList& values, bool adding, QWidget* parent);
    // Shows the note fields in use, shrinks to them and takes the main window's lower right.
    void Place();
    void accept() override;
    std::function<bool()> onOk;
    CMaskEdit* m_pCode = nullptr;
    CMaskEdit* m_pName = nullptr;
    CMaskEdit* m_pNotes[kNotes] = {};
    QLabel* m_pNoteCaptions[kNotes] = {};
    int m_nNotes = 0;
};
