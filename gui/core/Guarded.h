#pragma once
// The boundary between a window's event and the code it runs: no exception
// may cross a Qt slot or the event loop. guarded() runs the code and shows a
// failure as the program's standard error box, "Error in <form> <procedure>",
// the error number and its description, with the critical icon and the title
// "ERROR"; the procedure then ends with its failure result.

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;

// True when fn ran to its end; false when it failed (the box has been shown).
bool guarded(AppState& state, const QString& form, const QString& procedure, const std::function<void()>& fn);

} // namespace qoma::gui
