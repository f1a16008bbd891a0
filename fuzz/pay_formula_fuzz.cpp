// The pay sheets' column formula preparation: the first byte is the
// format's last item (0 to 99), the rest a formula text. It is made ready
// or refused, never hangs, and a range never grows beyond the format: the
// prepared text stays within a few hundred bytes per byte of the formula.

#include "foundation/caculatechild.h"
#include "fuzz/fuzzkit.h"
#include "payroll/gzformula.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int lastItem = data[0] % 100;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CCaculateChild calc;
    int order = 0;
    gz::PrepareColumnFormula(calc, text, order, lastItem);
    // "(#c1+...+#c99)" is the longest a range of six bytes ("#c1:99") becomes.
    fuzzkit::Check(text.size() <= 100 * size + 16);
    return 0;
}
