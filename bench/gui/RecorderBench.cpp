// The recording engine's two costly steps. Upload: a 16 kB recorder buffer
// fetched block by block with the upload service over rtulink from the
// simulated drive with line timing at 115200 baud, against the wire's floor
// (every request and reply at 11 bits a character plus the frame silence).
// Decode: a buffer of 100,000 samples on 4 channels into a record. Each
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
constexpr int kDecodeChannels = 4;
constexpr int kDecodePoints = 100000 / kDecodeChannels;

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
                recorder.gOrsaDatenstring.size() != qsizetype(2 * kBufferBytes))
                return state.SkipWithError("the upload failed");
            figures.add("upload_ms", wall.count() * 1e3);
            figures.add("ratio_to_floor", wall.count() / floor);
        }
    }
    state.counters["floor_ms"] = floor * 1e3;
    figures.report(state, "16 kB at 115200 baud");
    mbClose();
}

void BM_DecodeBuffer(benchmark::State& state)
{
    const QString text = qoma::guitest::OrsaBufferBuilder::counting(kDecodeChannels, kDecodePoints).text();
    qoma::bench::SideBySide figures;
    for (auto _ : state) {
        for (int round = 0; round < kDecodeRounds; ++round) {
            const auto start = Clock::now();
            std::optional<orsaParam> record = orsaParam::decode(text);
            const std::chrono::duration<double> wall = Clock::now() - start;
            if (!record || record->pointCount() != kDecodePoints) return state.SkipWithError("the decode failed");
            benchmark::DoNotOptimize(record);
            figures.add("decode_ms", wall.count() * 1e3);
        }
    }
    figures.report(state, "100,000 samples, 4 channels");
}

} // namespace

BENCHMARK(BM_UploadOverRtulink)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeBuffer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The upload lets pending events run between blocks.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
