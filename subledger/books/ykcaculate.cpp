/*
 * Evaluates fetch functions for table rows over an aggregate whose groups hold codes and ten
 * figures. CallFunction answers prg itself, parses a fetch call into a keyword, code lists and
 * flags, and passes other names to the base class. CYkAggregate stores groups as packed bytes and
 * refers to codes by number, so a fetch tests distinct codes once and then looks groups up by
 * number. CYkRowGroups maps groups to the rows they count in, so one pass sums a call for the
 * whole table; CallFetch reads those sums back for later rows. SetRows must run before sums are
 * asked for, and it drops the earlier ones.
 */
#include "subledger/books/ykcaculate.h"

#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/fieldhelp.h"
#include "foundation/strhelp.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

constexpr int kFailed = -7; // the base's "函数名出错！"

// Runs of row items kept in a table of every run up to this many (16 MiB).
constexpr std::size_t kMostDenseRuns = std::size_t(1) << 22;

// Gives an empty string for text that is empty or all blanks; the early return keeps npos out of
// substr, which would throw.
std::string Trimmed(const std::string& text)
{
    const char* blanks = " \n\t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Whether an account code matches an item: the item itself or a code below
// it, "*" and "?" standing for any run and any one character.
bool AccountMatches(const std::string& code, const std::string& item)
{
    return MatchWildcard(code, item) || MatchWildcard(code, item + "-*");
}

// An empty list means no restriction, so it takes any code. Accounts match by wildcard or as a
// code below the item, the other codes by prefix: item "10" takes project "1001" but, as an
// account item, it would need "10" or "10-...".
bool AnyItem(const std::vector<std::string>& items, const std::string& code, bool account)
{
    if (items.empty())
        return true;
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) {
        return account ? AccountMatches(code, item) : StartsWith(code, item);
    });
}

// Narrows a flag table indexed by code number. An empty table stands for "all taken" and is filled
// with ones first; after that flags are only cleared, so calling this twice on one table leaves
// the codes that pass both tests.
void TakeCodes(std::vector<char>& takes, const std::vector<std::string>& codes,
               const std::function<bool(const std::string&)>& matches)
{
    if (takes.empty())
        takes.assign(codes.size(), 1);
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (takes[i] && !matches(codes[i]))
            takes[i] = 0;
}

} // namespace

// Element numbers are 0 and 1 for the projects, 2 for the unit and 3 for the account. The array is
// read unchecked, so callers must keep element within 0 to 3.
CYkAggregate::Key KeyOfElement(int element)
{
    static constexpr CYkAggregate::Key keys[] = {CYkAggregate::kProject0, CYkAggregate::kProject1, CYkAggregate::kUnit,
                                                 CYkAggregate::kAccount};
    return keys[element];
}

// Projects (elements 0 and 1) match by prefix, so a row for "101" also takes groups coded "10102".
// Units and accounts must be equal, so there a row does not take in codes below its own.
bool ElementMatches(int element, const std::string& groupCode, const std::string& rowCode)
{
    return element < 2 ? StartsWith(groupCode, rowCode) : groupCode == rowCode;
}

// A group passes when none of its code numbers is refused. An empty table in takes restricts
// nothing, and a filled one must have an entry for each code number of that key.
bool CYkFetch::Takes(const CYkAggregate& data, std::size_t group) const
{
    const CYkAggregate::CodeNumbers numbers = data.GroupCodeNumbers(group);
    for (std::size_t k = 0; k < CYkAggregate::kKeys; ++k) {
        const std::vector<char>& t = takes[k];
        if (!t.empty() && !t[numbers[k]])
            return false;
    }
    return true;
}

// Tells whether the call restricts this key at all; SumFetch skips the code tests when it does
// not. The key's value doubles as the index into parts, so the order of the enum and the order of
// the argument's parts belong together.
bool CYkFetchCall::Narrows(CYkAggregate::Key key) const
{
    return key == CYkAggregate::kBz ? !digits.empty() : !parts[static_cast<std::size_t>(key)].empty();
}

bool CYkFetchCall::TakesCode(CYkAggregate::Key key, const std::string& code) const
{
    switch (key) {
    case CYkAggregate::kAccount:
        return AnyItem(parts[0], code, true);
    case CYkAggregate::kBz:
        // The digits typed after the keyword act as a set: with "13" the codes "1" and "3" are
        // both found and "2" is not. No digits means no restriction.
        return digits.empty() || digits.find(code) != std::string::npos;
    default:
        return AnyItem(parts[key], code, false);
    }
}

