#pragma once
// The recorder's uploaded buffer decoded: channel count and samples per
// channel, each channel's logical and physical address, the trigger settings,
// the trigger table and the samples, point by point. The buffer layout (in
// hexadecimal characters, N channels, P points, T trigger entries):
//   N(4) P(4) {Channel log(8) phys(8)}×N Trigger log(8) phys(8) SampleTime(8)
//   Mask1(8) Mask2(8) Vals1(8) Vals2(8) TrigOp(4) Delay(4) TrigPosDat(4)
//   ScopeMode(4) TrigFilter(4) T(4) {log(8) phys(8) value(8)}×T
//   PowerElepsedTim(8) {sample(8)}×N×P
// so a whole buffer has 96 + 16N + 24T + 8NP characters.

#include "recorder/OrsaFields.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace qoma::gui {

// The most channels, points or trigger entries a buffer may announce.
inline constexpr int kMaxOrsaCount = 32767;

class orsaParam {
public:
    Word NumOfChan;
    Word PointsPerChan;
    dWord SampleTime;
    Word TrigOp;
    Word Delay;
    Word TrigPosDat;
    Word ScopeMode;
    Word TrigFilter;
    Word NumOfTrigger;
    dWord PowerElepsedTim;
    // The buffer in 4-character words, as the parameter file's data section
    // last wrote or read it.
    QList<Word> QrxPackData;

    // Elements counted from 1; a position outside the decoded bounds gives
    // an empty field.
    const dWord& Channel(int iTyp, int iChan) const;   // 1 logical, 2 physical
    const dWord& Trigger(int iTyp) const;              // 1 logical, 2 physical
    const dWord& Mask(int i) const;                    // 1..2
    const dWord& Vals(int i) const;                    // 1..2
    const dWord& TriggerDatTab(int iTyp, int iTrig) const; // 1 log., 2 phys., 3 value
    // A sample's 32 bits as recorded (the received words swapped, as
    // dWord::bits reads them): Util::bitsToValue of them by data type is the
    // sample's value. A position outside the decoded bounds gives 0.
    quint32 ChanData(int iChan, int iPoints) const
    {
        if (iChan < 1 || iChan > channels_ || iPoints < 1 || iPoints > points_) return 0;
        return chanData_[std::size_t(qint64(iPoints - 1) * channels_ + (iChan - 1))];
    }
    // The decoded counts (0 before the first decode).
    int channelCount() const { return channels_; }
    int pointCount() const { return points_; }
    int triggerCount() const { return triggers_; }

    // Decodes text into this record and returns the characters after the
    // last sample. A text that does not hold what its counts announce (too
    // short, a count of 0 or above kMaxOrsaCount, a character that is no
    // hexadecimal digit) throws GuiError and leaves the record as it was;
    // nothing is sized from the counts before the text's length is checked.
    // Corrupted data mended: decoding such a text field by field would leave
    // the fields it does not reach holding the recording before, one record
    // of two recordings.
    QString zerlegeOrsaBuffer(const QString& text);
    // The same into a new record: nothing when the text is refused, with the
    // reason in error.
    static std::optional<orsaParam> decode(QStringView text, QString* rest = nullptr, QString* error = nullptr);
    // The characters a buffer with these counts has.
    static qint64 bufferLength(qint64 channels, qint64 points, qint64 triggers);

    // The check word of QrxPackData's first iLen words: the sum of their
    // bytes modulo 65536, 4 upper-case hexadecimal digits.
    QString getAllCRC(int iLen) const;
    // Words iStart .. iStart + iLen - 1 (from 1) joined.
    QString getStrQrxPackData(int iStart, int iLen) const;

private:
    std::vector<dWord> channel_;       // 2 per channel
    std::array<dWord, 2> trigger_;
    std::array<dWord, 2> mask_;
    std::array<dWord, 2> vals_;
    std::vector<dWord> triggerTable_;  // 3 per entry
    // Sized by the decode and filled at once: no zeroing of what it overwrites.
    template <typename T>
    struct UninitialisedAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UninitialisedAllocator<U>;
        };
        template <typename U>
        void construct(U* at) noexcept
        {
            ::new (static_cast<void*>(at)) U;
        }
        using std::allocator<T>::allocator;
    };
    std::vector<quint32, UninitialisedAllocator<quint32>> chanData_; // channels per point, point by point
    int channels_ = 0;
    int points_ = 0;
    int triggers_ = 0;
};

} // namespace qoma::gui
