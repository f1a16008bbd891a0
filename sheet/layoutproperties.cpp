#include "sheet/layoutproperties.h"

#include "admin/layouttables.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "sheet/topwordedit.h"
#include "sheet/vodoc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

// Controls of the title page.
constexpr int kTitleEdit = 1004;
constexpr int kHeadRowEdit = 1005;
constexpr int kEntryNumberEdit = 1011;

} // namespace

CLayoutProperties::CLayoutProperties(CVoDoc& doc) : m_doc(doc)
{
    m_layout.SetKey(doc.m_pDatabase, doc.m_form.nFlag, doc.m_form.nForm);
    if (doc.m_pDatabase && m_layout.ReadListRow() > 0) {
        m_layout.LoadFormulas();
        m_layout.LoadTopWords();
        m_layout.LoadHeadNotes();
        doc.ApplyColumnStates(m_layout);
    } else {
        m_layout = doc.m_form;
        m_layout.m_pDatabase = doc.m_pDatabase;
    }
}

const CFormStruct& CLayoutProperties::Original() const
{
    return m_doc.m_form;
}

bool CLayoutProperties::CanRenumber() const
{
    return m_doc.m_entry.m_nStored != 0;
}

int CLayoutProperties::HighestBlockRow(const CFormStruct& layout)
{
    int rows = 1;
    for (const CTopWordItem& t : layout.m_topWords)
        rows = std::max({rows, t.nRow1, t.nRow2});
    return rows;
}

void CLayoutProperties::RefreshHeadRowRange()
{
    m_nHeadRowLow = HighestBlockRow(m_layout);
}

void CLayoutProperties::TakeTitlePage(const std::string& title, int entryNumber, bool pageSum, int headRows)
{
    m_layout.sFna = title;
    m_layout.nForm = entryNumber;
    m_layout.m_nMarker = pageSum ? 1 : 0;
    if (HeadRowCountFits(headRows))
        m_layout.nTopNum = headRows;
}

CLayoutRefusal CLayoutProperties::CheckTitle()
{
    TrimString(m_layout.sFna, 2);
    if (m_layout.sFna.empty())
        return {"标题名称不能为空，返回修改。", kTitleEdit};
    return {};
}

CLayoutRefusal CLayoutProperties::CheckHeadRowCount(int headRows)
{
    if (!HeadRowCountFits(headRows))
        return {"栏头行数不合适，返回修改。", kHeadRowEdit};
    m_layout.nTopNum = headRows;
    return {};
}

std::string CLayoutProperties::CheckTopWords(const CFormStruct& layout)
{
    const CTopWordArray& blocks = layout.m_topWords;
    for (const CTopWordItem& t : blocks) {
        if (t.nCol2 < t.nCol1 || t.nRow2 < t.nRow1) {
            char text[256];
            std::snprintf(
                text, sizeof text,
                "警告：栏头单元格定义存在不合适的矩形块\n左上角(%d,%d)，右下角(%d,%d)！！\n存盘吗？", t.nCol1,
                t.nRow1, t.nCol2, t.nRow2);
            return text;
        }
    }
    // Two blocks share a cell exactly when their rectangles meet; the cells
    // are counted by area, so a block pasted far outside the grid costs nothing.
    long long cells = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        cells += static_cast<long long>(blocks[i].nCol2 - blocks[i].nCol1 + 1) *
                 (blocks[i].nRow2 - blocks[i].nRow1 + 1);
        for (std::size_t j = i + 1; j < blocks.size(); ++j)
            if (CTopWordEdit::Overlap(blocks[i], blocks[j]))
                return "警告：栏头单元格定义存在重复矩形块！！ 存盘吗？";
    }
    if (cells != static_cast<long long>(CTopWordEdit::ShownColumnCount(layout)) * layout.nTopNum)
        return "警告：栏头单元块未定义完备！ 存盘吗？";
    return {};
}

bool CLayoutProperties::IsRenumbered() const
{
    return m_layout.nForm != Original().nForm;
}

CLayoutRefusal CLayoutProperties::CheckEntryNumber(const EntryLookup& moduleHasEntry) const
{
    if (!IsRenumbered())
        return {};
    const CLayoutRefusal used{"文档模板的序号已被使用，返回修改！", kEntryNumberEdit, true};
    const std::array<vo::db::Value, 2> key{vo::db::Value{static_cast<long long>(m_layout.nFlag)},
                                           vo::db::Value{static_cast<long long>(m_layout.nForm)}};
    if (m_doc.m_pDatabase &&
        m_doc.m_pDatabase->Query("SELECT Count(*) FROM VoFormList WHERE nFlag=? AND nForm=?", key)
                .GetLong(0) > 0)
        return used;
    if (moduleHasEntry && moduleHasEntry(m_layout.nFlag, m_layout.nForm))
        return used;
    return {};
}

bool CLayoutProperties::IsChanged() const
{
    return !(m_layout == Original());
}

bool CLayoutProperties::NeedsListRefresh() const
{
    return IsRenumbered() || m_layout.sFna != Original().sFna;
}

void CLayoutProperties::Store()
{
    if (!m_doc.m_pDatabase)
        throw vo::db::DbError("no year file for the layout");
    vo::db::Database& db = *m_doc.m_pDatabase;
    const int flag = m_layout.nFlag;
    const int oldForm = Original().nForm;
    const int newForm = m_layout.nForm;
    const bool renumbered = IsRenumbered();
    const bool changed = IsChanged();
    if (!renumbered && !changed)
        return;

    // The document state lives in the settings database: it moves in a
    // transaction that ends only after the year file's, so neither moves alone.
    vo::db::Database* settings = m_doc.m_pSettings ? m_doc.m_pSettings : GetSettingsDatabase();
    std::optional<vo::db::Transaction> stateTrans;
    if (renumbered && settings)
        stateTrans.emplace(*settings);
    vo::db::Transaction trans(db);

    if (renumbered) {
        for (const LayoutTable& t : kLayoutTables) {
            if (!t.formIsText || !db.TableExists(t.table))
                continue;
            const std::array<vo::db::Value, 3> values{
                t.FormValue(newForm), vo::db::Value{static_cast<long long>(flag)}, t.FormValue(oldForm)};
            db.Execute(std::string("Update ") + t.table + " Set " + t.formColumn + "=? WHERE " +
                           t.flagColumn + "=? AND " + t.formColumn + "=?",
                       vo::db::kFailOnError, values);
        }
        if (settings && settings->TableExists("SysCsTab")) {
            const std::array<vo::db::Value, 4> values{
                vo::db::Value{std::to_string(newForm)},
                vo::db::Value{static_cast<long long>(CVoDoc::kStateKey)},
                vo::db::Value{static_cast<long long>(flag)}, vo::db::Value{std::to_string(oldForm)}};
            settings->Execute("Update SysCsTab Set CsNa=? Where Cs=? And CsN=? And CsNa=?",
                              vo::db::kFailOnError, values);
        }
    }

    if (changed) {
        m_doc.ApplyColumnStates(m_layout);
        m_layout.SetKey(&db, flag, newForm);
        // Only the structure is rewritten: the page, font and width settings
        // stay as stored (moved above when renumbered), and a layout without
        // them does not get them.
        if (renumbered) {
            for (const LayoutTable& t : kLayoutTables)
                if (!t.formIsText && db.TableExists(t.table))
                    db.Execute(std::string("Delete From ") + t.table + t.Where(), vo::db::kFailOnError,
                               t.Key(flag, oldForm));
        }
        m_layout.SaveAll();
    }

    trans.Commit();
    if (stateTrans)
        stateTrans->Commit();
}
