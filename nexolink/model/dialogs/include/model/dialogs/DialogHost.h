#pragma once
// Where a dialog may be shown: only with a running QApplication and only on
// the thread that runs it. A COM client without Qt, or a call from another
// thread, gets no dialog instead of a crash.

#include <QCursor>
#include <QGuiApplication>

namespace Nexolink::dialogs {

bool canShowDialogs();

// The wait cursor for as long as a dialog fills its controls.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace Nexolink::dialogs
