#pragma once
// The steps that turn an open link into a working connection with the drive
// and end it again, whatever link carries it: announce the tool, identify the
// drive and load its description file, receive every parameter, show the
// drive's start-up messages, start node guarding; before an orderly
// disconnect, release the tool's access.

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class ParaListe;
class ParameterWindowServices;
class Schicht4;

// What the missing-file window is offered when no description file matches.
struct MissingDatabase {
    QString programText;  // "123.40"
    QString versionText;  // "0.102"
    QString expectedName; // "qoma012340_00102.gdb"
    QString firstPattern;
    QString secondPattern;
    QString expectedPath;
};

// The description file names for a program number and version.
struct DatabaseNames {
    QString expected;
    QString fallback;
    MissingDatabase missing;
};
// Program and version are unsigned; numbers above 99999 simply take more digits.
DatabaseNames databaseNames(quint32 program, quint32 version, bool expertMode, const QString& folder);

// Drive objects of the steps.
namespace connectobj {
inline constexpr qint16 kIdentityIndex = 1;
inline constexpr qint16 kProgramNumber = 1;
inline constexpr qint16 kProgramVersion = 2;
inline constexpr qint16 kHandshake = 10;
inline constexpr char kToolConnected[] = "3";
inline constexpr char kToolGone[] = "0";
inline constexpr qint16 kNodeGuardIndex = 22;
inline constexpr qint16 kNodeGuardSub = 6;
inline constexpr qint16 kCanGuardTimeIndex = 4108;
inline constexpr qint16 kCanGuardSwitchIndex = 4109;
inline constexpr char kCanGuardOn[] = "2";
inline constexpr char16_t kStartupMessageName[] = u"MAND_STARTUPMSG";
} // namespace connectobj

class ConnectSteps {
public:
    ConnectSteps(AppState& state, Schicht4& link, ParaListe& list);

    // What later parts of the program serve; each may stay empty.
    ParameterWindowServices* parameterWindow = nullptr;
    // The missing-file window: the path the user chose or fetched, or empty.
    std::function<QString(const MissingDatabase&)> chooseMissingDatabase;
    // The start-up message window for one bit: true when the user acknowledged it.
    std::function<bool(int bit)> showStartupMessage;
    // Device help for the loaded program number.
    std::function<void(quint32 program)> initDeviceHelp;
    // The node-guard times of the connection dialogs, in seconds as typed.
    QString serialNodeGuardText = QStringLiteral("2");
    QString canNodeGuardText = QStringLiteral("5");

    bool openDeviceAccess();
    bool readDeviceParameters();
    bool loadDeviceDatabase(const QString& programText, const QString& versionText);
    bool acknowledgeStartupMessages();
    bool startNodeGuarding();
    void closeDeviceAccess();
    // After a disconnect: the parameter window drawn offline, where the
    // parameter list has groups to show.
    void drawParameterWindowOffline() const;

    // The program folder's description files.
    QString databaseFolder() const;

private:
    AppState& state_;
    Schicht4& link_;
    ParaListe& list_;
};

} // namespace qoma::gui
