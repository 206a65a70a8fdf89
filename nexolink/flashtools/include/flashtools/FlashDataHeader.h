#pragma once
// The header of a firmware file: its versions, file text, the compatibility
// values of the drives it fits, its date, description and the name of the
// flash API it needs.

#include "common/WString.h"

#include <cstdint>
#include <ostream>
#include <set>
#include <string_view>

namespace Nexolink {

// The keys of a firmware file's header lines ("#VERS=3F2"); numbers are hexadecimal.
namespace HeaderKey {
inline constexpr std::string_view kFile = "#FILE"; // text
inline constexpr std::string_view kKomp = "#KOMP"; // a compatibility value; the lines add up
inline constexpr std::string_view kProg = "#PROG"; // n: version n / 10, n % 10
inline constexpr std::string_view kVers = "#VERS"; // n: version n / 1000, n % 1000
inline constexpr std::string_view kDate = "#DATE"; // text
inline constexpr std::string_view kDesc = "#DESC"; // text
inline constexpr std::string_view kFapi = "#FAPI"; // the name of the flash API the firmware needs
} // namespace HeaderKey

struct HeaderVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t minorDigits = 0;

    // A header number n read as major n / divisor and minor n % divisor
    // (divisor above 0), both truncated toward zero as n is signed.
    static HeaderVersion fromNumber(int32_t number, int32_t divisor, int32_t minorDigits);
    // Major, ".", minor padded with zeros to minorDigits digits: "1.010".
    corvane::WString toString() const;
};

class FlashDataHeader {
public:
    HeaderVersion vers;
    HeaderVersion prog;
    corvane::WString fileText;
    std::set<int32_t> compatibility;
    corvane::WString date;
    corvane::WString description;
    corvane::WString apiName;

    const corvane::WString& getApiName() const { return apiName; }
    // False for every value while the set is empty.
    bool isCompatible(int32_t value) const { return compatibility.count(value) != 0; }
    // "Date = ", "Vers = " and "Prog = " lines, each flushed.
    void print(std::wostream& out) const;
};

// Writes the text unit by unit (a wchar_t holds every 16-bit unit).
std::wostream& operator<<(std::wostream& out, const corvane::WString& text);

} // namespace Nexolink
