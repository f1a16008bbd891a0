/*
 * Turns blocks of cells into plain text, separated by tabs and line feeds for the clipboard, or
 * joined by plus signs for the calculator.
 */
#include "sheet/views/gridclipboard.h"

#include "foundation/strhelp.h"

std::string MakeGridText(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            text += row[i];
            text += i + 1 < row.size() ? '\t' : '\n';
        }
        // The inner loop ends a row together with its last cell, so a row without cells needs its
        // own line feed to keep its place.
        if (row.empty())
            text += '\n';
    }
    return text;
}

std::string SumExpression(const std::vector<std::string>& texts)
{
    std::string expression;
    for (const std::string& cell : texts) {
        std::string figure = StrReplaceAll(cell, ",", "");
        if (TrimString(figure, 3) || !IsNumericString(figure, -1, -1))
            continue;
        expression += figure;
        expression += '+';
    }
    if (!expression.empty())
        expression.pop_back();
    return expression;
}
