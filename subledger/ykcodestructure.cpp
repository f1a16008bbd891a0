/*
 * Keeps the digit lengths of project and unit codes and answers questions about the length and
 * level of a code. Stored rows are laid over defaults, and IndexRows turns the result into the
 * number tables that the getters read, so it must run after each change of the rows.
 * GetYkCodeStructure hands out one shared object; CompareCodeStructure reloads it, so the file
 * loaded last decides how later codes are judged.
 */
#include "subledger/ykcodestructure.h"

#include "admin/rootapp.h"
#include "admin/vodatatype.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void CYkCodeStructure::InitCodeStructure()
{
    m_rows.clear();
    for (int csn = 0; csn < kTypes * kLevels; ++csn) {
        CParamRow row;
        // The place within the type decides: number 8 is type 1, level 2 and gets 2, while number
        // 9 is level 3 and gets 0.
        row.Set(kCs, csn, "", csn % kLevels < 3 ? "2" : "0");
        m_rows.push_back(row);
    }
    CParamRow unit;
    unit.Set(kCs, kUnitLengthCsN, "", "3");
    m_rows.push_back(unit);
    IndexRows();
}

void CYkCodeStructure::LoadCodeStructure(vo::db::Database& db)
{
    InitCodeStructure();
    CParamRowArray stored;
    CParamTable().ReadRows(kCs, stored, &db);
    for (const CParamRow& row : stored) {
        // A stored row whose number is not among the defaults is dropped; of two with the same
        // number the one read later wins.
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const CParamRow& r) { return r.CsN == row.CsN; });
        if (it != m_rows.end())
            it->CsVal = row.CsVal;
    }
    IndexRows();
}

void CYkCodeStructure::IndexRows()
{
    // The first row of a CsN counts, as GetStructParam finds it.
    std::array<bool, kTypes * kLevels> seen{};
    bool unitSeen = false;
    m_levelLengths.fill(0);
    m_unitLength = 0;
    for (const CParamRow& row : m_rows) {
        if (row.CsN >= 0 && row.CsN < kTypes * kLevels && !seen[static_cast<std::size_t>(row.CsN)]) {
            seen[static_cast<std::size_t>(row.CsN)] = true;
            m_levelLengths[static_cast<std::size_t>(row.CsN)] = std::atoi(row.CsVal.c_str());
        } else if (row.CsN == kUnitLengthCsN && !unitSeen) {
            unitSeen = true;
            m_unitLength = std::atoi(row.CsVal.c_str());
        }
    }
    // Running sums per type: lengths 2, 2, 2, 0, 0, 0 become 2, 4, 6, 6, 6, 6.
    for (int type = 0; type < kTypes; ++type) {
        int sum = 0;
        for (int level = 0; level < kLevels; ++level) {
            sum += m_levelLengths[static_cast<std::size_t>(type * kLevels + level)];
            m_lengthsToLevel[static_cast<std::size_t>(type)][static_cast<std::size_t>(level)] = sum;
        }
    }
}

int CYkCodeStructure::CompareCodeStructure(vo::db::Database& other, vo::db::Database& openYear)
{
    LoadCodeStructure(other);
    // A copy is needed because the next load overwrites the rows. Both loads build the same
    // numbers in the same order, so equal positions can be compared; the unit row comes last, so 1
    // means that all levels agreed.
    const CParamRowArray theirs = m_rows;
    LoadCodeStructure(openYear);
    for (std::size_t i = 0; i < m_rows.size() && i < theirs.size(); ++i) {
        if (GetStructParam(m_rows[i].CsN) == std::atoi(theirs[i].CsVal.c_str()))
            continue;
        return m_rows[i].CsN == kUnitLengthCsN ? 1 : 0;
    }
    return 3;
}

int CYkCodeStructure::GetStructParam(int csn) const
{
    if (csn >= 0 && csn < kTypes * kLevels)
        return m_levelLengths[static_cast<std::size_t>(csn)];
    if (csn == kUnitLengthCsN)
        return m_unitLength;
    for (const CParamRow& row : m_rows)
        if (row.CsN == csn)
            return std::atoi(row.CsVal.c_str());
    return 0;
}

int CYkCodeStructure::GetCodeLengthToLevel(int type, int level) const
{
    if (type >= 0 && type < kTypes)
        return level < 0 ? 0
                         : m_lengthsToLevel[static_cast<std::size_t>(type)]
                                           [static_cast<std::size_t>(std::min(level, kLevels - 1))];
    int sum = 0;
    for (int i = 0; i <= level && i < kLevels; ++i)
        sum += GetLevelLength(type, i);
    return sum;
}

int CYkCodeStructure::GetCodeLevel(const std::string& code) const
{
    if (code.empty())
        return -2;
    if (code.size() == 1)
        return -1;
    if (code[0] < '0' || code[0] > '9')
        return -3;
    const int type = code[0] - '0';
    // With the default lengths 10203 has 4 + 1 characters and is level 1, while 1020 fits no
    // level. The first match wins: 1020304 is level 2, though levels 3 to 5 end at the same
    // length.
    for (int level = 0; level < kLevels; ++level) {
        if (static_cast<int>(code.size()) == GetCodeLengthToLevel(type, level) + 1)
            return level;
    }
    return -3;
}

CYkCodeStructure& GetYkCodeStructure()
{
    if (auto* module = dynamic_cast<CYkCodeStructure*>(FindModuleType(1))) {
        if (module->Rows().empty())
            module->InitCodeStructure();
        return *module;
    }
    static CYkCodeStructure defaults = [] {
        CYkCodeStructure s;
        s.InitCodeStructure();
        return s;
    }();
    return defaults;
}

// Deleting first leaves one row for the number. The cached structure is not touched and keeps the
// old length until it is loaded again.
void WriteCodeStructureRow(vo::db::Database& db, int csn, int value)
{
    CParamTable table;
    table.DeleteRow(CYkCodeStructure::kCs, csn, &db);
    CParamRow row;
    row.Set(CYkCodeStructure::kCs, csn, "", std::to_string(value));
    table.InsertRow(row, &db);
}

bool IsProjectCode(const std::string& code)
{
    return AllDigits(code) && GetYkCodeStructure().GetCodeLevel(code) >= 0;
}

// Empty text fails the digit test, so a unit length of 0 accepts no code at all.
bool IsUnitCode(const std::string& code)
{
    return AllDigits(code) && static_cast<int>(code.size()) == GetYkCodeStructure().UnitCodeLength();
}
