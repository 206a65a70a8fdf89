/*
 * Carries a flash error as a pair, the reason number and the error code, either of which can be
 * given while the translator supplies the other. Text and HRESULT are made from the error code
 * when asked for, not stored. The file variant adds a translated sentence that names the file.
 */
#include "flashtools/FlashException.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashExceptionTranslator.h"
#include "flashtools/FlashTranslation.h"

#include "common/XmlDom.h"

namespace Nexolink {

using corvane::WString;

FlashException::FlashException(int32_t number)
    : FlashException(number, FlashExceptionTranslator::getInstance().getErrorCode(number))
{}

// The given code is kept as it is; only the reason is looked up.
FlashException FlashException::fromErrorCode(int32_t errorCode)
{
    return FlashException(FlashExceptionTranslator::getInstance().getFlashExceptionReason(errorCode), errorCode);
}

int32_t FlashException::getHResult() const
{
    // With OR, a code that already holds the base bits comes out unchanged, which adding would not
    // ensure.
    return static_cast<int32_t>(static_cast<uint32_t>(errorCode_) | kFlashHResultBase);
}

WString FlashException::getText() const
{
    return FlashExceptionTranslator::getInstance().getErrorText(errorCode_);
}

std::unique_ptr<FlashException> FlashException::clone() const
{
    return std::make_unique<FlashException>(*this);
}

FlashFileException::FlashFileException(int32_t number, const WString& fileName)
    : FlashException(number), fileName_(fileName)
{}

WString FlashFileException::getText() const
{
    return FlashException::getText() + fileNameSentence();
}

WString FlashFileException::fileNameSentence() const
{
    std::shared_ptr<corvane::XmlDom> dictionary = getTranslationDom();
    // The sentence is an extra: without a dictionary, label or placeholder it is empty, and
    // getText returns the plain error text.
    if (!dictionary) return WString();
    WString label;
    if (!dictionary->readValue(kFileNameLabelPath, kFileNameLabelSelector, label)) return WString();
    const std::u16string& units = label.units();
    const std::u16string placeholder(kFileNamePlaceholder);
    // Only the first placeholder is replaced; the label's text before and after it is kept.
    const std::size_t at = units.find(placeholder);
    if (at == std::u16string::npos) return WString();
    WString sentence(units.substr(0, at));
    sentence += fileName_;
    sentence += WString(units.substr(at + placeholder.size()));
    return sentence;
}

std::unique_ptr<FlashException> FlashFileException::clone() const
{
    // Copies the derived type, so the file name is not lost behind the base class pointer.
    return std::make_unique<FlashFileException>(*this);
}

} // namespace Nexolink
