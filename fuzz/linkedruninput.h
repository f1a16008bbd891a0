#pragma once

// The generation run's input as the linked_run fuzz target and the tests of
// its kept inputs read it: a text whose first character is the kind in use
// ('0' to '8'; any other byte taken modulo 9), then figures (anything
// strtod reads: "1e300", "inf", "nan", "-0") that replace, in order, the
// amount, sales amount and tax of each document line of the sample data
// set, then the amount of each settlement line, then the amount and sales
// amount of each cost row. Figures beyond those are ignored.

#include "tools/linkedfixture.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace linkedrun {

struct Input {
    int kind = 0;
    genfix::LinkedSet set;
};

inline Input ReadInput(std::string_view bytes)
{
    Input in;
    in.set = genfix::SampleSet(2024);
    if (bytes.empty())
        return in;
    const unsigned char first = static_cast<unsigned char>(bytes.front());
    in.kind = first >= '0' && first <= '8' ? first - '0' : first % 9;
    const std::string text(bytes.substr(1)); // strtod needs the terminating zero
    std::vector<double*> places;
    for (genfix::Doc& doc : in.set.docs)
        for (genfix::DocLine& line : doc.lines)
            places.insert(places.end(), {&line.my, &line.mys, &line.tax});
    for (genfix::Settle& settle : in.set.settles)
        for (genfix::SettleLine& line : settle.lines)
            places.push_back(&line.my);
    for (genfix::CostRow& row : in.set.costRows)
        places.insert(places.end(), {&row.my, &row.mys});
    std::size_t next = 0;
    const char* at = text.c_str();
    const char* const end = at + text.size();
    while (at < end && next < places.size()) {
        char* after = nullptr;
        const double value = std::strtod(at, &after);
        if (after == at) {
            ++at;
            continue;
        }
        *places[next++] = value;
        at = after;
    }
    return in;
}

// The numbers a picker answers for the document type: every document, or
// every settlement sheet, of the sample set of that type, joined.
inline std::string Numbers(const genfix::LinkedSet& set, int type, bool settlements)
{
    std::string numbers;
    if (settlements) {
        for (const genfix::Settle& s : set.settles)
            if (s.yw == type)
                numbers += s.jno;
    } else {
        for (const genfix::Doc& d : set.docs)
            if (d.yw == type)
                numbers += d.gno;
    }
    return numbers;
}

} // namespace linkedrun
