#pragma once

// The page, font and column-width settings of one stored layout, kept in the
// year file's VOPAGESET, VOFONT and FIELDWIDTH rows under the layout number
// (nFlag) and a field-mode text.

#include "foundation/logfont.h"

#include <array>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CPrintSetup {
public:
    // The built-in defaults: all pages, paper 2100 x 2970 (0.1 mm), margins 200.
    CPrintSetup();
    virtual ~CPrintSetup() = default;

    // Reads the page row, the four fonts and the column widths of the key;
    // without a page row the record takes the built-in defaults.
    void Load(vo::db::Database& db, int nFlag, const std::string& fieldMode);
    // Replaces the stored rows of the key by this record, in one transaction.
    void Save(vo::db::Database& db, int nFlag, const std::string& fieldMode) const;
    // Resets to the built-in defaults and lets every module adjust them.
    void ApplyDefaults(int nFlag, const std::string& fieldMode);
    void ResetDefaults();

    static void CreatePageTables(vo::db::Database& db);
    static void CreateFontTable(vo::db::Database& db);

    int AllPage = 1;
    int SelectPage = 0;
    int MaxPage = 0;
    int FromPage = 1;
    int ToPage = 0;
    int PageRow = 0;
    int PageWidth = 2100;
    int PageLength = 2970;
    int PageLeft = 200;
    int PageTop = 200;
    int PageRight = 200;
    int PageBottom = 200;
    int PageCopies = 1;
    int TopicColor = 0;
    int HeadColor = 0;
    int TextColor = 0;
    int TailColor = 0;
    int OutBox = 1;
    int FormLine = 1;

    // Title, head, body and foot fonts (nOrd 0 to 3), the sheet font at first.
    std::array<VoLogFont, 4> m_fonts{};
    std::vector<int> m_widths;
    std::string m_sLayoutName;
};
