#pragma once
// The device-level protocol of one fieldbus interface: reads and writes one
// drive object by index and subindex, reads the drive's identification,
// moves blocks of data, runs the recorder upload, answers a presence test
// and finds the baud rate at which a drive answers. Every request travels as
// a GenericParameters bag to the transport.
//
// Operations return 1 for success unless stated otherwise and keep the last
// error code and text. The client, node-guard and upload threads share one
// object: the scan range and the transport pointer are guarded, and their
// getters hand out copies (a data race otherwise: a crash). The last error is
// kept per calling thread, so each caller reads back the code and text of its
// own last operation, never those of another thread's that came between (a
// guard read's success would pass a client's failure for success: a
// failure reported as success); a thread that has made none on the object
// reads the latest of any thread.

#include "common/WString.h"
#include "hardware/GenericParameters.h"
#include "hardware/HardwareInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Nexolink {

class FieldbusProtocol {
public:
    FieldbusProtocol(const corvane::WString& defaultBaudrate, std::vector<corvane::WString> baudrates,
                     int32_t minNodeGuardInterval, int32_t maxNodeGuardInterval, int32_t minAddress, int32_t maxAddress,
                     int32_t defaultAddress, int32_t networkScan);
    virtual ~FieldbusProtocol();
    FieldbusProtocol(const FieldbusProtocol&) = delete;
    FieldbusProtocol& operator=(const FieldbusProtocol&) = delete;

    // Fills motor type (object 5.13) and serial number (object 1.23); the
    // result is that of the serial-number read.
    virtual int32_t readIdentification(int32_t address, corvane::WString& vendorName, corvane::WString& productCode,
                                       corvane::WString& version, corvane::WString& motorType,
                                       corvane::WString& serialNumber);
    virtual int32_t readParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value) = 0;
    virtual int32_t writeParameter(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t value) = 0;
    virtual int32_t initUpload(int32_t address) = 0;
    // Negative on failure, zero or positive otherwise.
    virtual int32_t getUpload(int32_t address, int32_t session, int32_t packet, corvane::WString& data,
                              int32_t& finished) = 0;
    virtual int32_t finishUpload(int32_t address, int32_t session) = 0;
    // The transport's result (see HardwareInterface.h); 0 without a transport.
    virtual int32_t openInterface(int32_t address);
    virtual int32_t closeInterface();
    // Index into the baud-rate list of a rate at which the drive answers
    // (tried from the last entry to the first); 0 when none answers.
    virtual int32_t detectBaudrate(int32_t address);
    // Block transfers; 0 (not supported) unless a protocol says otherwise.
    virtual int32_t readData(int32_t address, int32_t index, int32_t subindex, uint8_t* buffer, int32_t length);
    virtual int32_t sendData(int32_t address, int32_t index, int32_t subindex, const uint8_t* data, int32_t length);
    virtual int32_t getMaxDataLength() = 0;
    // One exchange with the transport; the last error code becomes the transport's.
    virtual int32_t sendProtocol(const GenericParameters& request, GenericParameters& answer);
    // Sets the last error text to the text of the last error code in the
    // family ("Modbus", "CanOpen", "Tarvelin"): the protocol error dictionary
    // first, then "errcodes.ini". Nothing when the code is 0.
    virtual void getErrorMessage(const corvane::WString& family);
    virtual int32_t ping(int32_t address, int32_t baudrate);

    static const std::vector<corvane::WString>& getKnownProtocols();

    int32_t getLastErrorCode() const;
    corvane::WString getLastErrorString() const;
    void readErrorTexts();

    std::set<int32_t> splitRange(const corvane::WString& range) const;
    int32_t setScanRange(const corvane::WString& range);
    corvane::WString getScanRange() const;
    corvane::WString getDefaultScanRange() const;
    std::set<int32_t> getScanRangeIds() const;
    bool isValidScanRange(const corvane::WString& range) const;

    // n characters of text from the objects index.firstSubindex onwards,
    // four per object, highest byte first. The text keeps its length n: the
    // positions the drive leaves unused stay zero characters, and a client
    // may rely on that width (a display cuts it where it shows it).
    int32_t readStringParameter(int32_t address, int32_t index, int32_t firstSubindex, int32_t length,
                                corvane::WString& text);

    void setHardwareInterface(std::shared_ptr<HardwareInterface> transport);
    std::shared_ptr<HardwareInterface> getHardwareInterface() const;

    int32_t getDefaultAddress() const { return defaultAddress; }
    int32_t getMinAddress() const { return minAddress; }
    int32_t getMaxAddress() const { return maxAddress; }
    corvane::WString getDefaultBaudrate() const { return defaultBaudrate; }
    int32_t getMinNodeGuardInterval() const { return minNodeGuardInterval; }
    int32_t getMaxNodeGuardInterval() const { return maxNodeGuardInterval; }
    // Without "AUTO" for a network-scan interface.
    std::vector<corvane::WString> getBaudrates() const;

    // Pairs of hexadecimal digits to bytes, each pair read as far as its
    // digits go ("1G" is 1); an odd last character is dropped.
    static std::vector<uint8_t> asciiToBin(const std::string& text);
    // Two upper-case hexadecimal digits per byte.
    static std::string binToAscii(const uint8_t* begin, const uint8_t* end);
    // The leading decimal digits of a baud-rate text ("125k" 125, "AUTO" 0).
    static int32_t baudrateNumber(const corvane::WString& text);

    // The text of an error code in a family, as getErrorMessage finds it.
    static corvane::WString errorText(const corvane::WString& family, int32_t code);
    // True when the value fits bytes (1, 2 or 4) as an unsigned or a
    // sign-extended signed number: a write carries it whole or not at all
    // (a cut value is another value: corrupted data).
    static bool valueFits(int32_t value, int32_t bytes);

