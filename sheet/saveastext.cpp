/*
 * Turns a sheet document's rows into tab-separated GBK text for the chosen data columns, and keeps
 * that choice in the year file for the next time. Save drives the other steps: it tests the name,
 * has Text build the lines, replaces the file and only then calls RememberChoice, so a refused
 * save leaves the stored choice alone. Column numbers are data column indexes from 0, and
 * LayoutColumn turns one into its place among the layout's formulas.
 */
#include "sheet/saveastext.h"

#include "admin/mdbbak.h"
#include "admin/paramtable.h"
#include "foundation/filenamecheck.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/text/gbk.h"
#include "sheet/columnedit.h"
#include "sheet/vodoc.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string CannotWrite(const std::string& path)
{
    return "文件“" + path + "”不能写入！";
}

} // namespace

int CSaveAsText::DataColumnCount() const
{
    return m_doc.m_nDataCols;
}

int CSaveAsText::RowCount() const
{
    return m_doc.GetRowCount();
}

std::vector<std::vector<std::string>> CSaveAsText::ColumnRows() const
{
    std::vector<std::vector<std::string>> rows;
    for (int d = 0; d < m_doc.m_nDataCols; ++d) {
        const int column = m_doc.LayoutColumn(d);
        std::vector<std::string> texts =
            ColumnRowTexts(m_doc.m_form.m_formulas.at(static_cast<std::size_t>(column)), d + 1);
        // The last text is that of the total column, which the list leaves out.
        texts.pop_back();
        rows.push_back(std::move(texts));
    }
    return rows;
}

std::string CSaveAsText::RememberedChoice() const
{
    // Without a year file or its table the answer is the same as for no remembered choice.
    if (!m_doc.m_pDatabase || !m_doc.m_pDatabase->TableExists("SysCsTab"))
        return {};
    return CParamTable(m_doc.m_pDatabase)
        .ReadValueByName(kChoiceKey, m_doc.m_nTemplate, std::to_string(m_doc.m_entry.m_nEntry));
}

bool CSaveAsText::IsChosen(const std::string& choice, int column)
{
    // The blanks around both texts make only whole numbers match: in " 0 12 " column 12 is found
    // but column 2 is not.
    return (" " + choice + " ").find(" " + std::to_string(column) + " ") != std::string::npos;
}

std::string CSaveAsText::ChoiceText(const std::vector<int>& columns)
{
    // An empty list gives a single blank, in which IsChosen finds no column.
    std::string text = " ";
    for (int c : columns)
        text += std::to_string(c) + " ";
    return text;
}

void CSaveAsText::RememberChoice(const std::vector<int>& columns) const
{
    if (!m_doc.m_pDatabase)
        return;
    vo::db::Database& db = *m_doc.m_pDatabase;
    vo::db::Transaction trans(db);
    CParamTable table(&db);
    // The old row goes before the new one is inserted, and the commit comes only after both.
    table.DeleteSubRows(kChoiceKey, m_doc.m_nTemplate, m_doc.m_entry.m_nEntry);
    CParamRow row;
    row.Set(kChoiceKey, m_doc.m_nTemplate, std::to_string(m_doc.m_entry.m_nEntry), ChoiceText(columns));
    table.InsertRow(row);
    trans.Commit();
}

std::string CSaveAsText::Text(const std::vector<int>& columns, std::string_view lineEnd) const
{
    std::vector<int> chosen;
    for (int c : columns)
        if (c >= 0 && c < m_doc.m_nDataCols)
            chosen.push_back(c);
    // unique drops only equal neighbours, so the sort must come first: with five data columns, {3,
    // 0, 3, 9} becomes {0, 3}.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    std::string text;
    for (const CStrArray& row : m_doc.m_rows) {
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            if (k > 0)
                text += '\t';
            const int d = chosen[k];
            // A row may hold fewer cells than there are data columns; a missing cell counts as
            // empty.
            const std::string cell = d < row.GetSize() ? row.GetAt(d) : std::string();
            if (cell.empty() && CFormStruct::IsNumberType(m_doc.m_types.GetAt(m_doc.LayoutColumn(d))))
                text += '0';
            else
                text += cell;
        }
        text += lineEnd;
    }
    return text;
}

CLayoutRefusal CSaveAsText::Save(const std::string& path, const std::vector<int>& columns) const
{
    const CFileNameCheck check(path);
    if (check.GetCode() != CFileNameCheck::kOk)
        return {CFileNameCheck::StatusText(check.GetCode()), 0, true};
    // A name that cannot be a file is told why; a file only its own writer
    // may replace (a report file) is not written over.
    if (std::string refusal = vo::db::UnwritableNameRefusal(path); !refusal.empty())
        return {std::move(refusal), 0, true};
    // This check fills judged, which WriteFileReplacing takes below, so the two calls belong
    // together in this order.
    std::string judged;
    if (std::string refusal = vo::db::ForeignWriteRefusal(path, judged); !refusal.empty())
        return {std::move(refusal), 0, false};
    // The whole text is converted before the file is touched, so text that ToGbk refuses leaves
    // the old file as it was.
    std::string bytes;
    try {
        bytes = vo::text::ToGbk(Text(columns, "\r\n"));
    } catch (const vo::text::EncodingError& e) {
        return {CannotWrite(path) + "\n" + e.what(), 0, true};
    }
    // A file the user may not change stays as it is, as opening it for writing would refuse.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return {CannotWrite(path), 0, true};
    if (!WriteFileReplacing(path, bytes, judged))
        return {CannotWrite(path), 0, true};
    RememberChoice(columns);
    return {};
}
