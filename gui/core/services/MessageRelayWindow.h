#pragma once
// The relayed message window while it is open, as the message relay sees it:
// a further message is appended to it instead of opening a second box.

#include <QString>

namespace qoma::gui {

class MessageRelayWindow {
public:
    virtual ~MessageRelayWindow() = default;
    virtual void appendMessage(const QString& text) = 0;
};

} // namespace qoma::gui
