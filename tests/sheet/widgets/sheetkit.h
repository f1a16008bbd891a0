#pragma once

// A small sheet module for the window tests: two templates (vouchers with a
// menu of their own, books with only the placeholder menu item), a document
// of numbered rows with a text and an amount column, and a grid view that
// paints its cells, remembers which rows it painted and writes its edits
// into the document.

#include "admin/rootapp.h"
#include "platform/db/database.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/formdatatype.h"
#include "sheet/views/widgets/voformview.h"
#include "sheet/vodoc.h"
#include "sheet/vodoctemplate.h"
#include "sheet/widgets/formchildfrm.h"
#include "sheet/widgets/sheetwindows.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace vo::test {

inline constexpr int kSheetModule = 5;
inline constexpr int kVoucherTemplate = 9100;
inline constexpr int kBookTemplate = 9200;
inline constexpr int kVoucherResource = 9101;
inline constexpr int kBookResource = 9102;
inline constexpr int kModuleMenu = 9190;
inline constexpr int kCmdStamp = 43950; // the vouchers' own command, handled by the document
inline constexpr int kStoredRows = 40;

// Runs what is waiting, deleted windows included.
inline void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The framework's application with its main window shown, whose main menus
// (128) the document windows borrow from.
inline std::unique_ptr<vo::fw::Application> StartSheetApplication()
{
    auto fw = std::make_unique<vo::fw::Application>();
    fw->SetMainWindow(std::make_unique<vo::fw::MainFrame>(CFormChildFrm::kMainMenus));
    fw->MainWindow()->resize(900, 700);
    fw->MainWindow()->show();
    return fw;
}

// A template of resource `resource` and number `number` whose entries open a
// Doc in a sheet window shown by a View, `copies` documents at a time.
template <class Doc, class View>
std::unique_ptr<CVoDocTemplate> SheetTemplate(int resource, int number, int copies)
{
    return std::make_unique<CVoDocTemplate>(
        resource, [] { return static_cast<vo::fw::Document*>(new Doc); },
        [] { return static_cast<vo::fw::ChildFrame*>(new CFormChildFrm); },
        [] { return static_cast<vo::fw::View*>(new View); }, number, copies);
}

// The application root as the shell would be, recording what the sheets ask of the main window.
class RecordingRoot : public CRootApp {
public:
    bool HasOpenDocumentWindow() const override
    {
        const vo::fw::Application* app = vo::fw::Application::Instance();
        return app && app->HasOpenDocumentWindow();
    }
    void ShowMainBars(bool show) override { bars.push_back(show); }
    void ReturnToTemplateBox() override { ++returns; }

    std::vector<bool> bars;
    int returns = 0;
};

class TestSheetDoc : public CVoDoc {
public:
    // Where documents find their year file when the application has none open.
    static inline vo::db::Database* s_database = nullptr;
    static inline vo::db::Database* s_settings = nullptr;

    TestSheetDoc()
    {
        m_pDatabase = s_database;
        m_pSettings = s_settings;
        AddCommand(kCmdStamp, [this] { ++stamps; });
    }

    void DefaultTitle(CFormStruct& layout) override
    {
        layout.sFna = m_entry.m_sName;
        layout.nTopNum = 1;
    }
    void DefaultColumns(CFormStruct& layout) override
    {
        layout.m_formulas.resize(2);
        layout.m_formulas[0].Set(101, 2010, 0, 0, "摘要/MDBSTRING/LEFT");
        layout.m_formulas[1].Set(102, 1212, 2, 2, "金额/NUMBER/RIGHT");
        CVoDoc::DefaultColumns(layout);
    }
    int IsReadOnly() override { return m_entry.m_nNoNew; }
    void OnNewDoc() override {}
    void LoadRows() override
    {
        for (int i = 0; i < kStoredRows; ++i) {
            AppendEmptyRow();
            m_rows.back().SetAt(0, "第" + std::to_string(i + 1) + "行");
            m_rows.back().SetAt(1, std::to_string(i + 1));
        }
    }
    int IsChanged(std::string& prompt) override
    {
        prompt.clear();
        return changed;
    }
    int SaveData(int saveAs) override
    {
        saves.push_back(saveAs);
        if (saveResult)
            changed = 0;
        return saveResult;
    }

