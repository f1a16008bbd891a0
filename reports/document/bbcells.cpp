/*
 * Reads and edits cell texts that mix characters with embedded font codes and hold several parts
 * split by a separator. BbCodeLength decides where a code ends, and the scanning functions rely on
 * it to step over codes. MapVisiblePosition turns a caret position, counted in display widths,
 * into a byte offset. The editing functions splice at such offsets and add the codes from
 * MakeCodeDiff so that the text behind the change keeps its look. The sheet functions apply this
 * to single cells, to whole sheets and to the selection.
 */
#include "reports/document/bbcells.h"

#include "foundation/fieldhelp.h"
#include "foundation/helper.h"
#include "foundation/strhelp.h"
#include "platform/text/gbk.h"
#include "reports/document/bbformats.h"

#include <algorithm>
#include <cstdlib>

namespace {

// These three letters are followed by a value that runs up to a closing FS.
bool IsValueCode(char letter)
{
    return letter == 'O' || letter == 'P' || letter == 'Q';
}

// Bytes and visible width of the character at pos.
std::size_t CharBytes(std::string_view text, std::size_t pos, int& width)
{
    std::size_t after = pos;
    const char32_t cp = vo::text::NextCodePoint(text, after);
    // Characters beyond ASCII take two positions, so a中b is 4 wide.
    width = cp < 0x80 ? 1 : 2;
    return after - pos;
}

// The integer a code value starts with ("%d"); false when there is none.
bool ReadInt(std::string_view value, std::int32_t& out)
{
    // strtol needs a terminated string, which a view does not guarantee.
    const std::string v(value);
    const char* begin = v.c_str();
    char* end = nullptr;
    const long n = std::strtol(begin, &end, 10);
    // The output is left alone on failure, so a code with an unreadable number keeps the height or
    // color already in force. A value such as 12abc still gives 12.
    if (end == begin)
        return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

// The character ending at visible position target: its bytes [start, end)
// and width; false when the text has no such position.
bool FindCharEnding(std::string_view text, int target, std::size_t& start, std::size_t& end, int& width)
{
    if (target <= 0)
        return false;
    std::size_t pos = 0;
    int reached = 0;
    while (pos < text.size()) {
        if (text[pos] == kBbEsc) {
            pos += BbCodeLength(text, pos);
            continue;
        }
        const std::size_t n = CharBytes(text, pos, width);
        reached += width;
        // A target inside a wide character finds that character: in a中, targets 2 and 3 both give
        // 中.
        if (reached >= target) {
            start = pos;
            end = pos + n;
            return true;
        }
        pos += n;
    }
    return false;
}

// Drops from the range every code that the new codes override: the same
// letter, or the other letter of a pair A-B, C-D, E-F, G-H.
std::string DropOverriddenCodes(std::string_view range, std::string_view newCodes)
{
    std::set<char> letters;
    CollectCodeLetters(newCodes, letters);
    std::string out;
    std::size_t pos = 0;
    while (pos < range.size()) {
        if (range[pos] != kBbEsc) {
            out += range[pos++];
            continue;
        }
        const std::size_t len = BbCodeLength(range, pos);
        bool overridden = false;
        if (len >= 2) {
            const char l = range[pos + 1];
            overridden = letters.count(l) > 0;
            // Flipping the lowest bit of the letter's index gives its partner: C is 2 and becomes
            // 3, which is D, and D becomes C again. A new underline-on code thus also removes the
            // old underline-off codes in the range.
            if (l >= 'A' && l <= 'H')
                overridden = overridden || letters.count(static_cast<char>('A' + ((l - 'A') ^ 1))) > 0;
        }
        if (!overridden)
            out.append(range.substr(pos, len));
        pos += len;
    }
    return out;
}

// Calls f(position, length) for every code of the text, in order.
template <class F> void ForEachCode(std::string_view text, F f)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != kBbEsc) {
            ++pos;
            continue;
        }
        // An escape that starts no complete code is reported with length 1, so callbacks must
        // check for at least 2 before they read the letter.
        const std::size_t len = BbCodeLength(text, pos);
        f(pos, len);
        pos += len;
    }
}

