/*
 * Carries out a device's parameter accesses, identification, uploads and flash calls. Bus accesses
 * run under mutex_ and reach the protocol through a weak reference that is locked for the
 * exchange; the last error is kept in the device under textMutex_. A failed read or write marks
 * the device as not alive unless errors are ignored, and from then on reads and writes return 0
 * without touching the bus. A successful one postpones the node guard's next telegram. Uploads use
 * a worker thread and report by window messages.
 */
#include "model/FieldbusDevice.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"
#include "model/FieldbusInterface.h"
#include "model/ModelCodes.h"
#include "model/UploadThread.h"
#include "protocols/FieldbusProtocol.h"
#include "protocols/ProtocolErrors.h"
#include "typelib/ComponentErrors.h"

namespace Nexolink {

using corvane::toHexString;
using corvane::toString;
using corvane::WString;

namespace {

constexpr const char* kProtocolGoneText = "The device's fieldbus interface is gone.";

std::mutex handOverMutex;
std::shared_ptr<FlashHandOver>& handOverSlot()
{
    static std::shared_ptr<FlashHandOver> slot = std::make_shared<FlashNotAvailable>();
    return slot;
}

int64_t nanoseconds(FieldbusDevice::Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

} // namespace

FieldbusDevice::FieldbusDevice()
{
    CORVANE_TRACE("Constructor");
    auto& errors = corvane::ErrorHandler::getInstance();
    errors.registerErrorCode(ModelError::kUploadStopped);
    errors.registerErrorCode(ModelError::kUploadInitFailed);
    // The protocols' own ends of an upload, which the upload's result carries.
    errors.registerErrorCode(componentErrorNumber(ProtocolError::kUploadRefused));
    errors.registerErrorCode(componentErrorNumber(ProtocolError::kUploadFailed));
}

FieldbusDevice::~FieldbusDevice()
{
    CORVANE_TRACE("Destructor");
    std::unique_ptr<UploadThread> upload;
    {
        std::lock_guard<std::mutex> lock(uploadMutex_);
        // Moved out under the lock but joined after its release, so a thread waiting for
        // uploadMutex_ is not held up for the length of the join.
        upload = std::move(uploadThread_);
    }
    upload.reset(); // joins a running worker before the device goes
    if (FieldbusInterface* owner = fieldbusInterface_.exchange(nullptr)) owner->removeFieldbusDevice(this);
}

void FieldbusDevice::setFieldbusProtocol(const std::shared_ptr<FieldbusProtocol>& protocol)
{
    CORVANE_TRACE("setFieldbusProtocol");
    std::lock_guard<std::mutex> lock(mutex_);
    protocol_ = protocol;
}

void FieldbusDevice::setFieldbusInterface(FieldbusInterface* fieldbusInterface)
{
    CORVANE_TRACE("setFieldbusInterface");
    fieldbusInterface_ = fieldbusInterface;
}

// Callers hold mutex_, because setFieldbusProtocol writes the weak pointer under it. The returned
// reference keeps the protocol alive for the length of the exchange; when it is null the last
// error is already set, so callers just return 0.
std::shared_ptr<FieldbusProtocol> FieldbusDevice::protocolOrFail()
{
    auto protocol = protocol_.lock();
    if (!protocol) {
        std::lock_guard<std::mutex> lock(textMutex_);
        lastErrorCode_ = ModelError::kProtocolGone;
        lastErrorString_ = WString(kProtocolGoneText);
    }
    return protocol;
}

void FieldbusDevice::copyLastError(FieldbusProtocol& protocol)
{
    const int32_t code = protocol.getLastErrorCode();
    WString text = protocol.getLastErrorString();
    std::lock_guard<std::mutex> lock(textMutex_);
    lastErrorCode_ = code;
    lastErrorString_ = std::move(text);
}

namespace {

// A value in the log: "0x" and at least 4 digits, padded with "0" (0x0003).
WString logHex(int32_t value)
{
    return toHexString(static_cast<uint32_t>(value), 4, '0');
}

} // namespace

// Reads the stored error, so it must follow copyLastError; called earlier it would log the error
// of the access before.
void FieldbusDevice::logError(const char* what, uint16_t index, uint16_t subindex)
{
    const int32_t code = copyLocked(lastErrorCode_);
    if (code == 0) return;
    CORVANE_TRACE_LINE(corvane::TraceError, "#" + toString(uniqueId_) + what + toString(index) + "." +
                                                toString(subindex) + " , " + logHex(code) + "(" +
                                                toString(code) + "): " + copyLocked(lastErrorString_));
}

int32_t FieldbusDevice::getParameter(uint16_t size, uint16_t index, uint16_t subindex, int32_t* value)
{
    int32_t code = 0;
    return read(size, index, subindex, value, code);
}

// The return value tells whether the exchange itself worked, code is the error the protocol
// reported for it. A caller that needs a valid value checks both, as readValue does. An early
// return leaves code as the caller set it.
int32_t FieldbusDevice::read(uint16_t size, uint16_t index, uint16_t subindex, int32_t* value, int32_t& code)
{
    CORVANE_TRACE("getParameter('SIZE:" + toString(size) + ",IDX:" + toString(index) + ",SIDX:" + toString(subindex) +
                  ")");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!alive_ || value == nullptr) {
        CORVANE_TRACE("ERROR");
        return 0;
    }
    auto protocol = protocolOrFail();
    if (!protocol) {
        if (!ignoreErrors_) alive_ = false;
        return 0;
    }
    *value = 0;
    const int32_t result = protocol->readParameter(uniqueId_, size, index, subindex, *value);
    if (result != 0)
        calcNodeGuardNextTelegram();
    else if (!ignoreErrors_)
        alive_ = false;
    CORVANE_TRACE_LINE(corvane::TraceInfo, "#" + toString(uniqueId_) + ": read " + toString(index) + "." +
                                               toString(subindex) + " = " + logHex(*value) + " " +
                                               toString(*value));
    copyLastError(*protocol);
    code = copyLocked(lastErrorCode_);
    logError(": read ", index, subindex);
    return result;
}

bool FieldbusDevice::readValue(uint16_t size, uint16_t index, uint16_t subindex, int32_t& value)
{
    // The code of this very read, taken under the device lock: another
    // thread's access (the node guard) may set the device's last error
    // before this thread could look at it.
    int32_t code = 0;
    return read(size, index, subindex, &value, code) == 1 && code == 0;
}

int32_t FieldbusDevice::setParameter(uint16_t size, uint16_t index, uint16_t subindex, int32_t value)
{
    CORVANE_TRACE("setParameter('SIZE:" + toString(size) + ",IDX:" + toString(index) + ",SIDX:" + toString(subindex) +
                  ",VALUE:" + toString(value) + ")");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!alive_) return 0;
    auto protocol = protocolOrFail();
    if (!protocol) {
        if (!ignoreErrors_) alive_ = false;
        return 0;
    }
    CORVANE_TRACE_LINE(corvane::TraceInfo, "#" + toString(uniqueId_) + ": write " + toString(index) + "." +
                                               toString(subindex) + " = " + logHex(value) + " " +
                                               toString(value));
    // As in read, only the return value decides whether the device stays alive; an error code that
    // comes with a nonzero return is stored and logged but changes nothing else.
    const int32_t result = protocol->writeParameter(uniqueId_, size, index, subindex, value);
    if (result != 0)
        calcNodeGuardNextTelegram();
    else if (!ignoreErrors_)
        alive_ = false;
    copyLastError(*protocol);
    logError(": write ", index, subindex);
    return result;
}

