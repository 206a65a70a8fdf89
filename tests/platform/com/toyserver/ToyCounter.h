/*
 * Combines a dual interface, error info support and a connection point in one object that also
 * owns a message window and a worker thread. finalConstruct has to succeed before fireFromWorker
 * is used, because it creates the window that the worker posts to.
 */
#pragma once
#include <memory>
#include <string>
#include <thread>

#include "com/Apartment.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "platform/com/toyserver/ToyInterfaces.h"

const qoma::com::DispatchTable<IToyCounter>& dispatchTableOf(std::type_identity<IToyCounter>);

class ToyCounter : public qoma::com::DispatchImpl<IToyCounter>,
                   public qoma::com::SupportErrorInfoFor<IID_IToyCounter>,
                   public qoma::com::ConnectionPointContainerImpl {
public:
    using ComInterfaces = qoma::com::Interfaces<IToyCounter, qoma::com::As<IDispatch, IToyCounter>, ISupportErrorInfo,
                                                IConnectionPointContainer>;
    /* Lies in the range from WM_USER up that is left to a window's own messages. */
    static constexpr UINT kEventMessage = qoma::com::WM_USER + 1;

    ToyCounter();
    ~ToyCounter();
    HRESULT finalConstruct();

    HRESULT get_count(LONG* value) override;
    HRESULT increment(LONG by, LONG* newCount) override;
    HRESULT get_label(BSTR* label) override;
    HRESULT put_label(BSTR label) override;
    HRESULT describe(LONG first, BSTR second, SHORT third, BSTR* text) override;
    HRESULT failWith(LONG code) override;
    HRESULT fireFromWorker(LONG first, LONG second) override;

private:
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam);

    LONG count_ = 0;
    std::u16string label_;
    qoma::com::ConnectionPoint events_;
    /* Null until finalConstruct runs. Declared before worker_, so it is destroyed after it. */
    std::unique_ptr<qoma::com::MessageWindow> window_;
    std::thread worker_;
};
