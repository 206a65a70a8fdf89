#pragma once
// The values of gConnectionKind: which link the program is connected by.

#include <QtGlobal>

namespace qoma::gui::connectionkind {
inline constexpr qint16 kOffline = 0;
inline constexpr qint16 kOwnRs485 = 1;
inline constexpr qint16 kCan = 2;
inline constexpr qint16 kProfibus = 3;
inline constexpr qint16 kModbus = 4;
} // namespace qoma::gui::connectionkind
