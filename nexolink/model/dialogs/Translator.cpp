/*
 * Looks up label keys in an XML dictionary and converts between Qt and component strings through
 * UTF-16. The dictionary is shared, and copies of a translator refer to the same one.
 */
#include "Translator.h"

#include "common/Dbg.h"

namespace Nexolink::dialogs {

QString toQString(const corvane::WString& text)
{
    return QString::fromStdU16String(text.units());
}

corvane::WString toWString(const QString& text)
{
    return corvane::WString(text.toStdU16String());
}

Translator::Translator(std::shared_ptr<corvane::XmlDom> dictionary) : dictionary_(std::move(dictionary)) {}

QString Translator::translate(const QString& key) const
{
    corvane::WString text;
    // Without a dictionary or a matching entry the key itself is the result, so a missing
    // translation shows as its key.
    if (!dictionary_ ||
        !dictionary_->readValue(corvane::WString("Dictionary/Label"), corvane::WString("id=") + toWString(key), text))
        text = toWString(key);
    CORVANE_TRACE(toWString(key) + " = " + text);
    return toQString(text);
}

Translator Translator::fromFile(const corvane::WString& path)
{
    auto dictionary = std::make_shared<corvane::XmlDom>(path, corvane::WString());
    dictionary->parseFile(false);
    return Translator(std::move(dictionary));
}

} // namespace Nexolink::dialogs
