#pragma once
// A device link double: object value texts by address, every write kept in
// order and answered with the value it wrote (or not at all).

#include "core/ValueConversions.h"
#include "core/services/ObjectAccessServices.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace qoma::guitest {

struct WrittenObject {
    qint16 index;
    qint16 subindex;
    QString valueText;
};

class ObjectAccessDouble : public gui::ObjectAccessServices {
public:
    QString readObject(qint16 index, qint16 subindex, const QString&) override
    {
        ++reads;
        if (onRead) onRead(index, subindex);
        const auto found = objects.find({index, subindex});
        return found == objects.end() ? QString() : found->second;
    }
    QString writeObject(qint16 index, qint16 subindex, const QString& valueText) override
    {
        writes.push_back({index, subindex, valueText});
        if (!answerWrites) return {};
        QString hex = valueText.startsWith(QStringLiteral("0x")) ? valueText.mid(2).rightJustified(8, u'0')
                                                                 : gui::Util::textToHex(valueText, 8);
        objects[{index, subindex}] = hex;
        return hex;
    }

    std::map<std::pair<qint16, qint16>, QString> objects;
    std::vector<WrittenObject> writes;
    bool answerWrites = true;
    int reads = 0;
    std::function<void(qint16, qint16)> onRead;
};

} // namespace qoma::guitest
