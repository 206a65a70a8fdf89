/*
 * Implements the counter's properties and methods, its dispatch table and its event path.
 * fireFromWorker starts a thread that only posts a message; the window created in finalConstruct
 * hands it to onMessage, which fires the event. The counter and label are therefore never touched
 * by the worker.
 */
#include "platform/com/toyserver/ToyCounter.h"

#include "com/Client.h"

using namespace qoma::com;

const DispatchTable<IToyCounter>& dispatchTableOf(std::type_identity<IToyCounter>)
{
    static constexpr DispatchEntry<IToyCounter> entries[] = {
        propertyGet<IToyCounter, &IToyCounter::get_count>("count", 1),
        method<IToyCounter, &IToyCounter::increment>("increment", 2),
        propertyGet<IToyCounter, &IToyCounter::get_label>("label", 3),
        propertyPut<IToyCounter, &IToyCounter::put_label>("label", 3),
        method<IToyCounter, &IToyCounter::describe>("describe", 4),
        method<IToyCounter, &IToyCounter::failWith>("failWith", 5),
        method<IToyCounter, &IToyCounter::fireFromWorker>("fireFromWorker", 6),
    };
    static constexpr DispatchTable<IToyCounter> table{entries};
    return table;
}

HRESULT ToyCounter::get_count(LONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = count_;
    return S_OK;
}

HRESULT ToyCounter::increment(LONG by, LONG* newCount)
{
    count_ += by;
    // The new count is optional for the caller, so null is accepted here.
    if (newCount != nullptr) *newCount = count_;
    return S_OK;
}

HRESULT ToyCounter::get_label(BSTR* label)
{
    if (label == nullptr) return E_POINTER;
    *label = allocBstr(label_);
    return S_OK;
}

HRESULT ToyCounter::put_label(BSTR label)
{
    label_ = toU16String(label);
    return S_OK;
}

HRESULT ToyCounter::describe(LONG first, BSTR second, SHORT third, BSTR* text)
{
    if (text == nullptr) return E_POINTER;
    *text = allocBstrUtf8(std::to_string(first) + "|" + toUtf8(second) + "|" + std::to_string(third));
    return S_OK;
}

HRESULT ToyCounter::failWith(LONG code)
{
    // A code of 5 gives 0x80040005, and the error text carries the same number in decimal.
    const HRESULT hr = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, static_cast<std::uint32_t>(code));
    reportError(CLSID_ToyCounter, IID_IToyCounter, u"toy failure " + utf8ToUtf16(std::to_string(code)));
    return hr;
}

ToyCounter::ToyCounter() : events_(*this, IID_IToyEvents)
{
    addConnectionPoint(events_);
}

ToyCounter::~ToyCounter()
{
    // Destroying a joinable std::thread ends the process, so the worker is awaited first. The
    // window still exists at this point.
    if (worker_.joinable()) worker_.join();
}

HRESULT ToyCounter::finalConstruct()
{
    window_ = std::make_unique<MessageWindow>([this](UINT m, WPARAM w, LPARAM l) { onMessage(m, w, l); });
    return S_OK;
}

HRESULT ToyCounter::fireFromWorker(LONG first, LONG second)
{
    // Assigning over a joinable thread would also terminate, so an earlier worker is finished
    // first. At most one runs at a time.
    if (worker_.joinable()) worker_.join();
    // The handle is copied into the lambda, which keeps the thread from using this object.
    const WindowHandle window = window_->handle();
    worker_ = std::thread([window, first, second] {
        // Going through 32 unsigned bits keeps a negative first intact: -1 travels as 0xFFFFFFFF
        // and onMessage casts it back to -1. LPARAM is signed and takes second directly.
        postMessage(window, kEventMessage, static_cast<WPARAM>(static_cast<std::uint32_t>(first)), LPARAM{second});
    });
    return S_OK;
}

void ToyCounter::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kEventMessage) return;
    Variant arguments[] = {Variant(static_cast<LONG>(static_cast<std::uint32_t>(wParam))),
                           Variant(static_cast<LONG>(lParam))};
    events_.fire(kToyEventDispid, arguments);
}
