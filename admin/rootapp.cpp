/*
 * Owns the module descriptors, the year file object and the settings database, and passes
 * questions and events on to the modules. AddModule holds a new descriptor as pending until
 * RegisterModule moves it into the module list, and the broadcasts reach only that list, in its
 * order. LinkedTables gathers the table and column names from which IsCodeFree and ChangeCode
 * build their statements. Free functions such as GetYearDatabase go through g_app, which is set by
 * the constructor, and answer null or false while it is null.
 */
#include "admin/rootapp.h"

#include "admin/yearfile.h"
#include "foundation/dbset.h"
#include "platform/db/database.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/message.h"
#include "platform/fw/templatelist.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
// Not an owner: it points to the object constructed last.
CRootApp* g_app = nullptr;
}

CRootApp* GetRootApp()
{
    return g_app;
}

// The year file object exists from here on even when no file is open, so m_yearFile can be used
// without a null check; whether a file is open is a question for IsOpen.
CRootApp::CRootApp() : m_yearFile(std::make_unique<CYearFile>())
{
    g_app = this;
    SetModuleFetch(this);
}

// Each pointer is cleared only if it still refers to this object, so a newer one stays installed.
// The members are destroyed after this body, so a module's destructor no longer finds this object
// through GetRootApp.
CRootApp::~CRootApp()
{
    if (g_app == this)
        g_app = nullptr;
    if (GetModuleFetch() == this)
        SetModuleFetch(nullptr);
}

// The module must not be null. It has to be in m_pending before Initialize runs, because
// RegisterModule looks there for the descriptor. The returned pointer stays valid when ownership
// moves between the lists, since the descriptor itself does not move.
CVoDataType* CRootApp::AddModule(std::unique_ptr<CVoDataType> module)
{
    CVoDataType* raw = module.get();
    m_pending.push_back(std::move(module));
    raw->Initialize();
    return raw;
}

void CRootApp::RegisterModule(CVoDataType* module)
{
    for (const auto& m : m_modules)
        if (m.get() == module)
            return;
    auto it =
        std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& p) { return p.get() == module; });
    if (it == m_pending.end())
        return; // not created through AddModule: nobody would own it
    // Ownership moves first and the emptied entry is erased afterwards; the other way round would
    // destroy the descriptor.
    m_modules.push_back(std::move(*it));
    m_pending.erase(it);
}

// A template kept here is not handed over when a framework list appears later, which is why
// DocTemplates reads both places, the framework's list first.
vo::fw::DocTemplate* CRootApp::AddDocTemplate(std::unique_ptr<vo::fw::DocTemplate> docTemplate)
{
    if (!docTemplate)
        return nullptr;
    if (vo::fw::TemplateList* list = vo::fw::TemplateList::Current())
        return list->Add(std::move(docTemplate));
    m_keptTemplates.push_back(std::move(docTemplate));
    return m_keptTemplates.back().get();
}

std::vector<vo::fw::DocTemplate*> CRootApp::DocTemplates() const
{
    std::vector<vo::fw::DocTemplate*> templates;
    if (vo::fw::TemplateList* list = vo::fw::TemplateList::Current()) {
        for (int i = 0; i < list->Count(); ++i)
            templates.push_back(list->At(i));
    }
    for (const auto& kept : m_keptTemplates)
        templates.push_back(kept.get());
    return templates;
}

// In this class the box counts as hidden and showing it does nothing, so the call takes effect
// only through overrides.
void CRootApp::ReturnToTemplateBox()
{
    if (!IsTemplateBoxVisible())
        ShowTemplateBox(true);
}

// Descriptors that are still pending are not found. If two modules share a number, the one
// registered first is returned.
CVoDataType* CRootApp::FindModuleType(int moduleNo) const
{
    for (const auto& m : m_modules)
        if (m->m_nSoft == moduleNo)
            return m.get();
    return nullptr;
}

vo::db::Database* CRootApp::GetYearDatabase() const
{
    return m_yearFile->GetDatabase();
}

