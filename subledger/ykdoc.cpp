#include "subledger/ykdoc.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <map>
#include <utility>

CYkDoc::CYkDoc() = default;
CYkDoc::~CYkDoc() = default;

void CYkDoc::OnNewDoc()
{
    CVozwpzDoc::OnNewDoc();
    m_lines.clear();
}

void CYkDoc::LoadVoucherLines()
{
    CVozwpzDoc::LoadVoucherLines();
    m_lines.clear();
    LoadVoucherPmLines(*m_pDatabase, m_head.TT, m_head.CER, m_lines);
}

bool CYkDoc::OnVoucherWritten(vo::db::Database& db, const CVoucherHead& head, const CVoucherLineArray& lines)
{
    // An entry's lines are those of its account and direction; entries that
    // are gone take their lines with them.
    std::map<std::pair<std::string, int>, bool> entries;
    for (const CVoucherLine& line : lines)
        entries[{line.KNO, line.F}] = true;
    CYkPmArray kept;
    for (CYkPmRecord line : m_lines) {
        if (!entries.count({line.KNO, line.F}))
            continue;
        line.T = head.T;
        line.TT = head.TT;
        line.Cer = head.CER;
        line.Opno = head.OPP;
        line.LY = head.LY;
        line.bz = head.bz;
        line.Mk = 0;
        kept.push_back(std::move(line));
    }
    SavePmLines(db, 0, kept);
    return true;
}
