/*
 * Lets COM clients read and change the patterns and the path by which flash-API files and their
 * icons are found, and read the resulting names. Getters of text go through getText(), setters
 * through putText(); both hand a lambda to use(), which fetches the finder from the facade and
 * runs the lambda inside flashComCall. The values live in the facade's finder and not in this
 * object, so what a client sets counts for the facade's later lookups. The facade has to be set
 * before use.
 */
#include "flashtools/flasher/CFlasherApiFileFinder.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/flasher/FlashComCall.h"

#include "common/Dbg.h"

namespace Nexolink {

using corvane::WString;

FlashApiFileNameFinder& CFlasherApiFileFinder::getFlashApiFileNameFinder()
{
    // Thrown inside use(), so it is handled there like an error from the finder itself.
    if (!facade_) throw FlashException(FlashError::NO_USABLE_DEVICE);
    return facade_->getFlashApiFileNameFinder();
}

template <class Work>
HRESULT CFlasherApiFileFinder::use(const char* member, Work&& work)
{
    CORVANE_TRACE(WString("CFlasherApiFileFinder::") + member);
    // The finder is looked up afresh for each call and inside the lambda, so an exception from the
    // lookup falls under flashComCall like those of the work.
    return flashComCall(map_, "CFlasherApiFileFinder: error :", [&] { return work(getFlashApiFileNameFinder()); });
}

template <class Get>
HRESULT CFlasherApiFileFinder::getText(const char* member, BSTR* out, Get&& get)
{
    // A null out pointer is refused before the finder is touched, so get runs only when there is
    // somewhere to store its result.
    if (out == nullptr) return E_POINTER;
    return use(member, [&](FlashApiFileNameFinder& finder) { return storeText(get(finder), out); });
}

template <class Put>
HRESULT CFlasherApiFileFinder::putText(const char* member, BSTR text, Put&& put)
{
    // The lambda borrows value, which works because use() runs it before returning.
    const WString value(qoma::com::toU16String(text));
    return use(member, [&](FlashApiFileNameFinder& finder) {
        put(finder, value);
        return S_OK;
    });
}

HRESULT CFlasherApiFileFinder::get_ApiFileFormatString(BSTR* pVal)
{
    return getText("get_ApiFileFormatString", pVal,
                   [](FlashApiFileNameFinder& f) { return f.getApiFileFormatString(); });
}

HRESULT CFlasherApiFileFinder::put_ApiFileFormatString(BSTR newVal)
{
    return putText("put_ApiFileFormatString", newVal,
                   [](FlashApiFileNameFinder& f, const WString& v) { f.setApiFileFormatString(v); });
}

HRESULT CFlasherApiFileFinder::get_IconFileFormatString(BSTR* pVal)
{
    return getText("get_IconFileFormatString", pVal,
                   [](FlashApiFileNameFinder& f) { return f.getIconFileFormatString(); });
}

HRESULT CFlasherApiFileFinder::put_IconFileFormatString(BSTR newVal)
{
    return putText("put_IconFileFormatString", newVal,
                   [](FlashApiFileNameFinder& f, const WString& v) { f.setIconFileFormatString(v); });
}

HRESULT CFlasherApiFileFinder::get_PATH(BSTR* pVal)
{
    return getText("get_PATH", pVal, [](FlashApiFileNameFinder& f) { return f.getPath(); });
}

HRESULT CFlasherApiFileFinder::put_PATH(BSTR newVal)
{
    return putText("put_PATH", newVal, [](FlashApiFileNameFinder& f, const WString& v) { f.setPath(v); });
}

HRESULT CFlasherApiFileFinder::get_DataHeaderApiNameFormatString(BSTR* pVal)
{
    return getText("get_DataHeaderApiNameFormatString", pVal,
                   [](FlashApiFileNameFinder& f) { return f.getDataHeaderApiNameFormatString(); });
}

HRESULT CFlasherApiFileFinder::get_ResultApiFileName(BSTR* pVal)
{
    return getText("get_ResultApiFileName", pVal, [](FlashApiFileNameFinder& f) { return f.getResultApiFileName(); });
}

HRESULT CFlasherApiFileFinder::get_ResultIconName(BSTR* pVal)
{
    return getText("get_ResultIconName", pVal, [](FlashApiFileNameFinder& f) { return f.getResultIconName(); });
}

HRESULT CFlasherApiFileFinder::hasDataHeaderApiName(LONG* has)
{
    if (has == nullptr) return E_POINTER;
    return use("hasDataHeaderApiName", [&](FlashApiFileNameFinder& f) {
        *has = f.hasDataHeaderApiName() ? 1 : 0;
        return S_OK;
    });
}

} // namespace Nexolink
