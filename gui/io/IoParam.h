#pragma once
// One drive parameter of the IO windows that the drive may lack, with bit
// access to its value. A name the parameter list does not know leaves the
// parameter out: it reads as "---", its reads succeed without traffic and
// every bit of it reads 0.

#include <QString>

namespace qoma::gui {

class ParaListe;
class parameter;

class ioParam {
public:
    qint32 mTyp = 0;
    QString mObjID;
    parameter* mPar = nullptr;

    // Binds the parameter named sID and reads it once. True when bound; when
    // the list does not know it, !validParam (an absent one is accepted).
    bool SetParam(const ParaListe& list, const QString& sID, qint32 eT, bool validParam);
    bool SetNoParam(const QString& sID, qint32 eT);

    QString getIoValueAsString() const;
    bool receiveIoFromDevice();
    // Whether the value held is the drive's: its last read succeeded. A
    // failed read leaves the value before it (0, an earlier drive's, one
    // from before the drive changed it).
    bool holdsDriveValue() const;
    // Reads the parameter again when it does not hold the drive's value;
    // true when it then does.
    bool readWhenStale();

    // A bit of the device value: a 16-bit word for "UINT16" and "INT16",
    // else 32 bits; a bit beyond the word, or no parameter, reads false.
    bool bGetBit(quint8 bBit, bool bRead);
    bool iGetBit(qint16 iBit, bool bRead) { return bGetBit(static_cast<quint8>(iBit), bRead); }
    // Sets or clears one bit in the drive and gives the bit as it then stands.
    bool iSetBit(qint16 iBit, bool bRead);
    bool iClearBit(qint16 iBit, bool bRead);
    bool bSetBit(quint8 bBit, bool bRead) { return iSetBit(bBit, bRead); }
    bool bClearBit(quint8 bBit, bool bRead) { return iClearBit(bBit, bRead); }

private:
    bool changeBit(qint16 iBit, bool bRead, bool set);
};

// The bit pattern of a device or user value as its data type holds it.
quint32 wordPattern(double value);
bool bitOfValue(double value, const QString& datentyp, int bit);

} // namespace qoma::gui
