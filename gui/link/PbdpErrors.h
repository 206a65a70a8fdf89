#pragma once
// The texts of the PROFIBUS-DP master library's result codes.

#include <QString>

namespace qoma::gui {

// The title every caller puts before the code's name.
inline constexpr char kDpErrorTitle[] = "DP Programming Interface Error: ";

// CR LF, the title and the code's name, CR LF and its text; for a code the
// table lacks CR LF, the title and "Unknown PBDP Error Code".
QString pbdpErrorText(quint16 code, const QString& title = QString::fromLatin1(kDpErrorTitle));

} // namespace qoma::gui
