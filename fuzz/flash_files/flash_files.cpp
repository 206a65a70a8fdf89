// Firmware and flash-API files as a user might pick them, loaded through the
// flash data factories as the flasher loads them. An input:
//   kind (1)   bit 0: a flash-API file, else a firmware file
//   the file's bytes.
// A file that loads must give an image a drive can take: the file's
// segments as its records give them, each of whole words, no word given
// twice, within the reader's limits, and for a firmware file its checksum
// segment last with the sum of the image; its text form a line for each
// segment. A file that does not load must be refused with a file error of
// its kind that names the file.
#include "flashtools/ChecksumAdder.h"
#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"
#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/MotoSFormSegmentReader.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "support/ScratchFile.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Nexolink;
using corvane::WString;
using qoma::fuzz::check;

struct Kind {
    const char* fileName;
    int32_t format;
    int32_t empty;
    int32_t notReadable;
};

const Kind kFirmware{"firmware.s19", FlashError::FIRMWARE_FILE_FORMAT, FlashError::FIRMWARE_DATA_EMPTY,
                     FlashError::FIRMWARE_FILE_NOT_READABLE};
const Kind kFlashApi{"x1.api", FlashError::API_FILE_FORMAT, FlashError::API_DATA_EMPTY,
                     FlashError::API_FILE_NOT_READABLE};

qoma::fuzz::ScratchFile& scratch(const Kind& kind)
{
    static qoma::fuzz::ScratchFile firmware("qoma-fuzz-flash", kFirmware.fileName);
    static qoma::fuzz::ScratchFile api("qoma-fuzz-flash", kFlashApi.fileName);
    return &kind == &kFirmware ? firmware : api;
}

std::vector<uint8_t> bytesOf(const SegmentData& segment)
{
    std::vector<uint8_t> bytes;
    for (const SegmentBlock& block : segment.getBlocks())
        bytes.insert(bytes.end(), block.data.begin(), block.data.begin() + block.length);
    return bytes;
}

bool sameSegments(const SegmentList& a, const SegmentList& b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (a[i].getAddress() != b[i].getAddress() || bytesOf(a[i]) != bytesOf(b[i])) return false;
    return true;
}

// The file's own segments: whole words each, no word in two of them, within the limits.
void checkImage(const SegmentList& segments)
{
    check(segments.size() <= MotoSFormSegmentReader::kMaxSegments, "more segments than the limit");
    std::size_t bytes = 0;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const SegmentData& segment : segments) {
        check(segment.getSize() % 2 == 0, "a segment holds half a word");
        const auto& blocks = segment.getBlocks();
        for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
            check(blocks[i].length == SegmentBlock::kCapacity, "a block before the last is not full");
        bytes += segment.getSize();
        const uint64_t first = segment.getAddress();
        check(first + segment.getSize() / 2 <= (uint64_t{1} << 32), "a segment past the address space");
        if (segment.getSize() > 0) ranges.emplace_back(first, first + segment.getSize() / 2);
    }
    check(bytes <= MotoSFormSegmentReader::kMaxImageBytes, "an image beyond the limit");
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        check(ranges[i - 1].second <= ranges[i].first, "a word given by two records");
}

void checkRefusal(const FlashFileException& error, const Kind& kind, const WString& name)
{
    const std::set<int32_t> numbers{kind.format, kind.empty, kind.notReadable};
    check(numbers.count(error.getNumber()) == 1, "a file error of another kind");
    check(error.getFileName() == name, "a file error that names another file");
    check(!error.getText().empty(), "a file error without a text");
}

// The plain read of the same file, for comparison.
SegmentList readPlainly(const qoma::fuzz::ScratchFile& file)
{
    std::ifstream in(file.path(), std::ios::binary);
    SegmentList segments;
    MotoSFormSegmentReader().readSegments(in, segments);
    return segments;
}

// The file as the flasher loads it: the data, or null after the refusal a
// file of its kind may get.
template <typename Data, typename Factory>
std::unique_ptr<Data> load(const WString& name, const Kind& kind)
{
    try {
        std::unique_ptr<Data> data = Factory::create(name);
        data->readAll();
        return data;
    } catch (const FlashFileException& error) {
        checkRefusal(error, kind, name);
    } catch (const FlashException& error) {
        check(error.getNumber() == kind.empty, "a refusal of another kind");
    }
    return nullptr;
}

// The text form: the header's lines (if any) and one line for each segment.
template <typename Data>
void checkPrinted(Data& data, std::size_t lines)
{
    std::wostringstream text;
    data.print(text);
    const std::wstring printed = text.str();
    check(static_cast<std::size_t>(std::count(printed.begin(), printed.end(), L'\n')) == lines,
          "a text form without a line for each segment");
}

void loadFirmware(const WString& name, const qoma::fuzz::ScratchFile& file)
{
    const auto data = load<FlashData, FlashDataFactory>(name, kFirmware);
    if (!data) return;
    const SegmentList& segments = data->getSegments();
    const SegmentList plain = readPlainly(file);
    check(!plain.empty(), "an image without segments was taken");
    const bool ownChecksum = plain.back().getAddress() == ChecksumAdder::CHECKSUM_ADDRESS;
    check(segments.size() == plain.size() + (ownChecksum ? 0 : 1), "segments lost or added on the way");
    check(sameSegments(segments, plain, plain.size()), "the image differs from the file's records");
    checkImage(plain);
    if (!ownChecksum) {
        const SegmentData& sum = segments.back();
        check(sum.getAddress() == ChecksumAdder::CHECKSUM_ADDRESS && sum.getSize() == 4, "no checksum segment last");
        const uint32_t value = ChecksumAdder::checksumOf(plain);
        const std::vector<uint8_t> expected{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value),
                                            static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16)};
        check(bytesOf(sum) == expected, "a checksum that is not the image's");
    }
    checkPrinted(*data, 3 + segments.size());
}

void loadFlashApi(const WString& name, const qoma::fuzz::ScratchFile& file)
{
    const auto data = load<FlashApiData, FlashApiDataFactory>(name, kFlashApi);
    if (!data) return;
    const SegmentList& segments = data->getSegments();
    const SegmentList plain = readPlainly(file);
    check(segments.size() == plain.size() && sameSegments(segments, plain, plain.size()),
          "the image differs from the file's records");
    checkImage(segments);
    checkPrinted(*data, segments.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qoma::fuzz::ResourceGuard guard; // the file is closed with its reader
    qoma::fuzz::FuzzInput input(data, size);
    const Kind& kind = (input.u8() & 1) ? kFlashApi : kFirmware;
    const qoma::fuzz::ScratchFile& file = scratch(kind);
    file.write(input.rest());
    const WString name = WString::fromUtf8(file.path().string());
    if (&kind == &kFirmware)
        loadFirmware(name, file);
    else
        loadFlashApi(name, file);
    return 0;
}
