/*
 * Registers a module's document templates and runs the entries they hold. Templates live in the
 * application's shared list and are told apart by module number, so the entry lookups first filter
 * that list by m_nSoft. Rows of the entry list window count as one running index across the
 * module's templates; GetEntryByIndex and GetEntryIndex convert between that index and a template
 * with its entry. The window comes from a factory that must be set before CreateListWindow, and
 * its view mode is kept in the settings database per module.
 */
#include "sheet/widgets/formdatatype.h"

#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/vodoctemplate.h"

#include <QMenu>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kListStyleKey = 1201;
constexpr int kLogTemplate = 990;

CFormDataType::EntryListFactory& Factory()
{
    static CFormDataType::EntryListFactory factory;
    return factory;
}

std::vector<CVoDocTemplate*> AllSheetTemplates()
{
    if (vo::fw::Application* app = vo::fw::Application::Instance())
        return app->Templates().OfType<CVoDocTemplate>();
    return {};
}
} // namespace

CFormDataType::EntryListFactory CFormDataType::SetEntryListFactory(EntryListFactory factory)
{
    EntryListFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

CFormDataType::CFormDataType() = default;
CFormDataType::~CFormDataType() = default;

void CFormDataType::Initialize()
{
    RegisterTemplates();
    RegisterLogTemplate();
}

void CFormDataType::RegisterLogTemplate()
{
    // The log template is shared by the modules, so a second module's Initialize finds number 990
    // and adds nothing.
    for (CVoDocTemplate* t : AllSheetTemplates()) {
        if (t->GetTemplateNumber() == kLogTemplate)
            return;
    }
    CRootApp* root = GetRootApp();
    if (!root)
        return;
    auto log =
        std::make_unique<CVoDocTemplate>(308, QStringLiteral("CVoLogDoc"), QStringLiteral("CFormChildFrm"),
                                         QStringLiteral("CVoLogView"), kLogTemplate, 1);
    // Module number 0 keeps the log out of Templates() for a module whose m_nSoft is not 0.
    log->SetModuleNumber(0);
    log->AddEntry(0, "操作日志", "操作日志查询", 1, "0001", 130);
    root->AddDocTemplate(std::move(log));
}

CVoDocTemplate* CFormDataType::AddTemplate(std::unique_ptr<CVoDocTemplate> docTemplate)
{
    CRootApp* root = GetRootApp();
    if (!root || !docTemplate)
        return nullptr;
    // The number must be set before the pointer is moved away; Templates() finds the template by
    // it afterwards.
    docTemplate->SetModuleNumber(m_nSoft);
    return static_cast<CVoDocTemplate*>(root->AddDocTemplate(std::move(docTemplate)));
}

std::vector<CVoDocTemplate*> CFormDataType::Templates() const
{
    std::vector<CVoDocTemplate*> mine;
    for (CVoDocTemplate* t : AllSheetTemplates()) {
        if (t->GetModuleNumber() == m_nSoft)
            mine.push_back(t);
    }
    return mine;
}

CVoDocTemplate* CFormDataType::FindTemplate(int templateNumber) const
{
    for (CVoDocTemplate* t : Templates()) {
        if (t->GetTemplateNumber() == templateNumber)
            return t;
    }
    return nullptr;
}

CVoDocTemplate* CFormDataType::FindEntry(CDocEntry& entry, int templateNumber, int entryNumber) const
{
    for (CVoDocTemplate* t : Templates()) {
        if (t->GetTemplateNumber() != templateNumber)
            continue;
        // A template with the right number but without the entry does not end the search; entry is
        // written only on a hit.
        const int i = t->FindEntryIndex(entryNumber);
        if (i >= 0) {
            entry = t->m_entries[static_cast<std::size_t>(i)];
            return t;
        }
    }
    return nullptr;
}

CVoDocTemplate* CFormDataType::GetEntryByIndex(int index, int& templateNumber, CDocEntry& entry) const
{
    if (index < 0)
        return nullptr;
    int running = 0;
    for (CVoDocTemplate* t : Templates()) {
        const int count = static_cast<int>(t->m_entries.size());
        // With templates of 3 and 2 entries, index 4 fails 4 < 3, running becomes 3, and 4 < 5
        // picks entry 1 of the second template. An empty template takes up no index.
        if (index < running + count) {
            entry = t->m_entries[static_cast<std::size_t>(index - running)];
            templateNumber = t->GetTemplateNumber();
            return t;
        }
        running += count;
    }
    return nullptr;
}

int CFormDataType::GetEntryIndex(int templateNumber, int entryNumber) const
{
    int running = 0;
    for (CVoDocTemplate* t : Templates()) {
        if (t->GetTemplateNumber() == templateNumber) {
            const int i = t->FindEntryIndex(entryNumber);
            // Inverse of GetEntryByIndex: entry 1 of a template that follows one with 3 entries
            // gives 3 + 1 = 4.
            if (i >= 0)
                return running + i;
        }
        running += static_cast<int>(t->m_entries.size());
    }
    return -1;
}

vo::fw::Document* CFormDataType::OpenEntry(int templateNumber, int entryNumber)
{
    CDocEntry entry;
    CVoDocTemplate* t = FindEntry(entry, templateNumber, entryNumber);
    if (!t || !entry.m_nEnabled)
        return nullptr;
    return t->OpenEntry(entry, 1, true, false);
}

IEntryList* CFormDataType::EntryList() const
{
    return m_listGuard ? m_pList : nullptr;
}

bool CFormDataType::CreateListWindow(QWidget* parent)
{
    if (!Factory())
        return false;
    IEntryList* list = Factory()(*this, parent);
    if (!list || !list->ListWindow())
        return false;
    // The members are set only after the factory has delivered a list with a window, so a failure
    // leaves the earlier values in place.
    m_pList = list;
    m_listGuard = list->ListWindow();
    m_pListWnd = list->ListWindow();
    return true;
}

void CFormDataType::RefreshListWindow()
{
    if (IEntryList* list = EntryList())
        list->Refill();
}

void CFormDataType::LoadListStyle()
{
    IEntryList* list = EntryList();
    vo::db::Database* settings = GetSettingsDatabase();
    if (!list || !settings)
        return;
    CParamTable table(settings);
    CParamRow row;
    // Without a stored row the list keeps its present mode; a row whose text does not start with a
    // number sets mode 0.
    if (table.ReadRow(kListStyleKey, m_nSoft, row) <= 0)
        return;
    int mode = 0;
    if (std::sscanf(row.CsVal.c_str(), "%d", &mode) != 1)
        mode = 0;
    // The mask keeps the mode within 0 to 3, so a stored 6 becomes 2.
    list->SetListViewMode(mode & 3);
}

void CFormDataType::SaveListStyle()
{
    IEntryList* list = EntryList();
    vo::db::Database* settings = GetSettingsDatabase();
    if (!list || !settings)
        return;
    CParamTable table(settings);
    // The old row goes first, since deleting after the insert would remove the new row too.
    table.DeleteRow(kListStyleKey, m_nSoft);
    CParamRow row;
    row.Set(kListStyleKey, m_nSoft, "", std::to_string(list->ListViewMode() & 3));
    table.InsertRow(row);
}

QMenu* CFormDataType::GetSettingsMenu()
{
    // m_settingsMenu owns the menu, so each call destroys the one returned before; callers must
    // not keep the pointer.
    m_settingsMenu.reset();
    const vo::fw::MenuDescription* menu = vo::fw::ResourceTable::Instance().Menu(m_nResource & 0xFFFF);
    if (!menu)
        return nullptr;
    for (const vo::fw::MenuItem& item : *menu) {
        if (item.kind == vo::fw::MenuItem::Kind::Popup) {
            m_settingsMenu.reset(vo::fw::MakePopup(item, nullptr));
            return m_settingsMenu.get();
        }
    }
    return nullptr;
}

bool CFormDataType::OpenLogDocument()
{
    for (CVoDocTemplate* t : AllSheetTemplates()) {
        if (t->GetModuleNumber() == 0 && t->m_entries.empty())
            break;
        if (t->GetTemplateNumber() == kLogTemplate && !t->m_entries.empty()) {
            if (t->OpenEntry(t->m_entries.front(), 1, true, false)) {
                if (CRootApp* root = GetRootApp())
                    root->ShowTemplateBox(false);
            }
            break;
        }
    }
    return true;
}

vo::fw::Document* CFormDataType::RunSelectedEntry(int open, bool properties)
{
    IEntryList* list = EntryList();
    if (!list)
        return nullptr;
    const std::vector<int> rows = list->SelectedRows();
    if (rows.size() != 1)
        return nullptr;
    int templateNumber = 0;
    CDocEntry entry;
    // The row number is used as the running index, so the list must be filled in the order of
    // GetEntryByIndex.
    CVoDocTemplate* t = GetEntryByIndex(rows.front(), templateNumber, entry);
    if (!t || !entry.m_nEnabled)
        return nullptr;
    // open is 0 for a new document and 1 for opening; only the new case is barred by m_nNoNew.
    if (open == 0 && entry.m_nNoNew)
        return nullptr;
    vo::fw::Document* document = t->OpenEntry(entry, open, true, properties);
    if (document) {
        if (CRootApp* root = GetRootApp())
            root->ShowTemplateBox(false);
    }
    return document;
}

void CFormDataType::NewDocument()
{
    RunSelectedEntry(0, false);
}

void CFormDataType::OpenDocument()
{
    RunSelectedEntry(1, false);
}

void CFormDataType::ShowEntryProperties()
{
    RunSelectedEntry(1, true);
}
