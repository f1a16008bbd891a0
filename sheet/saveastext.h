#pragma once

// Writing a sheet document's rows to a tab-separated text file: the chosen
// data columns, remembered per template and entry in the year file
// (SysCsTab 1358), the text itself (a tab between cells, "0" for an empty
// number cell, no header line) and the file (GBK, CR LF after every line),
// written beside the target and renamed over it.

#include "sheet/layoutrefusal.h"

#include <string>
#include <string_view>
#include <vector>

class CVoDoc;

class CSaveAsText {
public:
    static constexpr int kChoiceKey = 1358;

    explicit CSaveAsText(CVoDoc& doc) : m_doc(doc) {}
    CVoDoc& Doc() const { return m_doc; }

    // One list row per data column, in data order: the column page's texts
    // (position from 1) without the total column.
    std::vector<std::vector<std::string>> ColumnRows() const;
    int DataColumnCount() const;
    int RowCount() const;

    // The remembered choice of the document's template and entry (" 0 2 3 "),
    // empty when there is none.
    std::string RememberedChoice() const;
    static bool IsChosen(const std::string& choice, int column);
    // One blank, then every data column index followed by a blank.
    static std::string ChoiceText(const std::vector<int>& columns);
    // Replaces the remembered choice, in one transaction.
    void RememberChoice(const std::vector<int>& columns) const;

    // The rows' cells of the chosen data columns (ascending), each line
    // ended by lineEnd.
    std::string Text(const std::vector<int>& columns, std::string_view lineEnd) const;

    // The wizard's finish: checks the name, writes the file and then
    // remembers the choice. A refusal carries the message to show (error
    // icon); nothing is written or remembered then.
    CLayoutRefusal Save(const std::string& path, const std::vector<int>& columns) const;

private:
    CVoDoc& m_doc;
};
