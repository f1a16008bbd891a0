#pragma once

// The year-end transfer: carries data of the latest earlier year file into
// the open (new) year file, item by item. Every module offers its items;
// each selected item is handed back to the module that offered it.

#include "admin/vodatatype.h"

#include <memory>
#include <string>
#include <vector>

class CRootApp;
class CYearFile;
namespace vo::db {
class Database;
}

struct CarryItem {
    int key = 0; // module number x 1000 + the module's own key
    std::string name;
    std::string tables; // table names separated by blanks
    bool hasData = false;
};

class CYearEnd {
public:
    explicit CYearEnd(CRootApp& app);
    ~CYearEnd();
    CYearEnd(const CYearEnd&) = delete;
    CYearEnd& operator=(const CYearEnd&) = delete;

    // The file of the nearest of the ten years before the open one that opens
    // as a year file; empty when there is none.
    static std::string FindPreviousYearFile(const CYearFile& open);
    inline static const char* const kNoPreviousText = "无最近十年内的年度数据文件，无法结转!";

    // Finds and opens the previous year's file; false when there is none.
    bool Open();
    const std::string& SourceYear() const { return m_sourceYear; }
    std::string TargetYear() const;
    std::string UnitName() const;
    vo::db::Database* PreviousDatabase() const { return m_previous.get(); }

    // Gathers the items of every module in registration order; an item with
    // a shared key (100 or more) is listed once, by the first module.
    void LoadItems();
    const std::vector<CarryItem>& Items() const { return m_items; }

    // Carries the items at the given indexes in list order, then reloads the
    // items and writes the log line. False when nothing was selected.
    bool Carry(const std::vector<int>& indexes, const StatusSink& status);
    // The tables the last Carry could not copy, in the order met.
    const std::vector<std::string>& FailedTables() const { return m_failed; }

private:
    CRootApp& m_app;
    std::unique_ptr<vo::db::Database> m_previous;
    std::string m_sourceYear;
    std::vector<CarryItem> m_items;
    std::vector<std::string> m_failed;
};
