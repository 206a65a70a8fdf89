/*
 * Gives COM clients the date, API name and versions in the header of a loaded firmware image. Each
 * getter rejects null out pointers, then passes a lambda to read(), which looks up the header and
 * runs the lambda on it inside flashComCall. The object has to be given its flash data after
 * creation, before a getter can succeed.
 */
#include "flashtools/flasher/CFlashDataHeaderInfo.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/flasher/FlashComCall.h"

#include "common/Dbg.h"

namespace Nexolink {

const FlashDataHeader& CFlashDataHeaderInfo::getFlashDataHeader()
{
    if (!flashData_) throw FlashException(FlashError::HEADER_INFO_WITHOUT_FIRMWARE);
    return flashData_->getHeader();
}

template <class Read>
HRESULT CFlashDataHeaderInfo::read(const char* member, Read&& read)
{
    CORVANE_TRACE(corvane::WString("CFlashDataHeaderInfo::") + member);
    // The header is fetched inside the lambda so that the exception for missing firmware is thrown
    // within flashComCall. The name read here is the parameter, which hides the method.
    return flashComCall(map_, "Flasher: error : ", [&] { return read(getFlashDataHeader()); });
}

namespace {
// Writes without a null check, so callers test both pointers first. Version 3.12 gives v1 = 3 and
// v2 = 12.
HRESULT storeVersion(const HeaderVersion& version, LONG* v1, LONG* v2)
{
    *v1 = version.major;
    *v2 = version.minor;
    return S_OK;
}
} // namespace

HRESULT CFlashDataHeaderInfo::getDate(BSTR* date)
{
    if (date == nullptr) return E_POINTER;
    return read("getDate", [&](const FlashDataHeader& h) { return storeText(h.date, date); });
}

HRESULT CFlashDataHeaderInfo::getApiEntry(BSTR* apiName)
{
    if (apiName == nullptr) return E_POINTER;
    return read("getApiEntry", [&](const FlashDataHeader& h) { return storeText(h.getApiName(), apiName); });
}

HRESULT CFlashDataHeaderInfo::getProgVersion(LONG* v1, LONG* v2)
{
    if (v1 == nullptr || v2 == nullptr) return E_POINTER;
    return read("getProgVersion", [&](const FlashDataHeader& h) { return storeVersion(h.prog, v1, v2); });
}

HRESULT CFlashDataHeaderInfo::getVersion(LONG* v1, LONG* v2)
{
    if (v1 == nullptr || v2 == nullptr) return E_POINTER;
    return read("getVersion", [&](const FlashDataHeader& h) { return storeVersion(h.vers, v1, v2); });
}

HRESULT CFlashDataHeaderInfo::getVersionString(BSTR* versionstring)
{
    if (versionstring == nullptr) return E_POINTER;
    return read("getVersionString",
                [&](const FlashDataHeader& h) { return storeText(h.vers.toString(), versionstring); });
}

HRESULT CFlashDataHeaderInfo::getProgVersionString(BSTR* versionstring)
{
    if (versionstring == nullptr) return E_POINTER;
    return read("getProgVersionString",
                [&](const FlashDataHeader& h) { return storeText(h.prog.toString(), versionstring); });
}

} // namespace Nexolink
