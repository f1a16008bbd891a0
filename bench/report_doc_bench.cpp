// The report document on a sheet of the largest size (900 rows, 60 columns)
// whose cells hold coded texts: bold over the whole sheet, ten rows inserted
// at the top, the same ten deleted, and the undo of each step, each against
// the floor: the same change made by plain vector and string operations on
// the sheet's arrays, with a plain copy kept for its undo. Both sides must
// leave the same sheet (checked before timing). Goals: every step of ours
// under 100 ms; twenty structure steps held for undo under 25 times the
// sheet's own memory.
//
//   bench_report_doc_bench [rounds]

#include "bench/paired.h"
#include "reports/document/vobbdoc.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int kRows = 900;
constexpr int kCols = 60;

CVobbData MakeSheet()
{
    // The row and column counts come first because ResetLayout sizes the arrays from them; the
    // loop below then fills the 900 x 60 = 54,000 texts.
    CVobbData s;
    s.nRowNum = kRows;
    s.nColNum = kCols;
    s.ResetLayout();
    // Every seventh cell gets the text with the Q code, the others a number that varies with the
    // index, so cell 1 holds 37.25. The first literal is split before A because A is a hex digit
    // and would otherwise be read as part of the \x1b escape.
    for (std::size_t i = 0; i < s.aCellText.size(); ++i)
        s.aCellText[i] = i % 7 == 0 ? std::string("\x1bQ255\x1c货币资金\x1b" "A合计")
                                    : "\x1bO黑体\x1c" + std::to_string(i * 37 % 100000) + ".25\x01\x01";
    return s;
}

// What a sheet holds, to compare both sides.
std::string Digest(const CVobbData& s)
{
    std::size_t h = std::hash<int>()(s.nRowNum * 1000 + s.nColNum);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    for (const std::string& t : s.aCellText)
        mix(std::hash<std::string>()(t));
    for (auto v : s.aRowHeight)
        mix(static_cast<std::size_t>(v));
    for (const auto& p : s.aAlign)
        mix(static_cast<std::size_t>(p.first * 31 + p.second));
    for (const auto& p : s.aLineStyle)
        mix(static_cast<std::size_t>(p.first * 31 + p.second));
    for (auto v : s.aBackColor)
        mix(static_cast<std::size_t>(v));
    for (const auto& p : s.aNumFormat)
        mix(static_cast<std::size_t>(p.first * 31 + p.second));
    return std::to_string(s.nRowNum) + "x" + std::to_string(s.nColNum) + " #" + std::to_string(h);
}

std::size_t SheetBytes(const CVobbData& s)
{
    std::size_t bytes = sizeof(CVobbData);
    // A text's characters are counted apart from the string object only above a capacity of 15,
    // taking shorter ones as stored inside the object. A capacity of 30 adds 31 bytes, one for the
    // terminator. Capacity is used rather than size since it is what the arrays really occupy.
    for (const std::string& t : s.aCellText)
        bytes += sizeof(std::string) + (t.capacity() > 15 ? t.capacity() + 1 : 0);
    auto pairs = [](const CIntPairArray& a) { return a.capacity() * sizeof(a[0]); };
    bytes += pairs(s.aLineStyle) + pairs(s.aLineColor) + pairs(s.aAlign) + pairs(s.aSpanFrom) +
             pairs(s.aSpanTo) + pairs(s.aNumFormat);
    bytes += (s.aBackColor.capacity() + s.aRowHeight.capacity() + s.aColWidth.capacity()) * sizeof(std::int32_t);
    return bytes;
}

// ---- the floor: plain operations on the arrays ----

void PlainBold(CVobbData& s, std::vector<std::string>& saved)
{
    // The full copy of the texts is part of the measured work, because it is what the plain undo
    // later swaps back.
    saved = s.aCellText;
    for (std::string& t : s.aCellText) {
        std::size_t lead = 0;
        // Steps over each leading code up to its closing \x1c, so the bold code lands after the
        // last of them and before the visible text. The \x1b before A further inside a text is not
        // reached. Every leading code must have its \x1c, since the search result plus one is the
        // next start.
        while (lead < t.size() && t[lead] == '\x1b')
            lead = t.find('\x1c', lead) + 1; // the sheet's leading codes are O and Q
        t.insert(lead, "\x1bG");
    }
}

template <class V> void InsertRowsOf(V& v, std::size_t at, std::size_t perRow, std::size_t model, std::size_t n)
{
    // The new rows are gathered in a separate vector because a vector's insert must not be given a
    // range of its own elements.
    V copies;
    for (std::size_t k = 0; k < n; ++k)
        copies.insert(copies.end(), v.begin() + static_cast<long>(model), v.begin() + static_cast<long>(model + perRow));
    v.insert(v.begin() + static_cast<long>(at), copies.begin(), copies.end());
}

