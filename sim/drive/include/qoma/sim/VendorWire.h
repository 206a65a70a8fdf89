#pragma once

// The messages the stand-in vendor libraries (sim/vendor) and the drive's
// vendor-bus front end exchange over a Unix-domain SOCK_SEQPACKET socket, one
// message per packet, integers little-endian. Header only: the stand-in
// libraries carry it without linking the drive.
//
//  'C' CAN frame, both ways (16 bytes): 1-2 bus timing word (BTR0 high,
//      BTR1 low) the sender's controller runs at, 3-6 identifier, 7 length
//      (0-8), 8-15 data.
//  'O' open an explicit DeviceNet connection (4 bytes): 1-2 baud rate in
//      kbit/s, 3 MAC id. Answer 'o' (2 bytes): 1 accepted (1) or not (0).
//  'E' DeviceNet explicit request (13 + n bytes): 1-2 baud rate, 3 MAC id,
//      4 service, 5-6 class, 7-8 instance, 9-10 attribute, 11-12 n, data.
//      Answer 'e' (4 + n bytes): 1 general status, 2-3 n, data.
//  'R' CAN remote frame (16 bytes): as 'C', a request for the identifier's
//      data (node guarding); the data bytes are not used.
//  'X' PROFIBUS-DP data exchange (24 bytes): 1 station, 2-3 cycle number,
//      4-23 the 20-byte output telegram. Answer 'x' (25 bytes): 1 station,
//      2-3 the cycle number answered, 4 a new diagnosis waits (1) or not (0),
//      5-24 the 20-byte input telegram.
//  'D' PROFIBUS-DP diagnosis request (2 bytes): 1 station. Answer 'd'
//      (3 + n bytes, n up to 32): 1 station, 2 n, the diagnosis bytes.
// A message the drive does not serve, or one not meant for it, gets no answer.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qoma::sim::wire {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kCanFrame = 'C';
constexpr std::uint8_t kDnOpen = 'O';
constexpr std::uint8_t kDnOpenAnswer = 'o';
constexpr std::uint8_t kDnRequest = 'E';
constexpr std::uint8_t kDnAnswer = 'e';
constexpr std::uint8_t kCanRemote = 'R';
constexpr std::uint8_t kDpExchange = 'X';
constexpr std::uint8_t kDpExchangeAnswer = 'x';
constexpr std::uint8_t kDpDiagnosis = 'D';
constexpr std::uint8_t kDpDiagnosisAnswer = 'd';
constexpr std::size_t kDpTelegram = 20;
constexpr std::size_t kMaxDpDiagnosis = 32;
constexpr std::size_t kMaxDeviceNetData = 512;
constexpr std::size_t kMaxMessage = 13 + kMaxDeviceNetData;

struct CanFrame {
    std::uint16_t busTiming = 0;
    std::uint32_t id = 0;
    std::uint8_t length = 0;
    std::uint8_t data[8] = {};
};

struct DnOpen {
    std::uint16_t baudKbit = 0;
    std::uint8_t macId = 0;
};

struct DnRequest {
    std::uint16_t baudKbit = 0;
    std::uint8_t macId = 0;
    std::uint8_t service = 0;
    std::uint16_t classId = 0;
    std::uint16_t instance = 0;
    std::uint16_t attribute = 0;
    Bytes data;
};

struct DnAnswer {
    std::uint8_t generalStatus = 0;
    Bytes data;
};

namespace detail {
inline void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v)
{
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}
inline void set16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::uint16_t get16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
inline std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(get16(b, at)) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}
} // namespace detail

inline Bytes encode(const CanFrame& f)
{
    Bytes b{kCanFrame};
    detail::put16(b, f.busTiming);
    detail::put32(b, f.id);
    b.push_back(std::min<std::uint8_t>(f.length, 8));
    b.insert(b.end(), f.data, f.data + 8);
    return b;
}

inline std::optional<CanFrame> decodeCanFrame(const Bytes& b)
{
    if (b.size() != 16 || b[0] != kCanFrame || b[7] > 8) return std::nullopt;
    CanFrame f;
    f.busTiming = detail::get16(b, 1);
    f.id = detail::get32(b, 3);
    f.length = b[7];
    std::copy(b.begin() + 8, b.end(), f.data);
    return f;
}