bool HasVisibleText(std::string_view text)
{
    return VisibleLength(text) > 0;
}

// The bytes after the leading codes.
std::string_view WithoutLeadingCodes(std::string_view text)
{
    return text.substr(LeadingCodes(text).size());
}

std::size_t PartCount(std::string_view text)
{
    // Empty text counts as one part.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), kBbPartSep)) + 1;
}

bool Usable(const CVobbData& s)
{
    return s.nRowNum > 0 && s.nColNum > 0;
}

std::size_t CellIndex(const CVobbData& s, int column, int row)
{
    return static_cast<std::size_t>(row * s.nColNum + column);
}

// Checks the text array as well as the dimensions, because the array may be shorter than the
// sheet.
bool InSheet(const CVobbData& s, int column, int row)
{
    return Usable(s) && column >= 0 && row >= 0 && column < s.nColNum && row < s.nRowNum &&
           CellIndex(s, column, row) < s.aCellText.size();
}

} // namespace

const CBbFontState& DefaultFontState()
{
    // Built on first use and then kept, so all code comparisons start from the same font.
    static const CBbFontState state = [] {
        CBbFontState st;
        CHelper().GetDefaultLogFont(st.font);
        return st;
    }();
    return state;
}

// Returns at least 1, which keeps every scanning loop moving. An escape at the end, before an
// unknown letter or before a value without FS is 1 byte long, so what follows it is treated as
// text. A value code includes its FS: escape, P, 1, 2, FS is 5 bytes.
std::size_t BbCodeLength(std::string_view text, std::size_t pos)
{
    if (pos + 1 >= text.size())
        return 1;
    // The cast matters where char is signed: the first byte of a Chinese character would be
    // negative, pass the test below and be swallowed as a code letter.
    const auto letter = static_cast<unsigned char>(text[pos + 1]);
    if (letter <= 'I')
        return 2;
    if (IsValueCode(static_cast<char>(letter))) {
        const std::size_t fs = text.find(kBbFs, pos + 2);
        return fs == std::string_view::npos ? 1 : fs + 1 - pos;
    }
    return 1;
}

// Changes the given state instead of starting afresh, so callers can continue from any point.
// Codes of other letters, such as I, have no effect on the font.
void ApplyCodes(std::string_view text, CBbFontState& state)
{
    ForEachCode(text, [&](std::size_t pos, std::size_t len) {
        if (len >= 2) {
            const char letter = text[pos + 1];
            // Escape, letter and FS make up 3 bytes, so a code of 5 bytes has a value of 2.
            const std::string_view value = len > 2 ? text.substr(pos + 2, len - 3) : std::string_view();
            switch (letter) {
            case 'A': state.font.italic = 1; break;
            case 'B': state.font.italic = 0; break;
            case 'C': state.font.underline = 1; break;
            case 'D': state.font.underline = 0; break;
            case 'E': state.font.strikeOut = 1; break;
            case 'F': state.font.strikeOut = 0; break;
            case 'G': state.font.weight = 700; break;
            case 'H': state.font.weight = 400; break;
            case 'O':
                // An empty face name keeps the current font.
                if (!value.empty())
                    state.font.faceName = std::string(value);
                break;
            case 'P': ReadInt(value, state.font.height); break;
            case 'Q': ReadInt(value, state.color); break;
            default: break;
            }
        }
    });
}

CBbFontState ParseCodes(std::string_view text, int upToPosition, std::string* visible)
{
    const CBbPosition at = MapVisiblePosition(text, upToPosition);
    CBbFontState state = DefaultFontState();
    // The offset lies behind any codes at the position itself, so they count too. Position 0
    // therefore yields the font of the first character, not the default.
    ApplyCodes(text.substr(0, at.offset), state);
    if (visible)
        *visible = at.visible;
    return state;
}

