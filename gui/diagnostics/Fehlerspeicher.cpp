/*
 * Reads the drive's error memory into a new ErrParaListe and turns raw parameter values into the
 * texts shown for it. FehlerspeicherLesen bars nested readings and runs readWholeMemory, which
 * refreshes the fault and warning words and the running time, compares the change counter, then
 * has LeseParamFehler and LeseZusatzParam collect one entry per cycle. They read through
 * LeseParam, which asks the drive only while connected and otherwise uses what the parameter list
 * holds. Each cycle reuses the same parameter names, so an entry's values must be copied before
 * the next cycle.
 */
#include "diagnostics/Fehlerspeicher.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/StringIds.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "files/LoadSave.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace qoma::gui {

namespace {

constexpr int kRunningTimeWidth = 14;
const QString kClearFailed = QStringLiteral("Fehlerspeicher löschen mit Fehler = ");

QString name(const char* text)
{
    return QString::fromLatin1(text);
}

quint32 bitsOrOverflow(double value)
{
    const auto bits = Fehlerspeicher::bits32(value);
    if (!bits) throw GuiError::overflow();
    return *bits;
}

// A value held in a 16-bit number, rounded; beyond it the run-time error Overflow.
qint16 int16OrOverflow(double value)
{
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, for which both comparisons are false, also ends
    // in the overflow error.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw GuiError::overflow();
    return static_cast<qint16>(rounded);
}

} // namespace

Fehlerspeicher::Fehlerspeicher(AppState& state, ParaListe& list) : state_(state), list_(list) {}

bool Fehlerspeicher::connected() const
{
    return state_.gConnectionKind != 0;
}

// Signed and unsigned readings of one bit pattern give the same result: -1 and 4294967295 both
// become 0xFFFFFFFF. A fraction, NaN, an infinity or a number outside both ranges gives none.
std::optional<quint32> Fehlerspeicher::bits32(double value)
{
    if (!std::isfinite(value) || value != std::trunc(value) || value < -2147483648.0 || value > 4294967295.0)
        return std::nullopt;
    // The step through qint64 matters: converting a negative double straight to an unsigned type
    // is undefined, while qint64 to quint32 wraps modulo 2^32.
    return static_cast<quint32>(static_cast<qint64>(value));
}

// Null means the list has no parameter of that name, and valueText is then left as it was.
// Otherwise the text is hexadecimal, the form SekundenInZeit and errorText take.
parameter* Fehlerspeicher::LeseParam(const QString& parameterName, QString& valueText)
{
    parameter* p = list_.getParameterByName(parameterName);
    if (!p) return nullptr;
    // A failed read is reported by the link; the last value stands.
    if (connected()) p->receiveFromDevice();
    valueText = p->getValueAsHex();
    return p;
}

parameter* Fehlerspeicher::LeseParamIdx(qint16 index, qint16 subindex, QString& valueText)
{
    parameter* p = list_.getParameter(index, subindex);
    if (!p) return nullptr;
    if (connected()) p->receiveFromDevice();
    valueText = p->getValueAsHex();
    return p;
}

// Without a connection nothing is changed or sent, and valueText gives the value already held.
parameter* Fehlerspeicher::SchreibeParam(const QString& parameterName, qint32 value, QString& valueText)
{
    parameter* p = list_.getParameterByName(parameterName);
    if (!p) return nullptr;
    if (connected()) {
        p->wertUser = value;
        p->sendToDevice();
    }
    valueText = p->getValueAsHex();
    return p;
}

QString Fehlerspeicher::SekundenInZeit(const QString& valueText)
{
    const double value = Util::hexToValue(valueText, Util::kUint32);
    // Eight digits give at most 2^32 - 1 seconds; anything else is no time.
    return runningTimeText(value >= 0 && value <= 4294967295.0 ? static_cast<quint32>(value) : 0);
}

QString Fehlerspeicher::runningTimeText(quint32 seconds)
{
    // Put together by hand, blanks first: a file's error memory makes this
    // text for each of its entries.
    char16_t hours[10];
    int digits = 0;
    // Collects the hour digits last first; the test for digits == 0 makes zero hours still give
    // one 0. The largest quint32 is 1193046 hours, seven digits, so the buffer has room.
    for (quint32 h = seconds / 3600; digits == 0 || h > 0; h /= 10) hours[digits++] = char16_t(u'0' + h % 10);
    // The six extra characters are the minutes and seconds with their colons. For 3661 seconds the
    // length is 7, so seven blanks precede 1:01:01.
    const int length = digits + 6;
    QString text;
    text.reserve(std::max(length, kRunningTimeWidth));
    for (int blank = length; blank < kRunningTimeWidth; ++blank) text += u' ';
    while (digits > 0) text += QChar(hours[--digits]);
    const quint32 minutes = (seconds / 60) % 60;
    const quint32 rest = seconds % 60;
    const char16_t tail[] = {u':', char16_t(u'0' + minutes / 10), char16_t(u'0' + minutes % 10),
                             u':', char16_t(u'0' + rest / 10),    char16_t(u'0' + rest % 10)};
    text.append(reinterpret_cast<const QChar*>(tail), 6);
    return text;
}

QString Fehlerspeicher::errorText(const QString& valueText) const
{
    return Util::getErrorText(state_, valueText);
}

// Takes a snapshot: the parameter is overwritten when the next entry is read, so text and number
// are copied out now.
ErrParamZusatz Fehlerspeicher::zusatzOf(const parameter& p)
{
    ErrParamZusatz z;
    z.fltName = p.bezeichnung;
    z.fltValue = p.getValueAsString();
    z.fltUnit = p.einheit;
    z.idFLT = p.ShortName;
    z.index = p.Index;
    z.subindex = p.subindex;
    z.Value = p.wertGeraet;
    return z;
}

