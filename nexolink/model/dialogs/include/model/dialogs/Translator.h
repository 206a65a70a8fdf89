#pragma once
// Label keys to texts through the translation dictionary: the trimmed content
// of Dictionary/Label[@id=key]. A key the dictionary lacks, or any key while
// there is no dictionary at all, reads as the key itself.

#include "common/WString.h"
#include "common/XmlDom.h"

#include <QString>

#include <memory>

namespace Nexolink::dialogs {

QString toQString(const corvane::WString& text);
corvane::WString toWString(const QString& text);

class Translator {
public:
    Translator() = default;
    explicit Translator(std::shared_ptr<corvane::XmlDom> dictionary);

    bool hasDictionary() const { return dictionary_ != nullptr; }
    const std::shared_ptr<corvane::XmlDom>& dictionary() const { return dictionary_; }
    QString translate(const QString& key) const;

    // A dictionary read from the file, without a schema; an unreadable file
    // gives a dictionary without content, so every key reads as itself.
    static Translator fromFile(const corvane::WString& path);

private:
    std::shared_ptr<corvane::XmlDom> dictionary_;
};

} // namespace Nexolink::dialogs
