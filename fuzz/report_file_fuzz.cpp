// Feeds any bytes to the report file reader as a full report (.LNR), as a
// data file (.BSJ) alone and over a loaded layout, and as a header only. A
// read either fails or gives a sheet whose arrays match its size; nothing
// may crash, leak or allocate beyond what the bytes could fill.

#include "reports/data/vobbdata.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CVobbData full;
    if (full.ParseFile(bytes, BbFileKind::Full, false) == BbReadResult::Ok && !full.HasConsistentSizes())
        __builtin_trap();

    CVobbData alone;
    if (alone.ParseFile(bytes, BbFileKind::Data, false) == BbReadResult::Ok && !alone.HasConsistentSizes())
        __builtin_trap();

    CVobbData layout;
    layout.nRowNum = 2;
    layout.nColNum = 3;
    layout.ResetLayout();
    if (layout.ParseFile(bytes, BbFileKind::Data, false) == BbReadResult::Ok &&
        (layout.nRowNum != 2 || layout.nColNum != 3 || !layout.HasConsistentSizes()))
        __builtin_trap();

    CVobbData header;
    header.ParseFile(bytes, BbFileKind::None, true);
    return 0;
}
