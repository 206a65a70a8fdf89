#pragma once
// One drive parameter of the connected device type: its object address,
// names and texts, data type, limits and decimals, how its value is shown and
// edited (its display mode with value and bit lists), and two values in device
// units: the one last known in the drive (wertGeraet) and the one the user
// edits (wertUser). Fields are public under their given names; windows read
// and write them directly.

#include <QString>
#include <QStringList>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParameterEvents;
class paraGruppe;

// What a parameter reaches outside itself: the program-wide state (expert
// flag), the device link and the list's change notifications. Any may be
// missing: without the link every send and receive fails.
struct ParameterContext {
    AppState* state = nullptr;
    ObjectAccessServices* access = nullptr;
    ParameterEvents* events = nullptr;
};

namespace darst {
inline constexpr qint16 kPlain = -1;
inline constexpr qint16 kScaled = 0;
inline constexpr qint16 kUnscaled = 1;
inline constexpr qint16 kHex = 2;
inline constexpr qint16 kValueList = 3;
inline constexpr qint16 kBitList = 4;
inline constexpr qint16 kIpAddress = 5;
// The name=value entry that keeps a bit list in the bit-list mode.
inline constexpr char16_t kBitListMarker[] = u"LIMP";
} // namespace darst

// Limits when the description file gives none.
inline constexpr double kNoMinimum = -5000000000.0;
inline constexpr double kNoMaximum = 5000000000.0;

class parameter {
public:
    explicit parameter(const ParameterContext* context = nullptr) : context_(context) {}

    // The fields in the order a description file load reaches them, each
    // section of the file touching few cache lines of a parameter: the
    // groups, then (with the address every lookup checks) the display
    // texts and lists, then the rest of the data row; what the load leaves
    // alone comes last. Small fields side by side leave no padding.
    QString grpname;
    QString subgrpname;
    paraGruppe* gruppe = nullptr;
    paraGruppe* subgrp = nullptr;
    QString ShortName;
    qint16 Index = 0;
    qint16 subindex = 0;
    qint16 darstmodus = 0;
    qint16 nachkomma = 0;
    bool isHidden = false;
    bool showInParamWindow = false;
    bool isWritable = false;
    bool isPersistent = false;
    bool isExpert = false;
    bool isTraceable = false;
    bool isConfiguration = false;
    bool isConfigBlue = false;
    QString bezeichnung;
    QString einheit;
    QStringList darstCollDisplay;
    QStringList darstCollValue;
    QString ObjID;
    QString datentyp;
    QString ixCAN;
    QString minmax;
    double wertMin = 0;
    double wertMax = 0;
    paraGruppe* allegrp = nullptr;
    qint16 sixCAN = 0;
    bool wertGeraetValid = false;
    bool changed = false;
    double wertDefault = 0;
    double wertGeraet = 0;
    double wertUser = 0;
    // The value the description file gives the drive at start (device
    // units); a load leaves both values above at 0.
    double wertInitial = 0;
    QString monitoring;
    QString operateMonitor;

    // Tells the list's windows that this parameter's values changed; the
    // parameter's own methods do it, code that writes the fields directly
    // calls it afterwards.
    void notifyChanged() const;

    // The user value as 8 hexadecimal digits (a negative value as its 32-bit
    // two's complement).
    QString getValueAsHex() const;
    // The display text of the user value by the display mode. Throws GuiError
    // (overflow) when the value does not fit the mode's 32 bits. A bit list
    // takes all 32 bits: bounded to signed 16 bits, a valid word of its
    // object with bit 15 or higher set (an entry 0x8000 of a UINT16 status
    // word) would show as nothing at all (a plainly wrong result).
    QString getValueAsString() const;
    // Takes text into the user value through the one typed-value check, read
    // by the display mode (a plain number by the number the text begins
    // with); a text it refuses, or a value beyond the limits, keeps the old
    // value. Returns the display text.
    QString setValueAsString(const QString& text);
    // Takes a value the check gave into the user value, telling the list
    // when it changes.
    void setUserValue(double checked);
    bool sendChangeToDevice();
    // Writes the user value, rounded to a whole number, and takes the drive's
    // answer by the data type into both values.
    bool sendToDevice();
    bool receiveFromDevice();
    // Sets the display mode and appends the list entries. Throws GuiError
    // (overflow) for an entry value beyond 32 bits.
    void setDarstModus(const QString& text);
    bool isParameterForView() const;

    const ParameterContext* context() const { return context_; }

private:
    // The data type the drive's value texts are read by: datentyp when it is
    // one of the four known names, else signed 32 bits.
    QString valueType() const;
    // Both values from the drive's 32 bits, read by the data type, also
    // after a send: a send's answer read as INT32 whatever the type would
    // turn an unsigned 4294967295 into -1, a value the drive does not hold
    // (a plainly wrong result).
    void takeDeviceBits(quint32 bits);

    const ParameterContext* context_;
};

// The general number format: whole numbers without a fraction, others with
// the locale's decimal separator, never thousands separators.
QString generalNumberText(double value);

// The next item of a comma-separated text; the text keeps what follows it.
QString nextListToken(QString& text);

} // namespace qoma::gui
