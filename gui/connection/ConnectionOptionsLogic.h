#pragma once
// The connection options dialog (frmConnectionOptions): which of the
// component's protocols the next connect uses, Modbus on a serial line,
// Modbus TCP or DeviceNet. A button is enabled only for a protocol the
// component lists and checked for its current one; OK makes the checked one
// current, Connect does that and connects at once. It stores nothing itself.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace qoma::gui {

struct AppState;
class CommunicationManagerServices;

class ConnectionOptionsLogic {
public:
    static constexpr int kOptions = 3;
    struct Option {
        QString protocol;
        QString caption;
        bool enabled = false;
        bool checked = false;
    };
    struct State {
        std::array<Option, kOptions> options;
        bool open = false;
        // Connect closed the dialog: the main window connects once it is gone.
        bool connectRequested = false;
    };

    // listProtocols: the component's protocol names in its order.
    ConnectionOptionsLogic(AppState& state, CommunicationManagerServices& manager,
                           std::function<QStringList()> listProtocols);

    const State& state() const { return state_; }
    std::function<void()> onChange;

    void Form_Load();
    void option_Click(int option);
    void btnOK_Click();
    void btnConnect_Click();
    void btnCancel_Click();

private:
    void close();

    AppState& app_;
    CommunicationManagerServices& manager_;
    std::function<QStringList()> listProtocols_;
    State state_;
};

} // namespace qoma::gui