int32_t FieldbusDevice::readIdentification()
{
    CORVANE_TRACE("readIdentification");
    std::lock_guard<std::mutex> lock(mutex_);
    auto protocol = protocolOrFail();
    if (!protocol) return 0;
    WString vendor, product, version, motor, serial;
    // alive_ is neither asked nor changed, so identification is also tried on a device that a
    // failed access has shut off. The stored texts are replaced even when the result is 0.
    const int32_t result = protocol->readIdentification(uniqueId_, vendor, product, version, motor, serial);
    copyLastError(*protocol);
    // Locked only after copyLastError, which takes textMutex_ itself; a std::mutex cannot be
    // locked twice by one thread.
    std::lock_guard<std::mutex> texts(textMutex_);
    vendorName_ = std::move(vendor);
    productCode_ = std::move(product);
    version_ = std::move(version);
    motorType_ = std::move(motor);
    serialNumber_ = std::move(serial);
    return result;
}

int32_t FieldbusDevice::getLastErrorCode() const
{
    CORVANE_TRACE("getLastErrorCode");
    return copyLocked(lastErrorCode_);
}

WString FieldbusDevice::getLastErrorString() const
{
    const WString text = copyLocked(lastErrorString_);
    CORVANE_TRACE("getLastErrorString() = " + text);
    return text;
}

int32_t FieldbusDevice::getIgnoreErrors() const
{
    CORVANE_TRACE("getIgnoreErrors");
    return ignoreErrors_;
}

void FieldbusDevice::setIgnoreErrors(int32_t flag)
{
    CORVANE_TRACE("setIgnoreErrors");
    // Setting the flag does not by itself revive a device that has already been marked as not
    // alive.
    ignoreErrors_ = flag;
}

