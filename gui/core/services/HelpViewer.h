#pragma once
// Shows a help manual (a PDF file), at a named destination or bookmark when
// one is given. The program's PDF window, or the desktop's viewer; a double
// in tests.

#include <QString>

namespace qoma::gui {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // False when the file cannot be shown (missing, unreadable, no viewer).
    virtual bool open(const QString& path, const QString& destination) = 0;
    // The program's end: closes the windows it opened (the desktop's viewer
    // is a program of its own and stays).
    virtual void closeWindows() = 0;
};

} // namespace qoma::gui