// Picks one number out of a group's ten figures. Amounts start at base 0 and quantities at base 5;
// from there come the balance, the debit and credit, and the second debit and credit pair used
// when year is set. The additions are checked and throw on overflow, which CallFetch turns into an
// error.
long long CYkFetchCall::Value(const CYkAggregate::Figures& f) const
{
    const long long balance = f[base], debit = f[base + (year ? 3 : 1)], credit = f[base + (year ? 4 : 2)];
    const int sign = keyword[1] == 'd' ? -1 : 1;
    long long value = 0;
    switch (keyword[0]) {
    case 'y':
        AddOrThrow(value, balance, sign);
        // Works back from the balance to the one before the movements: balance 500, debit 300 and
        // credit 100 give 500 - 300 + 100 = 300. With 'd' as second letter the signs turn and the
        // result is -300.
        if (keyword[2] == 'c') {
            AddOrThrow(value, debit, -sign);
            AddOrThrow(value, credit, sign);
        }
        return value;
    case 'f': return keyword[1] == 'j' ? debit : credit;
    // The remaining keywords give the net movement, debit less credit, or credit less debit when
    // the second letter is 'd'.
    default:
        AddOrThrow(value, debit, sign);
        AddOrThrow(value, credit, -sign);
        return value;
    }
}

namespace {

std::uint64_t CodeHash(std::string_view code)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : code)
        h = (h ^ c) * 1099511628211ULL;
    // The tables take the low bits of the hash as the slot, so the high half is folded into them.
    return h ^ (h >> 32);
}

// The length goes into the top bits, so that two codes with the same packed value but different
// lengths start from different hashes.
std::size_t PackedHash(std::uint64_t packed, std::uint8_t length)
{
    const std::uint64_t h = (packed ^ (std::uint64_t(length) << 59)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

} // namespace

// Finds or adds a code that fits into one packed integer, comparing integers instead of text.
// Slots hold the number plus one, because 0 marks a free slot; hence the "- 1" on each return. The
// code asked last is remembered in m_lastPacked, m_lastLength and m_last, which have to change
// together.
std::uint32_t CYkCodeNumbers::FindShort(std::string_view code, std::uint64_t packed, std::uint8_t length,
                                        bool& added)
{
    m_lastPacked = packed;
    m_lastLength = length;
    // Growing before the search keeps the table at most half full, so the probe below is sure to
    // meet a free slot and end. With 64 slots and 32 codes, 64 < 2 * 33 holds and the table
    // doubles to 128.
    if (m_short.size() < 2 * (m_shortCount + 1))
        GrowShort();
    const std::size_t mask = m_short.size() - 1;
    std::size_t at = PackedHash(packed, length) & mask;
    for (; m_short[at].number != 0; at = (at + 1) & mask)
        if (m_short[at].packed == packed && m_short[at].length == length)
            return (m_last = m_short[at].number) - 1;
    m_short[at] = {packed, Add(code), length};
    ++m_shortCount;
    added = true;
    return m_last - 1;
}

// Same scheme as FindShort for codes that are not packed. The table holds just the numbers, and
// the text is compared through m_codes, so a slot stays small however long the code is.
std::uint32_t CYkCodeNumbers::FindLong(std::string_view code, bool& added)
{
    // m_last is shared with the short codes and is about to hold a long code's number; a length
    // that no short code has keeps the remembered packed value from being taken for it.
    m_lastLength = 0xFF; // no short code asked last
    if (m_long.size() < 2 * (m_longCount + 1))
        GrowLong();
    const std::size_t mask = m_long.size() - 1;
    std::size_t at = CodeHash(code) & mask;
    for (; m_long[at] != 0; at = (at + 1) & mask)
        if (m_codes[m_long[at] - 1] == code)
            return (m_last = m_long[at]) - 1;
    m_long[at] = Add(code);
    ++m_longCount;
    added = true;
    return m_last - 1;
}

// Appends the code and returns its position plus one, which is the form the slots store. Short and
// long codes share this one list, so their numbers do not collide.
std::uint32_t CYkCodeNumbers::Add(std::string_view code)
{
    m_codes.emplace_back(code);
    m_last = static_cast<std::uint32_t>(m_codes.size());
    return m_last;
}

// Sizes start at 64 and double, so they remain powers of two and "size - 1" works as the mask.
// After the swap the old slots are placed again, since their positions depend on the mask; code
// numbers do not change.
void CYkCodeNumbers::GrowShort()
{
    std::vector<Slot> old(std::max<std::size_t>(64, m_short.size() * 2));
    old.swap(m_short);
    const std::size_t mask = m_short.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == 0)
            continue;
        std::size_t at = PackedHash(slot.packed, slot.length) & mask;
        while (m_short[at].number != 0)
            at = (at + 1) & mask;
        m_short[at] = slot;
    }
}

// Rehashes from the text in m_codes, as the slots carry no hash. An entry keeps its number, so
// numbers already packed into groups stay good.
void CYkCodeNumbers::GrowLong()
{
    std::vector<std::uint32_t> old(std::max<std::size_t>(64, m_long.size() * 2), 0);
    old.swap(m_long);
    const std::size_t mask = m_long.size() - 1;
    for (std::uint32_t number : old) {
        if (number == 0)
            continue;
        std::size_t at = CodeHash(m_codes[number - 1]) & mask;
        while (m_long[at] != 0)
            at = (at + 1) & mask;
        m_long[at] = number;
    }
}