int32_t FieldbusDevice::getUniqueId() const
{
    CORVANE_TRACE("getUniqueId");
    return uniqueId_;
}

void FieldbusDevice::setUniqueId(int32_t id)
{
    CORVANE_TRACE("setUniqueId('" + toString(id) + "')");
    uniqueId_ = id;
}

WString FieldbusDevice::getVendorName() const
{
    CORVANE_TRACE("getVendorName");
    return copyLocked(vendorName_);
}

WString FieldbusDevice::getProductCode() const
{
    CORVANE_TRACE("getProductCode");
    return copyLocked(productCode_);
}

WString FieldbusDevice::getDeviceVersion() const
{
    CORVANE_TRACE("getDeviceVersion");
    return copyLocked(version_);
}

WString FieldbusDevice::getMotorType() const
{
    CORVANE_TRACE("getMotorType");
    return copyLocked(motorType_);
}

WString FieldbusDevice::getSerialNumber() const
{
    CORVANE_TRACE("getSerialNumber");
    return copyLocked(serialNumber_);
}

std::shared_ptr<FieldbusProtocol> FieldbusDevice::getFieldbusProtocol() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return protocol_.lock();
}

WString FieldbusDevice::getFamilyCode() const
{
    const std::u16string product = copyLocked(productCode_).units();
    std::u16string family;
    // Looks at the first seven characters, blanks included, and then drops the blanks: "AB 12 CDE"
    // gives "AB12C". A shorter code is used whole, and an empty one gives an empty result.
    for (std::size_t i = 0; i < product.size() && i < 7; ++i)
        if (product[i] != u' ') family += product[i];
    return WString(std::move(family));
}

WString FieldbusDevice::getDeviceDate()
{
    int32_t value = 0;
    if (!readValue(4, 1, 3, value)) return WString();
    // The hex text starts with "0x", which substr(2) cuts off: the value 0x20080206 gives
    // "20080206", and leading zeros are kept.
    return WString(toHexString(static_cast<uint32_t>(value), 8, '0').units().substr(2));
}

int32_t FieldbusDevice::getFlashCompatibilityValue()
{
    int32_t value = 0;
    return readValue(2, 1, 7, value) ? value : 0;
}

int32_t FieldbusDevice::setNodeGuardInterval(int32_t milliseconds)
{
    CORVANE_TRACE("setNodeGuardInterval('" + toString(milliseconds) + "')");
    CORVANE_TRACE_LINE(corvane::TraceInfo, "#" + toString(uniqueId_) + ": write NodeGuardInterval = " +
                                               toHexString(milliseconds) + " " + toString(milliseconds));
    // Half the interval, so two guard telegrams fit into one: 1000 gives 500 ms, stored as
    // 500000000, and 1 gives 0 by integer division. The spacing is kept even if the write below
    // fails; a due time already set is not moved.
    nodeGuardSpacingNs_ = nanoseconds(std::chrono::milliseconds(milliseconds / 2));
    // Under the device lock like every other bus access, so it cannot
    // interleave with a guard read or a client access of the same device.
    std::lock_guard<std::mutex> lock(mutex_);
    auto protocol = protocolOrFail();
    if (!protocol) return 0;
    // Calls the protocol directly because setParameter would lock mutex_ a second time. This way a
    // device that is not alive gets the write too, and its outcome affects neither alive_ nor the
    // next guard time.
    const int32_t result = protocol->writeParameter(uniqueId_, 2, kNodeGuardIndex, kNodeGuardSubindex, milliseconds);
    copyLastError(*protocol);
    if (const int32_t code = copyLocked(lastErrorCode_); code != 0)
        CORVANE_TRACE_LINE(corvane::TraceError, "#" + toString(uniqueId_) + ": write NodeGuardInterval " +
                                                    logHex(code) + "(" + toString(code) + "): " +
                                                    copyLocked(lastErrorString_));
    return result;
}

void FieldbusDevice::calcNodeGuardNextTelegram()
{
    CORVANE_TRACE("calcNodeGuardNextTelegram");
    // Counted from the last successful access, so ordinary traffic takes the place of guard
    // telegrams: with a spacing of 500 ms the next one is due half a second after it.
    nodeGuardNextNs_ = nanoseconds(Clock::now().time_since_epoch()) + nodeGuardSpacingNs_.load();
}

FieldbusDevice::Clock::time_point FieldbusDevice::getNodeGuardNextTelegram() const
{
    CORVANE_TRACE("getNodeGuardNextTelegram");
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nodeGuardNextNs_.load())));
}

FieldbusDevice::Clock::duration FieldbusDevice::getNodeGuardSpacing() const
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nodeGuardSpacingNs_.load()));
}

