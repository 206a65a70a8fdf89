#pragma once
// The texts of the protocols' error codes: the protocol error dictionary
// ("Protocol_Err.xml", by family and eight-digit id) first, then the table of
// "errcodes.ini" from the data path, by the code's low 16 bits.

#include "common/WString.h"

#include <cstdint>

namespace Nexolink::ProtocolErrorTexts {

// Fills the "errcodes.ini" table from the data path, unless it holds texts
// already (the first protocol object does so).
void loadErrorCodes();
// The text of a code in a family ("Modbus", "CanOpen", "Tarvelin"); empty
// for 0 and for a code neither source knows.
corvane::WString text(const corvane::WString& family, int32_t code);
// The "errcodes.ini" text of the code's low 16 bits alone; empty when none.
corvane::WString numberText(int32_t code);

} // namespace Nexolink::ProtocolErrorTexts