// Packs one group as five code numbers, a mask of the figures that are not nought, and those
// figures. Nought figures cost no bytes beyond their bit in the mask. GroupFigures reads the same
// order back, so the two must be changed together.
void CYkAggregate::Add(const std::array<std::string_view, kKeys>& codes, const Figures& figures)
{
    // The longest a group can take: five numbers of 32 bits, the mask and
    // ten of 64.
    constexpr std::size_t kBlock = std::size_t(1) << kBlockShift, kLongest = 5 * 5 + 2 + 10 * 10;
    std::uint8_t bytes[kLongest];
    std::size_t n = 0;
    // Writes seven bits per byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02. Small numbers therefore take one byte.
    auto put = [&](std::uint64_t bits) {
        while (bits >= 0x80) {
            bytes[n++] = static_cast<std::uint8_t>(bits | 0x80);
            bits >>= 7;
        }
        bytes[n++] = static_cast<std::uint8_t>(bits);
    };
    for (std::size_t k = 0; k < kKeys; ++k)
        put(m_codes[k].Of(codes[k]));
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < figures.size(); ++i)
        mask |= static_cast<std::uint64_t>(figures[i] != 0) << i;
    put(mask);
    // Each figure not nought with its sign moved to the lowest bit.
    for (long long value : figures)
        if (value != 0)
            put((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));

    // A group is kept whole within one block, so a reader can walk its bytes without crossing into
    // another. If it does not fit, a new block is started and the rest of the old one stays
    // unused.
    if (m_blocks.empty() || m_blocks.back().size() + n > kBlock) {
        // A position holds the block's number in 16 bits: 2^16 blocks of
        // 64 KiB, some 170 million groups.
        if (m_blocks.size() >= (std::size_t(1) << (32 - kBlockShift)))
            throw std::length_error("CYkAggregate: too many groups");
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlock);
    }
    // True when the existing lists of positions are all full, also at the very first group.
    // Positions are kept in lists of fixed size, so growing does not copy the earlier ones.
    if (m_size >> kGroupShift == m_groups.size()) {
        m_groups.emplace_back();
        m_groups.back().reserve(std::size_t(1) << kGroupShift);
    }
    std::vector<std::uint8_t>& block = m_blocks.back();
    // The position is the block's number above kBlockShift and the byte offset below it. The
    // offset fits, because a block holds at most kBlock bytes and the group still has to go in
    // after it.
    m_groups.back().push_back(static_cast<std::uint32_t>(((m_blocks.size() - 1) << kBlockShift) | block.size()));
    block.insert(block.end(), bytes, bytes + n);
    ++m_size;
}

// Decodes a group from its first byte on. The code numbers have varying lengths and must be
// stepped over one by one before the mask can be read.
CYkAggregate::Figures CYkAggregate::GroupFigures(std::size_t group) const
{
    const std::uint8_t* byte = Bytes(group);
    SkipNumbers(byte, kKeys);
    const std::uint64_t mask = ReadNumber(byte);
    Figures figures{};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if ((mask >> i & 1) == 0)
            continue;
        const std::uint64_t bits = ReadNumber(byte);
        // Undoes the sign shift of Add: -3 was stored as 5, and 5 gives 2 ^ -1 = -3, while 6 gives
        // 3.
        figures[i] = static_cast<long long>(bits >> 1) ^ -static_cast<long long>(bits & 1);
    }
    return figures;
}

// Splits a fetch argument at "\" into parts and at ";" into items. 1001;1002\A gives {1001, 1002}
// and {A}. Separators inside double quotes are plain text and the quotes themselves are dropped.
// Blank items vanish, so an empty part ends up as an empty list, meaning no restriction. More than
// four parts gives false.
bool SplitYkFetchArgument(const std::string& text, std::vector<std::vector<std::string>>& parts)
{
    parts.assign(1, {});
    std::string item;
    bool quoted = false;
    auto endItem = [&] {
        std::string t = Trimmed(item);
        if (!t.empty())
            parts.back().push_back(std::move(t));
        item.clear();
    };
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ';') {
            endItem();
        } else if (!quoted && c == '\\') {
            endItem();
            parts.emplace_back();
        } else {
            item += c;
        }
    }
    endItem();
    return parts.size() <= 4;
}

// Units 0 and 1 both divide by 1; they differ in PutFetchResult, where 0 prints the fen exactly. A
// number outside 0 to 6 also divides by 1.
double CYkCaculate::UnitDivisor(int amountUnit)
{
    static const double divisors[] = {1, 1, 100, 1000, 10000, 1000000, 100000000};
    return amountUnit >= 0 && amountUnit <= 6 ? divisors[amountUnit] : 1;
}

namespace {

// prg(n), the code of a row element, in any case.
bool IsPrg(const std::string& name)
{
    return name.size() == 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'p' &&
           std::tolower(static_cast<unsigned char>(name[1])) == 'r' &&
           std::tolower(static_cast<unsigned char>(name[2])) == 'g';
}

} // namespace

