#pragma once
// The help viewers of the program: its own PDF window (when the program is
// built with Qt PDF), which goes to the named destination or bookmark asked
// for, and the desktop's viewer otherwise. Both refuse a file that is
// missing or empty.

#include "core/services/HelpViewer.h"

#include <memory>

class QWidget;

namespace qoma::gui {

// The desktop's viewer for the file; a destination travels as the URL's fragment.
class DesktopHelpViewer : public HelpViewer {
public:
    bool open(const QString& path, const QString& destination) override;
    void closeWindows() override {}
};

// The program's best viewer: the PDF window when built in, else the desktop's.
std::unique_ptr<HelpViewer> makeHelpViewer(QWidget* owner);

} // namespace qoma::gui
