#pragma once
// Splitting the comma-separated lines of the program's text files, finding
// characters, and testing single bits of status words.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qoma::gui::Util {

// Fills fields 0..count-1 (the list is resized to count) from line. A field
// that begins with a double quote runs through the next double quote (no
// escape by doubling) and loses both quotes; the character after the closing
// quote is skipped (normally the separator). Any other field runs to the next
// separator. A single blank as separator treats a run of blanks as one. Fields
// beyond the end of the line are empty; an unclosed quote runs to the end of
// the line and loses only the opening quote.
void splitLine(QStringView line, QStringView separator, int count, QStringList& fields);

// The 1-based position of the first ch at or after start (1-based; values
// below 1 count as 1), or 0 when there is none.
int findChar(int start, QStringView text, QChar ch);

// Returns the part of text before the first separator and leaves in text the
// rest after it, without further separators at its beginning ("9600,,N,8,1"
// gives "9600" and leaves "N,8,1"). Without a separator it returns the whole
// text and leaves text empty.
QString splitFirst(QString& text, QChar separator);

// What a display shows of a text a drive or the component gives: up to its
// first NUL character, where a drive's zero padding begins (a NUL must not
// reach the screen, a printout or a log). A text without one is whole.
QString textBeforeNul(const QString& text);

// False for bit 32 and above; bit 31 is the sign.
bool isBitSet(int bit, qint32 value);
// False for bit 16 and above; bit 15 is the sign.
bool isBitSet16(int bit, qint16 value);

// A trace hook for the texts of the serial links' requests and errors; it
// keeps nothing.
void traceText(const QString& text);

} // namespace qoma::gui::Util
