#pragma once

// The module descriptor base of the sheet-based modules: the list of their
// document entries in the template box, its view style, new, open and
// properties of the selected entry, the lookups of templates and entries,
// opening an entry by number with parameters, the settings menu and the
// operation-log query (template 990). Engine code: the list window and the
// settings menu are windows of higher layers, which put their makers in
// place (SetEntryListFactory, SetSettingsMenuFactory).

#include "admin/vodatatype.h"
#include "foundation/strarray.h"
#include "sheet/docentry.h"

#include <functional>
#include <memory>
#include <vector>

class CVoDocTemplate;
namespace vo::fw {
class Document;
}
class QWidget;
class QMenu;

// The list window a sheet module shows in the template box. The shell
// supplies it (through SetEntryListFactory), since the list is a window of a
// higher layer.
class IEntryList {
public:
    IEntryList() = default;
    IEntryList(const IEntryList&) = delete;
    IEntryList& operator=(const IEntryList&) = delete;
    virtual ~IEntryList() { *m_alive = false; }

    virtual QWidget* ListWindow() = 0;
    virtual void Refill() = 0;
    // 0 icon, 1 report, 2 small icon, 3 list.
    virtual int ListViewMode() const = 0;
    virtual void SetListViewMode(int mode) = 0;
    virtual std::vector<int> SelectedRows() const = 0;
    // Makes the row the selected and current one and scrolls it into view.
    virtual void SelectRow(int /*row*/) {}

    // False once the list is gone.
    std::shared_ptr<const bool> AliveFlag() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CFormDataType : public CVoDataType {
public:
    using EntryListFactory = std::function<IEntryList*(CFormDataType& module, QWidget* parent)>;
    // The first popup of the menu resource, as a menu of its own.
    using SettingsMenuFactory = std::function<std::shared_ptr<QMenu>(int resourceId)>;
    // Each returns the factory set before.
    static EntryListFactory SetEntryListFactory(EntryListFactory factory);
    static SettingsMenuFactory SetSettingsMenuFactory(SettingsMenuFactory factory);

    CFormDataType();
    ~CFormDataType() override;

    // Registers the module's templates, then the operation-log template 990
    // unless a sheet module registered it before.
    void Initialize() override;
    bool CreateListWindow(QWidget* parent) override;
    // Refills the list; the entry that was selected is selected again.
    void RefreshListWindow() override;
    void LoadListStyle() override;
    void SaveListStyle() override;
    // The module's "设置(&S)" menu: the first popup of its menu resource;
    // null when there is none.
    QMenu* GetSettingsMenu() override;
    bool OpenLogDocument() override;
    bool OffersLogDocument() const override;
    bool OffersTemplates() const override { return !Templates().empty(); }
    void NewDocument() override;
    void OpenDocument() override;
    virtual void ShowEntryProperties();

    // The module's templates, in the application's template order.
    std::vector<CVoDocTemplate*> Templates() const;
    CVoDocTemplate* FindTemplate(int templateNumber) const;
    CVoDocTemplate* FindEntry(CDocEntry& entry, int templateNumber, int entryNumber) const;
    CVoDocTemplate* GetEntryByIndex(int index, int& templateNumber, CDocEntry& entry) const;
    int GetEntryIndex(int templateNumber, int entryNumber) const;
    // Opens the entry, shown, offering the parameter texts to the document
    // first, when it exists and is enabled; null otherwise.
    vo::fw::Document* OpenEntry(int templateNumber, int entryNumber, const CStrArray& params = {});
    vo::fw::Document* OpenEntryWithParam(int templateNumber, int entryNumber, const std::string& param);

    // The module's list window, null before CreateListWindow and after the window is gone.
    IEntryList* EntryList() const;

    // Registers template 990 once for the application.
    static void RegisterLogTemplate();

protected:
    // Adds a template of this module to the application; returns it.
    CVoDocTemplate* AddTemplate(std::unique_ptr<CVoDocTemplate> docTemplate);
    // New (open 0), open (1) or properties of the one selected entry; after
    // a document was made the template box is hidden and the text of the
    // templates being opened is emptied.
    vo::fw::Document* RunSelectedEntry(int open, bool properties);

private:
    IEntryList* m_pList = nullptr;
    std::shared_ptr<const bool> m_listAlive;
    std::shared_ptr<QMenu> m_settingsMenu;
};

// Every sheet template of the application, in registration order.
std::vector<CVoDocTemplate*> AllSheetTemplates();
