#pragma once

// Side-by-side timing of our code against the plain tool doing the same
// work, in one process: both sides first run once and must give the same
// result, then rounds alternate between them (which side goes first
// alternates too), and the figures are the minimum and median of each side
// and the median of the per-round ratios ours / floor, which a shared and
// noisy machine disturbs least.

#include "admin/yearfile.h"
#include "platform/fw/heap.h"
#include "platform/fw/message.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vo::bench {

struct PairedCase {
    std::string name{};
    // The work of each side, returning what it computed (compared once
    // before any timing).
    std::function<std::string()> ours{};
    std::function<std::string()> floor{};
    // Untimed preparation before every run of a side (fresh copies of files).
    std::function<void()> prepareOurs{};
    std::function<void()> prepareFloor{};
    // When set, what a side computed is read from its output after the
    // first run, untimed, instead of being returned by the work.
    std::function<std::string()> oursResult{};
    std::function<std::string()> floorResult{};
    int rounds = 5;
    double goal = 0; // the ratio to stay within; 0 for none
    // Set where no plain way of doing the same work exists and the other
    // side is our own code on other input: what that side is.
    std::string noPlainFloor{};
    // Another plain way of the same work, slower than the floor (the rows
    // stepped one by one beside the floor that reads them inside one
    // aggregate): timed in the same rounds and printed with our ratio to
    // it, to read the figures by; it decides nothing. Its result must be
    // the same too.
    std::string otherName{};
    std::function<std::string()> other{};
    std::function<void()> prepareOther{};
    std::function<std::string()> otherResult{};
};

struct PairedFigures {
    double oursMin = 0, oursMedian = 0, floorMin = 0, floorMedian = 0, ratioMedian = 0;
    // Of the other plain way, when there is one.
    double otherMedian = 0, otherRatioMedian = 0;
};

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Whether a goal printed so far was missed: the bench then exits with 1.
inline bool& AnyGoalMissed()
{
    static bool missed = false;
    return missed;
}

// "met" or "NOT MET" for a goal, noting a miss.
inline const char* Verdict(bool met)
{
    if (!met)
        AnyGoalMissed() = true;
    return met ? "met" : "NOT MET";
}

// The same for a caller that words its own verdict.
inline bool Met(bool met)
{
    Verdict(met);
    return met;
}

inline int ExitStatus()
{
    return AnyGoalMissed() ? 1 : 0;
}

// The program sets up its heap first thing (it keeps what it frees), then
// reads its settings before it opens a year file (the year file object
// reads the data root), and that read leaves the vector registers in a
// state that later code may pay for on every call: every bench does the
// same before it times anything.
inline void ReadSettingsAsTheProgramDoes()
{
    vo::fw::KeepFreedMemory();
    const CYearFile settingsRead;
    (void)settingsRead;
}

// Messages are printed, never asked: every question is answered Yes.
inline void PrintMessagesAnsweringYes()
{
    vo::fw::SetMessageHandler([](const QString& text, int) {
        std::fprintf(stderr, "message: %s\n", text.toStdString().c_str());
        return vo::fw::msg::IdYes;
    });
}

// The process's peak resident memory in MiB so far.
inline double PeakMiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib / 1024.0;
}

