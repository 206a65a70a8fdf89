#include "common/ErrorHandler.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "common/SingletonSetup.h"

#include <vector>

namespace corvane {

const char* const ErrorHandler::kPlaceholderPrefix = "!! No value found in '";

ErrorHandler& ErrorHandler::getInstance()
{
    // Tracing our construction waits until the debug manager exists too.
    static ErrorHandler* const instance = new ErrorHandler();
    detail::completeSingletonSetUp();
    return *instance;
}

WString ErrorHandler::idText(int32_t number)
{
    return toHexString(static_cast<uint32_t>(number), 4, '0').toLower();
}

bool ErrorHandler::lookupTextLocked(int32_t number, WString& text)
{
    const WString id = idText(number);
    if (dictionary_ && dictionary_->lookup(id, text)) return true;
    text = WString(kPlaceholderPrefix) + dictionaryFileName_ + "' for " + id + " !!";
    return false;
}

bool ErrorHandler::lookupText(int32_t number, WString& text)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return lookupTextLocked(number, text);
}

bool ErrorHandler::registerErrorCode(int32_t number)
{
    CORVANE_TRACE("registerErrorCode('" + toString(number) + "')");
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = registry_.find(number);
    if (it != registry_.end() && it->second.generation == generation_) return it->second.found;
    const uint64_t generation = generation_;
    WString text;
    const bool found = lookupTextLocked(number, text);
    storeLocked(number, std::move(text), found, generation);
    return found;
}

void ErrorHandler::storeLocked(int32_t number, WString text, bool found, uint64_t generation)
{
    // generation is taken before the lookup: should the lookup change the
    // dictionary (re-entering on this thread), the text is looked up again.
    Entry& entry = registry_[number];
    entry.text = std::move(text);
    entry.found = found;
    entry.generation = generation;
}

WString ErrorHandler::getErrorText(int32_t code)
{
    const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(code) & 0xFFFF);
    CORVANE_TRACE(WString("getErrorText('") + toHexString(static_cast<uint32_t>(key)) + "')");
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = registry_.find(key);
    if (it != registry_.end()) return it->second.text;
    return WString("!! Unknown Error ") + idText(key) + " !!";
}

void ErrorHandler::setDictionaryFileName(const WString& fileName)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    dictionaryFileName_ = fileName;
    ++generation_;
}

WString ErrorHandler::getDictionaryFileName()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return dictionaryFileName_;
}

void ErrorHandler::setDictionary(std::shared_ptr<ErrorDictionary> dictionary)
{
    std::shared_ptr<ErrorDictionary> old;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        old = std::move(dictionary_);
        dictionary_ = std::move(dictionary);
        ++generation_;
    }
    // The old dictionary dies here, outside the lock and after no reader can reach it.
}

void ErrorHandler::refreshPlaceholders()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const WString prefix(kPlaceholderPrefix);
    // Collect first: a lookup may register numbers (re-entering on this
    // thread), which must not invalidate the walk over the registry.
    std::vector<int32_t> pending;
    for (const auto& [number, entry] : registry_) {
        if (entry.text.startsWith(prefix)) pending.push_back(number);
    }
    for (int32_t number : pending) {
        const uint64_t generation = generation_;
        WString text;
        const bool found = lookupTextLocked(number, text);
        storeLocked(number, std::move(text), found, generation);
    }
}

} // namespace corvane
