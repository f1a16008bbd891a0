#pragma once

// The administrator's commands 43132 "导出标准接口数据 ..." and 43131
// "导入标准接口数据 ..." of the main menu: a folder is chosen, then the
// export writes the file set there, or the import reads it, asks before it
// replaces the open year file, shows what it took and left out, and has the
// operator log in again to the new file. The work itself is the ledger
// engine's (ledger/stdexport.h, ledger/stdimport.h).

#include <functional>
#include <memory>
#include <string>

class CAdminCommands;
class CRootApp;
class QWidget;

class CStdInterfaceCommands {
public:
    explicit CStdInterfaceCommands(CRootApp& app, std::function<QWidget*()> parent = {});
    virtual ~CStdInterfaceCommands() = default;

    // Gives the two commands their handlers; the commands keep the object.
    static void Install(CAdminCommands& admin, std::shared_ptr<CStdInterfaceCommands> commands);

    // Command 43132. True when every file was written.
    bool Export();
    // Command 43131. True when the year file was replaced or is left closed,
    // so that the operator logs in again.
    bool Import();

protected:
    // The folder dialog; empty when cancelled. Tests answer it.
    virtual std::string ChooseFolder();
    // The password the administrator gives the reviewer the import added;
    // empty when he declines.
    virtual std::string AskReviewerPassword();

private:
    QWidget* Parent() const { return m_parent ? m_parent() : nullptr; }

    CRootApp& m_app;
    std::function<QWidget*()> m_parent;
};
