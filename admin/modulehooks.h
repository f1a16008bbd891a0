/*
 * Lets a descriptor class take its behaviour from a table of function pointers. Each override in
 * the template tests its own pointer and calls either that function or the same method of Base,
 * never both. The two period overrides also look up the open year file, because their callers pass
 * no database. The table is held by reference and read at each call, while the module number, menu
 * and label are copied once, when SetModuleIdentity runs.
 */
#pragma once

// A module's engine answers the descriptor's hooks with plain functions,
// gathered in one table per module; a descriptor built on CHookedDataType
// hands each hook to its table, so no module writes that forwarding again.
// The List functions turn the engines' tables of rights, log operations and
// year-end items into the lists the hooks answer.

#include "admin/vodatatype.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vo::module {

// A right: two-digit function code and name.
using Right = std::pair<const char*, const char*>;
// A year-end item: code (group x 100 + item), caption and the tables it
// fills, separated by blanks.
struct CarryEntry {
    // Group 3, item 5 gives 305. An item number has to stay below 100: group 3 with item 100 would
    // give 400, the code of group 4, item 0.
    int key;
    const char* caption;
    const char* tables;
};

// Appends without clearing, so code and name share an index only if both lists were equally long
// before the call.
void ListRights(std::span<const Right> rights, CStrArray& codes, CStrArray& names);
// The names numbered from 0 in their order.
void ListNames(std::span<const char* const> table, std::vector<int>& indexes, CStrArray& names);
// The table names of an item go in as one string, blanks included; splitting them is left to the
// reader of the list.
void ListCarryItems(std::span<const CarryEntry> items, std::vector<int>& keys, CStrArray& captions,
                    CStrArray& tables);

// The open year file the calendar hooks work on; null when none is open.
vo::db::Database* OpenYearFile();

// A hook left null keeps the answer of the descriptor's base class.
struct Hooks {
    // This number, the menu and the label are plain values without a fallback to Base: a table
    // that leaves them out hands -1, 0 and an empty label to the descriptor.
    int module = -1;
    int menu = 0;
    const char* tabLabel = "";
    // A hook is a plain function and gets no pointer to the descriptor, so it works only from its
    // arguments and cannot call the Base method it replaces. A lambda fits only if it captures
    // nothing.
    void (*checkSchema)(vo::db::Database& yearDb) = nullptr;
    void (*initNewDataFile)(vo::db::Database& yearDb, int year) = nullptr;
    void (*functionList)(CStrArray& codes, CStrArray& names) = nullptr;
    void (*extraRights)(CStrArray& codes, CStrArray& names) = nullptr;
    void (*linkedColumns)(const std::string& purpose, CStrArray& tables, CStrArray& columns) = nullptr;
    void (*defaultPageSetup)(int layout, const std::string& fieldMode, CPrintSetup& setup) = nullptr;
    // Lists the items, while carryItem below runs one of them. The two are tested separately, so a
    // table that sets only one leaves the other half to Base.
    void (*carryItems)(std::vector<int>& keys, CStrArray& names, CStrArray& tableLists) = nullptr;
    std::vector<std::string> (*carryItem)(int group, int number, vo::db::Database& previousYear,
                                          vo::db::Database& openYear, const StatusSink& status) = nullptr;
    // Called on the open year file; with none open every change is allowed.
    bool (*canChangePeriod)(vo::db::Database& db, int row, const std::string& newDate,
                            const std::string& oldDate) = nullptr;
    // With no year file open this is not called, and Base is not told of the change either.
    void (*onPeriodChanged)(vo::db::Database& db, int row, const std::string& newDate,
                            const std::string& oldDate) = nullptr;
    int (*evalFetchFunction)(CCaculateChild& calc, const std::string& name, const std::string& args,
                             std::string& result, int& resultType) = nullptr;
    std::string (*writeStdFormat)(vo::db::Database& yearDb) = nullptr;
    void (*exportStdData)(vo::db::Database& yearDb, const std::string& folder, CStdReport& report) = nullptr;
    void (*importStdData)(vo::db::Database& newYearDb, const std::string& folder,
                          const std::string& formatText, CStdReport& report) = nullptr;
    void (*addFormulaVariables)(CFormulaVarTable& table) = nullptr;
    // This hook and the next fill an index list and a name list in the form ListNames appends to.
    void (*setupOperations)(std::vector<int>& indexes, CStrArray& names) = nullptr;
    void (*logOperationNames)(std::vector<int>& indexes, CStrArray& names) = nullptr;
};

} // namespace vo::module

