#pragma once

#include "rtulink/rtulink.h"

#include <string>

namespace rtutest {

// The library's text for an error as a caller copies it out.
inline std::string textOf(MbErrorText text)
{
    char copy[256];
    mbStrCpyErrorString(copy, text);
    return copy;
}

} // namespace rtutest
