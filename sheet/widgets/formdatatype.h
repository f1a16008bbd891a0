#pragma once

// The sheet module base is engine code, so that modules derive their
// descriptors in their engines; this name stays for the code that included it here.
#include "sheet/formdatatype.h"
