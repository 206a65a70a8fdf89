#pragma once
// One reading of the drive's error memory, from the drive or from a
// parameter file's fault sections: the entries in reading order (the last
// one read is the most recent fault), each with the values the drive
// recorded with it, and the current fault and warning words and running
// time. Plain data under the given names; a reading makes a new list and
// never changes an earlier one.

#include <QList>
#include <QString>

#include <memory>

namespace qoma::gui {

// One value recorded with a fault. The parameter's address is kept, not the
// parameter itself: a later description file may replace the list.
struct ErrParamZusatz {
    QString idFLT;    // the parameter's short name
    QString fltName;  // its description
    QString fltValue; // the value as display text at reading time
    QString fltUnit;
    qint16 index = 0;
    qint16 subindex = 0;
    double Value = 0; // the device value at reading time
};

using ErrParaZusatzListe = QList<ErrParamZusatz>;

struct ErrParameter {
    quint32 errNum = 0;       // fault number, never 0 in a list
    qint32 errNumberId = 0;   // number in reading order, from 1
    QString errNumPos;        // that number as text; the window's position text later
    QString errText;          // from errcodes.ini
    QString errDeviceStatus;  // errTime "-" errQual "-" errClass
    QString errTime;          // running time at the fault as SekundenInZeit gives it
    QString errQual;          // qualifier, 8 hexadecimal digits
    QString errClass;         // fault class in decimal
    ErrParaZusatzListe errParZusLst;
    quint32 errTimeVal = 0;   // running time at the fault, seconds
};

struct ErrParaListe {
    QList<ErrParameter> FehlerListe;
    // Bit b set: fault b (0 to 31) or warning b (0 to 15) is active.
    quint32 ActSingnalFehler = 0;
    quint16 ActWarnSingnalFehler = 0;
    QString ActBetriebstundenZaehler;

    // The first entry with that reading number, none otherwise.
    const ErrParameter* getErrParameter(qint32 number) const
    {
        for (const ErrParameter& e : FehlerListe)
            if (e.errNumberId == number) return &e;
        return nullptr;
    }
};

using ErrParaListePtr = std::shared_ptr<const ErrParaListe>;

} // namespace qoma::gui