bool CYkCaculate::CallFunction(const std::string& name, const std::string& args, std::string& result, int& type)
{
    if (IsPrg(name))
        return CallPrg(args, result, type);
    return CallFetch(name, args, result, type);
}

// Gives the current row's code for one element. Without an argument n is 0. An element that is not
// among the row's elements gives an empty text, not an error.
bool CYkCaculate::CallPrg(const std::string& args, std::string& result, int& type)
{
    if (!CheckArgRange(args, 0, 1))
        return false;
    int n = 0;
    if (CountArguments(args) == 1) {
        std::string value;
        int valueType = 0;
        if (!EvaluateArgument(args, 0, value, valueType))
            return false;
        const double number = ReadNumber(value);
        // The range is tested before the cast, since converting a double too large for an int is
        // undefined. Fractions such as 1.5 are refused too.
        if (number < 0 || number > 3 || number != static_cast<int>(number)) {
            SetError(kFailed);
            return false;
        }
        n = static_cast<int>(number);
    }
    // Turns prg's numbering into element numbers: 0 becomes 3, the account, and 1, 2 and 3 become
    // 0, 1 and 2, the projects and the unit.
    const int element = (n + 3) % 4;
    result.clear();
    if (m_pSettings) {
        for (std::size_t k = 0; k < 3; ++k)
            if (m_pSettings->elements[k] == element)
                result = m_codes[k];
    }
    type = kCalcText;
    return true;
}

// Decides whether a name is a fetch function and parses it without summing. Other means the base
// class should try the name, Failed that the call is refused, and Fetch that call is filled in.
CYkCaculate::FetchRead CYkCaculate::ReadFetchCall(const std::string& name, const std::string& args,
                                                 CYkFetchCall& call)
{
    if (IsPrg(name))
        return FetchRead::Other;
    std::string letters = name, digits;
    if (!CCaculateChild::SplitCodeNumber(letters, digits)) {
        SetError(kFailed);
        return FetchRead::Failed;
    }
    // The keyword is parsed on a copy. Names beginning with t are sorted out before the parser
    // sees them, and again afterwards in case the parsed keyword begins with t.
    std::string keyword = letters;
    const int lowerCase = letters.empty() || letters[0] == 't' || letters[0] == 'T'
                              ? -1
                              : CCaculateChild::ParseDateKeyword(keyword);
    if (lowerCase < 0 || keyword[0] == 't')
        return FetchRead::Other;
    if (!CheckArgRange(args, 0, 2))
        return FetchRead::Failed;
    std::vector<std::vector<std::string>> parts;
    if (!SplitYkFetchArgument(GetArgument(args, 0), parts)) {
        SetError(kFailed);
        return FetchRead::Failed;
    }
    // Parts left out at the end become empty lists, so they restrict nothing and the four moves
    // below have something to read.
    parts.resize(4);
    call = CYkFetchCall();
    call.keyword = keyword;
    call.base = lowerCase == 0 ? 5 : 0; // upper case: quantities
    call.year = Trimmed(GetArgument(args, 1)) == "1";
    for (std::size_t i = 0; i < 4; ++i)
        call.parts[i] = std::move(parts[i]);
    call.digits = digits;
    return FetchRead::Fetch;
}

// Looks for kept sums first, then parses and sums. Without data or settings the sum stays 0 and
// the call still succeeds, so a formula can be checked before figures exist.
bool CYkCaculate::CallFetch(const std::string& name, const std::string& args, std::string& result, int& type)
{
    // A call the table's rows were summed for (which it passed every check
    // of below to be): the row's sum, without reading the call again.
    const bool rows = m_pData && m_pSettings && m_pRows && m_nRow >= 0 && m_nRow < m_pRows->RowCount();
    if (rows) {
        // Fills m_call, which SumFetch uses later as the key for keeping the sums; it has to be
        // made before the lookup and left alone until then.
        MakeYkCallKey(m_call, name, args);
        std::size_t keptBase = 0;
        if (const std::vector<long long>* kept = m_pRows->CachedSums(m_call, keptBase))
            return PutFetchSum((*kept)[static_cast<std::size_t>(m_nRow)], keptBase, result, type);
    }
    CYkFetch fetch;
    switch (ReadFetchCall(name, args, fetch)) {
    case FetchRead::Other:
        return CCaculate::CallFunction(name, args, result, type);
    case FetchRead::Failed:
        return false;
    case FetchRead::Fetch:
        break;
    }

    long long sum = 0;
    try {
        if (m_pData && m_pSettings)
            sum = SumFetch(fetch, rows);
    } catch (const CSumOverflow&) {
        SetError(kCalcSumOutOfBounds);
        return false;
    }
    return PutFetchSum(sum, fetch.base, result, type);
}

