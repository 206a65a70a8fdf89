#pragma once
// The parameter grid's cell colours (0xRRGGBB): expert rows in grey, an
// unsent edit on yellow, read-only values in dim grey text, writable values
// on white, configuration values locked while the power stage is on, and the
// motor type a parameter file brought in blue. Nothing set: the grid's own.

#include <QtGlobal>

#include <optional>

namespace qoma::gui {

class parameter;

namespace colour {
inline constexpr quint32 kCellGrey = 0xE5E5E5;
inline constexpr quint32 kExpertGrey = 0xC3C3C3;
inline constexpr quint32 kYellow = 0xFFFF00;
inline constexpr quint32 kDimGrey = 0x808080;
inline constexpr quint32 kBlue = 0x0000FF;
inline constexpr quint32 kWhite = 0xFFFFFF;
inline constexpr quint32 kLockedGrey = 0xCFCFCF;
inline constexpr quint32 kEditorCyan = 0xABFFFF;
} // namespace colour

struct CellColours {
    std::optional<quint32> background;
    std::optional<quint32> text;
    bool operator==(const CellColours&) const = default;
};

// column: the grid's column (1 is the value); enableActive: the power stage
// was switched on through the main window.
CellColours cellColours(const parameter& p, int column, bool enableActive);

} // namespace qoma::gui