// The previous database is destroyed here, so pointers obtained earlier from GetSettingsDatabase
// must not be used afterwards.
void CRootApp::SetSettingsDatabase(std::unique_ptr<vo::db::Database> db)
{
    m_settingsDb = std::move(db);
}

bool CRootApp::HasRight(const std::string& code) const
{
    return m_yearFile->GetRights().find(code) != std::string::npos;
}

bool CRootApp::IsAdministratorOrHasRight(const std::string& code) const
{
    // The operator number outlives a closed file (a failed restore).
    return (m_yearFile->IsOpen() && m_yearFile->GetOperatorNo() == "101") || HasRight(code);
}

// Built anew on each call. Until the edition is set the default key ends in a backslash,
// "Software\VoFiles\Vorn\", so settings used before that point belong to a different key.
std::string CRootApp::UserSettingsKey() const
{
    return "Software\\VoFiles\\" + m_sInternalName + "\\" + m_sEdition;
}

void CRootApp::CreateCoreTables(vo::db::Database& /*db*/) {}

void CRootApp::InsertDefaultRows(vo::db::Database& /*db*/, int /*year*/) {}

// Emptying both lists keeps a caller from taking old entries for the catalogue when no override
// fills them.
void CRootApp::GetRightsCatalogue(CStrArray& codes, CStrArray& names)
{
    codes.clear();
    names.clear();
}

// The same setup object passes through the modules in turn, so a later module can replace what an
// earlier one put there.
void CRootApp::ApplyDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup)
{
    for (const auto& m : m_modules)
        m->GetDefaultPageSetup(layout, fieldMode, setup);
}

void CRootApp::SaveDefaultPrintSetups(vo::db::Database& /*db*/, const std::vector<int>& /*layouts*/) {}

std::vector<CRootApp::LinkedTable> CRootApp::LinkedTables(const std::string& purpose) const
{
    std::vector<LinkedTable> answer;
    for (const auto& m : m_modules) {
        CStrArray tables, columns;
        m->GetLinkedColumns(purpose, tables, columns);
        // Tables and column texts are paired by position; surplus entries of the longer list are
        // ignored.
        for (std::size_t i = 0; i < tables.size() && i < columns.size(); ++i) {
            LinkedTable linked{tables[i], {}};
            // Splits "A,B" into "A" and "B". At the last piece comma is npos and substr stops at
            // the end of the text. Even an empty text yields one piece, so columns is never empty
            // and callers may use front().
            for (std::size_t from = 0;;) {
                const std::size_t comma = columns[i].find(',', from);
                linked.columns.push_back(columns[i].substr(from, comma - from));
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
            // Names cannot be bound to a ? like values, so they are checked before being joined
            // into a statement. One unsuitable column drops the whole answer, not just that
            // column.
            const bool plain = IsPlainSqlName(linked.table) &&
                               std::all_of(linked.columns.begin(), linked.columns.end(),
                                           [](const std::string& c) { return IsPlainSqlName(c); });
            if (plain)
                answer.push_back(std::move(linked));
        }
    }
    return answer;
}

// Looks only at the first column of each linked table and stops at the first one holding the code.
// With no linked tables the code counts as free.
bool CRootApp::IsCodeFree(vo::db::Database& db, const std::string& purpose, const std::string& code,
                          const long* number)
{
    const vo::db::Value value[] = {number ? vo::db::Value(static_cast<long long>(*number))
                                          : vo::db::Value(code)};
    for (const LinkedTable& linked : LinkedTables(purpose)) {
        const std::string& column = linked.columns.front();
        auto rs = db.Query("SELECT COUNT(*) from " + linked.table + " where " + column + "=?", value);
        if (!rs.IsEOF() && rs.GetLong(0) > 0)
            return false;
    }
    return true;
}

void CRootApp::ChangeCode(vo::db::Database& db, const std::string& purpose, const std::string& oldCode,
                          const std::string& newCode, const long* oldNumber, const long* newNumber)
{
    // Numbers are used only when both are given; otherwise both sides fall back on the texts, so
    // old and new value are always of the same kind.
    const bool numbers = oldNumber && newNumber;
    // The new value comes first because the statement's first ? is in the set part and the second
    // in the condition.
    const vo::db::Value values[] = {
        numbers ? vo::db::Value(static_cast<long long>(*newNumber)) : vo::db::Value(newCode),
        numbers ? vo::db::Value(static_cast<long long>(*oldNumber)) : vo::db::Value(oldCode),
    };
    for (const LinkedTable& linked : LinkedTables(purpose)) {
        const std::string& column = linked.columns.front();
        db.Execute("update " + linked.table + " set " + column + "=? where " + column + "=?",
                   vo::db::kFailOnError, values);
    }
}

// An empty answer means that no copy reported a failure. The existence test runs before the copy,
// so a table absent from the source is skipped without being named.
std::vector<std::string> CRootApp::CopySystemTables(vo::db::Database& source, vo::db::Database& target)
{
    static const char* const kCarried[] = {
        "OPR",           "PWR",           "VOFONT",         "VOPAGESET", "FIELDWIDTH", "VoFormList",
        "VoFormFormula", "VoFormTopWord", "VoFormHeadNote", "SysCsTab",  "VOVAR"};
    std::vector<std::string> failed;
    for (const char* table : kCarried)
        if (source.TableExists(table) && !CopyTableRows(&source, &target, table))
            failed.emplace_back(table);
    for (const auto& m : m_modules)
        for (std::string& table : m->CopyTables(source, target))
            failed.push_back(std::move(table));
    return failed;
}

// This version accepts every code and asks no module; a refusal can only come from an override.
bool CRootApp::ApproveAccountCode(const std::string& /*table*/, const std::string& /*code*/)
{
    return true;
}

// The first refusal ends the round and later modules are not asked, so a module cannot use this
// call to learn of a change. OnPeriodChanged is the one that reaches them all.
bool CRootApp::CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate)
{
    for (const auto& m : m_modules)
        if (!m->CanChangePeriod(row, newDate, oldDate))
            return false;
    return true;
}