// Gives the codes that lead from one state to the other, and nothing when they agree. Applying
// them after the first state's text restores the second state.
std::string MakeCodeDiff(const CBbFontState& from, const CBbFontState& to)
{
    std::string out;
    auto code = [&](char letter, const std::string& value) {
        out += kBbEsc;
        out += letter;
        out += value;
        out += kBbFs;
    };
    auto flag = [&](std::uint8_t a, std::uint8_t b, char on, char off) {
        // Flags are compared as on or off, so two different nonzero values need no code.
        if ((a != 0) != (b != 0)) {
            out += kBbEsc;
            out += b ? on : off;
        }
    };
    if (from.color != to.color)
        code('Q', std::to_string(to.color));
    if (from.font.height != to.font.height)
        code('P', std::to_string(to.font.height));
    if (from.font.faceName != to.font.faceName)
        code('O', to.font.faceName);
    flag(from.font.italic, to.font.italic, 'A', 'B');
    flag(from.font.underline, to.font.underline, 'C', 'D');
    flag(from.font.strikeOut, to.font.strikeOut, 'E', 'F');
    // Weight is known to the codes as bold or not bold. A change from 400 to 500 writes nothing,
    // and one from 700 to 500 writes H, which is read back as 400.
    if (from.font.weight != 700 && to.font.weight == 700) {
        out += kBbEsc;
        out += 'G';
    } else if (from.font.weight == 700 && to.font.weight != 700) {
        out += kBbEsc;
        out += 'H';
    }
    return out;
}

// Replaces each run of adjacent codes by the shortest difference to the state before it. Italic on
// followed at once by italic off disappears if italic was off before. Codes without effect on the
// font, such as I, disappear as well.
std::string NormalizeCodes(std::string_view text)
{
    CBbFontState state = DefaultFontState();
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != kBbEsc || BbCodeLength(text, pos) < 2) {
            out += text[pos++];
            continue;
        }
        const std::size_t runStart = pos;
        CBbFontState after = state;
        while (pos < text.size() && text[pos] == kBbEsc && BbCodeLength(text, pos) >= 2) {
            const std::size_t len = BbCodeLength(text, pos);
            ApplyCodes(text.substr(pos, len), after);
            pos += len;
        }
        // Codes behind the last character affect nothing and are dropped. A text made of codes
        // alone keeps them, so that an emptied cell remembers its font.
        if (pos >= text.size()) {
            if (out.empty())
                out.append(text.substr(runStart));
            break;
        }
        out += MakeCodeDiff(state, after);
        state = after;
    }
    return out;
}

// An escape that starts no complete code is removed as well, but the bytes after it stay.
std::string StripCodes(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == kBbEsc)
            pos += BbCodeLength(text, pos);
        else
            out += text[pos++];
    }
    return out;
}

std::string LeadingCodes(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == kBbEsc)
        pos += BbCodeLength(text, pos);
    return std::string(text.substr(0, pos));
}

std::string KeepLeadingCodes(std::string_view text, std::string_view newText)
{
    return LeadingCodes(text) + std::string(newText);
}

int VisibleLength(std::string_view text)
{
    int length = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == kBbEsc) {
            pos += BbCodeLength(text, pos);
            continue;
        }
        int width = 0;
        pos += CharBytes(text, pos, width);
        length += width;
    }
    return length;
}

CBbPosition MapVisiblePosition(std::string_view text, int count)
{
    return MapVisiblePosition(text, count, true);
}

