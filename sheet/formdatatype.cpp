/*
 * Registers sheet templates with the root application, finds document entries among those of one
 * module and runs the entry picked in a list window. The root owns the templates; the lists built
 * here only borrow them, picked by module number. Entries are numbered through all templates of
 * the module in turn, and the selected row of the list is taken as that number. The list window
 * and the settings menu come from factories that must be set beforehand. The list is reached
 * through EntryList, which gives null once the window is gone.
 */
#include "sheet/formdatatype.h"

#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "sheet/vodoc.h"
#include "sheet/vodoctemplate.h"
#include "sheet/vologdoc.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Together with m_nSoft this is the key of the saved list mode, so loading and saving have to use
// the same pair.
constexpr int kListStyleKey = 1201;
constexpr int kLogTemplate = CVoLogDoc::kTemplate;

CFormDataType::EntryListFactory& Factory()
{
    // Created on first use, so a factory can be set at any time, even during static
    // initialisation.
    static CFormDataType::EntryListFactory factory;
    return factory;
}

CFormDataType::SettingsMenuFactory& MenuFactory()
{
    static CFormDataType::SettingsMenuFactory factory;
    return factory;
}

// The operation-log template when it has its entry, else null.
CVoDocTemplate* LogEntryTemplate()
{
    for (CVoDocTemplate* t : AllSheetTemplates()) {
        // A template of module 0 without entries ends the search, even if the log template would
        // come later.
        if (t->GetModuleNumber() == 0 && t->m_entries.empty())
            return nullptr;
        if (t->GetTemplateNumber() == kLogTemplate && !t->m_entries.empty())
            return t;
    }
    return nullptr;
}
} // namespace

std::vector<CVoDocTemplate*> AllSheetTemplates()
{
    std::vector<CVoDocTemplate*> sheets;
    if (CRootApp* root = GetRootApp()) {
        for (vo::fw::DocTemplate* t : root->DocTemplates()) {
            // Templates of other kinds are left out; without a root application the list is empty.
            if (auto* sheet = dynamic_cast<CVoDocTemplate*>(t))
                sheets.push_back(sheet);
        }
    }
    return sheets;
}

