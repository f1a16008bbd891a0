#pragma once

// A sheet document for the layout dialogs' tests: a cash sheet of template
// 300 with five columns (date, summary, amount, quantity and a computed
// total), two head rows, three head and foot fields of its own, and the
// rows the test puts in. Its year file holds the layout tables and SysCsTab.

#include "platform/db/database.h"
#include "sheet/vodoc.h"
#include "tests/sheet/layoutfixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vo::test {

inline CFormulaItem MakeColumn(int code, int fact, int less, int more, const std::string& text)
{
    CFormulaItem item;
    item.Set(code, fact, less, more, text);
    return item;
}

inline CHeadNoteItem MakeField(int foot, int row, int colPercent, int overlay, int system,
                               const std::string& prompt, const std::string& text)
{
    CHeadNoteItem item;
    item.Set(foot, row, colPercent, overlay, system, prompt, text);
    return item;
}

class LayoutDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 300;

    LayoutDoc(vo::db::Database* db, vo::db::Database* settings, int entry = 0)
    {
        m_pDatabase = db;
        m_pSettings = settings;
        m_nModule = 1;
        m_nTemplate = kTemplate;
        m_entry.m_nEntry = entry;
        m_entry.m_sName = "现金日记账";
        SetAutoDelete(false); // the test owns it
    }

    static CFormulaArray DefaultColumnRecords()
    {
        return {MakeColumn(101, 1008, 0, 0, "日期/MDBSTRING/LEFT/00/0/"),
                MakeColumn(102, 2020, 0, 0, "摘要/MDBSTRING/LEFT/00/0/"),
                MakeColumn(103, 1412, 2, 2, "金额/NUMBER/RIGHT/10/0/"),
                MakeColumn(104, 1010, 0, 3, "数量/NUMBER/RIGHT/10/0/"),
                MakeColumn(100, 1412, 2, 2, "合计/NUMBER/RIGHT/12/0/#c3+#c4")};
    }
    static CHeadNoteArray DefaultFields()
    {
        return {MakeField(0, 0, 2000, 1, 1, "单位", "单位名称"), MakeField(0, 0, 1060, 1, 1, "日期", "年月"),
                MakeField(1, 0, 800, 0, 1, "制表", "制表人")};
    }

    void DefaultTitle(CFormStruct& layout) override
    {
        layout.sFna = "现金日记账";
        layout.nTopNum = 2;
        layout.nOpen = 1;
    }
    void DefaultColumns(CFormStruct& layout) override
    {
        layout.m_formulas = DefaultColumnRecords();
        CVoDoc::DefaultColumns(layout);
    }
    void DefaultHeadFoot(CFormStruct& layout) override { layout.m_headNotes = DefaultFields(); }
    int ColumnState(CFormStruct&, int column) override
    {
        auto it = states.find(column);
        return it == states.end() ? 2 : it->second;
    }
    void LoadRows() override
    {
        for (const CStrArray& r : stored) {
            AppendEmptyRow();
            for (int c = 0; c < r.GetSize() && c < m_rows.back().GetSize(); ++c)
                m_rows.back().SetAt(c, r.GetAt(c));
        }
    }
    void OnNewDoc() override {}

    // Builds the layout (stored with its defaults on first use) and the rows.
    void Open(const CRowArray& rows = {})
    {
        stored = rows;
        m_nOpen = 1;
        InitFromModule();
        BuildStructure();
        FillRows();
    }

    std::map<int, int> states;
    CRowArray stored;
};

// A year file with the layout tables and SysCsTab.
inline std::unique_ptr<vo::db::Database> LayoutDocYearFile(const TempDir& dir)
{
    auto db = LayoutYearFile(dir);
    db->Execute("CREATE TABLE SysCsTab(Cs LONG,CsN LONG,CsNa CHAR(200),CsVal CHAR(200))");
    return db;
}

inline CStrArray Cells(std::initializer_list<const char*> cells)
{
    CStrArray row;
    for (const char* c : cells)
        row.Add(c);
    return row;
}

} // namespace vo::test