// Walks until the wanted width is reached or the text ends. A count inside a wide character moves
// past it: 中a with count 1 gives reached 2 and the offset after 中. A text that is too short gives
// its full size and a smaller reached value.
CBbPosition MapVisiblePosition(std::string_view text, int count, bool keepVisible)
{
    CBbPosition at;
    std::size_t pos = 0;
    for (;;) {
        // Codes are skipped before the test for the end, so the offset lies after those at the
        // position and inserted text takes on their font.
        while (pos < text.size() && text[pos] == kBbEsc)
            pos += BbCodeLength(text, pos);
        if (at.reached >= count || pos >= text.size())
            break;
        int width = 0;
        const std::size_t n = CharBytes(text, pos, width);
        if (keepVisible)
            at.visible.append(text.substr(pos, n));
        at.reached += width;
        pos += n;
    }
    at.offset = pos;
    return at;
}

// A missing part and an empty one both give an empty view; PartCount tells them apart. The view
// points into the given text, which must stay alive and unchanged while it is used.
std::string_view TextPartView(std::string_view text, int n)
{
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t sep = text.find(kBbPartSep, start);
        if (sep == std::string_view::npos)
            return {};
        start = sep + 1;
    }
    const std::size_t end = text.find(kBbPartSep, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// An empty or missing part n falls back to part 0. Other parts are stored without codes, so they
// borrow the leading codes of part 0 when codes are wanted.
std::string GetTextPart(std::string_view text, int n, bool keepCodes)
{
    const std::string_view part0 = TextPartView(text, 0);
    const std::string_view partN = n == 0 ? part0 : TextPartView(text, n);
    if (n == 0 || partN.empty())
        return keepCodes ? std::string(part0) : StripCodes(part0);
    return keepCodes ? LeadingCodes(part0) + std::string(partN) : StripCodes(partN);
}

// Has no fallback to part 0, so whole-sheet reads see an unset part as empty.
std::string GetPlainPart(std::string_view text, int n)
{
    if (PartCount(text) <= static_cast<std::size_t>(n))
        return {};
    return StripCodes(TextPartView(text, n));
}

std::string SetTextPart(std::string_view text, std::string_view value, int n)
{
    std::string copy(text);
    std::string v(value);
    if (n == 0 || n == 3) {
        // Parts 0 and 3 exclude each other once part 0 has text, commas aside. With | as the
        // separator, writing b to part 0 of a|f|c|9 gives b|f|c, while writing 7 to part 3 gives
        // a|f|c| because the value is dropped. The test uses part 0 as it was before the write.
        std::string shown = StripCodes(TextPartView(text, 0));
        shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
        if (!shown.empty()) {
            if (n == 3)
                v.clear();
            else if (PartCount(text) > 3)
                copy.erase(copy.rfind(kBbPartSep));
        }
    }
    // Font codes are kept in part 0 alone.
    if (n != 0)
        v = StripCodes(v);
    std::string out;
    // Missing parts before n are filled in as empty: writing x to part 2 of a gives a||x.
    for (int i = 0; i < n; ++i) {
        out.append(TextPartView(copy, i));
        out += kBbPartSep;
    }
    out += v;
    if (PartCount(copy) > static_cast<std::size_t>(n + 1)) {
        std::size_t start = 0;
        // Finds the start of the part after n, then keeps the tail together with the separator in
        // front of it. For part 1 of a|b|c this is |c. The count checked above guarantees that
        // each search succeeds.
        for (int i = 0; i <= n; ++i)
            start = copy.find(kBbPartSep, start) + 1;
        out.append(copy, start - 1, std::string::npos);
    }
    return out;
}

// The caret moves by display width, so inserting 中 moves it by 2.
std::string InsertAtCaret(std::string_view text, std::string_view insert, int& caret)
{
    const std::size_t at = MapVisiblePosition(text, caret, false).offset;
    std::string out(text.substr(0, at));
    out.append(insert);
    out.append(text.substr(at));
    caret += VisibleLength(insert);
    return out;
}

// A positive count deletes after the caret and a negative one before it, measured in display
// width. Characters go as a whole: in a中b with the caret at 1, a count of 1 removes 中 and leaves
// ab. Codes between the deleted characters stay in place until NormalizeCodes merges them at the
// end.
std::string DeleteAtCaret(std::string_view text, int& caret, int count)
{
    std::string t(text);
    const int wanted = std::abs(count);
    int removed = 0;
    while (removed < wanted) {
        std::size_t start = 0, end = 0;
        int width = 0;
        if (!FindCharEnding(t, count > 0 ? caret + 1 : caret, start, end, width))
            break;
        t.erase(start, end - start);
        removed += width;
        if (count < 0)
            caret -= width;
    }
    const int length = VisibleLength(t);
    // With the caret at the end, whatever follows the last character is cut off. If no character
    // is left, the codes stay and keep the font of the empty cell.
    if (caret >= length) {
        caret = length;
        std::size_t start = 0, end = 0;
        int width = 0;
        if (length > 0 && FindCharEnding(t, length, start, end, width))
            t.resize(end);
    }
    return NormalizeCodes(t);
}

// Returns the plain characters of the range and also removes them from the text.
std::string CopyCharRange(std::string& text, int start, int end)
{
    if (start > end)
        std::swap(start, end);
    const std::size_t s = MapVisiblePosition(text, start, false).offset;
    const std::size_t e = std::max(s, MapVisiblePosition(text, end, false).offset);
    const std::string copied = StripCodes(std::string_view(text).substr(s, e - s));
    std::string result = text.substr(0, s);
    const std::string_view rest = std::string_view(text).substr(e);
    // The codes inside the range vanish with it, so their effect on the remaining text is written
    // again as a difference. Cutting b from a, G, b, H, c leaves a, G, H, c, and c is still not
    // bold. If nothing visible follows, the rest is dropped along with its codes.
    if (HasVisibleText(rest)) {
        CBbFontState atCut = DefaultFontState(), afterRange = DefaultFontState();
        ApplyCodes(result, atCut);
        ApplyCodes(std::string_view(text).substr(0, e), afterRange);
        result += MakeCodeDiff(atCut, afterRange);
        result.append(WithoutLeadingCodes(rest));
    }
    text = std::move(result);
    return copied;
}

std::string SubstituteCodeValues(std::string_view codeTemplate, const VoLogFont& font, std::int32_t color)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < codeTemplate.size()) {
        if (codeTemplate[pos] != kBbEsc || pos + 1 >= codeTemplate.size()) {
            out += codeTemplate[pos++];
            continue;
        }
        const char letter = codeTemplate[pos + 1];
        if (!IsValueCode(letter)) {
            out.append(codeTemplate.substr(pos, 2));
            pos += 2;
            continue;
        }
        // A value already given up to FS is replaced as well.
        std::size_t next = pos + 2;
        const std::size_t fs = codeTemplate.find(kBbFs, next);
        const std::size_t esc = codeTemplate.find(kBbEsc, next);
        // An FS closes this code when no other escape comes first. In O directly followed by a
        // complete P code, the FS belongs to P, so O is taken as having no value yet.
        if (fs != std::string_view::npos && (esc == std::string_view::npos || fs < esc))
            next = fs + 1;
        out += kBbEsc;
        out += letter;
        out += letter == 'O' ? font.faceName : std::to_string(letter == 'P' ? font.height : color);
        out += kBbFs;
        pos = next;
    }
    return out;
}

