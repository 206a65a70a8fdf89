#pragma once
// The relayed message window's logic: while it is open the relay is open
// (gMsgRelayOpen) and further relayed messages show nothing; it repeats the main
// window's connection test at half that test's interval (the keep-alive read),
// unless a test read or an access already runs; an answer closes the relay,
// does one more keep-alive read and hands the answer to the relay; closing it
// any other way answers Cancel. The form frmError draws the text and buttons.

#include <QString>
#include <QTimer>

#include <functional>

namespace qoma::gui {

struct AppState;

class MessageWindowLogic {
public:
    // Form_Load: opens the relay with the relayed prompt, title and mode.
    explicit MessageWindowLogic(AppState& state);
    ~MessageWindowLogic();
    MessageWindowLogic(const MessageWindowLogic&) = delete;
    MessageWindowLogic& operator=(const MessageWindowLogic&) = delete;

    struct State {
        QString text;
        QString title;
        bool question = false; // Yes and Cancel; otherwise OK alone
        bool open = true;
    };

    // The buttons: OK, Yes, and the No button that answers Cancel.
    void cmdOk_Click();
    void cmdYes_Click();
    void cmdNo_Click();
    // The close box and Escape.
    void closeRequested();
    // The keep-alive timer's handler.
    void Timer1_Timer();

    const State& state() const { return state_; }
    int keepAliveInterval() const { return Timer1.interval(); }
    QTimer& keepAliveTimer() { return Timer1; }

    // Told when an answer ends the window.
    std::function<void()> onClose;

private:
    void finish(int answer);
    void closeRelay();

    AppState& app_;
    State state_;
    QTimer Timer1;
};

} // namespace qoma::gui
