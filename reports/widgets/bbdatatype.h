#pragma once

// The module descriptor of the reports: module 3, menu 304, tab "报表". It
// stands after the ledger in the module list. Its answers are the report
// engine's (reports/bbmodule.h, bbfetch.h, bbstdinterface.h), gathered in
// bb::kHooks; the descriptor itself opens report windows.

#include "admin/modulehooks.h"
#include "platform/db/safefile.h"
#include "reports/catalogue/widgets/vobbtree.h"

#include <QPointer>

#include <string>
#include <vector>

namespace vo::fw {
class Document;
}

class CBbDataType : public CHookedDataType<CVoDataType> {
public:
    // While the module is in place, writers of other files (a print to a
    // file, a text export) leave report files alone.
    CBbDataType();
    ~CBbDataType() override;

    // Module number, tab label and menu, the report template once it is
    // there, then the base.
    void RegisterTemplates() override;

    // The catalogue tree "我的报表" is the module's page of the template box;
    // it is rebuilt after each login and after each save into the year file.
    bool CreateListWindow(QWidget* parent) override;
    void RefreshListWindow() override;
    CVobbTree* Tree() const { return m_pTree; }

    // New and Open of the template box: the tree's New and Open; without the
    // tree a new report of the year file, and report files chosen in the file
    // dialog.
    void NewDocument() override;
    void OpenDocument() override;

    // Opens a report through the first report template: a report file
    // (inDatabase false and a path), a report of the year file (inDatabase
    // true, number not negative) or a new one. Without a report template it
    // says "没有安装报表处理模块！" and gives null.
    static vo::fw::Document* OpenReport(const std::string& path, bool inDatabase, int number,
                                        const std::string& subPath, bool readOnly);
    // Command 43350: opens every file chosen in the report file dialog, in
    // its order, read-only when its box was ticked.
    static void OpenReportFile();

    static constexpr int kCmdOpenReportFile = 43350;

    // The cells last copied from a report grid with their in-cell codes, in
    // the clipboard's layout; a paste uses it while the clipboard holds the
    // same text without codes.
    std::string sClipText;

private:
    QPointer<CVobbTree> m_pTree;
    vo::db::ForeignWriteGuard m_previousWriteGuard;
};