std::string ApplyFontToRange(std::string_view text, int start, int end, std::string_view codeTemplate,
                             const VoLogFont& font, std::int32_t color)
{
    if (start > end)
        std::swap(start, end);
    const std::string newCodes = SubstituteCodeValues(codeTemplate, font, color);
    // Both offsets refer to the unchanged text, so they are taken before anything is inserted.
    const std::size_t s = MapVisiblePosition(text, start, false).offset;
    const std::size_t e = std::max(s, MapVisiblePosition(text, end, false).offset);
    std::string result(text.substr(0, s));
    result += newCodes;
    // Old codes in the range would switch the new font off again halfway, so the conflicting ones
    // are removed. Unrelated ones stay: making a range bold keeps its underlines.
    result += DropOverriddenCodes(text.substr(s, e - s), newCodes);
    const std::string_view after = text.substr(e);
    // The text behind the range gets back the font it had before the change. Without visible text
    // there, no restoring codes are needed.
    if (HasVisibleText(after)) {
        CBbFontState atEnd = DefaultFontState(), before = DefaultFontState();
        ApplyCodes(result, atEnd);
        ApplyCodes(text.substr(0, e), before);
        result += MakeCodeDiff(atEnd, before);
        result.append(WithoutLeadingCodes(after));
    }
    // Repeated changes to the start of a cell would pile up codes, so the leading ones are
    // rewritten as one difference from the default font.
    const std::string lead = LeadingCodes(result);
    CBbFontState first = DefaultFontState();
    ApplyCodes(lead, first);
    return MakeCodeDiff(DefaultFontState(), first) + result.substr(lead.size());
}