// Turns the call's restrictions into flag tables and sums the groups that pass. With rows set,
// m_call must already hold the key of this same call.
long long CYkCaculate::SumFetch(CYkFetch& fetch, bool rows)
{
    const CYkAggregate& d = *m_pData;
    using Key = CYkAggregate::Key;
    for (std::size_t k = 0; k < CYkAggregate::kKeys; ++k) {
        const auto key = static_cast<Key>(k);
        if (fetch.Narrows(key))
            TakeCodes(fetch.takes[k], d.DistinctCodes(key),
                      [&](const std::string& c) { return fetch.TakesCode(key, c); });
    }
    // The row's own codes must not have narrowed the tables here: SumCall fills in the sums for
    // the whole table at once, and this row's share is picked out afterwards.
    if (rows)
        return m_pRows->SumCall(m_call, fetch)[static_cast<std::size_t>(m_nRow)];
    // The row's own codes narrow the groups further.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string& code = m_codes[k];
        const int element = m_pSettings->elements[k];
        // An empty code restricts nothing in this path, so a subtotal row, which leaves its deeper
        // codes empty, sums over them.
        if (code.empty() || element < 0 || element > 3)
            continue;
        TakeCodes(fetch.takes[KeyOfElement(element)], d.DistinctCodes(KeyOfElement(element)),
                  [&](const std::string& c) { return ElementMatches(element, c, code); });
    }
    long long sum = 0;
    for (std::size_t g = 0; g < d.Size(); ++g)
        if (fetch.Takes(d, g))
            AddOrThrow(sum, fetch.Value(d.GroupFigures(g)));
    return sum;
}

// Amounts are checked against the bound for kept sums as well as fresh ones, as both paths of
// CallFetch end here. Quantities, with base 5, skip the check.
bool CYkCaculate::PutFetchSum(long long sum, std::size_t base, std::string& result, int& type)
{
    // An amount that is no amount is refused, not shown as a wrong figure.
    if (base == 0 && !IsFenInBounds(sum)) {
        SetError(kCalcSumOutOfBounds);
        return false;
    }
    PutFetchResult(sum, base, result, type);
    return true;
}

// Formats a sum without the bounds check of PutFetchSum, so the caller must have made it.
std::string CYkCaculate::FetchResultText(long long sum, std::size_t base) const
{
    std::string result;
    int type = 0;
    PutFetchResult(sum, base, result, type);
    return result;
}

void CYkCaculate::PutFetchResult(long long sum, std::size_t base, std::string& result, int& type) const
{
    const int unit = m_pSettings ? m_pSettings->amountUnit : 1;
    // Amounts in yuan to the fen: the fen's own digits (the callers refuse a
    // sum past the bound of amounts before).
    if (base == 0 && unit == 0) {
        result = FenPlainText(sum);
        type = kCalcNumber;
        return;
    }
    // Amounts come in fen and quantities in ten-thousandths: a quantity of 25000 is 2.5. With unit
    // 4, 12345678 fen are 123456.78 yuan and then 12.345678 before rounding.
    const double value = static_cast<double>(sum) / (base == 0 ? 100.0 : 10000.0) / UnitDivisor(unit);
    const int decimals = UnitDecimals(unit);
    result = PlainNumber(RoundTo(value, decimals), decimals, decimals);
    type = kCalcNumber;
}

// Hands the row on to a nested evaluator, so that prg and fetch calls inside it answer for the
// same row. If nested is of another class, it gets the base settings alone.
void CYkCaculate::CopySettingsTo(CCaculate& nested) const
{
    CCaculate::CopySettingsTo(nested);
    if (auto* other = dynamic_cast<CYkCaculate*>(&nested)) {
        other->m_pData = m_pData;
        other->m_pSettings = m_pSettings;
        other->m_codes = m_codes;
        other->m_pRows = m_pRows;
        other->m_nRow = m_nRow;
    }
}

// The new evaluator starts at the same row and points to the same row groups, so it finds the sums
// already kept there. A new member that describes the row has to be added here and in
// CopySettingsTo.
std::unique_ptr<CCaculate> CYkCaculate::NewInstance() const
{
    auto made = std::make_unique<CYkCaculate>(m_pData, m_pSettings);
    made->m_codes = m_codes;
    made->m_pRows = m_pRows;
    made->m_nRow = m_nRow;
    return made;
}

// ---------------------------------------------------------------------------
// The rows of the table and their groups

