/*
 * Fixes the two vocabularies the record editor shares: the names by which drive objects are looked
 * up in the parameter list, and the column numbers of the record grid. The grid build, the click
 * handlers and the repainting address cells by these numbers, and a record's empty-column bits use
 * them as bit positions, so renumbering a column touches them all. The order must also match the
 * one in which the grid build joins a record's texts, since those are placed by position.
 */
#pragma once
// The drive objects of the motion-sequence editor, named once.

namespace qoma::gui::seqname {

inline constexpr char16_t kSelEntry[] = u"DATSET_SELENTRY";
inline constexpr char16_t kDataType[] = u"DATSET_DATATYPE";
inline constexpr char16_t kDataTarget[] = u"DATSET_DATATARGET";
inline constexpr char16_t kDataSpeed[] = u"DATSET_DATASPEED";
inline constexpr char16_t kDataAcc[] = u"DATSET_DATAACC";
inline constexpr char16_t kDataDec[] = u"DATSET_DATADEC";
inline constexpr char16_t kDataNext[] = u"DATSET_DATANEXT";
inline constexpr char16_t kDataDelay[] = u"DATSET_DATADELAY";
inline constexpr char16_t kDataNextCond[] = u"DATSET_DATANEXTCOND";
inline constexpr char16_t kDataOutStart[] = u"DATSET_DATAOUTSTRT";
inline constexpr char16_t kDataOutEnd[] = u"DATSET_DATAOUTEND";
inline constexpr char16_t kAvailCnt[] = u"DATSET_AVAILCNT";
inline constexpr char16_t kStart[] = u"DATSET_START";
inline constexpr char16_t kAck[] = u"DATSET_ACK";
inline constexpr char16_t kActNum[] = u"DATSET_ACTNUM";
inline constexpr char16_t kStartRequest[] = u"DATSET_STARTREQUEST";
inline constexpr char16_t kNextNum[] = u"DATSET_NEXTNUM";
inline constexpr char16_t kSetNum[] = u"DATSET_SETNUM";
inline constexpr char16_t kMode[] = u"DATSET_MODE";
inline constexpr char16_t kGlobCond[] = u"DATSET_GLOBCOND";
inline constexpr char16_t kTeachIn[] = u"DATSET_TEACHIN";
inline constexpr char16_t kFeature[] = u"DATSET_FEATURE";
inline constexpr char16_t kCurNextCond[] = u"DATSET_CURNEXTCOND";
inline constexpr char16_t kSpeedActual[] = u"MONC_NACT";
inline constexpr char16_t kPositionReference[] = u"MONC_PREF";
inline constexpr char16_t kPositionReferenceUser[] = u"MONC_PREFUSR";
inline constexpr char16_t kPositionActualUser[] = u"MONC_PACTUSR";
inline constexpr char16_t kResolution[] = u"SMART_RESOLUTION";
inline constexpr char16_t kControlWord[] = u"STD_CTRLWORD";
inline constexpr char16_t kParamStore[] = u"PARAM_STORE";

} // namespace qoma::gui::seqname

namespace qoma::gui::seqcol {
// Columns of the record grid.
inline constexpr int kNumber = 0;
inline constexpr int kType = 1;
inline constexpr int kTarget = 2;
inline constexpr int kTargetUnit = 3;
inline constexpr int kSpeed = 4;
inline constexpr int kSpeedUnit = 5;
inline constexpr int kAccel = 6;
inline constexpr int kAccelUnit = 7;
inline constexpr int kDecel = 8;
inline constexpr int kDecelUnit = 9;
inline constexpr int kNext = 10;
inline constexpr int kDelay = 11;
inline constexpr int kDelayUnit = 12;
inline constexpr int kCond = 13;
inline constexpr int kOutStart = 14;
inline constexpr int kOutEnd = 15;
inline constexpr int kColumnsWithoutOutputs = 14;
// Columns 0 to 13, plus the two output columns 14 and 15.
inline constexpr int kColumnsWithOutputs = 16;
// Columns 0 to 9 stay in view, so the next record, the delay with its unit and the condition (10
// to 13) are hidden along with any outputs.
inline constexpr int kReducedColumns = 10;
// Unit columns hold plain text from the record and no parameter; the repainting tests for them
// before it asks the record for a field.
inline constexpr bool isUnitColumn(int col)
{
    return col == kTargetUnit || col == kSpeedUnit || col == kAccelUnit || col == kDecelUnit || col == kDelayUnit;
}
} // namespace qoma::gui::seqcol
