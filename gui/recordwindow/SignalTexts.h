#pragma once
// The typed forms of a drive object in the recording window: a signal address
// ("U16:50.4", optionally a blank and a name) and a trigger address ("50.4").
// Their parsers, as pure functions; the recording module applies the result to
// a recorder object.

#include <QString>

#include <optional>

namespace qoma::gui {

struct ParsedAddress {
    // True when the text was a complete address.
    bool ok = false;
    // The text could not be split, or a number does not fit 16 bits signed:
    // the parser's own error box is due (then ok is false).
    bool failed = false;
    // With failed: true when a number does not fit, false when the text cannot be split.
    bool overflow = false;
    // Set from a known type code even when the numbers then fail (signal texts only).
    std::optional<QString> datentyp;
    qint16 index = 0;
    qint16 subindex = 0;
    // The whole text, when ok.
    QString shortName;
};

// "U16", "U32", "S16", "S32" to their data-type names; none for any other code.
std::optional<QString> dataTypeOfCode(const QString& code);

// Type code, ":", index, ".", subindex, then optionally a blank and any text.
ParsedAddress parseSignalAddress(const QString& text);
// Index, ".", subindex; a text without "." cannot be split.
ParsedAddress parseTriggerAddress(const QString& text);

// The address text of a recorded object that is in no signal entry: "U32:"
// index "." subindex, decimal.
QString unknownSignalText(qint16 index, qint16 subindex);

} // namespace qoma::gui