std::size_t CYkRowGroups::ItemKeyHash::operator()(const ItemKey& key) const
{
    std::uint64_t h = 0;
    // The cast to 32 bits keeps the sign of -1, the mark for "no item", from spreading over the
    // upper half of the hash.
    for (int v : key.at)
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Chooses between a flat table and a hash map for the runs of items. Each depth counts one place
// more than its items, for "none". Three lists of 160 items need 161^3 = 4173281 entries and stay
// flat; with 200 items, 201^3 = 8120601 is past the limit. Stopping early keeps the product from
// overflowing.
void CYkRowGroups::Init(const std::array<int, 3>& elements)
{
    m_depths = std::min<std::size_t>(m_items.size(), 3);
    for (std::size_t k = 0; k < m_depths; ++k)
        m_keys[k] = KeyOfElement(elements[k]);
    std::size_t runs = 1;
    for (std::size_t k = 0; k < m_depths; ++k) {
        m_dims[k] = m_items[k].size() + 1;
        runs *= m_dims[k];
        if (runs > kMostDenseRuns)
            break;
    }
    m_dense = runs <= kMostDenseRuns;
    if (m_dense)
        m_denseKeys.assign(runs, kAbsent);
}

// Works out for each code the items it falls under, then marks the runs of items that have groups.
// The aggregate is held by address, so it must outlive this object and keep its groups as they
// are.
CYkRowGroups::CYkRowGroups(const CYkAggregate& data, const std::array<int, 3>& elements,
                           const std::vector<std::vector<std::string>>& items)
    : m_data(&data), m_items(items)
{
    Init(elements);
    for (std::size_t k = 0; k < m_depths; ++k) {
        const int element = elements[k];
        const std::vector<std::string>& codes = data.DistinctCodes(m_keys[k]);
        std::vector<std::vector<int>>& under = m_under[k];
        under.assign(codes.size(), {});
        // The codes in order: those starting with an item's code follow one another.
        std::vector<std::uint32_t> order(codes.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return codes[a] < codes[b]; });
        for (std::size_t i = 0; i < items[k].size(); ++i) {
            const std::string& item = items[k][i];
            // Finds the first code not less than the item; its matches begin there. With codes 1,
            // 101, 102, 2 and item 10 the loop starts at 101 and stops at 2.
            auto at = std::lower_bound(order.begin(), order.end(), item,
                                       [&](std::uint32_t c, const std::string& text) { return codes[c] < text; });
            // An empty unit or account code stands for any in a fetch
            // function; AnyGroup looks at such items apart.
            const bool prefix = element < 2 || item.empty();
            for (; at != order.end() && (prefix ? StartsWith(codes[*at], item) : codes[*at] == item); ++at)
                under[*at].push_back(static_cast<int>(i));
        }
    }

    // Every run of items a group lies under (neighbouring groups often
    // share their codes), and the runs of groups of one account.
    const std::size_t n = data.Size();
    std::array<std::uint32_t, 3> last{};
    for (std::size_t g = 0; g < n; ++g) {
        const std::array<std::uint32_t, 3> codes = CodesOf(g);
        if (g == 0 || codes != last)
            ForEachRowKey(codes, [&](const ItemKey& key) { MarkPresent(key); });
        last = codes;
        const std::uint32_t account = data.CodeNumber(CYkAggregate::kAccount, g);
        // A run is account, first group and end, the end being one past the last. If an account
        // comes up again later it gets another run, so the sums hold in any order; grouped
        // accounts just make fewer runs.
        if (m_accountRuns.empty() || m_accountRuns.back()[0] != account)
            m_accountRuns.push_back({account, static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(g)});
        ++m_accountRuns.back()[2];
    }
}

// Builds the same structure from sums already made per leaf, without an aggregate. Items take the
// place of codes here: project item "101" lies under itself and under "10".
CYkRowGroups::CYkRowGroups(const std::array<int, 3>& elements, const std::vector<std::vector<std::string>>& items,
                           CYkLeafSums leaves)
    : m_leaves(std::make_unique<CYkLeafSums>(std::move(leaves))), m_items(items)
{
    Init(elements);
    // Per element, the items an item lies under: itself and, for projects,
    // the items its code starts with; the last entry (none) lies under none.
    for (std::size_t k = 0; k < m_depths; ++k) {
        const std::vector<std::string>& list = items[k];
        std::vector<std::vector<int>>& under = m_under[k];
        under.assign(list.size() + 1, {});
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = 0; j < list.size(); ++j)
                if (j == i || (m_keys[k] != CYkAggregate::kUnit && m_keys[k] != CYkAggregate::kAccount &&
                               StartsWith(list[i], list[j])))
                    under[i].push_back(static_cast<int>(j));
    }
    for (const std::array<int, 3>& leaf : m_leaves->leaves)
        ForEachRowKey(LeafCodes(leaf), [&](const ItemKey& key) { MarkPresent(key); });
}

// Turns a leaf's item numbers into indexes of m_under. A negative one, for no item, becomes the
// list's size, which is the extra empty entry made in the constructor.
std::array<std::uint32_t, 3> CYkRowGroups::LeafCodes(const std::array<int, 3>& leaf) const
{
    std::array<std::uint32_t, 3> codes{};
    for (std::size_t k = 0; k < m_depths; ++k)
        codes[k] = static_cast<std::uint32_t>(leaf[k] < 0 ? m_items[k].size() : static_cast<std::size_t>(leaf[k]));
    return codes;
}

// Numbers a run like digits of mixed base, with 1 added so that -1 becomes digit 0. With sizes 4,
// 3 and 5 the run {1, 0, -1} gives (2 * 3 + 1) * 5 + 0 = 35. Valid just while m_dense is set.
std::size_t CYkRowGroups::DenseAt(const ItemKey& key) const
{
    return (static_cast<std::size_t>(key.at[0] + 1) * m_dims[1] + static_cast<std::size_t>(key.at[1] + 1)) *
               m_dims[2] +
           static_cast<std::size_t>(key.at[2] + 1);
}

