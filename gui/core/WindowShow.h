#pragma once
// A window's state as its resize handler sees it.

namespace qoma::gui {

enum class WindowShow { Normal, Minimised, Maximised };

} // namespace qoma::gui
