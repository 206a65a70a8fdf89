#pragma once
// The process-wide registry of the component's error numbers and their texts.
// Texts come from an error dictionary when one is loaded; otherwise a
// placeholder naming the dictionary file stands in.

#include "common/WString.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace corvane {

// Where error texts are looked up by their id text ("0x0801").
class ErrorDictionary {
public:
    virtual ~ErrorDictionary() = default;
    virtual bool lookup(const WString& idText, WString& text) = 0;
};

// Safe to use from any thread: the registry is guarded by a re-entrant lock
// (a dictionary lookup may register numbers on the same thread).
class ErrorHandler {
public:
    // Made on first use and kept for the life of the process.
    static ErrorHandler& getInstance();

    // Resolves and stores the number's text; true when a dictionary had it.
    // A number already resolved against the current dictionary and file name
    // keeps its text without another lookup (modules register their numbers
    // each time one of their objects is made).
    bool registerErrorCode(int32_t number);
    // The text of the number in the low 16 bits of code.
    WString getErrorText(int32_t code);
    // The dictionary text of a number, or the placeholder; true when found.
    bool lookupText(int32_t number, WString& text);

    // Loads an error dictionary file and re-resolves the placeholders.
    bool loadErrorFile(const WString& path);

    // Building blocks of loading a dictionary.
    void setDictionaryFileName(const WString& fileName);
    WString getDictionaryFileName();
    void setDictionary(std::shared_ptr<ErrorDictionary> dictionary);
    // Looks every entry that still holds a placeholder up again.
    void refreshPlaceholders();

    // "0x" and at least four lower-case hexadecimal digits.
    static WString idText(int32_t number);
    static const char* const kPlaceholderPrefix; // "!! No value found in '"

    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

private:
    ErrorHandler() = default;
    ~ErrorHandler() = default;
    bool lookupTextLocked(int32_t number, WString& text);
    void storeLocked(int32_t number, WString text, bool found, uint64_t generation);

    struct Entry {
        WString text;
        bool found = false;
        // The value of generation_ when the text was looked up.
        uint64_t generation = 0;
    };

    // Re-entrant: loading a dictionary registers codes again on the same thread.
    std::recursive_mutex mutex_;
    std::unordered_map<int32_t, Entry> registry_;
    // Changes with the dictionary or its file name: both make up a number's text.
    uint64_t generation_ = 0;
    WString dictionaryFileName_;
    std::shared_ptr<ErrorDictionary> dictionary_;
};

} // namespace corvane