// Needs errTime, errQual and errClass filled in beforehand, so callers build it after the last of
// them.
QString Fehlerspeicher::deviceStatus(const ErrParameter& e)
{
    QString status;
    status.reserve(e.errTime.size() + e.errQual.size() + e.errClass.size() + 2);
    status += e.errTime;
    status += u'-';
    status += e.errQual;
    status += u'-';
    status += e.errClass;
    return status;
}

std::shared_ptr<ErrParaListe> Fehlerspeicher::FehlerspeicherLesen()
{
    // One reading at a time: a timer tick while the link waits finds one under way.
    if (reading_) return nullptr;
    reading_ = true;
    // Clears the mark on every way out, including an exception; a mark left set would make each
    // later call return null.
    const auto done = qScopeGuard([this] { reading_ = false; });
    std::shared_ptr<ErrParaListe> result;
    guarded(state_, QString::fromLatin1(errmem::kModule), QStringLiteral("FehlerspeicherLesen"), [&] {
        auto list = std::make_shared<ErrParaListe>();
        // The list is handed over only after a complete reading; callers get null when the memory
        // is unchanged or a step fails.
        if (readWholeMemory(*list)) result = std::move(list);
    });
    return result;
}

bool Fehlerspeicher::readWholeMemory(ErrParaListe& list)
{
    QString text;
    const parameter* change = LeseParam(name(errmem::kErrChange), text);
    if (!change) return false;
    const parameter* p = LeseParam(name(errmem::kFaultWord), text);
    if (!p) return false;
    list.ActSingnalFehler = bitsOrOverflow(p->wertGeraet);
    p = LeseParam(name(errmem::kWarningWord), text);
    if (!p) return false;
    // Warnings are bits 0 to 15.
    list.ActWarnSingnalFehler = static_cast<quint16>(bitsOrOverflow(p->wertGeraet) & 0xFFFFu);
    // Shown before the change counter is compared, so the active faults stay current even when the
    // stored entries need no new reading.
    if (display_) display_->flxActFehlerAnzeigen(list);
    p = LeseParam(name(errmem::kRunningTime), text);
    if (!p) return false;
    list.ActBetriebstundenZaehler = SekundenInZeit(text);
    if (display_) display_->showRunningTime(list.ActBetriebstundenZaehler);

    // This count was read before the entries. A fault recorded during the loop therefore differs
    // from the remembered count and triggers another reading next time.
    const quint32 changeCount = bitsOrOverflow(change->wertGeraet);
    // Without a display this is false, so the entries are read even when the count is unchanged.
    const bool readSinceLoad = display_ && display_->bFlagFirstCounter();
    if (lastErrChange_ == changeCount && readSinceLoad) return false;
    lastErrChange_ = changeCount;
    p = LeseParam(name(errmem::kMemNum), text);
    if (!p) return false;
    errMemCount_ = int16OrOverflow(p->wertGeraet);
    if (!SchreibeParam(name(errmem::kMemReset), 0, text)) return false;

    // Two cycles more than the drive counts (a 16-bit sum: beyond 32767 it overflows).
    const qint16 cycles = int16OrOverflow(double(errMemCount_) + 2);
    // The count only bounds the loop: with 3 stored, up to 5 cycles run, and a fault number of 0
    // ends it sooner.
    for (qint16 i = 1; i <= cycles; ++i) {
        if (!LeseParamFehler(list, i)) break;
        for (const char* recorded : errmem::kRecorded) LeseZusatzParam(name(recorded), list.FehlerListe.last());
        // Leaves before the increment: with cycles at 32767, ++i would wrap the 16-bit counter to
        // -32768 and the loop would never end.
        if (i == cycles) break;
    }
    if (display_) display_->setFlagFirstCounter(true);
    return true;
}

// Appends an entry only once its main values are all read, so false means the list is unchanged
// and last() must not be taken as this cycle's entry.
bool Fehlerspeicher::LeseParamFehler(ErrParaListe& list, qint32 iErr)
{
    bool added = false;
    guarded(state_, QString::fromLatin1(errmem::kModule), QStringLiteral("LeseParamFehler"), [&] {
        QString text;
        const parameter* p = LeseParam(name(errmem::kNumber), text);
        if (!p) return;
        ErrParameter e;
        e.errNum = bitsOrOverflow(p->wertGeraet);
        if (e.errNum == 0) return; // no further entry
        // Must come before the next LeseParam, which replaces the fault number in text with the
        // class.
        e.errText = errorText(text);
        if (!(p = LeseParam(name(errmem::kClass), text))) return;
        e.errClass = fileNumberText(p->wertGeraet);
        if (!(p = LeseParam(name(errmem::kTime), text))) return;
        e.errTime = SekundenInZeit(text);
        e.errTimeVal = bitsOrOverflow(p->wertGeraet);
        if (!(p = LeseParam(name(errmem::kQualifier), text))) return;
        e.errQual = text;
        e.errDeviceStatus = deviceStatus(e);
        e.errNumberId = iErr;
        e.errNumPos = QString::number(iErr);
        list.FehlerListe.append(e);
        added = true;
    });
    return added;
}

void Fehlerspeicher::LeseZusatzParam(const QString& parameterName, ErrParameter& entry)
{
    QString text;
    const parameter* p = LeseParam(parameterName, text);
    if (!p) return; // the entry keeps the values read so far
    entry.errParZusLst.append(zusatzOf(*p));
}

void Fehlerspeicher::FehlerspeicherLoeschen()
{
    QString text;
    if (!SchreibeParam(name(errmem::kDeleteAll), 1, text) && state_.messages)
        state_.messages->show(MessageIcon::Critical, state_.str(str::kError), kClearFailed + text, MessageButtons::Ok);
}

} // namespace qoma::gui
