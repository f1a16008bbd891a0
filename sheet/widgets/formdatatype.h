#pragma once

// The module descriptor base of the sheet-based modules: the list of their
// document entries in the template box, its view style, new, open and
// properties of the selected entry, the lookups of templates and entries,
// the settings menu and the operation-log query (template 990).

#include "admin/vodatatype.h"
#include "sheet/docentry.h"

#include <QPointer>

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
    virtual ~IEntryList() = default;
    virtual QWidget* ListWindow() = 0;
    virtual void Refill() = 0;
    // 0 icon, 1 report, 2 small icon, 3 list.
    virtual int ListViewMode() const = 0;
    virtual void SetListViewMode(int mode) = 0;
    virtual std::vector<int> SelectedRows() const = 0;
};

class CFormDataType : public CVoDataType {
public:
    using EntryListFactory = std::function<IEntryList*(CFormDataType& module, QWidget* parent)>;
    // Returns the factory set before.
    static EntryListFactory SetEntryListFactory(EntryListFactory factory);

    CFormDataType();
    ~CFormDataType() override;

    // Registers the module's templates, then the operation-log template 990
    // unless a sheet module registered it before.
    void Initialize() override;
    bool CreateListWindow(QWidget* parent) override;
    void RefreshListWindow() override;
    void LoadListStyle() override;
    void SaveListStyle() override;
    QMenu* GetSettingsMenu() override;
    bool OpenLogDocument() override;
    void NewDocument() override;
    void OpenDocument() override;
    virtual void ShowEntryProperties();

    // The module's templates, in the application's template order.
    std::vector<CVoDocTemplate*> Templates() const;
    CVoDocTemplate* FindTemplate(int templateNumber) const;
    CVoDocTemplate* FindEntry(CDocEntry& entry, int templateNumber, int entryNumber) const;
    CVoDocTemplate* GetEntryByIndex(int index, int& templateNumber, CDocEntry& entry) const;
    int GetEntryIndex(int templateNumber, int entryNumber) const;
    // Opens the entry when it exists and is enabled; null otherwise.
    vo::fw::Document* OpenEntry(int templateNumber, int entryNumber);

    // The module's list window, null before CreateListWindow and after the window is gone.
    IEntryList* EntryList() const;

    // Registers template 990 once for the application.
    static void RegisterLogTemplate();

protected:
    // Adds a template of this module to the application; returns it.
    CVoDocTemplate* AddTemplate(std::unique_ptr<CVoDocTemplate> docTemplate);
    // New (open 0), open (1) or properties of the one selected entry.
    vo::fw::Document* RunSelectedEntry(int open, bool properties);

private:
    QPointer<QWidget> m_listGuard;
    IEntryList* m_pList = nullptr;
    std::unique_ptr<QMenu> m_settingsMenu;
};
