/*
 * Holds what the drive protocols have in common: the last error, the transport, baud rate
 * detection, scan ranges, and composite reads such as identification and strings. The composite
 * reads call readParameter and then check the calling thread's last error, since a result of 1 can
 * come with a refusal code. stateMutex_ guards the error records, the scan range text and the
 * transport pointer, and is held only to copy or change them; exchanges run through
 * underExchangeLock instead. A transport has to be set first: without one, opening, closing and
 * sendProtocol give 0.
 */
#include "protocols/FieldbusProtocol.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "environment/ProtocolErrorTexts.h"
#include "HexBytes.h"
#include "protocols/ProtocolNames.h"

#include <algorithm>

namespace Nexolink {

using corvane::WString;

FieldbusProtocol::FieldbusProtocol(const WString& defaultBaudrate_, std::vector<WString> baudrates_,
                                   int32_t minNodeGuardInterval_, int32_t maxNodeGuardInterval_, int32_t minAddress_,
                                   int32_t maxAddress_, int32_t defaultAddress_, int32_t networkScan_)
    : defaultBaudrate(defaultBaudrate_),
      minAddress(minAddress_),
      maxAddress(maxAddress_),
      defaultAddress(defaultAddress_),
      minNodeGuardInterval(minNodeGuardInterval_),
      maxNodeGuardInterval(maxNodeGuardInterval_),
      networkScan(networkScan_),
      baudrates(std::move(baudrates_))
{
    CORVANE_TRACE("Constructor");
    // The error texts are requested at construction, so errorText has its tables before the first
    // exchange can fail.
    readErrorTexts();
}

FieldbusProtocol::~FieldbusProtocol()
{
    CORVANE_TRACE("Destructor");
}

// The list is built on the first call and shared afterwards. A name listed here can be created
// only if FieldbusProtocolFactory.cpp has a row for it too, so both lists change together.
const std::vector<WString>& FieldbusProtocol::getKnownProtocols()
{
    CORVANE_TRACE("getKnownProtocols");
    static const std::vector<WString> names{WString(PROTOCOL_MODBUS_RS485),   WString(PROTOCOL_DEVICENET_CAN),
                                            WString(PROTOCOL_TARVELIN_RS485), WString(PROTOCOL_CANOPEN_UVO),
                                            WString(PROTOCOL_CANOPEN_PYR),    WString(PROTOCOL_MODBUS_TCP)};
    return names;
}

// Finds or creates the calling thread's error record. The caller must hold stateMutex_ and use the
// reference only while holding it, because another thread's call may erase the record.
FieldbusProtocol::LastError& FieldbusProtocol::ownErrorLocked()
{
    const auto self = std::this_thread::get_id();
    auto found = threadErrors_.find(self);
    if (found != threadErrors_.end()) return found->second;
    // The map would otherwise grow with each new thread that reports an error. At the limit, the
    // record with the lowest stamp goes, which is the one set longest ago; reading an error does
    // not renew its stamp.
    if (threadErrors_.size() >= kMaxErrorThreads) {
        threadErrors_.erase(
            std::min_element(threadErrors_.begin(), threadErrors_.end(),
                             [](const auto& a, const auto& b) { return a.second.stamp < b.second.stamp; }));
    }
    return threadErrors_[self];
}

// A thread without a record of its own, because it never set an error or its record was dropped,
// sees the latest error of any thread. The caller must hold stateMutex_.
const FieldbusProtocol::LastError& FieldbusProtocol::visibleErrorLocked() const
{
    const auto found = threadErrors_.find(std::this_thread::get_id());
    return found != threadErrors_.end() ? found->second : latestError_;
}

int32_t FieldbusProtocol::getLastErrorCode() const
{
    int32_t code = 0;
    {
        std::lock_guard lock(stateMutex_);
        code = visibleErrorLocked().code;
    }
    CORVANE_TRACE(WString("getLastErrorCode() = ") + corvane::toString(code));
    return code;
}

WString FieldbusProtocol::getLastErrorString() const
{
    WString text;
    {
        std::lock_guard lock(stateMutex_);
        text = visibleErrorLocked().text;
    }
    CORVANE_TRACE(WString("getLastErrorString() = ") + text);
    return text;
}

namespace {

// Most operations succeed: an empty text is not copied over an empty one.
void assignText(WString& to, const WString& from)
{
    if (!(from.empty() && to.empty())) to = from;
}

} // namespace

// Accepts both the signed and the unsigned reading of a width: one byte takes -128 to 255, two
// bytes take -32768 to 65535. Four bytes or more hold any int32_t, and a width below 1 holds
// nothing. The limits are computed in 64 bits so that the shifts cannot overflow.
bool FieldbusProtocol::valueFits(int32_t value, int32_t bytes)
{
    if (bytes >= 4) return true;
    if (bytes < 1) return false;
    const int64_t highest = (int64_t{1} << (8 * bytes)) - 1;
    const int64_t lowest = -(int64_t{1} << (8 * bytes - 1));
    return value >= lowest && value <= highest;
}

void FieldbusProtocol::setLastError(int32_t code, const WString& text)
{
    std::lock_guard lock(stateMutex_);
    auto& own = ownErrorLocked();
    own.code = code;
    assignText(own.text, text);
    // The stamp rises with every error set, which gives ownErrorLocked its order for dropping
    // records. The same code, text and stamp go to latestError_ under one lock, so a reader never
    // sees a mixed pair.
    own.stamp = ++errorStamp_;
    latestError_.code = own.code;
    assignText(latestError_.text, own.text);
    latestError_.stamp = own.stamp;
}

// Sets the code and leaves the text alone; getErrorMessage can look up the text for a non-zero
// code afterwards.
void FieldbusProtocol::setLastErrorCode(int32_t code)
{
    std::lock_guard lock(stateMutex_);
    auto& own = ownErrorLocked();
    own.code = code;
    own.stamp = ++errorStamp_;
    latestError_ = own;
}

void FieldbusProtocol::readErrorTexts()
{
    CORVANE_TRACE("readErrorTexts");
    ProtocolErrorTexts::loadErrorCodes();
}

// The result depends on the serial number alone: a missing motor type gives an empty text but no
// failure. Vendor name, product code and version are only traced here and keep what the caller put
// in.
int32_t FieldbusProtocol::readIdentification(int32_t address, WString& vendorName, WString& productCode,
                                             WString& version, WString& motorType, WString& serialNumber)
{
    CORVANE_TRACE("readIdentification");
    int32_t value = 0;
    motorType = readObject(address, 4, 5, 13, value) ? corvane::toString(value, 8, '0') : WString();
    int32_t result = 0;
    if (readObject(address, 4, 1, 23, value)) {
        // Taken as unsigned so that a number with its top bit set does not print as negative: a
        // value of -1 gives 4294967295.
        serialNumber = corvane::toStringUnsigned(static_cast<uint32_t>(value), 8, '0');
        result = 1;
    } else {
        serialNumber = WString();
    }
    const WString prefix = WString("#") + corvane::toString(address);
    CORVANE_TRACE_LINE(corvane::TraceInfo, prefix + ": VendorName  = [" + vendorName + "]");
    CORVANE_TRACE_LINE(corvane::TraceInfo, prefix + ": ProductCode = [" + productCode + "]");
    CORVANE_TRACE_LINE(corvane::TraceInfo, prefix + ": Version     = [" + version + "]");
    CORVANE_TRACE_LINE(corvane::TraceInfo, prefix + ": Motortype   = [" + motorType + "]");
    CORVANE_TRACE_LINE(corvane::TraceInfo, prefix + ": Serialnumber= [" + serialNumber + "]");
    return result;
}

// The last error is checked as well, because a refused read can also return 1. It must be read on
// the same thread, straight after readParameter, before another call replaces it.
bool FieldbusProtocol::readObject(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value)
{
    return readParameter(address, size, index, subindex, value) == 1 && getLastErrorCode() == 0;
}

int32_t FieldbusProtocol::openInterface(int32_t /*address*/)
{
    // The local shared pointer keeps the transport alive during the call, even if
    // setHardwareInterface replaces it meanwhile.
    const auto transport = getHardwareInterface();
    return transport ? transport->openInterface() : 0;
}

int32_t FieldbusProtocol::closeInterface()
{
    const auto transport = getHardwareInterface();
    return transport ? transport->closeInterface() : 0;
}

// Pings from the last list entry down to the first and stops at the first rate that answers. The
// result is a position in baudrates, not a rate; 0 is also returned when none answers.
int32_t FieldbusProtocol::detectBaudrate(int32_t address)
{
    for (std::size_t i = baudrates.size(); i-- > 0;) {
        const int32_t rate = baudrateNumber(baudrates[i]);
        // Entries that do not start with a number have no rate to ping with.
        if (rate == 0) continue;
        if (ping(address, rate) == 1) return static_cast<int32_t>(i);
    }
    return 0;
}

int32_t FieldbusProtocol::readData(int32_t, int32_t, int32_t, uint8_t*, int32_t)
{
    return 0;
}

int32_t FieldbusProtocol::sendData(int32_t, int32_t, int32_t, const uint8_t*, int32_t)
{
    return 0;
}

TransportResult FieldbusProtocol::exchangeWithTransport(const GenericParameters& request, GenericParameters& answer)
{
    return underExchangeLock([&](HardwareInterface* transport) {
        // The pointer is tested inside the lock, since the transport can be removed after a
        // caller's own test.
        return transport ? transport->exchange(request, answer) : TransportResult::failed();
    });
}

int32_t FieldbusProtocol::sendProtocol(const GenericParameters& request, GenericParameters& answer)
{
    // Without a transport the last error stays as it was.
    if (!getHardwareInterface()) return 0;
    const auto result = exchangeWithTransport(request, answer);
    setLastErrorCode(result.code);
    return result.status;
}

WString FieldbusProtocol::errorText(const WString& family, int32_t code)
{
    return ProtocolErrorTexts::text(family, code);
}

// Adds the text to an error that has only a code. The lookup runs without the lock, so the code is
// compared again before the text is stored.
void FieldbusProtocol::getErrorMessage(const WString& family)
{
    const int32_t code = getLastErrorCode();
    if (code == 0) return;
    const WString text = errorText(family, code);
    {
        std::lock_guard lock(stateMutex_);
        // The error the code was read from, unless it has changed meanwhile.
        const auto own = threadErrors_.find(std::this_thread::get_id());
        auto& target = own != threadErrors_.end() ? own->second : latestError_;
        if (target.code == code) {
            target.text = text;
            if (own != threadErrors_.end()) {
                target.stamp = ++errorStamp_;
                latestError_ = target;
            }
        }
    }
    CORVANE_TRACE(WString("getErrorMessage(") + corvane::toString(code) + ") = " + text);
}

int32_t FieldbusProtocol::ping(int32_t address, int32_t baudrate)
{
    CORVANE_TRACE(WString("Default-Ping(") + corvane::toString(address) + "," + corvane::toString(baudrate) + ")");
    return 0;
}

namespace {

// A decimal piece of a scan range: empty or too large for 32 bits gives 0.
int32_t rangeNumber(const WString& piece)
{
    int64_t value = 0;
    for (const char16_t unit : piece.units()) {
        value = value * 10 + (unit - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the piece is.
        // Only digits reach this point, as forEachSpan has refused other characters.
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(value);
}

} // namespace

// Walks a list such as "1-5,8" and calls take with (1,5) and (8,8). False can come after take has
// already run for earlier pieces, so callers must discard what they gathered.
template <typename Take>
bool FieldbusProtocol::forEachSpan(const WString& range, Take take) const
{
    for (const char16_t unit : range.units()) {
        if (!((unit >= u'0' && unit <= u'9') || unit == u',' || unit == u'-')) return false;
    }
    for (const auto& piece : range.split(u',')) {
        int32_t from;
        int32_t to;
        if (piece.units().find(u'-') == std::u16string::npos) {
            from = to = rangeNumber(piece);
        } else {
            const auto bounds = piece.split(u'-');
            from = bounds.empty() ? 0 : rangeNumber(bounds.front());
            to = bounds.empty() ? 0 : rangeNumber(bounds.back());
        }
        // A reversed span such as "9-3" is skipped, not refused, and its bounds are not checked.
        if (from > to) continue;
        // Checked before the span is expanded: "0-2000000000" builds nothing.
        if (from < minAddress || to > maxAddress) return false;
        take(from, to);
    }
    return true;
}

std::set<int32_t> FieldbusProtocol::splitRange(const WString& range) const
{
    CORVANE_TRACE(WString("splitRange(") + range + ")");
    std::set<int32_t> ids;
    const bool whole = forEachSpan(range, [&ids](int32_t from, int32_t to) {
        for (int32_t id = from; id <= to; ++id) ids.insert(id);
    });
    // With addresses 1 to 247, "3,300" inserts 3 before 300 is refused; the partial set is
    // dropped.
    return whole ? ids : std::set<int32_t>();
}

bool FieldbusProtocol::holdsIds(const WString& range) const
{
    bool any = false;
    // The walk must stay on the left of &&, since it is what sets any. A range of reversed spans
    // alone is well formed but holds no ids, so it gives false.
    return forEachSpan(range, [&any](int32_t, int32_t) { any = true; }) && any;
}

int32_t FieldbusProtocol::setScanRange(const WString& range)
{
    CORVANE_TRACE(WString("setScanRange (") + range + ")");
    if (range.empty()) return 0;
    // The ids are made when asked for: a range is set, and replaced, far
    // more often than it is scanned.
    if (!holdsIds(range)) return 0;
    std::lock_guard lock(stateMutex_);
    scanRange = range;
    return 1;
}

WString FieldbusProtocol::getScanRange() const
{
    WString range;
    {
        std::lock_guard lock(stateMutex_);
        range = scanRange;
    }
    CORVANE_TRACE(WString("getScanRange = ") + range);
    return range;
}

WString FieldbusProtocol::getDefaultScanRange() const
{
    return corvane::toString(minAddress) + "-" + corvane::toString(maxAddress);
}

std::set<int32_t> FieldbusProtocol::getScanRangeIds() const
{
    // Works on a copy of the range, so the lock is not held while the ids are built.
    auto ids = splitRange(getScanRange());
    CORVANE_TRACE(WString("getScanRangeIds(=") + corvane::toString(static_cast<int32_t>(ids.size())) + ")");
    return ids;
}

bool FieldbusProtocol::isValidScanRange(const WString& range) const
{
    return holdsIds(range);
}

// Reads four characters per object from consecutive subindexes, high byte first: 0x41424344 gives
// "ABCD". Only whole groups are read, so a length of 10 makes two reads and leaves the last two
// units zero.
int32_t FieldbusProtocol::readStringParameter(int32_t address, int32_t index, int32_t firstSubindex, int32_t length,
                                              WString& text)
{
    std::u16string units(static_cast<std::size_t>(std::max(length, 0)), u'\0');
    std::size_t position = 0;
    for (int32_t k = 0; k < length / 4; ++k) {
        int32_t value = 0;
        const int32_t result = readParameter(address, 4, index, firstSubindex + k, value);
        // A refusal that a protocol hands back as 1 beside the drive's code
        // (a CANopen abort, an ASCII refusal) delivered no value: it fails the
        // text too, with 0, rather than passing for an object that holds 0
        // (a failure reported as success).
        const bool refused = result == 1 && getLastErrorCode() != 0;
        if (result != 1 || refused) {
            text = WString();
            return refused ? 0 : result;
        }
        // An object holding 0 adds nothing and position stays put, so later characters close the
        // gap and the unused units remain zero at the end.
        if (value == 0) continue;
        for (int shift = 24; shift >= 0; shift -= 8)
            units[position++] = static_cast<char16_t>((static_cast<uint32_t>(value) >> shift) & 0xFF);
    }
    text = WString(std::move(units));
    return 1;
}

void FieldbusProtocol::setHardwareInterface(std::shared_ptr<HardwareInterface> transport)
{
    std::lock_guard lock(stateMutex_);
    hardwareInterface = std::move(transport);
}

std::shared_ptr<HardwareInterface> FieldbusProtocol::getHardwareInterface() const
{
    std::lock_guard lock(stateMutex_);
    return hardwareInterface;
}

std::vector<WString> FieldbusProtocol::getBaudrates() const
{
    std::vector<WString> list = baudrates;
    // With networkScan set, the automatic entry is left out of the returned copy; baudrates itself
    // keeps it, and detectBaudrate goes by that full list.
    if (networkScan) list.erase(std::remove(list.begin(), list.end(), WString(BAUDRATE_AUTO)), list.end());
    return list;
}

int32_t FieldbusProtocol::baudrateNumber(const WString& text)
{
    int64_t value = 0;
    for (const char16_t unit : text.units()) {
        if (unit < u'0' || unit > u'9') break;
        // Reads the leading digits only, so "19200 Bd" gives 19200. Capping at each step keeps the
        // multiplication within 64 bits.
        value = std::min<int64_t>(value * 10 + (unit - u'0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

std::vector<uint8_t> FieldbusProtocol::asciiToBin(const std::string& text)
{
    CORVANE_TRACE(WString("asciiToBin(") + WString(text) + ")");
    CORVANE_TRACE_LINE(corvane::TraceDebug,
                       corvane::toString(static_cast<int32_t>(text.size())) + ": " + WString(text));
    // The last character of an odd-length text is dropped: "123" gives the single byte 0x12.
    std::vector<uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A pair is read as far as its digits go: "1G" is 1, "G1" is 0.
        const int high = HexBytes::digitValue(text[2 * i]);
        const int low = HexBytes::digitValue(text[2 * i + 1]);
        bytes[i] = static_cast<uint8_t>(high < 0 ? 0 : low < 0 ? high : high << 4 | low);
    }
    return bytes;
}

std::string FieldbusProtocol::binToAscii(const uint8_t* begin, const uint8_t* end)
{
    return HexBytes::text(begin, end);
}

} // namespace Nexolink