    int changed = 0;
    int saveResult = 1;
    int stamps = 0;
    std::vector<int> saves;
};

class TestSheetView : public CVoFormView {
public:
    TestSheetDoc* Doc() const { return dynamic_cast<TestSheetDoc*>(GetDocument()); }

    void InitLayout() override
    {
        TestSheetDoc* doc = Doc();
        if (!doc) {
            CVoFormView::InitLayout();
            return;
        }
        m_nLayoutNumber = doc->m_nTemplate;
        m_screenMargins = {10, 10, 10, 10};
        doc->UpdateReadOnly();
        m_bEditable = doc->ReadOnly() ? 0 : 1;
        SetAreaCounts(doc->GetRowCount(), 1, 0, 0, 0);
        SetColumnWidths(doc->m_displayWidths);
    }
    void OnInitialUpdate() override
    {
        ResetViewState();
        CVoFormView::OnInitialUpdate();
    }
    int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                     int& width, int& decimals, int flag) override
    {
        TestSheetDoc* doc = Doc();
        if (!doc)
            return CVoFormView::GetCellValue(row, col, area, text, type, width, decimals, flag);
        return doc->GetCell(row, col, area, text, type, width, decimals);
    }
    void SetCellText(int row, int col, const std::string& area, const std::string& text) override
    {
        if (TestSheetDoc* doc = Doc())
            doc->SetCell(row, col, area, text);
    }
    void AddRowsAtEnd(int count) override
    {
        if (TestSheetDoc* doc = Doc())
            doc->AddRowsAtEnd(count);
    }
    void MoveRows(int first, int last, int count) override
    {
        if (TestSheetDoc* doc = Doc())
            doc->MoveRowBlock(first, last, count);
    }
    void PaintCell(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override
    {
        std::string text, type;
        int width = 0, decimals = 0;
        if (area != "TEXT" || !GetCellValue(row, col, area, text, type, width, decimals, 0))
            return;
        painted.insert(row);
        dc.SelectFont(GetAreaLogFont(area, dc));
        dc.TextOut(GetColumnX(col, dc, area, row, true), GetRowY(row, dc, area),
                   QString::fromStdString(text));
    }

    using CVoFormView::OnUpdateEditCommand;
    std::set<int> painted;
};

class TestSheetModule : public CFormDataType {
public:
    TestSheetModule()
    {
        m_nSoft = kSheetModule;
        m_nResource = kModuleMenu;
        m_sTabLabel = "测试表";
    }
    void RegisterTemplates() override
    {
        Register();
        auto vouchers = SheetTemplate<TestSheetDoc, TestSheetView>(kVoucherResource, kVoucherTemplate, 1);
        vouchers->AddEntry(0, "测试凭证", "", 0, "0001", 130);
        vouchers->AddEntry(1, "只读查询", "", 1, "0001", 130);
        AddTemplate(std::move(vouchers));
        auto books = SheetTemplate<TestSheetDoc, TestSheetView>(kBookResource, kBookTemplate, 1);
        books->AddEntry(0, "测试账簿", "", 0, "0001", 130);
        books->AddEntry(1, "无权账簿", "", 0, "9999", 130);
        AddTemplate(std::move(books));
        CFormDataType::RegisterTemplates();
    }
    using CFormDataType::RunSelectedEntry;

    // The menus and keys of the two templates and the module's settings menu.
    static void InstallResources()
    {
        using vo::fw::MenuItem;
        InstallSheetWindows();
        auto& res = vo::fw::ResourceTable::Instance();
        res.SetMenu(kVoucherResource,
                    {MenuItem::Popup(QStringLiteral("凭证(&P)"),
                                     {MenuItem::Command(kCmdStamp, QStringLiteral("盖章"))})});
        res.SetAccelerators(kVoucherResource, {{QKeySequence(Qt::CTRL | Qt::Key_K), kCmdStamp}});
        res.SetMenu(kBookResource, {MenuItem::Command(0, QStringLiteral("空菜单"))});
        res.SetMenu(kModuleMenu, {MenuItem::Popup(QStringLiteral("设置"),
                                                  {MenuItem::Command(43990, QStringLiteral("测试设置"))})});
    }
};

} // namespace vo::test