// The same frame as a remote request ('R').
inline Bytes encodeRemote(const CanFrame& f)
{
    Bytes b = encode(f);
    b[0] = kCanRemote;
    return b;
}

inline std::optional<CanFrame> decodeCanRemote(const Bytes& b)
{
    if (b.empty() || b[0] != kCanRemote) return std::nullopt;
    Bytes asData = b;
    asData[0] = kCanFrame;
    return decodeCanFrame(asData);
}

using DpTelegram = std::array<std::uint8_t, kDpTelegram>;

struct DpExchange {
    std::uint8_t station = 0;
    std::uint16_t cycle = 0;
    DpTelegram output{};
};

struct DpExchangeAnswer {
    std::uint8_t station = 0;
    std::uint16_t cycle = 0;
    bool newDiagnosis = false;
    DpTelegram input{};
};

struct DpDiagnosisAnswer {
    std::uint8_t station = 0;
    Bytes data; // at most kMaxDpDiagnosis bytes are carried
};

// The DP messages are made at their full size and filled in place: appending
// to a short vector here makes g++ 12 at -O2 see reads and writes beyond the
// first allocation (-Warray-bounds, -Wstringop-overread) that never happen.
inline Bytes encode(const DpExchange& x)
{
    Bytes b(4 + kDpTelegram);
    b[0] = kDpExchange;
    b[1] = x.station;
    detail::set16(b, 2, x.cycle);
    std::copy(x.output.begin(), x.output.end(), b.begin() + 4);
    return b;
}

inline std::optional<DpExchange> decodeDpExchange(const Bytes& b)
{
    if (b.size() != 4 + kDpTelegram || b[0] != kDpExchange) return std::nullopt;
    DpExchange x;
    x.station = b[1];
    x.cycle = detail::get16(b, 2);
    std::copy(b.begin() + 4, b.end(), x.output.begin());
    return x;
}

inline Bytes encode(const DpExchangeAnswer& a)
{
    Bytes b(5 + kDpTelegram);
    b[0] = kDpExchangeAnswer;
    b[1] = a.station;
    detail::set16(b, 2, a.cycle);
    b[4] = a.newDiagnosis ? 1 : 0;
    std::copy(a.input.begin(), a.input.end(), b.begin() + 5);
    return b;
}

inline std::optional<DpExchangeAnswer> decodeDpExchangeAnswer(const Bytes& b)
{
    if (b.size() != 5 + kDpTelegram || b[0] != kDpExchangeAnswer) return std::nullopt;
    DpExchangeAnswer a;
    a.station = b[1];
    a.cycle = detail::get16(b, 2);
    a.newDiagnosis = b[4] != 0;
    std::copy(b.begin() + 5, b.end(), a.input.begin());
    return a;
}

inline Bytes encodeDpDiagnosisRequest(std::uint8_t station)
{
    return {kDpDiagnosis, station};
}

inline std::optional<std::uint8_t> decodeDpDiagnosisRequest(const Bytes& b)
{
    if (b.size() != 2 || b[0] != kDpDiagnosis) return std::nullopt;
    return b[1];
}

inline Bytes encode(const DpDiagnosisAnswer& a)
{
    const std::size_t n = std::min(a.data.size(), kMaxDpDiagnosis);
    Bytes b(3 + n);
    b[0] = kDpDiagnosisAnswer;
    b[1] = a.station;
    b[2] = static_cast<std::uint8_t>(n);
    std::copy_n(a.data.begin(), n, b.begin() + 3);
    return b;
}

inline std::optional<DpDiagnosisAnswer> decodeDpDiagnosisAnswer(const Bytes& b)
{
    if (b.size() < 3 || b[0] != kDpDiagnosisAnswer || b[2] > kMaxDpDiagnosis || b.size() != 3u + b[2])
        return std::nullopt;
    return DpDiagnosisAnswer{b[1], Bytes(b.begin() + 3, b.end())};
}

