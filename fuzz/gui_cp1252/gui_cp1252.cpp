// The program's 8-bit code page (Windows-1252), in which its INI files and
// 8-bit files are read and written. An input: any bytes, taken once as 8-bit
// text and once as UTF-16 text (pairs of bytes, low byte first).
// Every byte decodes to one character and encodes back to itself; a text
// encodes to one byte per UTF-16 unit, and what comes back is the text, with
// '?' for each character the code page lacks and only for those.
#include "core/Cp1252.h"
#include "support/FuzzCheck.h"

#include <QByteArray>
#include <QSet>
#include <QString>

using qoma::fuzz::check;
namespace cp1252 = qoma::gui::cp1252;

namespace {

// The characters the code page has: those its 256 bytes decode to.
const QSet<char16_t>& codePage()
{
    static const QSet<char16_t> characters = [] {
        QByteArray all;
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        QSet<char16_t> set;
        for (const QChar c : cp1252::decode(all)) set.insert(c.unicode());
        return set;
    }();
    return characters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString decoded = cp1252::decode(bytes);
    check(decoded.size() == bytes.size(), "a byte decoded to other than one character");
    check(cp1252::encode(decoded) == bytes, "a byte did not come back from its character");

    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text += QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    const QByteArray encoded = cp1252::encode(text);
    check(encoded.size() == text.size(), "a character encoded to other than one byte");
    const QString back = cp1252::decode(encoded);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool inCodePage = codePage().contains(text[i].unicode());
        check(back[i] == (inCodePage ? text[i] : QChar(u'?')), "a character came back changed");
    }
    return 0;
}