void PlainInsertTop(CVobbData& s, int n)
{
    const auto cols = static_cast<std::size_t>(s.nColNum);
    InsertRowsOf(s.aAlign, 0, cols, 0, static_cast<std::size_t>(n));
    InsertRowsOf(s.aSpanFrom, 0, cols, 0, static_cast<std::size_t>(n));
    InsertRowsOf(s.aSpanTo, 0, cols, 0, static_cast<std::size_t>(n));
    InsertRowsOf(s.aBackColor, 0, cols, 0, static_cast<std::size_t>(n));
    // Line arrays hold one more point per row than there are cells: 61 for 60 columns, so ten rows
    // add 610 entries here and 600 in the cell arrays.
    InsertRowsOf(s.aLineStyle, 0, cols + 1, 0, static_cast<std::size_t>(n));
    InsertRowsOf(s.aLineColor, 0, cols + 1, 0, static_cast<std::size_t>(n));
    // Number formats and texts are not copied from the first row: new cells start with the format
    // {2, 2} and an empty text.
    s.aNumFormat.insert(s.aNumFormat.begin(), cols * static_cast<std::size_t>(n), {2, 2});
    s.aCellText.insert(s.aCellText.begin(), cols * static_cast<std::size_t>(n), std::string());
    s.aRowHeight.insert(s.aRowHeight.begin(), static_cast<std::size_t>(n), s.aRowHeight.empty() ? 70 : s.aRowHeight[0]);
    s.nRowNum += n;
}

void PlainDeleteTop(CVobbData& s, int n)
{
    const auto cells = static_cast<long>(s.nColNum) * n;
    const auto points = static_cast<long>(s.nColNum + 1) * n;
    for (CIntPairArray* a : {&s.aAlign, &s.aSpanFrom, &s.aSpanTo, &s.aNumFormat})
        a->erase(a->begin(), a->begin() + cells);
    for (CIntPairArray* a : {&s.aLineStyle, &s.aLineColor})
        a->erase(a->begin(), a->begin() + points);
    s.aBackColor.erase(s.aBackColor.begin(), s.aBackColor.begin() + cells);
    s.aCellText.erase(s.aCellText.begin(), s.aCellText.begin() + cells);
    s.aRowHeight.erase(s.aRowHeight.begin(), s.aRowHeight.begin() + n);
    s.nRowNum -= n;
}

void SelectAll(CVobbData& s)
{
    s.nSelKind = 2;
    // The rectangle is left, top, right, bottom with both ends included: {0, 0, 59, 899} for the
    // full sheet.
    s.rectSel = {0, 0, s.nColNum - 1, s.nRowNum - 1};
    s.aSelBlocks.clear();
    s.nCurCol = s.nCurRow = 0;
}