void CRootApp::OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate)
{
    for (const auto& m : m_modules)
        m->OnPeriodChanged(row, newDate, oldDate);
}

// Zero means that a module does not know the function, and the next one is tried. The first
// nonzero answer is passed back unchanged, so for a name known to two modules the earlier
// registered one decides.
int CRootApp::EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                                std::string& result, int& resultType)
{
    for (const auto& m : m_modules)
        if (int answer = m->EvalFetchFunction(calc, name, args, result, resultType))
            return answer;
    return 0;
}

void CRootApp::ListSpecialPrintItems(int first, int second, std::vector<int>& numbers, CStrArray& names,
                                     QWidget* window)
{
    // Cleared once, before the loop: the modules share these lists, and clearing between them
    // would lose earlier entries.
    numbers.clear();
    names.clear();
    for (const auto& m : m_modules)
        m->ListSpecialPrintItems(first, second, numbers, names, window);
}

int CRootApp::GetOperationNames(std::vector<int>& indexes, CStrArray& names)
{
    // The application's own logged operations (module 0); 4 has no name.
    static const std::pair<int, const char*> kOwn[] = {
        {0, "操作员注册"},       {1, "结束工作"},     {2, "年度文件信息"},  {3, "口令更改"},
        {5, "建新年度数据文件"}, {6, "年末转账"},     {7, "设置业务月"},    {19, "设置相关账套"},
        {8, "整理数据文件"},     {9, "整理日志文件"}, {10, "操作员管理"},   {11, "操作日志清理"},
        {12, "新建文档"},        {13, "打开文档"},    {14, "文档模板"},     {15, "文档属性"},
        {16, "文档页面设置"},    {17, "打印文档"},    {18, "套打页面设置"}, {22, "数据备份"},
        {23, "数据恢复"},
    };
    // Own entries are collected before the modules' so that they win when a number occurs twice.
    std::vector<int> allIdx;
    CStrArray allNames;
    for (const auto& [idx, name] : kOwn) {
        allIdx.push_back(idx);
        allNames.emplace_back(name);
    }
    for (const auto& m : m_modules)
        m->GetSetupOperations(allIdx, allNames);

    indexes.clear();
    names.clear();
    for (std::size_t i = 0; i < allIdx.size() && i < allNames.size(); ++i) {
        // Keeps the first name for each number: a module's entry for 5 is dropped because the
        // application has one, while an entry for 4 would be accepted. The order of first
        // appearance is kept, so 19 stays behind 7.
        if (std::find(indexes.begin(), indexes.end(), allIdx[i]) != indexes.end())
            continue;
        indexes.push_back(allIdx[i]);
        names.push_back(allNames[i]);
    }
    return static_cast<int>(indexes.size());
}