// An entry has three states: kAbsent or missing when nothing lies under the run, -1 when something
// does but no row shows it, and otherwise the row number.
void CYkRowGroups::MarkPresent(const ItemKey& key)
{
    if (!m_dense) {
        m_keysPresent.try_emplace(key, -1);
        return;
    }
    int& entry = m_denseKeys[DenseAt(key)];
    if (entry == kAbsent)
        entry = -1;
}

int* CYkRowGroups::Entry(const ItemKey& key)
{
    if (!m_dense) {
        auto it = m_keysPresent.find(key);
        return it == m_keysPresent.end() ? nullptr : &it->second;
    }
    int& entry = m_denseKeys[DenseAt(key)];
    return entry == kAbsent ? nullptr : &entry;
}

std::array<std::uint32_t, 3> CYkRowGroups::CodesOf(std::size_t group) const
{
    std::array<std::uint32_t, 3> codes{};
    const CYkAggregate::CodeNumbers numbers = m_data->GroupCodeNumbers(group);
    for (std::size_t k = 0; k < m_depths; ++k)
        codes[k] = numbers[m_keys[k]];
    return codes;
}

// Visits the run at each depth, not just the deepest, so a group counts in its detail row and in
// the subtotal rows above. A code under two items at the first depth and one at the second gives 2
// * (1 + 1) = 4 visits. Where a code lies under no item, the deeper levels are not reached.
template <class Visit>
void CYkRowGroups::ForEachRowKey(const std::array<std::uint32_t, 3>& t, Visit visit) const
{
    if (m_depths == 0)
        return;
    ItemKey key{{-1, -1, -1}};
    for (int i0 : m_under[0][t[0]]) {
        key.at = {i0, -1, -1};
        visit(key);
        if (m_depths < 2)
            continue;
        for (int i1 : m_under[1][t[1]]) {
            key.at[1] = i1;
            // The loop below leaves its last item here, so it is reset before the shorter run is
            // visited.
            key.at[2] = -1;
            visit(key);
            if (m_depths < 3)
                continue;
            for (int i2 : m_under[2][t[2]]) {
                key.at[2] = i2;
                visit(key);
            }
        }
    }
}

// Tells whether a row down to depth has something under it. The entries of at up to depth must be
// real item numbers, not -1, since they index the item lists. Normally this is one lookup; an item
// with an empty unit or account code needs a scan of the groups.
bool CYkRowGroups::AnyGroup(const std::array<int, 3>& at, int depth) const
{
    ItemKey key{{-1, -1, -1}};
    bool emptyCode = false;
    for (int k = 0; k <= depth && k < static_cast<int>(m_depths); ++k) {
        const auto kk = static_cast<std::size_t>(k);
        key.at[kk] = at[kk];
        emptyCode = emptyCode || (m_keys[kk] != CYkAggregate::kProject0 && m_keys[kk] != CYkAggregate::kProject1 &&
                                  m_items[kk][static_cast<std::size_t>(at[kk])].empty());
    }
    if (!emptyCode)
        return Entry(key) != nullptr;
    // An empty unit or account code: the groups without one.
    if (!m_data)
        return false; // gathered from the lines, where no item has an empty code
    for (std::size_t g = 0; g < m_data->Size(); ++g) {
        bool all = true;
        for (int k = 0; k <= depth && all; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            const std::string& code = m_items[kk][static_cast<std::size_t>(at[kk])];
            const std::string& own = m_data->Code(m_keys[kk], g);
            all = m_keys[kk] == CYkAggregate::kProject0 || m_keys[kk] == CYkAggregate::kProject1
                      ? StartsWith(own, code)
                      : own == code;
        }
        if (all)
            return true;
    }
    return false;
}

