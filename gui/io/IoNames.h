/*
 * Holds the drive's parameter names in one place, so that the windows look parameters up by
 * constant rather than by repeated literals. Some are complete names, others are beginnings to
 * which a number counted from 1 is added before the lookup. Being inline, each string is one
 * object shared by all sources that include it.
 */
#pragma once
// The parameter names of the IO and capture windows.

#include <QString>

namespace qoma::gui::ionames {

// The digital words come in pairs, one for inputs and one for outputs, with the same bit standing
// for the same row number in each.
inline const QString kInAvail = QStringLiteral("IO_DINAVAIL");
inline const QString kOutAvail = QStringLiteral("IO_DOUTAVAIL");
inline const QString kInGet = QStringLiteral("IO_DINGET");
inline const QString kOutGet = QStringLiteral("IO_DOUTGET");
inline const QString kInForceCnf = QStringLiteral("IO_DINFORCECNF");
inline const QString kOutForceCnf = QStringLiteral("IO_DOUTFORCECNF");
inline const QString kInForceMsk = QStringLiteral("IO_DINFORCEMSK");
inline const QString kOutForceMsk = QStringLiteral("IO_DOUTFORCEMSK");
inline const QString kInForceVal = QStringLiteral("IO_DINFORCEVAL");
inline const QString kOutForceVal = QStringLiteral("IO_DOUTFORCEVAL");
inline const QString kOutEnable = QStringLiteral("IO_DOUTENABLE");

// Input 3 is looked up as IOF_FUNCLI3 and then as IOF_FUNCLIO3. The extension names start again at
// 1 for the ninth input or output.
inline const QString kFuncInput = QStringLiteral("IOF_FUNCLI");
inline const QString kFuncOutput = QStringLiteral("IOF_FUNCLO");
inline const QString kFuncCombined = QStringLiteral("IOF_FUNCLIO");
inline const QString kFuncExtensionInput = QStringLiteral("IOF_FUNCXLI");
inline const QString kFuncExtensionOutput = QStringLiteral("IOF_FUNCXLO");
inline const QString kFuncMarker = QStringLiteral("FUNC");

// Needs the channel number: the first channel's value is ANALOG_VALSC1.
inline const QString kAnalogueValue = QStringLiteral("ANALOG_VALSC");
inline const QString kAnalogueForceOn = QStringLiteral("ANALOG_FORCEACT");
inline const QString kAnalogueForceValue = QStringLiteral("ANALOG_FORCEVAL");

// The fixed IO window's words.
inline const QString kFixedSignals = QStringLiteral("IO_IOACT");
// A set mask bit means the signal is forced, and the same bit in the value word gives the level.
inline const QString kFixedForceMask = QStringLiteral("IO_IOFORCEMASK");
inline const QString kFixedForceValue = QStringLiteral("IO_IOFORCEVAL");
inline const QString kActiveControl = QStringLiteral("DEVICE_ACTIVEDEVCTRL");

// Capture units: "CAPT_CAP" + n + one of the suffixes.
inline const QString kCaptureStatus = QStringLiteral("CAPT_CAPSTATUS");
inline const QString kCapturePrefix = QStringLiteral("CAPT_CAP");
inline const QString kCaptureConfig = QStringLiteral("CONFIG");
inline const QString kCapturePosition = QStringLiteral("POSITION");
inline const QString kCaptureCounter = QStringLiteral("COUNTER");
inline const QString kCaptureActivate = QStringLiteral("ACTIVATE");

} // namespace qoma::gui::ionames
