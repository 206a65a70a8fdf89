#pragma once
// A live view of a flasher's flash-API file-name finder for COM clients:
// what is set through it is what the flasher uses, and what it reads is the
// finder as it is now. It keeps the flasher's facade alive.

#include "flashtools/LastFlashExceptionMap.h"
#include "flashtools/flasher/FlasherFacade.h"

#include "com/ComObject.h"
#include "com/Dispatch.h"
#include "typelib/IFlasherApiFileFinder.h"

#include <memory>

namespace Nexolink {

class CFlasherApiFileFinder : public qoma::com::DispatchImpl<IFlasherApiFileFinder> {
public:
    using ComInterfaces = qoma::com::Interfaces<IFlasherApiFileFinder, qoma::com::As<IDispatch, IFlasherApiFileFinder>>;

    void setFlasherFacade(std::shared_ptr<FlasherFacade> facade) { facade_ = std::move(facade); }
    void setLastFlashExceptionMap(std::shared_ptr<LastFlashExceptionMap> map) { map_ = std::move(map); }
    // FlashException 0 without a facade.
    FlashApiFileNameFinder& getFlashApiFileNameFinder();

    HRESULT get_ApiFileFormatString(BSTR* pVal) override;
    HRESULT put_ApiFileFormatString(BSTR newVal) override;
    HRESULT get_IconFileFormatString(BSTR* pVal) override;
    HRESULT put_IconFileFormatString(BSTR newVal) override;
    HRESULT get_PATH(BSTR* pVal) override;
    HRESULT put_PATH(BSTR newVal) override;
    HRESULT get_DataHeaderApiNameFormatString(BSTR* pVal) override;
    HRESULT get_ResultApiFileName(BSTR* pVal) override;
    HRESULT get_ResultIconName(BSTR* pVal) override;
    HRESULT hasDataHeaderApiName(LONG* has) override;

private:
    template <class Work>
    HRESULT use(const char* member, Work&& work);
    template <class Get>
    HRESULT getText(const char* member, BSTR* out, Get&& get);
    template <class Put>
    HRESULT putText(const char* member, BSTR text, Put&& put);

    std::shared_ptr<LastFlashExceptionMap> map_;
    std::shared_ptr<FlasherFacade> facade_;
};

} // namespace Nexolink
