#pragma once
// One of the program's own links as a double: objects by address, every
// access kept, and a failure it throws when asked to.

#include "core/AppState.h"
#include "link/OwnLink.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qoma::guitest {

struct LinkAccess {
    bool write;
    qint16 index;
    qint16 subindex;
    QString value;
    bool busyMeanwhile;
};

class OwnLinkDouble : public gui::OwnLink {
public:
    explicit OwnLinkDouble(const gui::AppState& state) : state_(state) {}

    QString readObject(qint16 index, qint16 subindex, const QString& requestValue) override
    {
        accesses.push_back({false, index, subindex, requestValue, state_.gCommBusy});
        if (raise) throw gui::LinkFailure(*raise);
        const auto found = objects.find({index, subindex});
        return found == objects.end() ? QString() : found->second;
    }
    QString writeObject(qint16 index, qint16 subindex, const QString& hex8) override
    {
        accesses.push_back({true, index, subindex, hex8, state_.gCommBusy});
        if (raise) throw gui::LinkFailure(*raise);
        if (!answerWrites) return {};
        objects[{index, subindex}] = hex8;
        return hex8;
    }

    // An exchange runs on the link (an access then finds it busy).
    bool busy() const override { return exchangeRunning; }

    std::map<std::pair<qint16, qint16>, QString> objects;
    bool exchangeRunning = false;
    std::vector<LinkAccess> accesses;
    std::optional<QString> raise;
    bool answerWrites = true;

private:
    const gui::AppState& state_;
};

} // namespace qoma::guitest
