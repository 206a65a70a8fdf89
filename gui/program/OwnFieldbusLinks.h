#pragma once
// The program's own CANopen and PROFIBUS-DP links with their dialogs: the
// vendor libraries bound by name from the program folder, the links serving
// connection kinds 2 and 3 of the object access, the dialogs loaded hidden,
// and the main window's disconnect and connection test handed to them. No
// menu entry shows the dialogs; the developer switch "/OWNLINK=CAN" or
// "/OWNLINK=PBDP" on the command line switches to the own links and opens
// one once the main window shows.

#include <QString>

#include <memory>

class QWidget;

namespace qoma::gui {

struct AppState;
class BoundCanLightLibrary;
class BoundDpLibrary;
class ConnectCommand;
class ConnectSteps;
class Schicht4;
class Schicht4can;
class Schicht4pbdp;
class VerbindCanLogic;
class VerbindPbdpLogic;
class frmVerbindCAN;
class frmVerbindPBDP;

class OwnFieldbusLinks {
public:
    OwnFieldbusLinks(AppState& state, Schicht4& link, ConnectSteps& steps, ConnectCommand& command);
    ~OwnFieldbusLinks();

    // Loads the dialogs hidden, owned by the main window.
    void loadForms(QWidget* owner);
    // The dialog a command line's developer switch names ("CAN" or "PBDP"),
    // or none.
    static QString switchedDialog(const QString& commandLine);
    // Shows that dialog (modal to its owner, not waiting); false for a name
    // that is none of them.
    bool openDialog(const QString& name);

    VerbindCanLogic& canLogic() { return *canLogic_; }
    VerbindPbdpLogic& pbdpLogic() { return *pbdpLogic_; }
    Schicht4pbdp& pbdp() { return *pbdp_; }
    frmVerbindCAN* canForm() { return canForm_.get(); }
    frmVerbindPBDP* pbdpForm() { return pbdpForm_.get(); }

private:
    void refreshMenus();

    AppState& state_;
    std::unique_ptr<BoundCanLightLibrary> canLibrary_;
    std::unique_ptr<BoundDpLibrary> dpLibrary_;
    std::unique_ptr<Schicht4can> can_;
    std::unique_ptr<Schicht4pbdp> pbdp_;
    std::unique_ptr<VerbindCanLogic> canLogic_;
    std::unique_ptr<VerbindPbdpLogic> pbdpLogic_;
    std::unique_ptr<frmVerbindCAN> canForm_;
    std::unique_ptr<frmVerbindPBDP> pbdpForm_;
};

} // namespace qoma::gui
