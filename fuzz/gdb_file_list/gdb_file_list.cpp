// The update server's list of description files (one name a line, CR LF
// after each): any bytes. Every name taken must be a plain file name, so no
// download can land outside the database folder.
#include "core/GdbActualLogic.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto names = qoma::gui::GdbActualLogic::parseFileList(body);
    if (!names) return 0;
    for (const QString& name : *names) {
        qoma::fuzz::check(qoma::gui::GdbActualLogic::isPlainFileName(name), "a refused name was taken");
        qoma::fuzz::check(!name.contains(u'/') && !name.contains(u'\\') && name != u".." && name != u".",
                          "a name leaves the database folder");
    }
    return 0;
}
