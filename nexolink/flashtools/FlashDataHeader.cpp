/*
 * Splits packed version numbers into a major and a minor part and writes the header fields as
 * text.
 */
#include "flashtools/FlashDataHeader.h"

#include "common/NumberText.h"

namespace Nexolink {

using corvane::WString;

HeaderVersion HeaderVersion::fromNumber(int32_t number, int32_t divisor, int32_t minorDigits)
{
    return HeaderVersion{number / divisor, number % divisor, minorDigits};
}

WString HeaderVersion::toString() const
{
    // The minor part is padded with zeros: 2 and 5 with three digits give "2.005", which "2.5"
    // would not tell apart from a minor part of 500.
    return corvane::toString(major) + "." + corvane::toString(minor, minorDigits, '0');
}

void FlashDataHeader::print(std::wostream& out) const
{
    out << L"Date = " << date << L"\n" << std::flush;
    out << L"Vers = " << vers.toString() << L"\n" << std::flush;
    out << L"Prog = " << prog.toString() << L"\n" << std::flush;
}

std::wostream& operator<<(std::wostream& out, const WString& text)
{
    for (char16_t unit : text.units()) out.put(static_cast<wchar_t>(unit));
    return out;
}

} // namespace Nexolink
