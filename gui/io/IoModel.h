#pragma once
// The flexible IO window's model: the eleven digital IO words, the function
// parameter of every digital IO, one entry per digital row and per analogue
// row. Rows and entries count from 1; entry 0 of every array holds nothing.
// Reading an entry that was never filled makes it, empty.

#include "io/IoParam.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace qoma::gui {

class ParaListe;

struct DigIoParam {
    qint16 iAnzIn = 0;
    qint16 iAnzOut = 0;
    qint16 iAnzIO = 0;
    ioParam InAvail, OutAvail, InGet, OutGet, InForceCnf, OutForceCnf, InForceMsk, OutForceMsk, InForceVal,
        OutForceVal, OutEnable;

    bool InitIOParam(const ParaListe& list);
    // Each stops at the first failed read and then gives false.
    bool ReadIOParam();
    bool ReadActualIOParam();
    bool ReadFocusConfigIOParam();
};

struct DigIO {
    qint16 mIdIO = 0;
    qint16 miBit = 0;
    quint8 mbBit = 0;
    bool mbForcenIsAvail = false;
    bool mbIsInput = false;
    bool mbIsOutput = false;
    bool mbIOval = false;
    ioParam* mparIOfunc = nullptr;
    bool mbIOfConf = false;
    bool mbIOfMask = false;
    bool mbIOfVal = false;
    QString msDigIO;
    QString msDigFuncIO;
    bool mbDigOutEnable = false;
};

struct AnaIO {
    qint16 IdIO = 0;
    bool IsAvail = false;
    ioParam IstWert;
    bool ForcenIsAvail = false;
    ioParam SollWert;
    ioParam ForcenActiv;
};

struct AnaIOParam {
    qint16 iAnzIn = 0;
    qint16 iAnzIO = 0;
};

class IoModel {
public:
    static constexpr int kDigitalBits = 16;

    std::array<ioParam, kDigitalBits + 1> gIoFuncIn;
    std::array<ioParam, kDigitalBits + 1> gIoFuncOut;
    std::vector<DigIO> gDigIO{1};
    std::vector<AnaIO> gAnaIO{1};

    // Made on first use; release() drops them.
    DigIoParam& gDigIoParam();
    AnaIOParam& gAnaIOParam();
    void release();

    DigIO& digIO(int row);
    AnaIO& anaIO(int row);

    // Binds the function parameters (first name the list knows) and the
    // eleven words, each read once.
    void InitIOFuncParam(const ParaListe& list);
    // The row's state from the words as last read; nothing is read.
    void RefreshDigIO(qint16 index);

private:
    std::unique_ptr<DigIoParam> digIoParam_;
    std::unique_ptr<AnaIOParam> anaIOParam_;
};

} // namespace qoma::gui
