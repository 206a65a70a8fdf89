// The recording engine's two costly steps. Upload: a 16 kB recorder buffer
// fetched block by block with the upload service over rtulink from the
// simulated drive with line timing at 115200 baud, against the wire's floor
// (every request and reply at 11 bits a character plus the frame silence).
// Decode: buffers of 10,000, 100,000 and 1,000,000 samples into a record,
// beside the floor of a plain loop that turns the same text into 32-bit words
// (no checks, no fields), the two alternated round by round so a drifting
// load weighs on both; the floor also runs as a benchmark of its own. Each
// figure as min, median and max over the rounds.
#include "RtuLine.h"
#include "SideBySide.h"
#include "fixtures/rtu/PortFolder.h"
#include "recorder/OrsaBufferBuilder.h"

#include "core/AppState.h"
#include "recorder/OrsaUpload.h"
#include "recorder/RecorderState.h"
#include "recorder/RtulinkDirect.h"
#include "recorder/orsaParam.h"
#include "rtulink/rtulink.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace qoma::gui;

constexpr std::uint16_t kCom = 13;
constexpr std::uint32_t kBaud = 115200;
constexpr std::size_t kBufferBytes = 16 * 1024;
// The most data a block reply can carry through the library's answer buffer.
constexpr std::size_t kBlockBytes = 112;
constexpr double kBlockRequestBytes = 11; // address .. block number, CRC
constexpr double kBlockReplyOverhead = 11; // address .. byte count, CRC
constexpr int kUploadRounds = 5;
constexpr int kDecodeRounds = 21;

double blockFloorSeconds(double dataBytes)
{
    return (kBlockRequestBytes + kBlockReplyOverhead + dataBytes + 3.5) * 11.0 / kBaud;
}

double uploadFloorSeconds()
{
    double floor = 0;
    for (std::size_t at = 0; at < kBufferBytes; at += kBlockBytes)
        floor += blockFloorSeconds(double(std::min(kBlockBytes, kBufferBytes - at)));
    return floor;
}

void BM_UploadOverRtulink(benchmark::State& state)
{
    qoma::testing::PortFolder ports;
    qoma::bench::TimedRtuDrive timed(kBaud);
    std::vector<std::uint8_t> data(kBufferBytes);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 13 + 7);
    timed.drive.setRecorderData(data);
    timed.drive.setRecorderBlockBytes(kBlockBytes);
    ports.link(kCom, timed.rtu->devicePath());
    if (mbOpen(kCom, kBaud, 0)) return state.SkipWithError("mbOpen failed");

    AppState app;
    app.gConnectionKind = 4;
    app.gModbusAddrHex = QStringLiteral("01");
    RecorderState recorder;
    recorder.gFastScope.Status.wert = 2; // the recorder holds a recording
    RtulinkDirect direct{QStringLiteral(QOMA_RTULINK_FOLDER)};
    OrsaUpload upload(app, recorder, direct, nullptr);
    const double floor = uploadFloorSeconds();
    qoma::bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kUploadRounds; ++round) {
            if (!upload.RunORSAUploadBegin()) return state.SkipWithError("begin failed");
            const auto start = Clock::now();
            const bool fetched = upload.RunORSAUpload();
            const std::chrono::duration<double> wall = Clock::now() - start;
            if (!upload.RunORSAUploadEnd() || !fetched ||
                upload.fetched().size() != qsizetype(2 * kBufferBytes))
                return state.SkipWithError("the upload failed");
            figures.add("upload_ms", wall.count() * 1e3);
            figures.add("ratio_to_floor", wall.count() / floor);
        }
    }
    state.counters["floor_ms"] = floor * 1e3;
    figures.report(state, "16 kB at 115200 baud");
    mbClose();
}

// The floor: every 8 characters of the text into one word, by a plain loop
// that trusts its input.
std::unique_ptr<std::uint32_t[]> hexToWords(QStringView text)
{
    const qsizetype count = text.size() / 8;
    std::unique_ptr<std::uint32_t[]> words(new std::uint32_t[std::size_t(count)]);
    const char16_t* in = text.utf16();
    for (qsizetype w = 0; w < count; ++w, in += 8) {
        std::uint32_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 4 | ((in[i] & 0xFu) + 9u * (in[i] >> 6));
        words[std::size_t(w)] = value;
    }
    return words;
}

// A buffer of the benchmark's channels (first argument) and points (second),
// with samples spread over the whole 32-bit range so every digit varies.
QString decodeBuffer(const benchmark::State& state)
{
    qoma::guitest::OrsaBufferBuilder b =
        qoma::guitest::OrsaBufferBuilder::counting(int(state.range(0)), int(state.range(1)));
    for (std::uint32_t& sample : b.samples) sample *= 2654435761u;
    return b.text();
}

std::string sizeLabel(const benchmark::State& state)
{
    return std::to_string(state.range(0) * state.range(1)) + " samples, " + std::to_string(state.range(0)) +
           " channels";
}

double floorMs(const QString& text)
{
    const auto start = Clock::now();
    auto words = hexToWords(text);
    const std::chrono::duration<double> wall = Clock::now() - start;
    benchmark::DoNotOptimize(words.get());
    benchmark::ClobberMemory();
    return wall.count() * 1e3;
}

// 10,000, 100,000 and 1,000,000 samples; a channel holds at most 32767
// points, so the million takes 32 channels.
void decodeSizes(benchmark::internal::Benchmark* b)
{
    b->Args({4, 2500})->Args({4, 25000})->Args({32, 31250});
}

void BM_HexToWordsFloor(benchmark::State& state)
{
    const QString text = decodeBuffer(state);
    qoma::bench::SideBySide figures;
    for (auto _ : state)
        for (int round = 0; round < kDecodeRounds; ++round) figures.add("floor_ms", floorMs(text));
    figures.report(state, sizeLabel(state));
}

void BM_DecodeBuffer(benchmark::State& state)
{
    const QString text = decodeBuffer(state);
    const int channels = int(state.range(0));
    const int points = int(state.range(1));
    // The figures count only for a decode that reads every sample as the
    // floor does (its words swapped): the optimised build's code is checked.
    {
        const std::optional<orsaParam> record = orsaParam::decode(text);
        const auto words = hexToWords(text);
        const std::size_t first = std::size_t(text.size() / 8) - std::size_t(channels) * std::size_t(points);
        for (int p = 1; p <= points; ++p)
            for (int c = 1; c <= channels; ++c) {
                const std::uint32_t word = words[first + std::size_t(p - 1) * std::size_t(channels) + std::size_t(c - 1)];
                if (!record || record->ChanData(c, p) != (word << 16 | word >> 16))
                    return state.SkipWithError("the decode read a sample wrong");
            }
    }
    qoma::bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kDecodeRounds; ++round) {
            const auto start = Clock::now();
            std::optional<orsaParam> record = orsaParam::decode(text);
            const std::chrono::duration<double> wall = Clock::now() - start;
            if (!record || record->pointCount() != points) return state.SkipWithError("the decode failed");
            benchmark::DoNotOptimize(record);
            record.reset();
            const double floor = floorMs(text);
            figures.add("decode_ms", wall.count() * 1e3);
            figures.add("floor_ms", floor);
            figures.add("ratio_to_floor", wall.count() * 1e3 / floor);
        }
    }
    figures.report(state, sizeLabel(state));
}

} // namespace

BENCHMARK(BM_UploadOverRtulink)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HexToWordsFloor)->Apply(decodeSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeBuffer)->Apply(decodeSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The upload lets pending events run between blocks.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
