#pragma once
// The start-up message window's logic for one bit: its text and the buttons
// "startup.ini" gives it; OK acknowledges, Cancel and the close box do not;
// Help shows the referenced manual page and leaves the window open. The form
// frmStartUpMsg draws the state.

#include "core/StartupMessages.h"

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class HelpViewer;

class StartUpMsgLogic {
public:
    struct State {
        int bit = 0;
        QString text;
        QString okCaption;     // empty: no OK button
        QString cancelCaption; // empty: no Cancel button
        QString helpReference; // empty: no Help button
        bool visible = false;
        bool answer = false; // gStartupMsgAnswer
    };

    StartUpMsgLogic(AppState& state, HelpViewer* help);

    // Form_Load for gStartupMsgBit; the answer starts False.
    void load(int bit);
    void show();
    void buttonOK_Click();
    void buttonCancel_Click();
    void buttonHelp_Click();
    // The close box: closes without an answer.
    void Form_QueryUnload();

    const State& state() const { return state_; }
    std::function<void()> onChange;

private:
    void close(bool answer);
    void changed();

    AppState& app_;
    HelpViewer* help_;
    State state_;
};

} // namespace qoma::gui
