/*
 * Lets COM clients load firmware and flash-API files, flash a device and follow the progress.
 * Methods that load or flash run their work through call(), which guards it with flashComCall and
 * then delivers what the relay has queued; deliver() turns each queued event into calls on the
 * client's sinks. The facade, the exception map and the relay are created in finalConstruct and
 * dropped in finalRelease, so the methods need to be called between the two. Progress state,
 * header info and file finder objects get the same exception map, which lets getErrorText find
 * their errors too.
 */
#include "flashtools/flasher/CFlasher.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/flasher/CFlashDataHeaderInfo.h"
#include "flashtools/flasher/CFlashProgressState.h"
#include "flashtools/flasher/CFlasherApiFileFinder.h"
#include "flashtools/flasher/FlashComCall.h"
#include "flashtools/flasher/FlashDeviceAccess.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "typelib/Events.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <variant>

namespace Nexolink {

using corvane::FlasherChangeEvent;
using corvane::FlashExceptionEvent;
using corvane::FlashProcessEvent;
using corvane::WString;
using qoma::com::ComObject;
using qoma::com::ComPtr;

namespace {

WString pathOf(BSTR path)
{
    return WString(qoma::com::toU16String(path));
}

// A new object for an out pointer, set up by the caller.
template <class T, class I>
HRESULT handOut(I** out, const std::function<void(T&)>& setUp)
{
    ComPtr<ComObject<T>> object;
    const HRESULT hr = ComObject<T>::create(object);
    if (FAILED(hr)) return hr;
    // If setUp throws, object still owns the new instance and releases it. The reference passes to
    // the caller after set-up is done, so out stays untouched on failure.
    setUp(*object.get());
    *out = static_cast<I*>(object.detach());
    return S_OK;
}

} // namespace

CFlasher::CFlasher() : events_(*this, IID_IFlasherEvent)
{
    CORVANE_TRACE("CFlasher::CFlasher()");
    addConnectionPoint(events_);
}

CFlasher::~CFlasher()
{
    CORVANE_TRACE("CFlasher::~CFlasher()");
}

HRESULT CFlasher::finalConstruct()
{
    facade_ = std::make_shared<FlasherFacade>();
    map_ = std::make_shared<LastFlashExceptionMap>();
    // The callback holds a bare this pointer. That works because finalRelease retires the relay,
    // which clears the callback, before the flasher is gone.
    relay_ = std::make_shared<FlasherEventRelay>([this](FlasherEventRelay::Event& event) { deliver(event); });
    relay_->listenTo(*facade_);
    return S_OK;
}

void CFlasher::finalRelease()
{
    // No event may reach the flasher after this, from any process it listened to.
    if (relay_) FlasherEventRelay::retire(relay_, *facade_);
    relay_.reset();
    flashProcess_.reset();
    facade_.reset();
    map_.reset();
}

// Events raised by the work on this thread stay queued until it has finished, so sinks see the
// flasher after the change and not in the middle of it. They are delivered whether or not the work
// succeeded.
template <class Work>
HRESULT CFlasher::call(const char* member, Work&& work)
{
    CORVANE_TRACE(WString("CFlasher::") + member + "()");
    const HRESULT hr = flashComCall(map_, "Flasher: error : ", std::forward<Work>(work));
    relay_->deliverPending();
    return hr;
}

HRESULT CFlasher::setFlashData(BSTR path)
{
    return call("setFlashData", [&] {
        const WString fileName = pathOf(path);
        // The true makes the facade look for the flash-API file named in the header as well. The
        // result tells whether the firmware was loaded; finding no API file does not turn it
        // false.
        if (!facade_->setFlashData(fileName, true)) throw FlashFileException(FlashError::NO_USABLE_DEVICE, fileName);
        return S_OK;
    });
}

HRESULT CFlasher::setDefaultFlashApiData(BSTR path)
{
    return call("setDefaultFlashApiData", [&] {
        facade_->setDefaultFlashApiDataFilename(pathOf(path));
        return S_OK;
    });
}

HRESULT CFlasher::setFlashApiData(BSTR path)
{
    return call("setFlashApiData", [&] {
        const WString fileName = pathOf(path);
        if (!facade_->setFlashApiData(fileName)) throw FlashFileException(FlashError::NO_USABLE_DEVICE, fileName);
        return S_OK;
    });
}

HRESULT CFlasher::flashDevice(IFieldbusDevice* device, LONG checkCompatibility)
{
    return call("flashDevice", [&] {
        ComPtr<IFlashDeviceAccess> keep;
        FlashableDevice& target = flashableDeviceOf(device, keep);
        // Listening starts before the worker does, so no event of the run is missed.
        flashProcess_ =
            facade_->flashDevice(target, checkCompatibility != 0,
                                 [this](const std::shared_ptr<FlashProcess>& process) { relay_->listenTo(process); });
        return S_OK;
    });
}

HRESULT CFlasher::checkCompatibility(IFieldbusDevice* device)
{
    return call("checkCompatibility", [&] {
        ComPtr<IFlashDeviceAccess> keep;
        // With true, an incompatible device or missing data raises an exception that says which,
        // so the returned flag is not needed.
        facade_->checkCompatibility(flashableDeviceOf(device, keep), true);
        return S_OK;
    });
}

HRESULT CFlasher::cancelFlash(IFieldbusDevice* device)
{
    return call("cancelFlash", [&] {
        ComPtr<IFlashDeviceAccess> keep;
        facade_->cancelFlash(flashableDeviceOf(device, keep));
        return S_OK;
    });
}

// First of two steps: builds the text in contents_ and reports its length in 16-bit units without
// a terminating null. With nothing loaded the length is 0. The text is kept, so it has to be
// prepared again to show files loaded later.
HRESULT CFlasher::showFlashDataContentsPrepair(LONG* length)
{
    if (length == nullptr) return E_POINTER;
    return call("showFlashDataContentsPrepair", [&] {
        std::wostringstream out;
        if (const auto& flashData = facade_->getFlashData()) {
            out << L"== FlashData ==\n";
            flashData->print(out);
        }
        if (const auto& apiData = facade_->getFlashApiData()) {
            out << L"== Api Data ==\n";
            apiData->print(out);
        }
        const std::wstring wide = out.str();
        // Each wide character holds one 16-bit unit.
        contents_.assign(wide.begin(), wide.end());
        *length = static_cast<LONG>(contents_.size());
        return S_OK;
    });
}

// size counts the terminating null. A BSTR of 10 characters has room for 11 units, so sizes from 1
// to 11 are accepted for it.
HRESULT CFlasher::showFlashDataContents(BSTR buffer, LONG size, BSTR* text)
{
    if (buffer == nullptr || text == nullptr) return E_POINTER;
    // The copy below writes size characters into the caller's buffer.
    if (size < 1 || static_cast<unsigned long>(size) > static_cast<unsigned long>(SysStringLen(buffer)) + 1)
        return E_INVALIDARG;
    return call("showFlashDataContents", [&] {
        if (contents_.empty()) {
            LONG length = 0;
            const HRESULT prepared = showFlashDataContentsPrepair(&length);
            if (FAILED(prepared)) return prepared;
        }
        std::size_t n = contents_.size();
        // Keeps one unit for the null: with 20 units of text, size 8 copies 7 and ends at
        // buffer[7], while size 21 copies all 20.
        if (static_cast<std::size_t>(size) < n + 1) n = static_cast<std::size_t>(size) - 1;
        std::copy_n(contents_.begin(), n, buffer);
        buffer[n] = u'\0';
        return storeText(WString(std::u16string(buffer, n)), text);
    });
}

// Sharing map_ lets getErrorText find errors raised by the state object. deliver() uses this
// method too, so the trace does not by itself mean that a client asked for a state.
ComPtr<IFlashProgressState> CFlasher::makeProgressState(const FlashProcessState& state)
{
    CORVANE_TRACE("CFlasher::getFlashProgressState()");
    return CFlashProgressState::make(state, map_);
}

HRESULT CFlasher::getLastEventFlashState(IFlashProgressState** state)
{
    if (state == nullptr) return E_POINTER;
    *state = nullptr;
    return call("getLastEventFlashState", [&] {
        // This is the last progress event the relay received, which may still be waiting for
        // delivery or have been dropped from a full queue. getFlashProgressState asks the process
        // itself.
        const std::optional<FlashProcessEvent> last = relay_->lastProgressEvent();
        if (!last) throw FlashException(FlashError::NO_PROGRESS_KNOWN);
        *state = makeProgressState(last->state).detach();
        return S_OK;
    });
}

HRESULT CFlasher::getFlashProgressState(IFlashProgressState** state)
{
    if (state == nullptr) return E_POINTER;
    *state = nullptr;
    return call("getFlashProgressState", [&] {
        // The process of the last successful flashDevice call is kept after its run, so the end
        // state can still be read.
        if (!flashProcess_) throw FlashException(FlashError::NO_PROGRESS_KNOWN);
        *state = makeProgressState(flashProcess_->getFlashProcessState()).detach();
        return S_OK;
    });
}

HRESULT CFlasher::getFlashDataFilename(BSTR* name)
{
    return call("getFlashDataFilename", [&] { return storeText(facade_->getFlashDataFilename(), name); });
}

HRESULT CFlasher::getFlashApiFilename(BSTR* name)
{
    return call("getFlashApiFilename", [&] { return storeText(facade_->getFlashApiFilename(), name); });
}

HRESULT CFlasher::getDefaultFlashApiDataFilename(BSTR* name)
{
    // Its trace names it as it always has, misspelt.
    return call("getDefaulltFlashApiFilename",
                [&] { return storeText(facade_->getDefaultFlashApiDataFilename(), name); });
}

HRESULT CFlasher::hasFlashData(LONG* ok)
{
    if (ok == nullptr) return E_POINTER;
    *ok = facade_->hasFlashData() ? 1 : 0;
    return S_OK;
}

HRESULT CFlasher::hasFlashApiData(LONG* ok)
{
    if (ok == nullptr) return E_POINTER;
    return flashComCall(map_, "Flasher: error : ", [&] {
        *ok = facade_->hasFlashApiData() ? 1 : 0;
        return S_OK;
    });
}

HRESULT CFlasher::getFlashDataHeaderInfo(IFlashDataHeaderInfo** info)
{
    if (info == nullptr) return E_POINTER;
    return flashComCall(map_, "Flasher: error : ", [&] {
        if (!facade_->hasFlashData()) throw FlashException(FlashError::HEADER_WITHOUT_FIRMWARE);
        return handOut<CFlashDataHeaderInfo>(info, [&](CFlashDataHeaderInfo& object) {
            object.setFlashData(facade_->getFlashData());
            object.setLastFlashExceptionMap(map_);
        });
    });
}

HRESULT CFlasher::getFlashApiDataIconFileName(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    return call("getFlashApiDataIconFileName", [&] { return storeText(facade_->getFlashApiDataIconFileName(), name); });
}

HRESULT CFlasher::getFlasherApiFileFinder(IFlasherApiFileFinder** finder)
{
    if (finder == nullptr) return E_POINTER;
    return call("getFlasherApiFileFinder", [&] {
        return handOut<CFlasherApiFileFinder>(finder, [&](CFlasherApiFileFinder& object) {
            object.setFlasherFacade(facade_);
            object.setLastFlashExceptionMap(map_);
        });
    });
}

HRESULT CFlasher::getErrorText(LONG hr, BSTR* text)
{
    if (text == nullptr) return E_POINTER;
    WString message;
    // An exception recorded for this result code gives the most exact text. Otherwise the general
    // text is used, and a process that has a last error adds a line of the form id: text.
    if (const auto stored = map_->getException(hr)) {
        message = stored->getText();
    } else {
        message = corvane::ErrorHandler::getInstance().getErrorText(hr);
        if (flashProcess_) {
            const WString last = flashProcess_->getLastErrorString();
            if (!last.empty())
                message += "\n" + corvane::ErrorHandler::idText(flashProcess_->getLastErrorCode()) + ": " + last;
        }
    }
    return storeText(message, text);
}

void CFlasher::deliver(FlasherEventRelay::Event& event)
{
    // A sink may drop the client's last reference while it is called.
    const ComPtr<IFlasher> keep(static_cast<IFlasher*>(this));
    if (auto* progress = std::get_if<FlashProcessEvent>(&event)) {
        CORVANE_TRACE("CFlasher::handleEvent(FlashProcessEvent)");
        // Each progress event goes out here first, then once more through the narrower event for
        // its reason, if there is one. The temporary state object lives until the sinks have
        // returned; a sink that wants it longer has to add a reference.
        fire_onFlashProgressStateChange(events_, progress->reason, makeProgressState(progress->state).get());
        switch (progress->reason) {
            case FlashProcessEvent::FLASH_STATE_SET:
                fire_onFlashProgressMajorStep(events_, makeProgressState(progress->state).get());
                break;
            case FlashProcessEvent::MINOR_STEPS_CHANGED:
                fire_onFlashProgressMinorStep(events_, makeProgressState(progress->state).get());
                break;
            case FlashProcessEvent::END_STATE_CHANGED:
                fire_onFlashProgressEndChange(events_, makeProgressState(progress->state).get());
                break;
            default:
                break;
        }
    } else if (auto* failure = std::get_if<FlashExceptionEvent>(&event)) {
        CORVANE_TRACE("CFlasher::handleEvent(FlashExceptionEvent)");
        fire_onFlashException(events_, failure->exception.getErrorCode(), failure->exception.getText().units());
    } else {
        CORVANE_TRACE("CFlasher::handleEvent(FlasherChangeEvent)");
        // The change event is the one alternative left. A new event type added to the variant
        // would reach this branch and make std::get throw.
        fire_onFlasherChange(events_, std::get<FlasherChangeEvent>(event).call);
    }
}

} // namespace Nexolink
