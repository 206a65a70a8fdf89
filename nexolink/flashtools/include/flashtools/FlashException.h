#pragma once
// The failures of the flashing code: a flash error number with its component
// error code; a file error also names its file.

#include "common/WString.h"

#include <cstdint>
#include <memory>

namespace Nexolink {

class FlashException {
public:
    // The code is the number's code (0x0F00 for a number without one).
    explicit FlashException(int32_t number);
    // The number is the code's number (0 for a code without one).
    static FlashException fromErrorCode(int32_t errorCode);

    virtual ~FlashException() = default;
    FlashException(const FlashException&) = default;
    FlashException& operator=(const FlashException&) = default;

    int32_t getNumber() const { return number_; }
    int32_t getErrorCode() const { return errorCode_; }
    // The code or'ed with 0x80040000.
    int32_t getHResult() const;

    // The error handler's text of the code.
    virtual corvane::WString getText() const;
    virtual std::unique_ptr<FlashException> clone() const;

protected:
    FlashException(int32_t number, int32_t errorCode) : number_(number), errorCode_(errorCode) {}

private:
    int32_t number_;
    int32_t errorCode_;
};

class FlashFileException : public FlashException {
public:
    FlashFileException(int32_t number, const corvane::WString& fileName);

    const corvane::WString& getFileName() const { return fileName_; }

    // The number's text followed by the translated sentence that names the
    // file (left out when there is no such sentence).
    corvane::WString getText() const override;
    std::unique_ptr<FlashException> clone() const override;

private:
    corvane::WString fileNameSentence() const;

    corvane::WString fileName_;
};

} // namespace Nexolink
