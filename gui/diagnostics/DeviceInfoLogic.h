#pragma once
// The device information window's logic (frmDeviceInfo without its
// widgets): the drive's nameplate read once when the window loads:
// manufacturer and device type, material and serial numbers, the motor's
// type, name, serial number and sensor, the program number, version and
// date, and per hardware component its type and revision, from the module
// definitions of module.ini or else from the revision objects, which the
// drive answers only while its access level is raised; the revision reading
// puts the former level back, also when a revision read fails. Numbers are
// read unsigned. The window carries the analog-input calibration, which no
// control, menu or other window invokes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

class DeviceInfoLogic {
public:
    // Hardware rows 1 to 10 (row 0 is the header); rows 8 to 10 stay hidden.
    static constexpr int kHardwareRows = 10;
    static constexpr int kRevisionRows = 7;
    static constexpr int kModuleRows = 10;
    static inline const QString kUnread = QStringLiteral("?");

    struct Value {
        QString text = kUnread;
        bool visible = true;
        bool operator==(const Value&) const = default;
    };
    struct HardwareRow {
        QString component;
        QString type = kUnread;
        QString revision = kUnread;
        bool operator==(const HardwareRow&) const = default;
    };
    struct State {
        double left = 0;
        double top = 0;
        Value hersteller, geraetetyp, matNr, serienNr;
        Value motorTyp, motorName, serienMotor, sensorTyp;
        Value progNr, swVersion, objDb;
        std::array<HardwareRow, kHardwareRows + 1> hardware;
        // The revision lines printed onto the window's surface, top down.
        QStringList printedLines;
    };

    // accessCode: the code that raises the drive's access level.
    DeviceInfoLogic(AppState& state, ParaListe& list, ObjectAccessServices& access, quint32 accessCode);

    // Reads everything once.
    void Form_Load();
    void Form_QueryUnload(double left, double top, bool minimised);
    // Asks first; raises the level, calibrates and stores, and says when it
    // is done. The level is not written back.
    void calibrateAnalogInputs();

    const State& state() const { return state_; }
    std::function<void()> onChange;
    // The busy pointer on and off.
    std::function<void(bool)> setBusy;

    // Exposed for the window's steps and their tests.
    void SwIdent();
    bool readModuleDefinition();
    const QList<qint16>& modulNummern() const { return modulNummern_; }
    // The module numbers of module.ini's bytes into numbers; false when the
    // file is not taken (an eleventh entry: the first ten stay; a number
    // beyond 16 bits).
    static bool parseModuleDefinition(const QByteArray& bytes, QList<qint16>& numbers);

private:
    QString readByName(const QString& name);
    QString writeByName(const QString& name, const QString& valueText);
    bool knows(const QString& name) const;
    bool readText(const char* const names[4], Value& label, const QString& message);
    void readMotor();
    void readNumbers();
    void readHardware();
    void readRevisions();
    void message(const QString& text);

    AppState& app_;
    ParaListe& list_;
    ObjectAccessServices& access_;
    quint32 accessCode_;
    State state_;
    std::array<QString, 100> motorTypNamen_;
    QList<qint16> modulNummern_;
};

} // namespace qoma::gui