// One step measured on both sides: `prepare` builds the state before it
// (untimed), the steps make it.
struct Step {
    std::string name;
    std::function<void(CVobbDoc&)> prepareOurs, ours;
    // The floor functions take the sheet, the whole copy kept for undoing a structure step, and
    // the texts kept for undoing bold.
    std::function<void(CVobbData&, CVobbData&, std::vector<std::string>&)> prepareFloor, floor;
};

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    // The benchmark library is told of the program name only, so it does not try to read the
    // rounds argument.
    int benchArgc = 1;
    const CVobbData base = MakeSheet();
    VoLogFont font;

    auto bold = [&](CVobbDoc& d) {
        SelectAll(d.sheet);
        d.ApplyFontToSelection("\x1bG", font, 0);
    };
    // The step is recorded before the rows change, with a signed count: 10 for an insertion here,
    // -10 for the deletion below.
    auto insert = [](CVobbDoc& d) {
        d.RecordStructureStep(0, 0, 0, 10);
        d.InsertRows(0, 10);
    };
    auto remove = [](CVobbDoc& d) {
        d.RecordStructureStep(0, 0, 0, -10);
        d.DeleteRowsColumns(0, 0, 0, 10);
    };
    auto undo = [](CVobbDoc& d) { d.ReplayUndo(true); };
    using Floor = std::function<void(CVobbData&, CVobbData&, std::vector<std::string>&)>;
    const Floor plainBold = [](CVobbData& s, CVobbData&, std::vector<std::string>& saved) { PlainBold(s, saved); };
    const Floor plainInsert = [](CVobbData& s, CVobbData& copy, std::vector<std::string>&) {
        copy = s;
        PlainInsertTop(s, 10);
    };
    // The copy is taken over any earlier one, so undoing a deletion that followed an insertion
    // returns to the 910-row sheet, not to the 900-row base.
    const Floor plainRemove = [](CVobbData& s, CVobbData& copy, std::vector<std::string>&) {
        copy = s;
        PlainDeleteTop(s, 10);
    };
    // Needs the texts saved by PlainBold in the preparation; the swap brings them back without
    // copying any.
    const Floor plainUndoTexts = [](CVobbData& s, CVobbData&, std::vector<std::string>& saved) {
        s.aCellText.swap(saved);
    };
    const Floor plainUndoSheet = [](CVobbData& s, CVobbData& copy, std::vector<std::string>&) {
        std::swap(s, copy);
    };
    auto none = [](CVobbDoc&) {};
    const Floor noneFloor = [](CVobbData&, CVobbData&, std::vector<std::string>&) {};
    // Each entry gives the name, our preparation and step, then the floor's preparation and step.
    // Deletion starts from a sheet with ten rows inserted, so it ends at 900 rows again.
    const std::vector<Step> steps = {
        {"bold_all", none, bold, noneFloor, plainBold},
        {"undo_bold", bold, undo, plainBold, plainUndoTexts},
        {"insert_10_rows", none, insert, noneFloor, plainInsert},
        {"undo_insert", insert, undo, plainInsert, plainUndoSheet},
        {"delete_10_rows", insert, remove, plainInsert,
         [&](CVobbData& s, CVobbData& copy, std::vector<std::string>& t) { plainRemove(s, copy, t); }},
        {"undo_delete", [&](CVobbDoc& d) { insert(d); remove(d); }, undo,
         [&](CVobbData& s, CVobbData& copy, std::vector<std::string>& t) {
             plainInsert(s, copy, t);
             plainRemove(s, copy, t);
         },
         plainUndoSheet},
    };

    // Each case keeps its own document and floor sheet.
    std::vector<vo::bench::PairedCase> cases;
    struct State {
        CVobbDoc doc;
        CVobbData plain, copy;
        std::vector<std::string> saved;
    };
    // The closures below keep raw pointers to these states. Holding each through a unique_ptr
    // keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<State>> states;
    for (const Step& step : steps) {
        states.push_back(std::make_unique<State>());
        State* st = states.back().get();
        vo::bench::PairedCase c;
        c.name = step.name;
        // Every preparation starts from the base sheet with empty undo and redo lists, so steps
        // left by an earlier round neither pile up nor get replayed by the undo cases.
        c.prepareOurs = [st, &base, p = step.prepareOurs] {
            st->doc.undoList.clear();
            st->doc.undoSheets.clear();
            st->doc.redoList.clear();
            st->doc.redoSheets.clear();
            st->doc.layoutChanges.clear();
            st->doc.sheet = base;
            p(st->doc);
        };
        c.ours = [st, w = step.ours] {
            w(st->doc);
            return Digest(st->doc.sheet);
        };
        // The copy and the saved texts are not reset here: the undo cases, which read them, have
        // them overwritten by their own preparation.
        c.prepareFloor = [st, &base, p = step.prepareFloor] {
            st->plain = base;
            SelectAll(st->plain);
            p(st->plain, st->copy, st->saved);
        };
        c.floor = [st, w = step.floor] {
            w(st->plain, st->copy, st->saved);
            return Digest(st->plain);
        };
        c.rounds = rounds;
        cases.push_back(std::move(c));
    }
    // The registered functions refer to the elements of `cases`, so nothing may be added to it
    // from here on. One iteration is enough because the rounds are set in the case itself.
    for (const vo::bench::PairedCase& c : cases)
        benchmark::RegisterBenchmark(c.name.c_str(), [&c](benchmark::State& state) {
            vo::bench::RunPairedBenchmark(state, c);
        })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    const int result = vo::bench::PairedMain(benchArgc, argv);

    // Memory of twenty structure steps held for undo.
    CVobbDoc doc;
    doc.sheet = base;
    // Each pass inserts and deletes the same ten rows, making two steps and ending at 900 rows, so
    // the sheet measured below has its starting row count. Twenty held sheets of about its size
    // would give a ratio near 20.
    for (int i = 0; i < 10; ++i) {
        insert(doc);
        remove(doc);
    }
    std::size_t held = 0;
    for (const CVobbData& s : doc.undoSheets)
        held += SheetBytes(s);
    const std::size_t own = SheetBytes(doc.sheet);
    const double ratio = static_cast<double>(held) / static_cast<double>(own);
    std::printf("\ntwenty structure steps hold %zu sheets, %.1f MB, %.1f times the sheet's %.1f MB (goal < 25)%s\n",
                doc.undoSheets.size(), static_cast<double>(held) / 1e6, ratio, static_cast<double>(own) / 1e6,
                vo::bench::Met(ratio < 25) ? "  (goal met)" : "  (GOAL MISSED)");
    for (const std::string& line : vo::bench::SummaryLines())
        if (line.find("ours min") != std::string::npos) {
            // Reads the number after the first "med" in the line, in seconds: 0.034 prints as 34.0
            // ms. Case names must therefore not contain "med", nor a space, as the name is cut at
            // the first one.
            const double seconds = std::atof(line.substr(line.find("med") + 3).c_str());
            std::printf("  %s: ours median %.1f ms %s\n", line.substr(0, line.find(' ')).c_str(), seconds * 1000,
                        vo::bench::Met(seconds < 0.1) ? "(under 100 ms)" : "(GOAL MISSED: 100 ms)");
        }
    // A failure of the benchmark run itself takes precedence over the status of the goals.
    return result != 0 ? result : vo::bench::ExitStatus();
}
