#pragma once
// The program-wide state of the GUI program: the program-wide variables under
// their given names, and the services they are reached through. The program
// owns one and hands it to what needs it; tests make their own.

#include "core/ConnectionKind.h"
#include "core/ErrorTextFiles.h"
#include "core/StringTable.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qoma::gui {

class CommunicationManagerServices;
class MainWindowServices;
class MessageService;
class ParameterListServices;

// Major, minor and revision number of the program's version.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

struct AppState {
    // Start-up
    QString gProgramTitle;
    QString gProgramVersion;
    QString gAppName = QStringLiteral("QOMA");
    bool gDeveloperMode = false;
    bool gUseComponent = true;
    bool gForceComDialog = false;
    bool gComponentProtocolDialog = false;
    bool gAutoConnect = false;
    QString gAutoProtocol;
    QString gAutoConfigPath;
    bool gExpertMode = false;
    QString gStartFile;
    MainWindowServices* gMainForm = nullptr;
    bool gNoForcing = true;
    QString gSoftwareHelpFile;
    bool gWaitCursorEnabled = false;
    // The main window's commands and status poll
    bool gUseIoFlex = false;          // the flexible IO window is the IO window in use
    bool gUseCapture = false;         // the capture window polls while visible
    bool gReleaseConfirmed = true;    // False after the user refused to give back command access
    bool gNoMotionSequence = true;    // the connected drive has no motion-sequence records
    bool gNodeGuarding = false;       // node guarding runs on the current link

    // Device link and parameter model
    qint16 gConnectionKind = connectionkind::kOffline;
    bool gCommBusy = false;
    bool gCommError = false;
    bool gSetupComplete = false;
    bool gParameterListValid = false;
    QString gDeviceProgNumber;
    QString gDeviceProgVersion;
    QString gDatabaseVersion;
    QString gParameterFileName;
    // The device name of the last parameter file loaded (the offline tree's root).
    QString gDeviceDisplayName;
    qint16 gModbusAddress = 0;
    QString gModbusAddrHex;
    CommunicationManagerServices* gCommunicationManager = nullptr;
    ParameterListServices* gParaListe = nullptr;

    // Messages
    bool gMessagesSuppressed = false;
    bool gMsgRelayOpen = false;
    qint32 gMsgRelayMode = 0;
    qint32 gMsgRelayAnswer = 0;
    QString gMsgRelayPrompt;
    QString gMsgRelayTitle;

    // Progress
    bool gProgressActive = false;
    bool gIoProgressMode = false;

    // The program's surroundings
    QString programFolder; // holds the program and its INI files
    QString programFile;   // the program's own executable
    ProgramVersion version;
    StringTable strings;
    // errcodes.ini and sigerror.ini, read once (again when changed).
    Util::ErrorTextFiles errorTextFiles;
    MessageService* messages = nullptr;
    // The debugger output stream; writes lines as they are given.
    std::function<void(const QByteArray&)> debuggerOutput;

    // The string-table text of id, empty when the table has none.
    QString str(int id) const { return strings.text(id); }
};

} // namespace qoma::gui
