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
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The codes of one key (accounts, projects, units, bz marks) numbered as
// they are met, the distinct codes kept in their numbers' order. A year has
// close to a line per group, so a code is found without making a string:
// codes of up to eight bytes (units, projects, most accounts) as one number
// in an open table, longer ones by a hash of their bytes; the last code
// asked is kept, as neighbouring lines mostly share it.
class CYkCodeNumbers {
public:
    // The code's number; `added` when it is new.
    std::uint32_t Of(std::string_view code, bool& added)
    {
        added = false;
        if (code.size() > 8) {
            if (m_last != 0 && m_codes[m_last - 1] == code)
                return m_last - 1;
            return FindLong(code, added);
        }
        std::uint64_t packed = 0;
        std::memcpy(&packed, code.data(), code.size());
        const auto length = static_cast<std::uint8_t>(code.size());
        if (m_last != 0 && packed == m_lastPacked && length == m_lastLength)
            return m_last - 1;
        return FindShort(code, packed, length, added);
    }
    std::uint32_t Of(std::string_view code)
    {
        bool added = false;
        return Of(code, added);
    }
    const std::vector<std::string>& Codes() const { return m_codes; }

private:
    struct Slot {
        std::uint64_t packed = 0;
        std::uint32_t number = 0; // plus one; 0 free
        std::uint8_t length = 0;
    };
    std::uint32_t FindShort(std::string_view code, std::uint64_t packed, std::uint8_t length, bool& added);
    std::uint32_t FindLong(std::string_view code, bool& added);
    std::uint32_t Add(std::string_view code);
    void GrowShort();
    void GrowLong();
    std::vector<std::string> m_codes;
    std::vector<Slot> m_short;         // at most half full
    std::vector<std::uint32_t> m_long; // numbers plus one; at most half full
    std::size_t m_shortCount = 0, m_longCount = 0;
    std::uint32_t m_last = 0; // plus one; 0 none
    std::uint64_t m_lastPacked = 0; // of the last code asked, when short
    std::uint8_t m_lastLength = 0xFF;
};

// The sub-ledger lines up to the report month, summed per account, first
// project, second project, unit and bz. Per group, in whole fen (0-4) and
// whole 1/10000 of a quantity (5-9): balance to the month, debit and credit
// of the month, debit and credit of the year to the month (the last four
// of voucher lines only).
//
// A year holds close to a group per line, so a group is kept as a run of
// bytes in blocks that never move (growing, they copy nothing): its five
// codes as numbers into the lists of distinct codes, then which of its ten
// figures are not nought, then those figures, each number in 7-bit groups
// (a few bytes; most figures of a line are nought and cost none). A group
// costs some twenty-five bytes and four to find it: the memory a table of
// a year's groups touches is what it costs on a busy machine.
struct CYkAggregate {
    enum Key : std::size_t { kAccount, kProject0, kProject1, kUnit, kBz, kKeys };
    using Figures = std::array<long long, 10>;
    using CodeNumbers = std::array<std::uint32_t, kKeys>;

    // Appends a group.
    void Add(const std::array<std::string_view, kKeys>& codes, const Figures& figures);

    std::size_t Size() const { return m_size; }
    const std::string& Code(Key key, std::size_t group) const
    {
        return m_codes[key].Codes()[CodeNumber(key, group)];
    }
    // The number of a group's code in the list of the key's distinct codes.
    std::uint32_t CodeNumber(Key key, std::size_t group) const
    {
        const std::uint8_t* byte = Bytes(group);
        SkipNumbers(byte, key);
        return static_cast<std::uint32_t>(ReadNumber(byte));
    }
    // All five at once.
    CodeNumbers GroupCodeNumbers(std::size_t group) const
    {
        const std::uint8_t* byte = Bytes(group);
        CodeNumbers numbers{};
        for (std::uint32_t& n : numbers)
            n = static_cast<std::uint32_t>(ReadNumber(byte));
        return numbers;
    }
    const std::vector<std::string>& DistinctCodes(Key key) const { return m_codes[key].Codes(); }
    Figures GroupFigures(std::size_t group) const;

private:
    static void SkipNumbers(const std::uint8_t*& byte, std::size_t count)
    {
        for (std::size_t k = 0; k < count; ++k)
            while (*byte++ & 0x80) {
            }
    }
    static std::uint64_t ReadNumber(const std::uint8_t*& byte)
    {
        std::uint64_t bits = 0;
        for (int shift = 0;; shift += 7) {
            bits |= static_cast<std::uint64_t>(*byte & 0x7f) << shift;
            if ((*byte++ & 0x80) == 0)
                return bits;
        }
    }
    static constexpr std::size_t kBlockShift = 16;  // bytes per block: 2^16
    static constexpr std::size_t kGroupShift = 16;  // groups per list of positions: 2^16
    // Where a group's bytes start: its block above the low 16 bits, the
    // offset in the block in them.
    const std::uint8_t* Bytes(std::size_t group) const
    {
        const std::uint32_t at = m_groups[group >> kGroupShift][group & ((std::size_t(1) << kGroupShift) - 1)];
        return m_blocks[at >> kBlockShift].data() + (at & ((std::uint32_t(1) << kBlockShift) - 1));
    }
    std::array<CYkCodeNumbers, kKeys> m_codes;
    std::vector<std::vector<std::uint32_t>> m_groups;
    std::size_t m_size = 0;
    std::vector<std::vector<std::uint8_t>> m_blocks;
};

