#pragma once

// Dialog 795 "SQL语言数据维护": one statement run against the open year file,
// kept or dropped by the user, and statement files loaded and saved.

#include "ui/widgets/vodlg.h"

#include <functional>

class QPlainTextEdit;
class CRootApp;

namespace vo::db {
class Database;
}

class CSqlDlg : public CVoDlg {
    Q_OBJECT
public:
    CSqlDlg(vo::db::Database& db, const QString& unitName, QWidget* pParent = nullptr);

    QPlainTextEdit* Editor() const { return m_pEdit; }
    void OnExecute();
    void OnLoad();
    void OnSave();

    // Replace the file boxes (tests answer them): the chosen path, or empty.
    using FileHook = std::function<QString(bool save, const QString& suggested)>;
    static FileHook SetFileHook(FileHook hook);

protected:
    void OnEnterKey() override;
    void OnOK() override;

private:
    QString ChooseFile(bool save);

    vo::db::Database& m_db;
    QString m_strUnit;
    QPlainTextEdit* m_pEdit = nullptr;
};

// Command 43130: runs the console on the open year file when the operator
// may use it (IsSqlConsoleEnabled).
void RunSqlConsole(CRootApp& app, QWidget* pParent);