// Adds to the set without clearing it, so letters can be gathered over several cells.
void CollectCodeLetters(std::string_view text, std::set<char>& letters)
{
    ForEachCode(text, [&](std::size_t pos, std::size_t len) {
        if (len >= 2)
            letters.insert(text[pos + 1]);
    });
}

int SplitForDistribution(std::string& text)
{
    std::string out;
    int marks = 0;
    bool haveItem = false, inRun = false;
    auto mark = [&] {
        // The first item gets no mark, since marks stand between items.
        if (haveItem) {
            out += kBbEsc;
            out += 'I';
            ++marks;
        }
        haveItem = true;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == kBbEsc) {
            const std::size_t len = BbCodeLength(text, pos);
            // A value code without FS has no known end, so the rest is copied unchanged and
            // splitting stops.
            if (len == 1 && pos + 1 < text.size() && IsValueCode(text[pos + 1])) {
                out.append(text, pos, std::string::npos);
                break;
            }
            // Codes are copied without ending a run, so a font change within a word does not split
            // it.
            out.append(text, pos, len);
            pos += len;
            continue;
        }
        int width = 0;
        const std::size_t n = CharBytes(text, pos, width);
        if (text[pos] == ' ') {
            inRun = false;
        } else if (width == 1) {
            if (!inRun)
                mark();
            inRun = true;
            out.append(text, pos, n);
        } else {
            mark();
            inRun = false;
            out.append(text, pos, n);
        }
        pos += n;
    }
    text = std::move(out);
    return marks;
}

std::string CellName(int column, int row)
{
    // Rows are counted from 0 inside the program, so row 4 is shown as 5.
    return ColumnIndexToLetters(column) + std::to_string(row + 1);
}

std::string GetCellEditText(const CVobbData& s, int column, int row, int part)
{
    if (!InSheet(s, column, row))
        return {};
    const std::string& text = s.aCellText[CellIndex(s, column, row)];
    const std::string_view part0 = TextPartView(text, 0);
    if (part == 0)
        return std::string(part0);
    // An empty part does not fall back to part 0 here, unlike in GetTextPart. An editor opened on
    // it gets just the leading codes, not the parent text.
    return LeadingCodes(part0) + std::string(TextPartView(text, part));
}

// Returns the text as displayed, with the number format applied on request. Since it reads through
// GetTextPart, a cell whose edited part is empty shows part 0.
std::string GetCellShownText(const CVobbData& s, int column, int row, int editPart, bool keepCodes,
                             bool applyFormat)
{
    if (!InSheet(s, column, row))
        return {};
    const std::size_t i = CellIndex(s, column, row);
    std::string shown = GetTextPart(s.aCellText[i], editPart, keepCodes);
    // A negative first format value marks a cell without number format.
    if (!applyFormat || i >= s.aNumFormat.size() || s.aNumFormat[i].first < 0)
        return shown;
    // The codes are set aside during formatting, because they would keep the value from being read
    // as a number.
    const std::string lead = LeadingCodes(shown);
    const std::string value = shown.substr(lead.size());
    if (value.empty() || !IsNumericString(value))
        return shown;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str())
        return shown;
    return lead + FormatNumber(number, 0, s.aNumFormat[i].first, s.aNumFormat[i].second);
}