// What the table tells the evaluator: its row elements (-1 none, 0 first
// project, 1 second project, 2 unit, 3 account) and its amount unit (0 分
// to 6 亿元).
struct CYkRptSettings {
    std::array<int, 3> elements{-1, -1, -1};
    int amountUnit = 1;
};

// A fetch function's call as its name and arguments ask: the figure it sums
// of a group, and the items of its argument (accounts, first projects,
// second projects, units; none listed: any) and bz digits that choose the
// groups it sums.
struct CYkFetchCall {
    std::string keyword; // y, f or n with direction and period letters
    std::size_t base = 0; // 0 amounts, 5 quantities
    bool year = false;
    std::array<std::vector<std::string>, 4> parts;
    std::string digits;

    // Whether the call chooses by the key at all, and whether it takes a code of it.
    bool Narrows(CYkAggregate::Key key) const;
    bool TakesCode(CYkAggregate::Key key, const std::string& code) const;
    long long Value(const CYkAggregate::Figures& f) const;
};

// A call with the codes it takes, per key and distinct code of the
// aggregate (none listed: any).
struct CYkFetch : CYkFetchCall {
    std::array<std::vector<char>, CYkAggregate::kKeys> takes;

    bool Takes(const CYkAggregate& data, std::size_t group) const;
};

// The key a fetch call's sums are kept under: its name and its arguments
// as written (they alone decide the figure), into a buffer kept from call
// to call, or as a new text.
inline void MakeYkCallKey(std::string& key, std::string_view name, std::string_view args)
{
    key.assign(name);
    key += '\x1f';
    key += args;
}
inline std::string YkCallKey(std::string_view name, std::string_view args)
{
    std::string key;
    MakeYkCallKey(key, name, args);
    return key;
}

// The sums of a table's fetch calls gathered straight from the sub-ledger
// lines: per leaf, a run of the deepest items the lines lie under (one per
// row element, -1 for none), each call's sum of those lines.
struct CYkLeafSums {
    std::vector<std::string> calls; // YkCallKey
    std::vector<std::size_t> bases;
    std::vector<std::array<int, 3>> leaves;
    std::vector<long long> sums; // leaf by leaf, a sum per call
};

// The aggregate's key of a row element (0 first project, 1 second project,
// 2 unit, 3 account), and whether a group's code lies under a row's code
// (projects: a subject and those below it; units and accounts: the same).
CYkAggregate::Key KeyOfElement(int element);
bool ElementMatches(int element, const std::string& groupCode, const std::string& rowCode);

class CYkRowGroups;

class CYkCaculate : public CCaculate {
public:
    CYkCaculate() = default;
    CYkCaculate(const CYkAggregate* data, const CYkRptSettings* settings) : m_pData(data), m_pSettings(settings) {}

    // The row's codes, in the order of the table's row elements (project
    // codes with their type digit).
    void SetRowCodes(const std::array<std::string, 3>& codes) { m_codes = codes; }
    // The table's rows and the row being evaluated (its codes set as well):
    // the fetch functions then sum all rows at once and give back the row's.
    void SetRowGroups(const CYkRowGroups* rows, int row)
    {
        m_pRows = rows;
        m_nRow = row;
    }

    bool CallFunction(const std::string& name, const std::string& args, std::string& result, int& type) override;

    // A call read as a fetch function, with its checks: Other for prg() and
    // for a name the base evaluator answers, Failed (the error set) for a
    // call it refuses.
    enum class FetchRead { Fetch, Other, Failed };
    FetchRead ReadFetchCall(const std::string& name, const std::string& args, CYkFetchCall& call);
    // What a fetch call gives for its sum in fen (base 0) or 1/10000 of a quantity.
    std::string FetchResultText(long long sum, std::size_t base) const;
    void CopySettingsTo(CCaculate& nested) const override;
    std::unique_ptr<CCaculate> NewInstance() const override;

    // The divisor and decimals of an amount unit.
    static double UnitDivisor(int amountUnit);
    static int UnitDecimals(int amountUnit) { return amountUnit == 0 ? 2 : 0; }

private:
    bool CallPrg(const std::string& args, std::string& result, int& type);
    bool CallFetch(const std::string& name, const std::string& args, std::string& result, int& type);
    // The sum of the fetch over the groups the row takes; CSumOverflow past 64 bits.
    long long SumFetch(CYkFetch& fetch, bool rows);
    // The sum as the call's result; an amount that is no amount fails with kCalcSumOutOfBounds.
    bool PutFetchSum(long long sum, std::size_t base, std::string& result, int& type);
    void PutFetchResult(long long sum, std::size_t base, std::string& result, int& type) const;

