#pragma once
// The main window's connect and disconnect commands on the component road:
// a fieldbus interface of the current protocol connects its device (the
// component's connection dialog shown as asked), then the connect steps
// announce the tool, identify the drive, load its description file and
// receive every parameter with the progress window open, and start node
// guarding. Disconnect is not offered while a connect runs; a close of the
// window meanwhile disconnects in order and the connect ends quietly. The
// component's node-guard event (through the main window's disconnect) and a
// failed connection test end the link as lost.

#include "link/Schicht4.h"

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class ConnectSteps;

// The component's failure codes the connect tells apart.
namespace componenterror {
inline constexpr quint32 kBase = 0x80040000;
inline constexpr quint32 kInterfaceNotOpened = 0x80040401;
inline constexpr quint32 kNoAnswer = 0x80040402;
inline constexpr quint32 kDialogCancelled = 0x80040403;
inline constexpr quint32 kNoHardware = 0x80040404;
inline constexpr quint32 kHardwareNotOpened = 0x80040405;
inline constexpr quint32 kDeviceNotConnected = 0x80040407;
} // namespace componenterror

// The text of a failed connect: the component's error number (the code less
// 0x80040000, hexadecimal) and its description, behind the program's text
// for the codes it knows; empty for a cancelled dialog, which says nothing.
QString connectErrorText(const AppState& state, HRESULT hr, const QString& description);

class ConnectCommand {
public:
    ConnectCommand(AppState& state, Schicht4& link, ConnectSteps& steps);

    // mnuConnect_Click: connects with the current protocol; without the
    // component says that the own links are not available.
    void mnuConnect_Click();
    // The disconnect command; linkLost: the link is gone, nothing is written.
    // A lost link shows as "Not connected"; the link's own reports say why.
    void VerbindungTrennen(bool linkLost);
    // The connection test: reads object 1.10 and ends the link as lost when
    // the drive does not answer.
    void DoDummyRead();
    // Ends a running connect (the window's close, a lost link): the
    // disconnect, the connect stops at its next step.
    void cancel(bool linkLost = false);

    // The own CANopen and PROFIBUS-DP links' disconnect and connection test
    // (connection kinds 2 and 3), served by their dialogs.
    std::function<void(bool linkLost)> disconnectOwnFieldbus;
    std::function<void()> testOwnFieldbus;
    // The program's own serial links (the component not in use): their
    // connection dialog, and their disconnect (linkLost: nothing is written).
    std::function<void()> showSerialDialog;
    std::function<void(bool linkLost)> disconnectSerial;

    bool connecting() const { return connecting_; }
    bool DummyFuncActive() const { return dummyFuncActive_; }

private:
    void connectThroughComponent();
    // The connect steps from the first access on; false when the connect ended.
    bool runSteps();
    // The link was cancelled or lost while a step let events run.
    bool ended() const;
    // The serial links' disconnect, which also ends a component connection:
    // close step unless lost, the device released, connection kind 0.
    void disconnectLink(bool linkLost);
    void unloadProgress();
    void refreshMenus();

    AppState& state_;
    Schicht4& link_;
    ConnectSteps& steps_;
    bool connecting_ = false;
    bool cancelled_ = false;
    bool dummyFuncActive_ = false;
};

} // namespace qoma::gui
