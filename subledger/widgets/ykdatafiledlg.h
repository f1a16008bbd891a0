#pragma once

// The exchange file dialog of commands 43813 (export) and 43814 (load): a
// file chooser of our own beside the panel of the report (month, date,
// operator, the two content boxes, the unit). Choosing a file exports into it
// (the dialog closes on success) or loads it (the dialog stays for the next
// file). What is written or read is yk::ExportExchangeFile's and
// yk::LoadExchangeFile's.

#include "subledger/ykexchange.h"
#include "ui/widgets/vodlg.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace vo::db {
class Database;
}

class CYkDataFileDlg : public CVoDlg {
    Q_OBJECT
public:
    CYkDataFileDlg(bool load, vo::db::Database* db, const QString& proposedName, QWidget* parent = nullptr);
    ~CYkDataFileDlg() override;

    // Command 43813: the own unit code checked, then the dialog in export mode.
    static void RunExport(vo::db::Database& db);
    // Command 43814.
    static void RunLoad(vo::db::Database& db);

    // Exports into or loads the file; false when it was refused.
    bool RunFile(const QString& path);
    // Shows the header of the file chosen (load).
    void ShowFileHeader(const QString& path);

    QFileDialog* m_pFiles = nullptr;
    QComboBox* m_pMonth = nullptr;
    QLabel* m_pDate = nullptr;
    QLabel* m_pOperator = nullptr;
    QCheckBox* m_pOwn = nullptr;
    QCheckBox* m_pReported = nullptr;
    QLineEdit* m_pCode = nullptr;
    QLineEdit* m_pName = nullptr;

protected:
    bool OnInitDialog() override;

private:
    void ShowHeader();
    void ChooseMonth();
    void KeepOneBox(QCheckBox* clicked);
    void ShowUnitName();
    void StoreSettings();

    bool m_bLoad;
    vo::db::Database* m_pDatabase;
    yk::ExchangeHeader m_header;
    QString m_lastFile;
};
