/*
 * Binds each row of the flexible IO window to the drive's IO words and derives the row's state
 * from their bits. InitIOFuncParam must run first: it binds the function entries and the shared
 * words, reading each once. After that one of the DigIoParam read methods fetches fresh words, and
 * RefreshDigIO takes a single row's bits out of them without traffic. The words live in one lazily
 * made DigIoParam that the digital rows share.
 */
#include "io/IoModel.h"

#include "io/IoNames.h"

namespace qoma::gui {
namespace {

// Reads in list order. A word the drive lacks counts as read, so only a real failed read ends the
// loop, and the words after it keep their earlier values.
bool readAll(std::initializer_list<ioParam*> words)
{
    for (ioParam* word : words)
        if (!word->receiveIoFromDevice()) return false;
    return true;
}

// Extension names count from 1 again above this number.
constexpr int kExtensionFrom = 8;

} // namespace

// Passing validParam as false makes a missing word acceptable. The result is true whatever the
// reads gave, so success here does not prove that the values are the drive's.
bool DigIoParam::InitIOParam(const ParaListe& list)
{
    InAvail.SetParam(list, ionames::kInAvail, 0, false);
    OutAvail.SetParam(list, ionames::kOutAvail, 0, false);
    InGet.SetParam(list, ionames::kInGet, 0, false);
    OutGet.SetParam(list, ionames::kOutGet, 0, false);
    InForceCnf.SetParam(list, ionames::kInForceCnf, 0, false);
    OutForceCnf.SetParam(list, ionames::kOutForceCnf, 0, false);
    InForceMsk.SetParam(list, ionames::kInForceMsk, 0, false);
    OutForceMsk.SetParam(list, ionames::kOutForceMsk, 0, false);
    InForceVal.SetParam(list, ionames::kInForceVal, 0, false);
    OutForceVal.SetParam(list, ionames::kOutForceVal, 0, false);
    OutEnable.SetParam(list, ionames::kOutEnable, 0, false);
    return true;
}

bool DigIoParam::ReadIOParam()
{
    return readAll({&InAvail, &OutAvail, &InGet, &OutGet, &InForceCnf, &OutForceCnf, &InForceMsk, &OutForceMsk,
                    &InForceVal, &OutForceVal, &OutEnable});
}

// The short list for polling: only the two words with the live signals. The other nine are left to
// ReadFocusConfigIOParam.
bool DigIoParam::ReadActualIOParam()
{
    return readAll({&InGet, &OutGet});
}

bool DigIoParam::ReadFocusConfigIOParam()
{
    return readAll({&InAvail, &OutAvail, &InForceCnf, &OutForceCnf, &InForceMsk, &OutForceMsk, &InForceVal,
                    &OutForceVal, &OutEnable});
}

DigIoParam& IoModel::gDigIoParam()
{
    if (!digIoParam_) digIoParam_ = std::make_unique<DigIoParam>();
    return *digIoParam_;
}

AnaIOParam& IoModel::gAnaIOParam()
{
    if (!anaIOParam_) anaIOParam_ = std::make_unique<AnaIOParam>();
    return *anaIOParam_;
}

// References handed out earlier are dead after this. The next use makes a new DigIoParam with
// nothing bound, so InitIOFuncParam has to run again before its bits mean anything.
void IoModel::release()
{
    digIoParam_.reset();
    anaIOParam_.reset();
}

// Grows the list up to the row asked for, which may move every entry: don't keep a reference
// across a call with a higher row. The row must not be negative.
DigIO& IoModel::digIO(int row)
{
    if (row >= static_cast<int>(gDigIO.size())) gDigIO.resize(static_cast<std::size_t>(row) + 1);
    return gDigIO[static_cast<std::size_t>(row)];
}

AnaIO& IoModel::anaIO(int row)
{
    if (row >= static_cast<int>(gAnaIO.size())) gAnaIO.resize(static_cast<std::size_t>(row) + 1);
    return gAnaIO[static_cast<std::size_t>(row)];
}

void IoModel::InitIOFuncParam(const ParaListe& list)
{
    const auto bind = [&list](ioParam& entry, const QString& first, const QString& combined,
                              const QString& extension, int n) {
        const QString number = QString::number(n);
        // With validParam true a missing name gives false, which is what leads on to the next
        // name.
        if (entry.SetParam(list, first + number, 0, true)) return;
        if (entry.SetParam(list, combined + number, 0, true)) return;
        // Input 11 tries IOF_FUNCLI11, then IOF_FUNCLIO11, then IOF_FUNCXLI3. Up to 8 there is no
        // third name, and the entry stays without a parameter, showing "---".
        if (n > kExtensionFrom) entry.SetParam(list, extension + QString::number(n - kExtensionFrom), 0, false);
    };
    // Clears old bindings first. The arrays themselves stay in place, so a row's mparIOfunc still
    // points at the same entry.
    gIoFuncIn = {};
    gIoFuncOut = {};
    for (int n = 1; n <= kDigitalBits; ++n)
        bind(gIoFuncIn[static_cast<std::size_t>(n)], ionames::kFuncInput, ionames::kFuncCombined,
             ionames::kFuncExtensionInput, n);
    for (int n = 1; n <= kDigitalBits; ++n)
        bind(gIoFuncOut[static_cast<std::size_t>(n)], ionames::kFuncOutput, ionames::kFuncCombined,
             ionames::kFuncExtensionOutput, n);
    gDigIoParam().InitIOParam(list);
}

void IoModel::RefreshDigIO(qint16 index)
{
    DigIO& e = digIO(index);
    DigIoParam& w = gDigIoParam();
    const quint8 b = e.mbBit;
    const auto refresh = [&e, b](ioParam& get, ioParam& cnf, ioParam& avail, ioParam& mask, ioParam& value) {
        e.mbIOval = get.bGetBit(b, false);
        // The forcing fields follow the words only while the row is marked as forcible by
        // configuration. Once that bit reads 0, later refreshes leave them alone until mbIOfConf
        // is set again elsewhere.
        if (e.mbIOfConf) {
            e.mbIOfConf = cnf.bGetBit(b, false);
            e.mbForcenIsAvail = avail.bGetBit(b, false);
            e.mbIOfMask = mask.bGetBit(b, false);
            e.mbIOfVal = value.bGetBit(b, false);
        }
    };
    // Must come before the array access below: bit 15 uses entry 16, the last one.
    if (b >= kDigitalBits) return;
    ioParam& function = (e.mbIsInput ? gIoFuncIn : gIoFuncOut)[b + 1U];
    if (e.mbIsInput) {
        refresh(w.InGet, w.InForceCnf, w.InAvail, w.InForceMsk, w.InForceVal);
    } else if (e.mbIsOutput) {
        refresh(w.OutGet, w.OutForceCnf, w.OutAvail, w.OutForceMsk, w.OutForceVal);
        // A drive without the enable word has its outputs treated as enabled.
        e.mbDigOutEnable = !w.OutEnable.mPar || w.OutEnable.bGetBit(b, false);
    } else {
        return;
    }
    e.msDigFuncIO = function.getIoValueAsString();
    e.mparIOfunc = &function;
}

} // namespace qoma::gui
