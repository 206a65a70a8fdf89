// Reading firmware text: 4 MB of S3 records with 32 data bytes each, made
// at run time, read by the S-record reader from memory and loaded as a
// firmware file (header, image and checksum). Reported as MB/s of file text;
// the reader should never be the slow part of a flash (goal: 50 MB/s).

#include "flashtools/FlashData.h"
#include "flashtools/FlashDataFactory.h"
#include "flashtools/MotoSFormSegmentReader.h"
#include "SRecordText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <istream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kTextBytes = 4u << 20;
// 32 data bytes take a record line of 79 characters.
constexpr std::size_t kDataBytes = kTextBytes / 79 * 32;

// The text as a stream, without a copy of it.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(const std::string& text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

const std::string& text()
{
    static const std::string value = qoma::bench::sRecordText(kDataBytes, 0x10000, qoma::bench::kFirmwareHeader);
    return value;
}

void ReadSegmentsFromMemory(benchmark::State& state)
{
    text(); // made before the clock runs
    for (auto _ : state) {
        TextBuffer buffer(text());
        std::istream in(&buffer);
        Nexolink::SegmentList segments;
        Nexolink::MotoSFormSegmentReader().readSegments(in, segments);
        if (segments.size() != 1) state.SkipWithError("the records did not form one segment");
        benchmark::DoNotOptimize(segments);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text().size()));
}
BENCHMARK(ReadSegmentsFromMemory)->Unit(benchmark::kMillisecond);

void LoadFirmwareFile(benchmark::State& state)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qoma-bench-firmware-" + std::to_string(getpid()) + ".s37");
    {
        std::ofstream out(file, std::ios::binary);
        out << text();
    }
    const corvane::WString name = corvane::WString::fromUtf8(file.string());
    for (auto _ : state) {
        std::unique_ptr<Nexolink::FlashData> data = Nexolink::FlashDataFactory::create(name);
        data->readAll();
        benchmark::DoNotOptimize(data->getSegments().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text().size()));
    std::filesystem::remove(file);
}
BENCHMARK(LoadFirmwareFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
