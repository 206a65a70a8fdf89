/*
 * Builds the text record by record after the header, each line carrying its own length, address
 * and checksum; the fixed seed makes equal arguments give equal text.
 */
#include "SRecordText.h"

#include <cstdio>
#include <random>

namespace qoma::bench {

namespace {

constexpr int kRecordBytes = 32;

} // namespace

std::string sRecordText(std::size_t bytes, std::uint32_t wordAddress, const std::string& header)
{
    std::string text = header;
    std::mt19937 random(7);
    char line[96];
    // Whole records only: 33 bytes asked for give two records, 64 bytes.
    for (std::size_t written = 0; written < bytes; written += kRecordBytes) {
        const int count = 4 + kRecordBytes + 1;
        int n = std::snprintf(line, sizeof line, "S3%02X%08X", count, wordAddress);
        unsigned sum = static_cast<unsigned>(count) + (wordAddress >> 24) + ((wordAddress >> 16) & 0xFF) +
                       ((wordAddress >> 8) & 0xFF) + (wordAddress & 0xFF);
        for (int i = 0; i < kRecordBytes; ++i) {
            const unsigned byte = random() & 0xFF;
            n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X", byte);
            sum += byte;
        }
        // The checksum is the complement of the sum's low byte.
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "%02X\n", ~sum & 0xFF);
        text += line;
        // Addresses count 16-bit words, so 0x200 is followed by 0x210.
        wordAddress += kRecordBytes / 2;
    }
    return text;
}

} // namespace qoma::bench