// Starts the peak afresh from what the process holds now, so that an
// untimed preparation (making a year file) is not counted in a goal: what
// the preparation freed, which the program's heap would keep, goes back
// first.
inline void ResetPeak()
{
    malloc_trim(0);
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

inline std::vector<std::string>& SummaryLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline PairedFigures RunPaired(const PairedCase& c)
{
    using Clock = std::chrono::steady_clock;
    auto timed = [](const std::function<void()>& prepare, const std::function<std::string()>& work,
                    std::string* result) {
        if (prepare)
            prepare();
        const auto start = Clock::now();
        std::string r = work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (result)
            *result = std::move(r);
        return seconds;
    };
    std::string oursResult, floorResult;
    timed(c.prepareOurs, c.ours, &oursResult);
    if (c.oursResult)
        oursResult = c.oursResult();
    timed(c.prepareFloor, c.floor, &floorResult);
    if (c.floorResult)
        floorResult = c.floorResult();
    if (oursResult != floorResult) {
        std::fprintf(stderr, "%s: the two sides disagree\n  ours:  %s\n  floor: %s\n", c.name.c_str(),
                     oursResult.c_str(), floorResult.c_str());
        std::exit(1);
    }
    if (c.other) {
        std::string otherResult;
        timed(c.prepareOther, c.other, &otherResult);
        if (c.otherResult)
            otherResult = c.otherResult();
        if (otherResult != oursResult) {
            std::fprintf(stderr, "%s: ours and %s disagree\n  ours:  %s\n  other: %s\n", c.name.c_str(),
                         c.otherName.c_str(), oursResult.c_str(), otherResult.c_str());
            std::exit(1);
        }
    }
    std::vector<double> ours, floor, ratios, other, otherRatios;
    for (int round = 0; round < c.rounds; ++round) {
        double o = 0, f = 0;
        if (round % 2 == 0) {
            o = timed(c.prepareOurs, c.ours, nullptr);
            f = timed(c.prepareFloor, c.floor, nullptr);
        } else {
            f = timed(c.prepareFloor, c.floor, nullptr);
            o = timed(c.prepareOurs, c.ours, nullptr);
        }
        ours.push_back(o);
        floor.push_back(f);
        ratios.push_back(o / f);
        if (c.other) {
            const double t = timed(c.prepareOther, c.other, nullptr);
            other.push_back(t);
            otherRatios.push_back(o / t);
        }
    }
    PairedFigures fig;
    fig.oursMin = *std::min_element(ours.begin(), ours.end());
    fig.floorMin = *std::min_element(floor.begin(), floor.end());
    fig.oursMedian = Median(ours);
    fig.floorMedian = Median(floor);
    fig.ratioMedian = Median(ratios);
    fig.otherMedian = Median(other);
    fig.otherRatioMedian = Median(otherRatios);
    char line[512];
    std::snprintf(line, sizeof line,
                  "%-22s ours min %9.4f s med %9.4f s | floor min %9.4f s med %9.4f s | ratio %5.2f%s",
                  c.name.c_str(), fig.oursMin, fig.oursMedian, fig.floorMin, fig.floorMedian, fig.ratioMedian,
                  c.goal > 0 ? (fig.ratioMedian <= c.goal ? "  (goal met)" : "  (GOAL MISSED)") : "");
    if (c.goal > 0)
        Verdict(fig.ratioMedian <= c.goal);
    std::string text = line;
    if (c.goal > 0) {
        std::snprintf(line, sizeof line, " goal %.2f", c.goal);
        text += line;
    }
    if (!c.noPlainFloor.empty())
        text += " [no plain floor; against " + c.noPlainFloor + "]";
    if (c.other) {
        std::snprintf(line, sizeof line, " | %s med %9.4f s, ratio %5.2f (no goal)", c.otherName.c_str(),
                      fig.otherMedian, fig.otherRatioMedian);
        text += line;
    }
    SummaryLines().push_back(text + "; result " + oursResult);
    return fig;
}

// Runs a paired case as one Google Benchmark entry: its time is our median,
// its counters the figures.
inline void RunPairedBenchmark(benchmark::State& state, const PairedCase& c)
{
    for (auto _ : state) {
        const PairedFigures fig = RunPaired(c);
        state.SetIterationTime(fig.oursMedian);
        state.counters["ours_min_s"] = fig.oursMin;
        state.counters["floor_min_s"] = fig.floorMin;
        state.counters["floor_med_s"] = fig.floorMedian;
        state.counters["ratio_med"] = fig.ratioMedian;
    }
}

// The Google Benchmark run, then the summary of every paired case.
inline int PairedMain(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nours against the plain engine, alternating rounds (median of per-round ratios):\n");
    for (const std::string& line : SummaryLines())
        std::printf("  %s\n", line.c_str());
    benchmark::Shutdown();
    return ExitStatus();
}

} // namespace vo::bench
