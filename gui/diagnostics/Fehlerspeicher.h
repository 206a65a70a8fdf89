#pragma once
// The error memory module (Fehlerspeicher): reads the drive's error memory
// through its named parameters, entry by entry and oldest first (a write of
// 0 to ERRADM_ERRMEMRESET starts a pass, every cycle of ERRMEM_ reads gives
// the next entry), with the current fault and warning words and the running
// time; a full read only when the drive's change counter moved or the
// window was loaded again. Also the running-time text and the clearing of
// the memory.
// The fault and warning words, the change counter, the times and the fault
// numbers are taken as their 32 bits, unsigned. Taken as signed numbers of
// 32 and 16 bits, a value a drive can well send (fault 31 or warning 15
// active, a change counter past 32767, a time it reports as FFFFFFFF) would
// end every reading with the error box: the window would show no current
// fault and no history at all (a plainly wrong result). The entry count
// stays a 16-bit number, beyond which the reading ends with that box.

#include "diagnostics/ErrorMemoryList.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qoma::gui {

struct AppState;
class ParaListe;
class parameter;

// What a reading fills in the error memory window; touching it loads the
// window when it is not loaded.
class ErrorMemoryDisplay {
public:
    virtual ~ErrorMemoryDisplay() = default;
    virtual void flxActFehlerAnzeigen(const ErrParaListe& list) = 0;
    virtual void showRunningTime(const QString& text) = 0;
    // A full read was made since the window was loaded.
    virtual bool bFlagFirstCounter() = 0;
    virtual void setFlagFirstCounter(bool value) = 0;
};

namespace errmem {
inline constexpr char kErrChange[] = "ERRADM_ERRCHANGE";
inline constexpr char kMemNum[] = "ERRADM_MEMNUM";
inline constexpr char kMemReset[] = "ERRADM_ERRMEMRESET";
inline constexpr char kDeleteAll[] = "ERRADM_DELALL";
inline constexpr char kNumber[] = "ERRMEM_ERRNUM";
inline constexpr char kClass[] = "ERRMEM_ERRCLASS";
inline constexpr char kTime[] = "ERRMEM_ERRTIME";
inline constexpr char kQualifier[] = "ERRMEM_ERRQUAL";
inline constexpr char kFaultWord[] = "STD_SIGSR";
inline constexpr char kWarningWord[] = "STD_WARNSIGSR";
inline constexpr char kRunningTime[] = "STD_OPHOURS";
// The values recorded with a fault, in this order.
inline constexpr const char* kRecorded[] = {"ERRMEM_ERRAMPCYC", "ERRMEM_ERRAMPTIME", "ERRMEM_ERRUZ",
                                            "ERRMEM_ERRNACT",   "ERRMEM_ERRIACTDQ",  "ERRMEM_ERRTLE",
                                            "ERRMEM_ERRTCPU"};
inline constexpr char kModule[] = "Fehlerspeicher";
} // namespace errmem

class Fehlerspeicher {
public:
    Fehlerspeicher(AppState& state, ParaListe& list);

    void setDisplay(ErrorMemoryDisplay* display) { display_ = display; }

    // A new list; none when the memory did not change since the last full
    // read, a needed parameter is unknown, a reading is already under way
    // (a timer tick during a wait) or a failure was shown.
    std::shared_ptr<ErrParaListe> FehlerspeicherLesen();

    // The named parameter, read from the drive while connected, and its
    // user value as 8 hexadecimal digits; none for an unknown name.
    parameter* LeseParam(const QString& name, QString& valueText);
    parameter* LeseParamIdx(qint16 index, qint16 subindex, QString& valueText);
    // Sets the user value and sends it while connected; none for an unknown
    // name, which changes nothing.
    parameter* SchreibeParam(const QString& name, qint32 value, QString& valueText);

    // Seconds given as hexadecimal digits as "h:mm:ss", right-aligned in 14.
    static QString SekundenInZeit(const QString& valueText);
    // The same text for a number of seconds.
    static QString runningTimeText(quint32 seconds);

    // Writes 1 to ERRADM_DELALL; a list without it says so in a box.
    void FehlerspeicherLoeschen();

    // Pieces of an entry shared with the file's fault sections.
    QString errorText(const QString& valueText) const;
    static ErrParamZusatz zusatzOf(const parameter& p);
    static QString deviceStatus(const ErrParameter& e);

    // The device value's 32 bits; none for a value that is no whole number
    // of 32 bits (signed or unsigned).
    static std::optional<quint32> bits32(double value);

private:
    bool readWholeMemory(ErrParaListe& list);
    bool LeseParamFehler(ErrParaListe& list, qint32 iErr);
    void LeseZusatzParam(const QString& name, ErrParameter& entry);
    bool connected() const;

    AppState& state_;
    ParaListe& list_;
    ErrorMemoryDisplay* display_ = nullptr;
    quint32 lastErrChange_ = 0;
    qint16 errMemCount_ = 0;
    bool reading_ = false;
};

} // namespace qoma::gui
