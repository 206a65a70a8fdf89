#pragma once
// The drive recorder's objects (group 50) as the program fixes them: index,
// subindex, parameter name and data type. Their identity, and so the size an
// access carries, comes from this table on every link, never from a device
// description file (whose rows may name other objects there).

#include <QString>

#include <array>

namespace qoma::gui {

struct FixedObject {
    qint16 index;
    qint16 subindex;
    const char* objId;
    const char16_t* dataType;
};

namespace recobj {
inline constexpr qint16 kIndex = 50;
inline constexpr qint16 kCommand = 1;
inline constexpr qint16 kTimebase = 4;
inline constexpr qint16 kStatus = 5;
inline constexpr qint16 kBufferSize = 7;
inline constexpr qint16 kTrigOp = 8;
inline constexpr qint16 kFilter = 9;
inline constexpr qint16 kDelay = 10;
inline constexpr qint16 kMask1 = 11;
inline constexpr qint16 kMask2 = 12;
inline constexpr qint16 kLevel1 = 13;
inline constexpr qint16 kLevel2 = 14;
// Slot n (1..4) is subindex kFirstSlot - 1 + n.
inline constexpr qint16 kFirstSlot = 15;
inline constexpr qint16 kTriggerSignal = 19;
inline constexpr qint16 kV1L = 20;
inline constexpr qint16 kV2L = 21;
inline constexpr qint16 kV3L = 22;
inline constexpr qint16 kDatatransfer = 23;
inline constexpr int kObjects = 20;
} // namespace recobj

// Every recorder object once, by subindex.
const std::array<FixedObject, recobj::kObjects>& recorderObjectTable();
// The recorder object at the address; none for any other object.
const FixedObject* recorderObject(qint16 index, qint16 subindex);
// 2 for the 16-bit types, 4 for the 32-bit ones.
int objectSizeOf(const FixedObject& object);

class ParaListe;
// The data type of the object at the address: a recorder object's from the
// table, any other's from the parameter list; empty when the list lacks it.
QString objectDataType(const ParaListe& list, qint16 index, qint16 subindex);

} // namespace qoma::gui
