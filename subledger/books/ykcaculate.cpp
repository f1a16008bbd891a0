#include "subledger/books/ykcaculate.h"

#include "foundation/caculatechild.h"
#include "foundation/fieldhelp.h"
#include "foundation/strhelp.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kFailed = -7; // the base's "函数名出错！"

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

bool AnyItem(const std::vector<std::string>& items, const std::string& code, bool account)
{
    if (items.empty())
        return true;
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) {
        return account ? AccountMatches(code, item) : StartsWith(code, item);
    });
}

} // namespace

void CYkAggregate::Add(const std::array<std::string_view, kKeys>& codes, const Figures& figures)
{
    for (std::size_t k = 0; k < kKeys; ++k) {
        std::vector<std::uint32_t>& ids = m_ids[k];
        const std::vector<std::string>& known = m_codes[k];
        // Neighbouring groups mostly share their account and projects.
        if (!ids.empty() && known[ids.back()] == codes[k]) {
            ids.push_back(ids.back());
            continue;
        }
        const auto [it, made] =
            m_known[k].try_emplace(std::string(codes[k]), static_cast<std::uint32_t>(known.size()));
        if (made)
            m_codes[k].emplace_back(codes[k]);
        ids.push_back(it->second);
    }
    // Each figure as a run of 7-bit groups, low first, of its value with
    // the sign moved to the lowest bit.
    constexpr std::size_t kBlock = 1 << 16, kLongest = 10 * 10;
    if (m_blocks.empty() || m_blocks.back().size() + kLongest > kBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlock);
    }
    std::vector<std::uint8_t>& block = m_blocks.back();
    m_at.push_back(static_cast<std::uint64_t>(m_blocks.size() - 1) << 32 | block.size());
    for (long long value : figures) {
        auto bits = (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
        while (bits >= 0x80) {
            block.push_back(static_cast<std::uint8_t>(bits | 0x80));
            bits >>= 7;
        }
        block.push_back(static_cast<std::uint8_t>(bits));
    }
}

CYkAggregate::Figures CYkAggregate::GroupFigures(std::size_t group) const
{
    const std::uint64_t at = m_at[group];
    const std::uint8_t* byte = m_blocks[at >> 32].data() + (at & 0xffffffffu);
    Figures figures{};
    for (long long& value : figures) {
        std::uint64_t bits = 0;
        for (int shift = 0;; shift += 7) {
            bits |= static_cast<std::uint64_t>(*byte & 0x7f) << shift;
            if ((*byte++ & 0x80) == 0)
                break;
        }
        value = static_cast<long long>(bits >> 1) ^ -static_cast<long long>(bits & 1);
    }
    return figures;
}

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

double CYkCaculate::UnitDivisor(int amountUnit)
{
    static const double divisors[] = {1, 1, 100, 1000, 10000, 1000000, 100000000};
    return amountUnit >= 0 && amountUnit <= 6 ? divisors[amountUnit] : 1;
}

bool CYkCaculate::CallFunction(const std::string& name, const std::string& args, std::string& result, int& type)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "prg")
        return CallPrg(args, result, type);
    return CallFetch(name, args, result, type);
}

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
        if (number < 0 || number > 3 || number != static_cast<int>(number)) {
            SetError(kFailed);
            return false;
        }
        n = static_cast<int>(number);
    }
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

bool CYkCaculate::CallFetch(const std::string& name, const std::string& args, std::string& result, int& type)
{
    std::string letters = name, digits;
    if (!CCaculateChild::SplitCodeNumber(letters, digits)) {
        SetError(kFailed);
        return false;
    }
    std::string keyword = letters;
    const int lowerCase = letters.empty() || letters[0] == 't' || letters[0] == 'T'
                              ? -1
                              : CCaculateChild::ParseDateKeyword(keyword);
    if (lowerCase < 0 || keyword[0] == 't')
        return CCaculate::CallFunction(name, args, result, type);
    if (!CheckArgRange(args, 0, 2))
        return false;
    std::vector<std::vector<std::string>> parts;
    if (!SplitYkFetchArgument(GetArgument(args, 0), parts)) {
        SetError(kFailed);
        return false;
    }
    parts.resize(4);
    const bool year = Trimmed(GetArgument(args, 1)) == "1";
    const std::size_t base = lowerCase == 0 ? 5 : 0; // upper case: quantities
    const int sign = keyword[1] == 'd' ? -1 : 1;

    long long sum = 0;
    if (m_pData && m_pSettings) {
        const CYkAggregate& d = *m_pData;
        for (std::size_t g = 0; g < d.Size(); ++g) {
            bool counts = true;
            for (std::size_t k = 0; k < 3 && counts; ++k) {
                const std::string& code = m_codes[k];
                if (code.empty())
                    continue;
                switch (m_pSettings->elements[k]) {
                case 0: counts = StartsWith(d.Code(CYkAggregate::kProject0, g), code); break;
                case 1: counts = StartsWith(d.Code(CYkAggregate::kProject1, g), code); break;
                case 2: counts = d.Code(CYkAggregate::kUnit, g) == code; break;
                case 3: counts = d.Code(CYkAggregate::kAccount, g) == code; break;
                default: break;
                }
            }
            counts = counts && AnyItem(parts[0], d.Code(CYkAggregate::kAccount, g), true) &&
                     AnyItem(parts[1], d.Code(CYkAggregate::kProject0, g), false) &&
                     AnyItem(parts[2], d.Code(CYkAggregate::kProject1, g), false) &&
                     AnyItem(parts[3], d.Code(CYkAggregate::kUnit, g), false);
            if (counts && !digits.empty())
                counts = digits.find(d.Code(CYkAggregate::kBz, g)) != std::string::npos;
            if (!counts)
                continue;
            const CYkAggregate::Figures f = d.GroupFigures(g);
            const long long balance = f[base], debit = f[base + (year ? 3 : 1)], credit = f[base + (year ? 4 : 2)];
            switch (keyword[0]) {
            case 'y': sum += sign * (keyword[2] == 'c' ? balance - debit + credit : balance); break;
            case 'f': sum += keyword[1] == 'j' ? debit : credit; break;
            default: sum += sign * (debit - credit); break;
            }
        }
    }
    const int unit = m_pSettings ? m_pSettings->amountUnit : 1;
    const double value = static_cast<double>(sum) / (base == 0 ? 100.0 : 10000.0) / UnitDivisor(unit);
    const int decimals = UnitDecimals(unit);
    result = PlainNumber(RoundTo(value, decimals), decimals, decimals);
    type = kCalcNumber;
    return true;
}

void CYkCaculate::CopySettingsTo(CCaculate& nested) const
{
    CCaculate::CopySettingsTo(nested);
    if (auto* other = dynamic_cast<CYkCaculate*>(&nested)) {
        other->m_pData = m_pData;
        other->m_pSettings = m_pSettings;
        other->m_codes = m_codes;
    }
}

std::unique_ptr<CCaculate> CYkCaculate::NewInstance() const
{
    auto made = std::make_unique<CYkCaculate>(m_pData, m_pSettings);
    made->m_codes = m_codes;
    return made;
}
