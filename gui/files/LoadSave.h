#pragma once
// The parameter file (.qrx): saveParameterFile writes the drive's
// configuration as the program holds it, loadParameterFile brings a file back
// online (checked against the connected drive, values become unsent user
// values) or offline (the file's description file is loaded, values become
// device and user values). A save replaces the old file only once it is
// complete (a save that failed half way would lose the old one: lost data).

#include "core/Wait.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace qoma::gui {

struct AppState;
class ErrorMemoryServices;
class MonitorListServices;
class MotionSequenceServices;
class ObjectAccessServices;
class ParaListe;
class ParameterWindowServices;
class RecordingServices;

namespace files {
struct ParameterFileContent;
}

// What the parameter file reaches of other subsystems; a missing one is left out.
struct ParameterFileSeams {
    ErrorMemoryServices* errorMemory = nullptr;
    RecordingServices* recording = nullptr;
    MotionSequenceServices* motionSequences = nullptr;
    MonitorListServices* monitor = nullptr;
    std::function<ParameterWindowServices*()> parameterWindow;
    // Loads the description file of a program number and version text into
    // the list (offline load); shows its own messages.
    std::function<bool(const QString& program, const QString& version)> loadDeviceDatabase;
    // The compatible device names listed for a device name.
    std::function<QStringList(const QString& deviceName)> compatibleNames;
};

class LoadSave {
public:
    LoadSave(AppState& state, ObjectAccessServices& access, ParaListe& list, ParameterFileSeams seams = {});

    ParameterFileSeams& seams() { return seams_; }

    // The clock that paces the window events a long file's parse lets run (tests step it).
    Util::MillisecondClock clock = Util::steadyClock();

    // True when the file was written; a failure has been shown.
    bool saveParameterFile(const QString& path);
    // True when the file was taken over; a refusal or failure has been shown
    // (a failure in the file's lines after what was taken before it).
    bool loadParameterFile(const QString& path);

    // The device name and motor type as the last save or online load read them.
    const QString& deviceNameText() const { return deviceName_; }
    const QString& motorTypeText() const { return motorType_; }

    // The characters whose codes text holds as pairs of hexadecimal digits.
    static QString hexToText(QStringView text);
    // Exactly count characters of the pairs in hex: a missing pair, or one
    // that is no hexadecimal number, gives code 0.
    static QString characterCodes(const QString& hex, int count);

private:
    // The drive's device name (16 characters) and motor type, as kept texts.
    void readDeviceIdentity();
    QStringList fileLines();
    bool compatibleWithDrive(const files::ParameterFileContent& content);
    // Offline the file's values are the drive's as saved; online the values
    // the checker takes become unsent edits, the others are named.
    void takeValues(const files::ParameterFileContent& content, bool online, const QString& path);
    void takeMonitorRows(const files::ParameterFileContent& content, bool online);
    void showReadError(const QString& path, const QString& description);

    AppState& state_;
    ObjectAccessServices& access_;
    ParaListe& list_;
    ParameterFileSeams seams_;
    QString deviceName_;
    QString motorType_;
    qint32 motorTypeNumber_ = 0;
    // The numbers of the motion-sequence records the last file's lines left out.
    QList<int> recordsNotSaved_;
};

// A number as the files write it: whole numbers without a fraction, others
// with "." whatever the locale.
QString fileNumberText(double value);

} // namespace qoma::gui