// Connects the runs to the rows shown and must be called again when the rows change. Kept sums are
// indexed by row number, so they go first. A row without groups gets no entry and sums to 0; if
// two rows name the same run, the later one takes it.
void CYkRowGroups::SetRows(const std::vector<std::array<int, 3>>& rows)
{
    m_sums.clear();
    for (auto& [key, row] : m_keysPresent)
        row = -1;
    for (int& row : m_denseKeys)
        if (row != kAbsent)
            row = -1;
    m_nRows = static_cast<int>(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (int* entry = Entry(ItemKey{rows[r]}))
            *entry = static_cast<int>(r);
    if (m_leaves) {
        SetLeafRows();
        return;
    }
    // Counted first, then put in place: the lists take no more than they hold.
    auto eachRow = [&](std::size_t g, auto put) {
        ForEachRowKey(CodesOf(g), [&](const ItemKey& key) {
            // The entry is there without a check, because the constructor marked the runs of these
            // same codes.
            const int row = *Entry(key);
            if (row >= 0)
                put(row);
        });
    };
    const std::size_t n = m_data->Size();
    // Group g's rows lie in m_rowsOf from m_rowsAt[g] up to m_rowsAt[g + 1]. Counts of 2, 0 and 3
    // give the offsets 0, 2, 2, 5.
    m_rowsAt.assign(n + 1, 0);
    for (std::size_t g = 0; g < n; ++g) {
        std::uint32_t count = 0;
        if (g > 0 && CodesOf(g) == CodesOf(g - 1))
            count = m_rowsAt[g] - m_rowsAt[g - 1];
        else
            eachRow(g, [&](int) { ++count; });
        m_rowsAt[g + 1] = m_rowsAt[g] + count;
    }
    m_rowsOf.assign(m_rowsAt[n], 0);
    for (std::size_t g = 0; g < n; ++g) {
        std::uint32_t at = m_rowsAt[g];
        // Has to take the same branch as the counting loop did. Neighbours with equal codes have
        // equal lists, so the previous group's list is copied instead of walking the items again.
        if (g > 0 && CodesOf(g) == CodesOf(g - 1))
            std::copy(m_rowsOf.begin() + m_rowsAt[g - 1], m_rowsOf.begin() + m_rowsAt[g], m_rowsOf.begin() + at);
        else
            eachRow(g, [&](int row) { m_rowsOf[at++] = row; });
    }
}

// Fills the kept sums for the gathered calls at once, so CallFetch finds them without a pass over
// groups. A call should be listed once: a repeated one would point to the same row sums and be
// added twice.
void CYkRowGroups::SetLeafRows()
{
    // Each leaf's sums go to every row it lies under.
    const CYkLeafSums& leaves = *m_leaves;
    const std::size_t calls = leaves.calls.size();
    std::vector<std::vector<long long>*> rowSums(calls);
    for (std::size_t c = 0; c < calls; ++c) {
        Sums& kept = m_sums[leaves.calls[c]];
        kept.base = leaves.bases[c];
        kept.rows.assign(static_cast<std::size_t>(m_nRows), 0);
        // These pointers are used after further calls have been put into m_sums, which must
        // therefore leave its values in place when it grows.
        rowSums[c] = &kept.rows;
    }
    for (std::size_t l = 0; l < leaves.leaves.size(); ++l) {
        // The sums lie leaf by leaf, one number per call: with 3 calls, leaf 2 starts at index 6.
        const long long* sums = leaves.sums.data() + l * calls;
        ForEachRowKey(LeafCodes(leaves.leaves[l]), [&](const ItemKey& key) {
            const int row = *Entry(key);
            if (row < 0)
                return;
            for (std::size_t c = 0; c < calls; ++c)
                AddOrThrow((*rowSums[c])[static_cast<std::size_t>(row)], sums[c]);
        });
    }
}

// Null means the call has not been summed since the last SetRows, which is different from a row
// whose sum is 0.
const std::vector<long long>* CYkRowGroups::CachedSums(const std::string& call) const
{
    auto it = m_sums.find(call);
    return it == m_sums.end() ? nullptr : &it->second.rows;
}

const std::vector<long long>* CYkRowGroups::CachedSums(const std::string& call, std::size_t& base) const
{
    auto it = m_sums.find(call);
    if (it == m_sums.end())
        return nullptr;
    base = it->second.base;
    return &it->second.rows;
}

// Makes one pass over the groups and adds each value to the rows its group lies in, then keeps the
// result under the call's text. The fetch must carry the call's own restrictions and not those of
// a single row.
const std::vector<long long>& CYkRowGroups::SumCall(const std::string& call, const CYkFetch& fetch) const
{
    // Summed apart and kept only when whole: a sum that overflows leaves no
    // part of itself to be read back for the next row.
    std::vector<long long> sums(static_cast<std::size_t>(m_nRows), 0);
    const auto keep = [&]() -> const std::vector<long long>& {
        Sums& kept = m_sums[call];
        kept.base = fetch.base;
        kept.rows = std::move(sums);
        return kept.rows;
    };
    if (m_leaves) {
        // The zeros kept here are placeholders and no result; m_missed records that, and the
        // caller has to look at it before using the figures.
        m_missed = true; // not gathered: the figures are to be made from the aggregate
        return keep();
    }
    const std::vector<char>& accounts = fetch.takes[CYkAggregate::kAccount];
    for (const auto& [account, first, end] : m_accountRuns) {
        // A refused account skips its whole run without decoding a group.
        if (!accounts.empty() && !accounts[account])
            continue;
        for (std::uint32_t g = first; g < end; ++g) {
            // Code numbers are tested before the figures are unpacked, as a refused group then
            // costs no decoding of its ten figures.
            if (!fetch.Takes(*m_data, g))
                continue;
            const long long value = fetch.Value(m_data->GroupFigures(g));
            if (value == 0)
                continue;
            for (std::uint32_t j = m_rowsAt[g]; j < m_rowsAt[g + 1]; ++j)
                AddOrThrow(sums[static_cast<std::size_t>(m_rowsOf[j])], value);
        }
    }
    return keep();
}