vo::db::Database* GetYearDatabase()
{
    return g_app ? g_app->GetYearDatabase() : nullptr;
}

vo::db::Database* GetSettingsDatabase()
{
    return g_app ? g_app->GetSettingsDatabase() : nullptr;
}

bool HasRightCode(const std::string& code)
{
    return g_app && g_app->HasRight(code);
}

bool HasModuleRight(int moduleNo, const std::string& subCode)
{
    return HasRightCode(ModuleRightCode(moduleNo, subCode));
}

// Only a DbError from the schema check is caught. An exception from loading the style or refilling
// the list leaves this method, and the remaining modules are then not prepared.
void CRootApp::PrepareModulesAfterLogin(vo::db::Database& yearDb)
{
    for (const auto& m : m_modules) {
        // A schema step the file refuses (a read-only copy, a damaged table)
        // is shown and left for the next login; the module's list still comes.
        try {
            m->CheckDataSchema(yearDb);
        } catch (const vo::db::DbError& e) {
            vo::fw::ShowMessage(QString::fromStdString(e.UserMessageWithEngine()),
                                vo::fw::msg::Ok | vo::fw::msg::IconError);
        }
        m->LoadListStyle();
        m->RefreshListWindow();
    }
}

bool CRootApp::OpenLogDocument()
{
    for (const auto& m : m_modules)
        if (m->OpenLogDocument())
            return true;
    return false;
}

void CRootApp::SaveModuleListStyles()
{
    for (const auto& m : m_modules)
        m->SaveListStyle();
}

// IsOpen is asked first here, and in the two methods below, because the year file object can still
// hold data of a file that has been closed.
std::string CRootApp::OpenYearFilePath()
{
    return m_yearFile->IsOpen() ? m_yearFile->GetFilePath() : std::string();
}

vo::db::Database* CRootApp::OpenYearDatabase()
{
    return m_yearFile->IsOpen() ? m_yearFile->GetDatabase() : nullptr;
}

std::string CRootApp::LoggedOperatorName()
{
    return m_yearFile->IsOpen() ? m_yearFile->GetOperatorName() : std::string();
}

// For an unknown module number the table is left untouched.
void CRootApp::AddFormulaVariables(int moduleNo, CFormulaVarTable& table)
{
    if (CVoDataType* module = FindModuleType(moduleNo))
        module->AddFormulaVariables(table);
}

// Qt needs its application object for this path, so call it only after that has been created. The
// result is UTF-8.
std::string GetExePath()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

CVoDataType* FindModuleType(int moduleNo)
{
    return g_app ? g_app->FindModuleType(moduleNo) : nullptr;
}

CVoDataType* GetActiveModuleType()
{
    return g_app ? g_app->GetActiveModuleType() : nullptr;
}

// Adding 100 keeps the leading zero of a one-digit module number: 1 and "26" give "10126", cut to
// "0126", and 12 gives "11226", cut to "1226". Codes stay distinct for modules 0 to 99 with
// two-character sub-codes; a longer sub-code pushes the module digits out.
std::string ModuleRightCode(int moduleNo, const std::string& subCode)
{
    std::string code = std::to_string(moduleNo + 100) + subCode;
    return code.size() > 4 ? code.substr(code.size() - 4) : code;
}