void GetAllCellTexts(const CVobbData& s, std::vector<std::string>& texts, int n)
{
    const int cells = Usable(s) ? s.CellCount() : 0;
    // The list has one entry per cell even when the stored array is shorter; the surplus entries
    // stay empty.
    texts.assign(static_cast<std::size_t>(cells), std::string());
    for (int i = 0; i < cells && i < s.aCellText.GetSize(); ++i)
        texts[static_cast<std::size_t>(i)] = GetPlainPart(s.aCellText.GetAt(i), n);
}

void SetCellText(CVobbData& s, int column, int row, std::string_view value, int editPart)
{
    if (!InSheet(s, column, row))
        return;
    std::string& text = s.aCellText[CellIndex(s, column, row)];
    text = SetTextPart(text, value, editPart);
}

void PutAllCellTexts(CVobbData& s, const std::vector<std::string>& texts, int n)
{
    // All sizes are checked before the first write, so a list that does not fit leaves the sheet
    // unchanged.
    if (!Usable(s) || texts.size() != static_cast<std::size_t>(s.CellCount()) ||
        s.aCellText.size() < texts.size())
        return;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string& cell = s.aCellText[i];
        // The lists hold plain text, so for part 0 the cell's leading codes are put back in front.
        // Font changes further inside the cell are lost.
        cell = SetTextPart(cell, n == 0 ? KeepLeadingCodes(TextPartView(cell, 0), texts[i]) : texts[i], n);
    }
}

namespace {

bool HitArea(const CVobbData& s, BbRect a, int column, int row)
{
    // An area dragged up or to the left has its edges swapped, so they are sorted before the
    // comparisons.
    a = {std::min(a.left, a.right), std::min(a.top, a.bottom), std::max(a.left, a.right),
         std::max(a.top, a.bottom)};
    const bool allRows = a.top == 0 && a.bottom == s.nRowNum - 1;
    const bool allCols = a.left == 0 && a.right == s.nColNum - 1;
    // A negative coordinate stands for a whole row or column, and both negative for the whole
    // sheet. Column -1 with row 3 is hit when the area spans all columns and includes row 3.
    if (column < 0 && row < 0)
        return allRows && allCols;
    if (row < 0)
        return allRows && column >= a.left && column <= a.right;
    if (column < 0)
        return allCols && row >= a.top && row <= a.bottom;
    return column >= a.left && column <= a.right && row >= a.top && row <= a.bottom;
}

} // namespace

bool IsCellSelected(const CVobbData& s, int column, int row)
{
    // Kind 2 is the selection of whole cells; with any other kind the stored rectangle is not
    // consulted.
    if (s.nSelKind != 2)
        return false;
    for (const BbRect& a : s.aSelBlocks)
        if (HitArea(s, a, column, row))
            return true;
    return HitArea(s, s.rectSel, column, row);
}

// The result tells whether earlier areas were cleared, which happens on a plain click. With shift
// held, the areas stay as they are.
bool AddAreaOnClick(CVobbData& s, int column, int row, bool shift, bool ctrl)
{
    if (!shift && !ctrl) {
        const bool had = !s.aSelBlocks.empty();
        s.aSelBlocks.clear();
        return had;
    }
    if (ctrl && !shift) {
        // If no cells were selected yet, the current cell becomes the first area, so a first click
        // with ctrl keeps it in the selection.
        if (s.nSelKind != 2)
            s.rectSel = {s.nCurCol, s.nCurRow, s.nCurCol, s.nCurRow};
        s.nSelKind = 2;
        const BbRect& r = s.rectSel;
        // The finished area is stored with sorted edges before the rectangle gets its new starting
        // corner.
        s.aSelBlocks.push_back({std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                                std::max(r.top, r.bottom)});
        s.rectSel.left = column;
        s.rectSel.top = row;
    }
    return false;
}

