#pragma once
// An error dictionary held in memory: texts by id text, exact match only
// (as the XML dictionary matches its id attribute).

#include "common/ErrorHandler.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>

namespace corvane::testing {

class FakeErrorDictionary : public ErrorDictionary {
public:
    explicit FakeErrorDictionary(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}

    bool lookup(const WString& idText, WString& text) override
    {
        ++lookups;
        if (onLookup) onLookup(idText);
        auto it = texts_.find(idText.toNarrow());
        if (it == texts_.end()) return false;
        text = WString(it->second);
        return true;
    }

    std::atomic<int> lookups{0};
    std::function<void(const WString&)> onLookup;

private:
    std::map<std::string, std::string> texts_;
};

} // namespace corvane::testing