int32_t FieldbusDevice::startUpload()
{
    std::lock_guard<std::mutex> lock(uploadMutex_);
    if (uploadThread_ && uploadThread_->isRunning()) return 1;
    uploadThread_.reset(); // joins the ended worker
    uploadThread_ = std::make_unique<UploadThread>(*this);
    uploadThread_->start();
    return 1;
}

int32_t FieldbusDevice::stopUpload()
{
    std::lock_guard<std::mutex> lock(uploadMutex_);
    // An ended worker stays in uploadThread_ until the next start, so a result of 1 does not prove
    // that an upload was still running.
    if (!alive_ || !uploadThread_) return 0;
    uploadThread_->stop();
    return 1;
}

int32_t FieldbusDevice::initUpload()
{
    std::lock_guard<std::mutex> lock(mutex_);
    {
        std::lock_guard<std::mutex> texts(textMutex_);
        uploadBuffer_ = WString();
    }
    auto protocol = protocolOrFail();
    return protocol ? protocol->initUpload(uniqueId_) : 0;
}

int32_t FieldbusDevice::getUpload(int32_t session, int32_t packet)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!alive_) return 0;
    auto protocol = protocolOrFail();
    if (!protocol) return 0;
    // The protocol works on a copy that goes in with the text so far. textMutex_ is free during
    // the exchange, so the buffer can be read meanwhile; mutex_ keeps another packet from being
    // fetched in between.
    WString data = getUploadBuffer();
    int32_t finished = 0;
    const int32_t result = protocol->getUpload(uniqueId_, session, packet, data, finished);
    {
        std::lock_guard<std::mutex> texts(textMutex_);
        uploadBuffer_ = std::move(data);
    }
    uploadResult_ = result;
    // 1 means fetch the next packet: result 0 with finished 0 gives 1; a negative result or a
    // nonzero finished gives 0. The returns of 0 above leave uploadResult_ at its earlier value.
    return result >= 0 && finished == 0 ? 1 : 0;
}

WString FieldbusDevice::getUploadBuffer() const
{
    return copyLocked(uploadBuffer_);
}

void FieldbusDevice::setUploadStopped()
{
    // Replaces the result of the last getUpload, so it has to come after it and before
    // postUploadFinished, which sends the value.
    uploadResult_ = ModelError::kUploadStopped;
}

void FieldbusDevice::setUploadInitFailed()
{
    uploadResult_ = ModelError::kUploadInitFailed;
}

void FieldbusDevice::postUploadFinished(int32_t session)
{
    // The session is cut to its low 16 bits, so 65537 arrives as 1; the result goes out whole,
    // negative codes included.
    qoma::com::postMessage(window_, ModelMessage::kUploadFinished, static_cast<WPARAM>(session & 0xFFFF),
                           static_cast<LPARAM>(uploadResult_.load()));
}

void FieldbusDevice::postNextPacket(int32_t session, int32_t packet)
{
    qoma::com::postMessage(window_, ModelMessage::kNextPacket, static_cast<WPARAM>(session & 0xFFFF),
                           static_cast<LPARAM>(packet & 0xFFFF));
}

void FieldbusDevice::setFlashHandOver(std::shared_ptr<FlashHandOver> handOver)
{
    std::lock_guard<std::mutex> lock(handOverMutex);
    // Never stores null, so users of flashHandOver call through it without a check. A call already
    // running keeps its own reference to the old hand-over.
    handOverSlot() = handOver ? std::move(handOver) : std::make_shared<FlashNotAvailable>();
}

std::shared_ptr<FlashHandOver> FieldbusDevice::flashHandOver()
{
    std::lock_guard<std::mutex> lock(handOverMutex);
    return handOverSlot();
}

DeviceFlashPart* FieldbusDevice::getFlashPart()
{
    std::lock_guard<std::mutex> lock(flashPartMutex_);
    // Made on the first request and kept: a hand-over set later does not replace it. The pointer
    // returned belongs to the device and is valid only while the device keeps the part.
    if (!flashPart_) flashPart_ = flashHandOver()->makeDevicePart(*this);
    return flashPart_.get();
}

HRESULT FieldbusDevice::startFlash(const FlashImages& images)
{
    WString text;
    // Neither mutex_ nor textMutex_ is held here, so the hand-over can use the device's own
    // methods. On success the last error keeps its earlier value.
    const HRESULT result = flashHandOver()->startFlash(*this, images, text);
    if (result != S_OK) {
        std::lock_guard<std::mutex> lock(textMutex_);
        lastErrorCode_ = result;
        lastErrorString_ = text;
    }
    return result;
}

HRESULT FieldbusDevice::cancelFlash()
{
    return flashHandOver()->cancelFlash(*this);
}

} // namespace Nexolink
