#pragma once
// The header of a firmware a flasher had loaded when it made this object,
// for COM clients. The object keeps that firmware image alive; a later load
// in the flasher does not change it.

#include "flashtools/FlashData.h"
#include "flashtools/LastFlashExceptionMap.h"

#include "com/ComObject.h"
#include "com/Dispatch.h"
#include "typelib/IFlashDataHeaderInfo.h"

#include <memory>

namespace Nexolink {

class CFlashDataHeaderInfo : public qoma::com::DispatchImpl<IFlashDataHeaderInfo> {
public:
    using ComInterfaces = qoma::com::Interfaces<IFlashDataHeaderInfo, qoma::com::As<IDispatch, IFlashDataHeaderInfo>>;

    void setFlashData(std::shared_ptr<FlashData> flashData) { flashData_ = std::move(flashData); }
    void setLastFlashExceptionMap(std::shared_ptr<LastFlashExceptionMap> map) { map_ = std::move(map); }
    // FlashException 15 without firmware.
    const FlashDataHeader& getFlashDataHeader();

    HRESULT getDate(BSTR* date) override;
    HRESULT getApiEntry(BSTR* apiName) override;
    HRESULT getProgVersion(LONG* v1, LONG* v2) override;
    HRESULT getVersion(LONG* v1, LONG* v2) override;
    HRESULT getVersionString(BSTR* versionstring) override;
    HRESULT getProgVersionString(BSTR* versionstring) override;

private:
    template <class Read>
    HRESULT read(const char* member, Read&& read);

    std::shared_ptr<LastFlashExceptionMap> map_; // dropped first, as the flasher's objects do
    std::shared_ptr<FlashData> flashData_;
};

} // namespace Nexolink
