#pragma once

// Two directories of the linked data set, for picking a code in the link
// dialog and for editing: the warehouses (dialog 916, edit 915) and the
// money accounts (dialog 936, edit 937). They list from the linked file
// read-only and open it for writing for each change, one transaction each.

#include <QDialog>

#include <string>

class QTreeWidget;

class CLinkedDirDlg : public QDialog {
public:
    // Picking mode 1 closes with the chosen code on OK or a double click.
    CLinkedDirDlg(const std::string& linkedPath, const std::string& code, int mode, QWidget* parent);
    const std::string& Code() const { return m_code; }
    void accept() override;
    QTreeWidget* List() const { return m_list; }

    virtual void New() = 0;
    virtual void Modify() = 0;
    virtual void Delete() = 0;

protected:
    void Build(const QString& title, const QStringList& headers);
    virtual void Refill() = 0;
    // The selected codes in list order.
    std::vector<std::string> SelectedCodes() const;
    void Select(const std::string& code);

    std::string m_path;
    std::string m_code;
    int m_mode;
    QTreeWidget* m_list = nullptr;
};

class CWarehouseDirDlg : public CLinkedDirDlg {
public:
    static constexpr int kClipboardFormat = 516;

    CWarehouseDirDlg(const std::string& linkedPath, const std::string& code, int mode, QWidget* parent);
    void New() override;
    void Modify() override;
    void Delete() override;
    // The selected codes onto the warehouse clipboard with this data set's path.
    void CutCopy(bool cut);
    // The clipboard's warehouses, from this or another data set, under the next free codes.
    void Paste();

private:
    void Refill() override;
    bool Edit(const struct CKeyedStrings& row, bool adding);
};

class CMoneyAccountDirDlg : public CLinkedDirDlg {
public:
    CMoneyAccountDirDlg(const std::string& linkedPath, const std::string& code, int mode, QWidget* parent);
    void New() override;
    void Modify() override;
    void Delete() override;

private:
    void Refill() override;
    bool Edit(const std::string& code, const std::string& name, const std::string& mno, bool adding);
};