protected:
    // A read that truly delivered a value: success without a refusal code.
    // A refusal handed back as 1 with its code in the value (a CANopen abort)
    // taken for the object's value would be a plainly wrong result: its code
    // shown as a serial number or version, or uploaded as recorded data.
    // Protocols that know the outcome of the read itself override it.
    virtual bool readObject(int32_t address, int32_t size, int32_t index, int32_t subindex, int32_t& value);
    void setLastError(int32_t code, const corvane::WString& text);
    void setLastErrorCode(int32_t code);
    // The transport's exchange with the code and text of that very exchange;
    // a failure without a transport.
    TransportResult exchangeWithTransport(const GenericParameters& request, GenericParameters& answer);
    // Runs work(transport) while this protocol's exchanges wait for it, so
    // that work may use buffers of its own object across an exchange.
    template <class Work>
    auto underExchangeLock(Work&& work)
    {
        const auto transport = getHardwareInterface();
        std::lock_guard lock(exchangeMutex_);
        return work(transport.get());
    }

private:
    struct LastError {
        int32_t code = 0;
        corvane::WString text;
        uint64_t stamp = 0; // when it was set, to forget the longest unused thread first
    };
    // Threads whose own last error is kept; beyond this many the one set
    // longest ago is forgotten (thread ids of ended threads are reused).
    static constexpr std::size_t kMaxErrorThreads = 16;
    // Calls take(from, to) for each span of a range text, in order, that
    // holds ids; false when the text is no range or a span lies outside the
    // protocol's addresses.
    template <typename Take>
    bool forEachSpan(const corvane::WString& range, Take take) const;
    // Whether splitRange gives any id, without making them.
    bool holdsIds(const corvane::WString& range) const;

    // The calling thread's entry, made when missing. Caller holds stateMutex_.
    LastError& ownErrorLocked();
    // The calling thread's entry, or the latest of any thread. Caller holds stateMutex_.
    const LastError& visibleErrorLocked() const;

    const corvane::WString defaultBaudrate;
    const int32_t minAddress;
    const int32_t maxAddress;
    const int32_t defaultAddress;
    const int32_t minNodeGuardInterval;
    const int32_t maxNodeGuardInterval;
    const int32_t networkScan;
    const std::vector<corvane::WString> baudrates;

    mutable std::mutex stateMutex_;
    std::map<std::thread::id, LastError> threadErrors_;
    LastError latestError_;
    uint64_t errorStamp_ = 0;
    corvane::WString scanRange; // holds ids whenever set
    std::shared_ptr<HardwareInterface> hardwareInterface;

    // Exchanges through this protocol go to the transport one at a time.
    std::mutex exchangeMutex_;
};

} // namespace Nexolink
