// module.ini as the device information window reads its module slots. An
// input: the file's bytes. At most ten numbers are taken; a file that is
// taken holds none beyond 16 bits; reading the same bytes again gives the
// same numbers.
#include "diagnostics/DeviceInfoLogic.h"
#include "support/FuzzCheck.h"

#include <QByteArray>
#include <QList>

#include <algorithm>

using qoma::fuzz::check;
using qoma::gui::DeviceInfoLogic;

namespace {

// Element by element: Qt's own comparison hands a null pointer to memcmp for empty lists.
bool same(const QList<qint16>& a, const QList<qint16>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The window does not take a module.ini larger than this.
    constexpr std::size_t kMaxBytes = 1024 * 1024;
    if (size > kMaxBytes) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<qint16> numbers;
    const bool taken = DeviceInfoLogic::parseModuleDefinition(bytes, numbers);
    check(numbers.size() <= DeviceInfoLogic::kModuleRows, "more module numbers than rows");
    QList<qint16> again;
    check(DeviceInfoLogic::parseModuleDefinition(bytes, again) == taken && same(again, numbers),
          "the same bytes read into other numbers");
    // A list starting over: nothing of an earlier file stays.
    QList<qint16> used{1, 2, 3};
    DeviceInfoLogic::parseModuleDefinition(bytes, used);
    check(same(used, numbers), "numbers of an earlier file kept");
    return 0;
}
