// The addresses a user types into the recording window: an input is one text
// read both as a signal address ("U16:50.4 name") and as a trigger address
// ("50.4"). A parse that succeeds must name the numbers the text holds and
// keep the whole text as its name; a failure sets nothing but the data type;
// reading twice gives the same.
#include "params/TypedValue.h"
#include "recordwindow/SignalTexts.h"
#include "support/FuzzCheck.h"

#include <QString>

using qoma::fuzz::check;
using namespace qoma::gui;

namespace {

bool same(const ParsedAddress& a, const ParsedAddress& b)
{
    return a.ok == b.ok && a.failed == b.failed && a.overflow == b.overflow && a.datentyp == b.datentyp &&
           a.index == b.index && a.subindex == b.subindex && a.shortName == b.shortName;
}

void checkParsed(const ParsedAddress& parsed, const QString& text, const QString& numbers)
{
    check(!(parsed.ok && parsed.failed), "an address both read and failed");
    check(!parsed.overflow || parsed.failed, "an overflow that is no failure");
    if (!parsed.ok) {
        check(parsed.shortName.isEmpty() && parsed.index == 0 && parsed.subindex == 0,
              "a failed address sets its numbers or name");
        return;
    }
    check(parsed.shortName == text, "the name is not the whole text");
    const qsizetype dot = numbers.indexOf(u'.');
    check(dot >= 0, "an address read without its dot");
    TypedValueRule word = dataTypeRule(QStringLiteral("INT16"));
    word.form = TypedForm::Number;
    const auto index = checkedNumber(numbers.left(dot), word);
    check(index.has_value() && *index == parsed.index, "an index that is not the checked number before the dot");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ParsedAddress signal = parseSignalAddress(text);
    const qsizetype colon = text.indexOf(u':');
    checkParsed(signal, text, colon < 0 ? QString() : text.mid(colon + 1));
    check(!signal.ok || (signal.datentyp && dataTypeOfCode(text.left(colon)) == signal.datentyp),
          "a signal address read without its type code");
    check(same(signal, parseSignalAddress(text)), "the same signal text read twice gives another result");

    const ParsedAddress trigger = parseTriggerAddress(text);
    checkParsed(trigger, text, text);
    check(!trigger.datentyp, "a trigger address with a data type");
    check(same(trigger, parseTriggerAddress(text)), "the same trigger text read twice gives another result");
    return 0;
}
