// srec_cat as an independent peer: it writes the S-record files of known
// binaries (word addresses, all address widths, header, record count,
// start address, Windows line ends, long and short records), and computes
// the checksum of the same binaries on its own. Our image of each file,
// checksum segment included, must equal what srec_cat made of them.

#include "FlashTestFiles.h"
#include "ToolProcess.h"

#include "flashtools/ChecksumAdder.h"
#include "flashtools/FlashData.h"
#include "flashtools/FlashDataFactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Nexolink {
namespace {

using testing::TempFolder;

// A binary placed at a byte address (twice its word address).
struct Chunk {
    uint32_t byteAddress;
    std::size_t size;
};

struct PeerFile {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<std::string> outputOptions; // after "-o file -motorola 2"
};

std::string hex(uint64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
    return buffer;
}

void PrintTo(const PeerFile& file, std::ostream* out)
{
    *out << file.name;
}

class SrecCatFiles : public ::testing::TestWithParam<PeerFile> {
protected:
    void SetUp() override
    {
        std::mt19937 random(20240611);
        for (std::size_t i = 0; i < GetParam().chunks.size(); ++i) {
            const Chunk& chunk = GetParam().chunks[i];
            std::string bytes(chunk.size, '\0');
            for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
            const std::string name = (folder_.path() / ("chunk" + std::to_string(i) + ".bin")).string();
            qoma::testing::writeText(name, bytes);
            for (std::size_t k = 0; k < bytes.size(); ++k)
                expected_[uint64_t{chunk.byteAddress} + k] = static_cast<uint8_t>(bytes[k]);
            inputs_.insert(inputs_.end(), {name, "-binary", "-offset", hex(chunk.byteAddress)});
        }
    }

    void srecCat(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "srec_cat");
        const testing::ToolResult result = testing::runTool(arguments, folder_.path());
        ASSERT_TRUE(result.ended && result.exitCode == 0) << result.output;
    }

    // The checksum bytes as srec_cat computes them: the byte sum of the data
    // and of FF bytes up to 262124 bytes in all, 32 bits little-endian, then
    // each 16-bit pair swapped, so the low word comes first with its high byte first.
    std::vector<uint8_t> peerChecksum()
    {
        const uint64_t checksumByte = uint64_t{ChecksumAdder::CHECKSUM_ADDRESS} * 2;
        const uint64_t padStart = 0x900000; // beyond every chunk and the checksum
        std::vector<std::string> arguments{"("};
        arguments.insert(arguments.end(), inputs_.begin(), inputs_.end());
        arguments.insert(
            arguments.end(),
            {"-generate", hex(padStart), hex(padStart + ChecksumAdder::CHECKSUM_IMAGE_BYTES - expected_.size()),
             "-constant", "0xFF", ")", "-checksum-positive-little-endian", hex(checksumByte), "4", "-crop",
             hex(checksumByte), hex(checksumByte + 4), "-byte-swap", "2", "-offset", "-" + hex(checksumByte), "-o",
             at("checksum.bin"), "-binary"});
        srecCat(arguments);
        const std::string bytes = qoma::testing::readBytes(at("checksum.bin"));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    std::string at(const char* name) const { return (folder_.path() / name).string(); }

    TempFolder folder_;
    std::vector<std::string> inputs_;
    std::map<uint64_t, uint8_t> expected_; // byte address -> byte
};

TEST_P(SrecCatFiles, ReadIntoTheBinariesWithTheirChecksumLast)
{
    std::vector<std::string> arguments = inputs_;
    arguments.insert(arguments.end(), {"-o", at("image.srec"), "-motorola", "2"});
    arguments.insert(arguments.end(), GetParam().outputOptions.begin(), GetParam().outputOptions.end());
    srecCat(arguments);
    // Our header lines go in front of the records, as in a shipped firmware file.
    const std::string records = qoma::testing::readBytes(at("image.srec"));
    const corvane::WString file = testing::writeFlashFile(folder_, "image.fw", "#FAPI=X1\n#VERS=3F2\n" + records);

    std::unique_ptr<FlashData> data = FlashDataFactory::create(file);
    ASSERT_NO_THROW(data->readAll());
    EXPECT_EQ(data->getHeader().getApiName().toUtf8(), "X1");
    const SegmentList& segments = data->getSegments();
    ASSERT_FALSE(segments.empty());

    std::map<uint64_t, uint8_t> image;
    std::size_t segmentsWithData = 0;
    for (std::size_t s = 0; s + 1 < segments.size(); ++s) {
        uint64_t byteAddress = uint64_t{segments[s].getAddress()} * 2;
        segmentsWithData += segments[s].getSize() > 0 ? 1 : 0;
        for (const SegmentBlock& block : segments[s].getBlocks()) {
            for (int32_t k = 0; k < block.length; ++k) {
                EXPECT_TRUE(image.emplace(byteAddress++, block.data[static_cast<std::size_t>(k)]).second)
                    << "byte twice at " << std::hex << byteAddress - 1;
            }
        }
    }
    EXPECT_EQ(image, expected_);
    // Records that continue each other were joined: one segment per binary.
    EXPECT_EQ(segmentsWithData, GetParam().chunks.size());

    const SegmentData& checksum = segments.back();
    EXPECT_EQ(checksum.getAddress(), ChecksumAdder::CHECKSUM_ADDRESS);
    ASSERT_EQ(checksum.getBlocks().size(), 1u);
    const SegmentBlock& block = checksum.getBlocks()[0];
    EXPECT_EQ(std::vector<uint8_t>(block.data.begin(), block.data.begin() + block.length), peerChecksum());
}

INSTANTIATE_TEST_SUITE_P(
    Peer, SrecCatFiles,
    ::testing::Values(
        PeerFile{
            "FourDigitAddressesWithHeaderAndCount", {{0x0, 3000}}, {"-header", "QOMA firmware", "-enable=data-count"}},
        PeerFile{"SixDigitAddressesWithStartAddress",
                 {{0x24680, 4096}},
                 {"-address-length=3", "-execution-start-address", "0x1234"}},
        PeerFile{"EightDigitAddressesInLongRecords", {{0xFFF00000u, 5000}}, {"-address-length=4", "-obs", "250"}},
        PeerFile{"EightDigitAddressesInShortRecords", {{0x8000, 2050}}, {"-address-length=4", "-obs", "2"}},
        PeerFile{"WindowsLineEnds", {{0x100, 1500}}, {"-crlf", "-enable=data-count"}},
        PeerFile{"TwoBinariesApart", {{0x1000, 3000}, {0x40000, 1200}}, {"-address-length=4", "-obs", "64"}}),
    [](const ::testing::TestParamInfo<PeerFile>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Nexolink
