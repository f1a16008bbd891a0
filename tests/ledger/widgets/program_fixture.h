#pragma once

// The fixture of the tests that run the whole program: the framework's
// application with its commands, the ledger program started on a new 2024
// year file in a temporary folder, the ledger's page of the template box,
// and the messages shown, answered with OK (a yes-or-no question with
// `answer`, and a yes-no-cancel one too when `answerCancelQuestions`).

#include "platform/db/database.h"
#include "platform/fw/document.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ledgertest {

// Runs the queued events and deletes the windows closed meanwhile.
inline void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ProgramTest : public ::testing::Test {
protected:
    // Makes the framework's application; the modules are added after it.
    void MakeCommands() { fw = std::make_unique<CAppCommands>(app); }
    // Logs in with the rights given (fill adds rows to the new year file)
    // and finds the ledger's page; call it under ASSERT_NO_FATAL_FAILURE.
    void StartProgram(const std::vector<std::string>& rights,
                      const std::function<void(vo::db::Database&)>& fill = {})
    {
        path = dir.file("2024.ykd");
        frame = StartLedgerProgram(app, dir, path, rights, fill);
        ASSERT_NE(frame, nullptr);
        Flush();
        list = dynamic_cast<CVoTemplateList*>(app.FindModuleType(1)->m_pListWnd);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        fw.reset();
        Flush();
    }

    vo::db::Database& Db() { return *app.GetYearDatabase(); }
    // The document of that type opened last.
    template <class Doc> Doc* Last() const
    {
        Doc* found = nullptr;
        for (vo::fw::Document* d : fw->Templates().AllDocuments())
            if (auto* doc = dynamic_cast<Doc*>(d))
                found = doc;
        return found;
    }
    // The message of the status bar in sight: the active window's where it
    // shows one, else the main window's; empty when neither is shown.
    QString StatusMessage() const
    {
        vo::fw::ChildFrame* child = frame->ActiveChild();
        QStatusBar* bar =
            child && child->statusBar()->isVisibleTo(child) ? child->statusBar() : frame->statusBar();
        return bar->isVisibleTo(bar->window()) ? bar->currentMessage() : QString();
    }
    // Types into a body cell as the grid does.
    template <class View> static void Type(View& view, int row, int col, const std::string& text)
    {
        view.OnEnterCell(row, col, "TEXT");
        view.SetCellText(row, col, "TEXT", text);
        view.AfterCellEdit(text, row, col, "TEXT");
        view.OnLeaveCell(row, col, "TEXT");
    }
    // The row of the ledger's list that shows the entry.
    int EntryRow(const QString& name) const
    {
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == name)
                return i;
        return -1;
    }

    vo::test::TempDir dir;
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    CShellApp app;
    std::unique_ptr<CAppCommands> fw;
    std::string path;
    CVoMainFrm* frame = nullptr;
    CVoTemplateList* list = nullptr;
    std::vector<std::string> messages;
    int answer = vo::fw::msg::IdOk;
    bool answerCancelQuestions = false;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int flags) {
        messages.push_back(text.toStdString());
        const int buttons = flags & 0xF;
        return buttons == vo::fw::msg::YesNo || (answerCancelQuestions && buttons == vo::fw::msg::YesNoCancel)
                   ? answer
                   : vo::fw::msg::IdOk;
    }};
};

} // namespace ledgertest