inline Bytes encode(const DnOpen& o)
{
    Bytes b{kDnOpen};
    detail::put16(b, o.baudKbit);
    b.push_back(o.macId);
    return b;
}

inline std::optional<DnOpen> decodeDnOpen(const Bytes& b)
{
    if (b.size() != 4 || b[0] != kDnOpen) return std::nullopt;
    return DnOpen{detail::get16(b, 1), b[3]};
}

inline Bytes encodeOpenAnswer(bool accepted)
{
    return {kDnOpenAnswer, static_cast<std::uint8_t>(accepted ? 1 : 0)};
}

inline std::optional<bool> decodeOpenAnswer(const Bytes& b)
{
    if (b.size() != 2 || b[0] != kDnOpenAnswer) return std::nullopt;
    return b[1] != 0;
}

// Data beyond 512 bytes is not carried (callers refuse such requests first).
inline Bytes encode(const DnRequest& r)
{
    Bytes b{kDnRequest};
    detail::put16(b, r.baudKbit);
    b.push_back(r.macId);
    b.push_back(r.service);
    detail::put16(b, r.classId);
    detail::put16(b, r.instance);
    detail::put16(b, r.attribute);
    const std::size_t n = std::min(r.data.size(), kMaxDeviceNetData);
    detail::put16(b, static_cast<std::uint16_t>(n));
    b.insert(b.end(), r.data.begin(), r.data.begin() + static_cast<std::ptrdiff_t>(n));
    return b;
}

inline std::optional<DnRequest> decodeDnRequest(const Bytes& b)
{
    if (b.size() < 13 || b[0] != kDnRequest) return std::nullopt;
    const std::size_t n = detail::get16(b, 11);
    if (n > kMaxDeviceNetData || b.size() != 13 + n) return std::nullopt;
    DnRequest r;
    r.baudKbit = detail::get16(b, 1);
    r.macId = b[3];
    r.service = b[4];
    r.classId = detail::get16(b, 5);
    r.instance = detail::get16(b, 7);
    r.attribute = detail::get16(b, 9);
    r.data.assign(b.begin() + 13, b.end());
    return r;
}

inline Bytes encode(const DnAnswer& a)
{
    Bytes b{kDnAnswer, a.generalStatus};
    const std::size_t n = std::min(a.data.size(), kMaxDeviceNetData);
    b.reserve(4 + n); // one allocation; g++ 12 also takes the growth for an overrun
    detail::put16(b, static_cast<std::uint16_t>(n));
    b.insert(b.end(), a.data.begin(), a.data.begin() + static_cast<std::ptrdiff_t>(n));
    return b;
}

inline std::optional<DnAnswer> decodeDnAnswer(const Bytes& b)
{
    if (b.size() < 4 || b[0] != kDnAnswer) return std::nullopt;
    const std::size_t n = detail::get16(b, 2);
    if (n > kMaxDeviceNetData || b.size() != 4 + n) return std::nullopt;
    return DnAnswer{b[1], Bytes(b.begin() + 4, b.end())};
}

// The SJA1000 bus-timing words of the bit rates (kbit/s) a CAN controller
// here can run at; the drive and the stand-ins agree on them.
struct BusTiming {
    std::uint32_t kbit;
    std::uint16_t timing;
};
inline constexpr BusTiming kBusTimings[] = {
    {5, 0x7F7F},   {10, 0x672F},  {20, 0x532F},  {50, 0x472F},   {100, 0x432F},
    {125, 0x031C}, {250, 0x011C}, {500, 0x001C}, {800, 0x0016}, {1000, 0x0014},
};

// The bus-timing word of a bit rate, 0 for a rate not in the table.
inline std::uint16_t busTimingOf(std::uint32_t kbit)
{
    for (const auto& entry : kBusTimings)
        if (entry.kbit == kbit) return entry.timing;
    return 0;
}

inline std::vector<std::uint32_t> canKbitRates()
{
    std::vector<std::uint32_t> rates;
    for (const auto& entry : kBusTimings) rates.push_back(entry.kbit);
    return rates;
}

} // namespace qoma::sim::wire
