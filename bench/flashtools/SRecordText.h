#pragma once
// Firmware text for the flashing benchmarks, made at run time: S3 records of
// 32 random data bytes each at consecutive word addresses.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qoma::bench {

// At least `bytes` data bytes from the word address on, after the header
// lines when there are any.
std::string sRecordText(std::size_t bytes, std::uint32_t wordAddress, const std::string& header = std::string());

// The header lines of a firmware file whose flash API is "X1".
inline const std::string kFirmwareHeader = "#FILE=bench\n#VERS=3F2\n#PROG=64\n#KOMP=A\n#DATE=2024-06-11\n#FAPI=X1\n";

} // namespace qoma::bench
