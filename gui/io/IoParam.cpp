/*
 * Lets the IO windows use a parameter that may not exist in the connected drive. SetParam binds a
 * name or leaves mPar null, and the other methods test that pointer first, so callers need no
 * check of their own. Bits are read from the device value, while changes are built on the user
 * value and then sent.
 */
#include "io/IoParam.h"

#include "params/ParaListe.h"
#include "params/parameter.h"

#include <cmath>

namespace qoma::gui {
namespace {

const QString kNone = QStringLiteral("---");
constexpr int kShortWordBits = 16;
constexpr int kLongWordBits = 32;

} // namespace

// Goes through a signed 64-bit integer so that a negative value keeps its two's complement
// pattern: -2 becomes 0xFFFFFFFE.
quint32 wordPattern(double value)
{
    return static_cast<quint32>(static_cast<qint64>(std::llround(value)));
}

bool bitOfValue(double value, const QString& datentyp, int bit)
{
    const bool shortWord = datentyp == u"UINT16" || datentyp == u"INT16";
    const int width = shortWord ? kShortWordBits : kLongWordBits;
    // Also keeps the shift below 32, beyond which it would be undefined. For an INT16 of -1, bit
    // 15 reads true and bit 16 false.
    if (bit < 0 || bit >= width) return false;
    return (wordPattern(value) >> bit) & 1U;
}

bool ioParam::SetParam(const ParaListe& list, const QString& sID, qint32 eT, bool validParam)
{
    mObjID = sID;
    mTyp = eT;
    qint16 index = 0;
    qint16 subindex = 0;
    if (list.getIndexSubindex(mObjID, index, subindex)) {
        if (parameter* p = list.getParameter(index, subindex)) {
            mPar = p;
            // The result is not looked at: bound means known to the list, and holdsDriveValue
            // tells whether the read worked.
            mPar->receiveFromDevice();
            return true;
        }
    }
    SetNoParam(sID, eT);
    return !validParam;
}

bool ioParam::SetNoParam(const QString& sID, qint32 eT)
{
    mObjID = sID;
    mTyp = eT;
    mPar = nullptr;
    return true;
}

QString ioParam::getIoValueAsString() const
{
    return mPar ? mPar->getValueAsString() : kNone;
}

bool ioParam::receiveIoFromDevice()
{
    return mPar ? mPar->receiveFromDevice() : true;
}

bool ioParam::holdsDriveValue() const
{
    return mPar && mPar->wertGeraetValid;
}

bool ioParam::readWhenStale()
{
    if (mPar && !mPar->wertGeraetValid) mPar->receiveFromDevice();
    // Asks the flag again instead of trusting the call, so a failed read gives false.
    return holdsDriveValue();
}

bool ioParam::bGetBit(quint8 bBit, bool bRead)
{
    if (!mPar) return false;
    if (bRead) mPar->receiveFromDevice();
    return bitOfValue(mPar->wertGeraet, mPar->datentyp, bBit);
}

bool ioParam::changeBit(qint16 iBit, bool bRead, bool set)
{
    if (!mPar || iBit < 0 || iBit >= kLongWordBits) return false;
    if (bRead) mPar->receiveFromDevice();
    // With a user value of 5, setting bit 1 sends 7 and clearing bit 0 sends 4; the other bits go
    // along unchanged.
    const quint32 mask = 1U << iBit;
    const quint32 bits = set ? (wordPattern(mPar->wertUser) | mask) : (wordPattern(mPar->wertUser) & ~mask);
    mPar->wertUser = bits;
    mPar->sendToDevice();
    return iGetBit(iBit, false);
}

bool ioParam::iSetBit(qint16 iBit, bool bRead)
{
    return changeBit(iBit, bRead, true);
}

bool ioParam::iClearBit(qint16 iBit, bool bRead)
{
    return changeBit(iBit, bRead, false);
}

} // namespace qoma::gui