// Base needs a virtual method of matching signature for each override here, and a body for each,
// since the fallbacks call it by its qualified name.
template <class Base> class CHookedDataType : public Base {
public:
    // The table comes first and the remaining arguments go on to Base's constructor unchanged.
    // Only a reference to the table is kept, so it must outlive the descriptor; a temporary would
    // be gone once construction ends.
    template <class... Args>
    explicit CHookedDataType(const vo::module::Hooks& hooks, Args&&... args)
        : Base(std::forward<Args>(args)...), m_hooks(hooks)
    {
    }

    void CheckDataSchema(vo::db::Database& yearDb) override
    {
        // The qualified Base:: call skips virtual dispatch; an unqualified one would come back to
        // this override and recurse without end. The same holds for each fallback below.
        if (m_hooks.checkSchema)
            m_hooks.checkSchema(yearDb);
        else
            Base::CheckDataSchema(yearDb);
    }
    void InitNewDataFile(vo::db::Database& yearDb, int year) override
    {
        if (m_hooks.initNewDataFile)
            m_hooks.initNewDataFile(yearDb, year);
        else
            Base::InitNewDataFile(yearDb, year);
    }
    void GetFunctionList(CStrArray& codes, CStrArray& names) override
    {
        if (m_hooks.functionList)
            m_hooks.functionList(codes, names);
        else
            Base::GetFunctionList(codes, names);
    }
    void GetExtraRights(CStrArray& codes, CStrArray& names) override
    {
        if (m_hooks.extraRights)
            m_hooks.extraRights(codes, names);
        else
            Base::GetExtraRights(codes, names);
    }
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override
    {
        if (m_hooks.linkedColumns)
            m_hooks.linkedColumns(purpose, tables, columns);
        else
            Base::GetLinkedColumns(purpose, tables, columns);
    }
    void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup) override
    {
        if (m_hooks.defaultPageSetup)
            m_hooks.defaultPageSetup(layout, fieldMode, setup);
        else
            Base::GetDefaultPageSetup(layout, fieldMode, setup);
    }
    void GetCarryItems(std::vector<int>& keys, CStrArray& names, CStrArray& tableLists) override
    {
        if (m_hooks.carryItems)
            m_hooks.carryItems(keys, names, tableLists);
        else
            Base::GetCarryItems(keys, names, tableLists);
    }
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previousYear,
                                       vo::db::Database& openYear, const StatusSink& status) override
    {
        // Both databases come from the caller here, so no open year file is looked up.
        if (m_hooks.carryItem)
            return m_hooks.carryItem(group, number, previousYear, openYear, status);
        return Base::CarryItem(group, number, previousYear, openYear, status);
    }
    bool CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate) override
    {
        // The missing hook is handled before the year file is looked up, so Base is asked even
        // when no file is open.
        if (!m_hooks.canChangePeriod)
            return Base::CanChangePeriod(row, newDate, oldDate);
        vo::db::Database* db = vo::module::OpenYearFile();
        // The null test must stay on the left: it answers true before the pointer is dereferenced.
        // Both dates are strings, so swapping them would still compile; the new one goes first.
        return !db || m_hooks.canChangePeriod(*db, row, newDate, oldDate);
    }
    void OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate) override
    {
        // Three cases: without a hook Base is told; with a hook and an open file the hook is; with
        // a hook and no open file nothing happens.
        if (!m_hooks.onPeriodChanged)
            Base::OnPeriodChanged(row, newDate, oldDate);
        else if (vo::db::Database* db = vo::module::OpenYearFile())
            m_hooks.onPeriodChanged(*db, row, newDate, oldDate);
    }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override
    {
        // result and resultType are passed through untouched, so afterwards they hold whatever the
        // hook or Base left in them.
        if (m_hooks.evalFetchFunction)
            return m_hooks.evalFetchFunction(calc, name, args, result, resultType);
        return Base::EvalFetchFunction(calc, name, args, result, resultType);
    }
    std::string WriteStdFormat(vo::db::Database& yearDb) override
    {
        if (m_hooks.writeStdFormat)
            return m_hooks.writeStdFormat(yearDb);
        return Base::WriteStdFormat(yearDb);
    }
    void ExportStdData(vo::db::Database& yearDb, const std::string& folder, CStdReport& report) override
    {
        if (m_hooks.exportStdData)
            m_hooks.exportStdData(yearDb, folder, report);
        else
            Base::ExportStdData(yearDb, folder, report);
    }
    void ImportStdData(vo::db::Database& newYearDb, const std::string& folder, const std::string& formatText,
                       CStdReport& report) override
    {
        if (m_hooks.importStdData)
            m_hooks.importStdData(newYearDb, folder, formatText, report);
        else
            Base::ImportStdData(newYearDb, folder, formatText, report);
    }
    void AddFormulaVariables(CFormulaVarTable& table) override
    {
        // A hook replaces Base's variables instead of adding to them; any of those still wanted
        // must be added by the hook itself.
        if (m_hooks.addFormulaVariables)
            m_hooks.addFormulaVariables(table);
        else
            Base::AddFormulaVariables(table);
    }
    void GetSetupOperations(std::vector<int>& indexes, CStrArray& names) override
    {
        if (m_hooks.setupOperations)
            m_hooks.setupOperations(indexes, names);
        else
            Base::GetSetupOperations(indexes, names);
    }
    void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names) override
    {
        if (m_hooks.logOperationNames)
            m_hooks.logOperationNames(indexes, names);
        else
            Base::GetLogOperationNames(indexes, names);
    }

protected:
    // The module number, menu and tab label of the table; RegisterTemplates
    // sets them first.
    void SetModuleIdentity()
    {
        // The this-> is required because these members belong to a base that depends on the
        // template parameter, where a bare name is not looked up. The constructor does not make
        // these assignments, so until this runs the fields hold what Base gave them.
        this->m_nSoft = m_hooks.module;
        this->m_nResource = m_hooks.menu;
        this->m_sTabLabel = m_hooks.tabLabel;
    }

private:
    // A reference cannot be bound again, so a descriptor keeps one table for life and cannot be
    // assigned to.
    const vo::module::Hooks& m_hooks;
};
