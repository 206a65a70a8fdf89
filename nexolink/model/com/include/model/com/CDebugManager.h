#pragma once
// The COM class through which a client writes its own trace lines and opens
// trace log files. It holds nothing: every object leads to the one trace hub.

#include "com/ComObject.h"
#include "com/ErrorInfo.h"
#include "typelib/IDebugManager.h"
#include "typelib/TypeLibrary.h"

namespace Nexolink {

class CDebugManager : public qoma::com::DispatchImpl<IDebugManager>,
                      public qoma::com::SupportErrorInfoFor<IID_IDebugManager> {
public:
    using ComInterfaces =
        qoma::com::Interfaces<IDebugManager, qoma::com::As<IDispatch, IDebugManager>, ISupportErrorInfo>;

    // The level's 16 bits count unsigned: a negative level is above every
    // named one and is written as "UNKNOWN".
    HRESULT write(SHORT debugLevel, BSTR componentName, BSTR debugText) override;
    // Opens "<data path>log/<fileName>" as an output from debugLevel up; the
    // folder "log" is not made.
    HRESULT openFile(SHORT debugLevel, BSTR fileName) override;
};

} // namespace Nexolink