CFormDataType::EntryListFactory CFormDataType::SetEntryListFactory(EntryListFactory factory)
{
    // The old factory goes back to the caller, who can set it again later.
    EntryListFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

CFormDataType::SettingsMenuFactory CFormDataType::SetSettingsMenuFactory(SettingsMenuFactory factory)
{
    SettingsMenuFactory previous = std::move(MenuFactory());
    MenuFactory() = std::move(factory);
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
    // Initialize may run for several modules, but the log template is added only once.
    for (CVoDocTemplate* t : AllSheetTemplates()) {
        if (t->GetTemplateNumber() == kLogTemplate)
            return;
    }
    CRootApp* root = GetRootApp();
    if (!root)
        return;
    CVoLogDoc::RegisterClass();
    auto log =
        std::make_unique<CVoDocTemplate>(308, QStringLiteral("CVoLogDoc"), QStringLiteral("CFormChildFrm"),
                                         QStringLiteral("CVoLogView"), kLogTemplate, 1);
    // Added to the root directly and not through AddTemplate, which would stamp it with this
    // module's number.
    log->SetModuleNumber(0);
    log->AddEntry(0, "操作日志", "操作日志查询", 1, "0001", 130);
    root->AddDocTemplate(std::move(log));
}

CVoDocTemplate* CFormDataType::AddTemplate(std::unique_ptr<CVoDocTemplate> docTemplate)
{
    CRootApp* root = GetRootApp();
    if (!root || !docTemplate)
        return nullptr;
    // Set before the template is handed over, since Templates finds it by this number. The root
    // then owns it and the returned pointer is borrowed.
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
        // Several templates may share a number, so the search goes on when one of them lacks the
        // entry.
        if (t->GetTemplateNumber() != templateNumber)
            continue;
        const int i = t->FindEntryIndex(entryNumber);
        if (i >= 0) {
            // The assignment leaves the marker of the caller's entry alone. When nothing is found
            // the entry is not touched at all.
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
    // Entries in the templates before the current one. With templates of 3 and 2 entries, index 4
    // is entry 4 - 3 = 1 of the second.
    int running = 0;
    for (CVoDocTemplate* t : Templates()) {
        const int count = static_cast<int>(t->m_entries.size());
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
    // The reverse of GetEntryByIndex: entry 1 of the second template gives 3 + 1 = 4.
    int running = 0;
    for (CVoDocTemplate* t : Templates()) {
        if (t->GetTemplateNumber() == templateNumber) {
            const int i = t->FindEntryIndex(entryNumber);
            if (i >= 0)
                return running + i;
        }
        // Also counted when the number matched but the entry was missing, or later indexes would
        // be too low.
        running += static_cast<int>(t->m_entries.size());
    }
    return -1;
}

vo::fw::Document* CFormDataType::OpenEntry(int templateNumber, int entryNumber, const CStrArray& params)
{
    CDocEntry entry;
    CVoDocTemplate* t = FindEntry(entry, templateNumber, entryNumber);
    if (!t || !entry.m_nEnabled)
        return nullptr;
    return t->OpenEntryWithParams(entry, params, true);
}

vo::fw::Document* CFormDataType::OpenEntryWithParam(int templateNumber, int entryNumber,
                                                    const std::string& param)
{
    CStrArray params;
    params.Add(param);
    return OpenEntry(templateNumber, entryNumber, params);
}

IEntryList* CFormDataType::EntryList() const
{
    // The flag is read before the pointer is given out, because m_pList itself does not tell
    // whether the list still exists. Ask again for each use instead of keeping the result.
    return m_listAlive && *m_listAlive ? m_pList : nullptr;
}

bool CFormDataType::CreateListWindow(QWidget* parent)
{
    if (!Factory())
        return false;
    IEntryList* list = Factory()(*this, parent);
    // The members change only once the list has a window, so a failure keeps the previous list.
    if (!list || !list->ListWindow())
        return false;
    m_pList = list;
    m_listAlive = list->AliveFlag();
    m_pListWnd = list->ListWindow();
    return true;
}

void CFormDataType::RefreshListWindow()
{
    IEntryList* list = EntryList();
    if (!list)
        return;
    // Read before the refill, which may drop the selection. Only the first selected row is
    // restored, by its number and not by its entry.
    const std::vector<int> selected = list->SelectedRows();
    list->Refill();
    if (!selected.empty())
        list->SelectRow(selected.front());
}

void CFormDataType::LoadListStyle()
{
    IEntryList* list = EntryList();
    vo::db::Database* settings = GetSettingsDatabase();
    if (!list || !settings)
        return;
    CParamTable table(settings);
    CParamRow row;
    // Without a stored row the list keeps the mode it has.
    if (table.ReadRow(kListStyleKey, m_nSoft, row) <= 0)
        return;
    int mode = 0;
    // A value that does not start with a number counts as mode 0.
    if (std::sscanf(row.CsVal.c_str(), "%d", &mode) != 1)
        mode = 0;
    // Keeps the mode within 0..3; a stored 6 becomes 2.
    list->SetListViewMode(mode & 3);
}

void CFormDataType::SaveListStyle()
{
    IEntryList* list = EntryList();
    vo::db::Database* settings = GetSettingsDatabase();
    if (!list || !settings)
        return;
    CParamTable table(settings);
    // The old row goes first so that the insert does not leave two rows for one key.
    table.DeleteRow(kListStyleKey, m_nSoft);
    CParamRow row;
    row.Set(kListStyleKey, m_nSoft, "", std::to_string(list->ListViewMode() & 3));
    table.InsertRow(row);
}

QMenu* CFormDataType::GetSettingsMenu()
{
    // Frees the previous menu, so a pointer from an earlier call is dead from here on. Without a
    // factory the result is null.
    m_settingsMenu.reset();
    if (MenuFactory())
        m_settingsMenu = MenuFactory()(m_nResource & 0xFFFF);
    return m_settingsMenu.get();
}

bool CFormDataType::OffersLogDocument() const
{
    return LogEntryTemplate() != nullptr;
}

bool CFormDataType::OpenLogDocument()
{
    if (CVoDocTemplate* t = LogEntryTemplate()) {
        // The template box closes only when the document opened; the method returns true either
        // way.
        if (t->OpenEntry(t->m_entries.front(), 1, true, false)) {
            if (CRootApp* root = GetRootApp())
                root->ShowTemplateBox(false);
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
    // Needs exactly one selected row; none or several do nothing.
    if (rows.size() != 1)
        return nullptr;
    int templateNumber = 0;
    CDocEntry entry;
    CVoDocTemplate* t = GetEntryByIndex(rows.front(), templateNumber, entry);
    if (!t || !entry.m_nEnabled)
        return nullptr;
    // open 0 asks for a new document, which an entry with m_nNoNew set refuses. The operation log
    // is registered that way.
    if (open == 0 && entry.m_nNoNew)
        return nullptr;
    vo::fw::Document* document = t->OpenEntry(entry, open, true, properties);
    if (document) {
        if (CRootApp* root = GetRootApp())
            root->ShowTemplateBox(false);
        // Cleared only after a success; a failed opening leaves the list as it was.
        CVoDoc::OpeningTemplates().clear();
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
    // Takes the same path as OpenDocument, so a disabled entry is refused here too, while m_nNoNew
    // has no effect.
    RunSelectedEntry(1, true);
}