void ClampRange(CVobbData& s)
{
    // The inner maximum keeps the upper bound from falling below the lower one on an empty sheet,
    // which std::clamp does not allow. All edges become 0 there.
    auto col = [&](std::int32_t& c) { c = std::clamp(c, 0, std::max(0, s.nColNum - 1)); };
    auto row = [&](std::int32_t& r) { r = std::clamp(r, 0, std::max(0, s.nRowNum - 1)); };
    col(s.rectSel.left);
    col(s.rectSel.right);
    row(s.rectSel.top);
    row(s.rectSel.bottom);
}

// The result may include cells that are not selected: areas over columns 0 to 1 and 3 to 4 give 0
// to 4. Without any area it is a default rectangle.
BbRect SelectionBounds(const CVobbData& s)
{
    const std::vector<BbRect> areas = SelectionAreas(s);
    if (areas.empty())
        return {};
    BbRect b = areas.front();
    for (const BbRect& a : areas) {
        b.left = std::min(b.left, a.left);
        b.top = std::min(b.top, a.top);
        b.right = std::max(b.right, a.right);
        b.bottom = std::max(b.bottom, a.bottom);
    }
    return b;
}

// Joins the numeric cells with plus signs and passes over the others. Cells holding 1, x and 2 5
// give 1+25, since spaces are removed first.
std::string SumExpressionOfSelection(const CVobbData& s, int editPart)
{
    if (s.nSelKind == 0)
        return {};
    std::string expression;
    for (const BbRect& a : SelectionAreas(s))
        for (int r = a.top; r <= a.bottom; ++r)
            for (int c = a.left; c <= a.right; ++c) {
                std::string t = StripCodes(GetCellEditText(s, c, r, editPart));
                t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
                if (!t.empty() && IsNumericString(t))
                    expression += t + "+";
            }
    // Each number added a plus sign, so the last one is taken off.
    if (!expression.empty())
        expression.pop_back();
    return expression;
}

CBbFontState CollectSelectionCodes(const CVobbData& s, int editPart, std::set<char>& letters)
{
    letters.clear();
    if (!Usable(s))
        return DefaultFontState();
    if (s.nSelKind == 2) {
        for (const BbRect& a : SelectionAreas(s))
            for (int r = a.top; r <= a.bottom; ++r)
                for (int c = a.left; c <= a.right; ++c)
                    CollectCodeLetters(GetCellShownText(s, c, r, editPart, true, false), letters);
        // For a cell selection the returned font is that of the leading codes in the rectangle's
        // starting cell, while the letters come from all selected cells.
        const int col = std::clamp(s.rectSel.left, 0, s.nColNum - 1);
        const int row = std::clamp(s.rectSel.top, 0, s.nRowNum - 1);
        return ParseCodes(GetCellShownText(s, col, row, editPart, true, false), 0);
    }
    const std::string text = GetCellShownText(s, s.nCurCol, s.nCurRow, editPart, true, false);
    const int from = std::min(s.nSelFrom, s.nSelTo), to = std::max(s.nSelFrom, s.nSelTo);
    if (s.nSelKind == 1 && from != to) {
        // The codes between the selected characters and just before them,
        // not those after them.
        std::size_t start = 0, end = 0;
        int width = 0;
        // Starts after the character before the selection, which brings in the codes in front of
        // the first selected one. In x, G, y, H, z with y selected, this finds G but not H. From
        // position 0 there is no such character, so the leading codes are included.
        const std::size_t a = FindCharEnding(text, from, start, end, width) ? end : 0;
        const std::size_t b = FindCharEnding(text, to, start, end, width) ? std::max(a, end) : text.size();
        CollectCodeLetters(std::string_view(text).substr(a, b - a), letters);
    }
    return ParseCodes(text, s.nSelKind == 1 ? from + 1 : s.nCaretPos);
}
