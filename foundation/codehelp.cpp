/*
 * Checks level codes and counts them up or down, character by character. No digits are converted
 * to a number, so a run may be longer than an integer type could hold, and its leading zeros
 * survive.
 */
#include "foundation/codehelp.h"

bool CheckCodeSeparators(std::string_view code, int maxSeparators, char sep)
{
    if (code.empty())
        return true;
    if (code.front() == sep || code.back() == sep)
        return false;
    int separators = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == sep) {
            const char next = code[i + 1]; // the code does not end with sep
            if (next == sep || next == '0')
                return false;
            ++separators;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return maxSeparators < 0 || separators <= maxSeparators;
}

bool NextCodeNumber(std::string& code, bool up)
{
    std::size_t start = code.size();
    while (start > 0 && code[start - 1] >= '0' && code[start - 1] <= '9')
        --start;
    if (start == code.size())
        return false;
    // The carry works on a copy, written back only once a digit absorbs it: 1-199 counted up
    // becomes 1-200, while 99 turns the copy into 00 and leaves the code alone.
    std::string run = code.substr(start);
    // Testing before the decrement lets the unsigned index reach 0 and stop there.
    for (std::size_t i = run.size(); i-- > 0;) {
        if (up) {
            if (run[i] != '9') {
                ++run[i];
                code.replace(start, std::string::npos, run);
                return true;
            }
            run[i] = '0';
        } else {
            if (run[i] != '0') {
                --run[i];
                code.replace(start, std::string::npos, run);
                return true;
            }
            run[i] = '9';
        }
    }
    return false;
}
