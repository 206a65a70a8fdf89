// The error texts of errcodes.ini as the protocols' table reads them: any
// bytes, any line lengths.
#include "environment/ErrorTextTable.h"
#include "support/FuzzCheck.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto texts = Nexolink::ErrorTextTable::parse(in);
    for (const auto& [number, text] : texts) {
        qoma::fuzz::check(number != 0, "error number 0 in the table");
        text.toUtf8();
    }
    return 0;
}
