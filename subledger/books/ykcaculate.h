#pragma once

// The evaluator of the figure columns of the project and unit detail table:
// the operators and functions of CCaculate, plus prg(n), the code of a row
// element, and the fetch functions y, f and n (with direction and period
// letters, and bz digits: yjm, fd, nj12 ...) over the table's aggregated
// sub-ledger figures of the report month. It reads no database: the table
// hands it the aggregate, the row's codes and its own settings.

#include "foundation/caculate.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The sub-ledger lines up to the report month, summed per account, first
// project, second project, unit and bz. Per group, in whole fen (0-4) and
// whole 1/10000 of a quantity (5-9): balance to the month, debit and credit
// of the month, debit and credit of the year to the month (the last four
// of voucher lines only).
//
// A year holds close to a group per line, so a group keeps its five codes
// as numbers into the lists of distinct codes and its ten figures as
// numbers of a few bytes each (most are small or nought), in blocks that
// never move: a group costs some forty bytes.
struct CYkAggregate {
    enum Key : std::size_t { kAccount, kProject0, kProject1, kUnit, kBz, kKeys };
    using Figures = std::array<long long, 10>;

    // Appends a group.
    void Add(const std::array<std::string_view, kKeys>& codes, const Figures& figures);

    std::size_t Size() const { return m_at.size(); }
    const std::string& Code(Key key, std::size_t group) const { return m_codes[key][m_ids[key][group]]; }
    Figures GroupFigures(std::size_t group) const;

private:
    std::array<std::vector<std::string>, kKeys> m_codes;
    std::array<std::unordered_map<std::string, std::uint32_t>, kKeys> m_known;
    std::array<std::vector<std::uint32_t>, kKeys> m_ids;
    std::vector<std::vector<std::uint8_t>> m_blocks;
    std::vector<std::uint64_t> m_at; // block number << 32 | offset in the block
};

// What the table tells the evaluator: its row elements (-1 none, 0 first
// project, 1 second project, 2 unit, 3 account) and its amount unit (0 分
// to 6 亿元).
struct CYkRptSettings {
    std::array<int, 3> elements{-1, -1, -1};
    int amountUnit = 1;
};

class CYkCaculate : public CCaculate {
public:
    CYkCaculate() = default;
    CYkCaculate(const CYkAggregate* data, const CYkRptSettings* settings) : m_pData(data), m_pSettings(settings) {}

    // The row's codes, in the order of the table's row elements (project
    // codes with their type digit).
    void SetRowCodes(const std::array<std::string, 3>& codes) { m_codes = codes; }

    bool CallFunction(const std::string& name, const std::string& args, std::string& result, int& type) override;
    void CopySettingsTo(CCaculate& nested) const override;
    std::unique_ptr<CCaculate> NewInstance() const override;

    // The divisor and decimals of an amount unit.
    static double UnitDivisor(int amountUnit);
    static int UnitDecimals(int amountUnit) { return amountUnit == 0 ? 2 : 0; }

private:
    bool CallPrg(const std::string& args, std::string& result, int& type);
    bool CallFetch(const std::string& name, const std::string& args, std::string& result, int& type);

    const CYkAggregate* m_pData = nullptr;
    const CYkRptSettings* m_pSettings = nullptr;
    std::array<std::string, 3> m_codes;
};

// The items of a fetch function's first argument: up to four parts split
// at "\" (accounts, first projects, second projects, units), each a list
// split at ";"; double quotes protect separators; items are trimmed and
// empty ones dropped. False for five parts or more.
bool SplitYkFetchArgument(const std::string& text, std::vector<std::vector<std::string>>& parts);
