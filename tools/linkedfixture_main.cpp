// Writes a linked inventory data set "<year>.CHD" beside a year file, for
// trying the voucher generator in the running program and for benchmarks.
// The year file is only read, unless --link asks to link the sample data set
// into it: then the accounts missing are added through the chart's checks
// (or the user's accounts of the same names stand for them), the sample
// links join only link types without links of the user's, and the kind in
// use is set. Nothing of the user's is removed. An existing data set is
// linked as it is; only --replace writes a new one over it. A year file the
// running program works in is not linked.
//
//   vorn-linked-fixture [--link] [--replace] YEARFILE [KIND]            the small sample set
//   vorn-linked-fixture [--link] [--replace] YEARFILE KIND DOCS LINES   a month of purchases in bulk
//   vorn-linked-fixture --help                                          the usage

#include "tools/linkedfixture.h"

#include "platform/fw/errorguard.h"
#include "platform/fw/message.h"

#include <QString>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The checks' messages go to the terminal.
    vo::fw::SetMessageBoxes([](const QString& text, int) {
        std::fprintf(stderr, "%s\n", text.toStdString().c_str());
        return vo::fw::msg::IdOk;
    });
    try {
        return genfix::RunFixtureTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", vo::fw::FailureText(e).c_str());
        return 1;
    }
}
