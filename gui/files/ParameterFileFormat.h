#pragma once
// The keys and section names of the parameter file (.qrx).

namespace qoma::gui::qrx {

inline constexpr char16_t kFileFormatLine[] = u"#FileFormat=QOMA 1";
inline constexpr char16_t kAppPrgName[] = u"#AppPrgName=";
inline constexpr char16_t kAppPrgVers[] = u"#AppPrgVers=";
inline constexpr char16_t kDevPrgNumb[] = u"#DevPrgNumb=0x";
inline constexpr char16_t kDevPrgVers[] = u"#DevPrgVers=0x";
inline constexpr char16_t kDevDevName[] = u"#DevDevName=";
inline constexpr char16_t kDevMotType[] = u"#DevMotType=";
inline constexpr char16_t kSaveDateTm[] = u"#SaveDateTm=";

inline constexpr char16_t kParameter[] = u"[Parameter]";
inline constexpr char16_t kMonitoring[] = u"[Monitoring]";
inline constexpr char16_t kSynchronousErrors[] = u"[SynchronousErrors]";
inline constexpr char16_t kMotionSequenceData[] = u"[MotionSequenceData]";
inline constexpr char16_t kScopeData[] = u"[SCOPE_ACQUISITION_DATA]";
inline constexpr char16_t kScopeSignal[] = u"[SCOPE_ACQUISITION_SIGNAL]";
inline constexpr char16_t kScopeComment[] = u"[SCOPE_COMMENT]";
// Followed by a number and "]".
inline constexpr char16_t kTunePrefix[] = u"[TUNE_CONFIGURATION_";
inline constexpr char16_t kFaultPrefix[] = u"[FAULT_";

// The device name's length in the header.
inline constexpr int kDeviceNameLength = 16;
// Objects of the header: the device name in four objects, the motor type.
inline constexpr qint16 kDeviceNameIndex = 1;
inline constexpr qint16 kDeviceNameFirstSub = 18;
inline constexpr qint16 kMotorTypeIndex = 5;
inline constexpr qint16 kMotorTypeSub = 13;
// A motion-sequence line's numbers are padded with blanks to this width.
inline constexpr int kMotionLineWidth = 25;

} // namespace qoma::gui::qrx