    const CYkAggregate* m_pData = nullptr;
    const CYkRptSettings* m_pSettings = nullptr;
    std::array<std::string, 3> m_codes;
    const CYkRowGroups* m_pRows = nullptr;
    int m_nRow = -1;
    std::string m_call; // the key of a fetch call, kept to spare its memory row after row
};

// The rows of the detail table and the groups each row takes. Per row
// element, the items a group falls under (the subjects whose code starts
// its project code, the same unit or account) are found once per distinct
// code, and each group's rows once; a fetch function is then summed for
// every row in one pass over the groups of the accounts it names, and kept
// for the following rows.
class CYkRowGroups {
public:
    // The items of each row element in use, in the order of the elements.
    CYkRowGroups(const CYkAggregate& data, const std::array<int, 3>& elements,
                 const std::vector<std::vector<std::string>>& items);
    // The same over the sums of the table's calls gathered from the lines:
    // no call but those is summed (SumCall notes a miss and gives nought),
    // and no item may have an empty code.
    CYkRowGroups(const std::array<int, 3>& elements, const std::vector<std::vector<std::string>>& items,
                 CYkLeafSums leaves);
    // Whether a call was asked that the leaves do not hold: the figures are
    // then wrong and are to be made from the aggregate.
    bool Missed() const { return m_missed; }

    // Whether a group lies under the items at[0] to at[depth] (a unit or
    // account item with an empty code takes only groups without one).
    bool AnyGroup(const std::array<int, 3>& at, int depth) const;
    // The rows, as item numbers per element (-1 below the row's depth).
    void SetRows(const std::vector<std::array<int, 3>>& rows);
    int RowCount() const { return m_nRows; }

    // A fetch function's sum in fen or 1/10000 for each row, by its name
    // and arguments as written (they alone decide the figure): null when
    // not yet summed.
    const std::vector<long long>* CachedSums(const std::string& call) const;
    const std::vector<long long>& SumCall(const std::string& call, const CYkFetch& fetch) const;
    // The same with the figure base of the fetch summed (0 amounts, 5 quantities).
    const std::vector<long long>* CachedSums(const std::string& call, std::size_t& base) const;
    // Lets go of the sums kept (a table does so after each column); sums
    // gathered from the lines stay.
    void ForgetSums()
    {
        if (!m_leaves)
            m_sums.clear();
    }

private:
    struct ItemKey {
        std::array<int, 3> at;
        bool operator==(const ItemKey& other) const { return at == other.at; }
    };
    struct ItemKeyHash {
        std::size_t operator()(const ItemKey& key) const;
    };
    std::array<std::uint32_t, 3> CodesOf(std::size_t group) const;
    template <class Visit> void ForEachRowKey(const std::array<std::uint32_t, 3>& codes, Visit visit) const;

    void Init(const std::array<int, 3>& elements);
    void SetLeafRows();

    const CYkAggregate* m_data = nullptr;
    // Gathered from the lines (m_data then unused): the items an item lies
    // under by element, the last entry standing for none.
    std::unique_ptr<CYkLeafSums> m_leaves;
    mutable bool m_missed = false;
    std::array<std::uint32_t, 3> LeafCodes(const std::array<int, 3>& leaf) const;
    std::array<CYkAggregate::Key, 3> m_keys{};
    std::size_t m_depths = 0;
    std::vector<std::vector<std::string>> m_items;
    // Per element, per distinct code: the items it falls under.
    std::array<std::vector<std::vector<int>>, 3> m_under;
    // Every run of items some group lies under, and the row it stands for
    // (-1 none): in a table of every run when there are not too many
    // (kAbsent where no group lies under it), else by hash.
    static constexpr int kAbsent = -2;
    std::size_t DenseAt(const ItemKey& key) const;
    void MarkPresent(const ItemKey& key);
    int* Entry(const ItemKey& key);
    const int* Entry(const ItemKey& key) const { return const_cast<CYkRowGroups*>(this)->Entry(key); }
    std::unordered_map<ItemKey, int, ItemKeyHash> m_keysPresent;
    std::array<std::size_t, 3> m_dims{1, 1, 1};
    std::vector<int> m_denseKeys;
    bool m_dense = false;
    // Per group the rows it counts in (offsets into m_rowsOf).
    std::vector<std::uint32_t> m_rowsAt;
    std::vector<int> m_rowsOf;
    // The runs of groups of one account: account number, first group, end.
    std::vector<std::array<std::uint32_t, 3>> m_accountRuns;
    int m_nRows = 0;
    struct Sums {
        std::vector<long long> rows;
        std::size_t base = 0;
    };
    mutable std::unordered_map<std::string, Sums> m_sums;
};

// The items of a fetch function's first argument: up to four parts split
// at "\" (accounts, first projects, second projects, units), each a list
// split at ";"; double quotes protect separators; items are trimmed and
// empty ones dropped. False for five parts or more.
bool SplitYkFetchArgument(const std::string& text, std::vector<std::vector<std::string>>& parts);
