#pragma once
// A recording against the simulated drive as the end-to-end tests make it:
// a ramp the recorder triggers on, the set-up the recording window would hand
// over (four signals, 1 ms, a rising edge of the ramp), the comparison of
// the decoded record with the drive's own copy of its buffer, and the
// recording a saved parameter file keeps.

#include "core/ValueConversions.h"
#include "recorder/RecorderState.h"

#include "qoma/sim/DriveBehaviour.h"
#include "qoma/sim/DriveCore.h"
#include "support/CountingSignal.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace qoma::guitest {

using Ramp = CountingSignal;

inline constexpr int kRecordedPoints = 512;

// The ramp, a constant negative 16-bit and a constant 32-bit signal.
inline void addRecordedSignals(sim::DriveCore& drive)
{
    drive.addBehaviour(std::make_shared<Ramp>());
    drive.define(99, 3, {0xFFFE, 2});
    drive.define(99, 5, {0x12345678, 4});
}

inline gui::cntrlParamPtr signalAt(qint16 index, qint16 subindex, const char* type)
{
    auto signal = std::make_shared<gui::cntrlParam>();
    signal->Index = index;
    signal->subindex = subindex;
    signal->datentyp = QString::fromLatin1(type);
    return signal;
}

// What the recording window hands over; the trigger level lies a few
// accesses above the ramp's value now.
inline double takeFourSignalSetUp(gui::RecorderState& recorder, const sim::DriveCore& drive)
{
    gui::Recording& r = recorder.gRecording;
    r.removeSignals();
    for (int i = 0; i < 4; ++i) r.AddSignal();
    r.InitAll();
    const gui::cntrlParamPtr chosen[] = {signalAt(99, 4, "INT32"), signalAt(99, 3, "INT16"),
                                         signalAt(99, 5, "UINT32"), signalAt(46, 10, "INT32")};
    for (int i = 0; i < 4; ++i) {
        r.Signals[i]->SigPar = chosen[i];
        r.Signals[i]->wert = chosen[i]->addressValue();
    }
    r.Timebase.wert = 1000;
    gui::Trigger& t = recorder.gTrigger;
    t.InitAll();
    t.Trigger.SigPar = chosen[0];
    t.Trigger.wert = chosen[0]->addressValue();
    t.Slope.wert = 1;
    const double level = double(*drive.value(99, 4)) + 40;
    t.Level1.wert = level;
    return level;
}

// The recording a parameter file keeps: the joined lines of its data
// section without the check word; null when the file has no such section.
inline QString savedRecording(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no file)");
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    const qsizetype head = lines.indexOf(QStringLiteral("[SCOPE_ACQUISITION_DATA]"));
    if (head < 0) return QString();
    QString joined;
    for (qsizetype i = head + 1; i < lines.size() && !lines[i].isEmpty(); ++i) joined += lines[i];
    return joined.chopped(4);
}

// The first lines of a parameter file's signal section, joined by "|";
// empty when the file has no such section.
inline std::string savedSignalLines(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(no file)";
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    const qsizetype head = lines.indexOf(QStringLiteral("[SCOPE_ACQUISITION_SIGNAL]"));
    if (head < 0) return {};
    return lines.mid(head + 1, count).join(u'|').toStdString();
}

// The drive's buffer as upload text.
inline QString driveCopy(const sim::DriveCore& drive)
{
    QString text;
    for (std::uint8_t byte : drive.recorderData()) text += QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    return text;
}

// Every sample of the decoded record against the drive's copy, and what the
// signals must show.
inline void expectSamplesOfTheDrive(const gui::orsaParam& r, const sim::DriveCore& drive, double triggerLevel)
{
    ASSERT_EQ(r.channelCount(), 4);
    ASSERT_EQ(r.pointCount(), kRecordedPoints);
    EXPECT_EQ(r.SampleTime.getDouble(QStringLiteral("UINT32")), 1000);
    EXPECT_EQ(r.Channel(1, 2).getHighWd(), QStringLiteral("0063"));
    EXPECT_EQ(r.Channel(1, 2).getLowWd(), QStringLiteral("0003"));
    const std::vector<std::uint8_t> copy = drive.recorderData();
    const std::size_t samplesAt =
        std::size_t(gui::orsaParam::bufferLength(4, kRecordedPoints, 1)) / 2 - 4 * kRecordedPoints * 4;
    ASSERT_EQ(copy.size(), samplesAt + 4 * kRecordedPoints * 4);
    for (int p = 1; p <= kRecordedPoints; ++p) {
        for (int c = 1; c <= 4; ++c) {
            const std::size_t at = samplesAt + std::size_t((p - 1) * 4 + (c - 1)) * 4;
            const std::uint32_t recorded = std::uint32_t(copy[at] << 8 | copy[at + 1]) |
                                           std::uint32_t(copy[at + 2] << 8 | copy[at + 3]) << 16;
            ASSERT_EQ(r.ChanData(c, p), recorded) << c << "," << p;
        }
        EXPECT_EQ(gui::Util::bitsToValue(r.ChanData(2, p), u"INT16"), -2);
        EXPECT_EQ(r.ChanData(3, p), 0x12345678u);
    }
    EXPECT_GE(gui::Util::bitsToValue(r.ChanData(1, 1), u"INT32"), triggerLevel) << "recorded from the trigger on";
    EXPECT_EQ(r.TriggerDatTab(3, 1).getDouble(QStringLiteral("INT32")),
              gui::Util::bitsToValue(r.ChanData(1, 1), u"INT32"));
    // The ramp counts the drive's accesses: it never falls, and it may stand
    // still through the whole run when the drive's thread sampled every tick
    // at once (a loaded machine).
    EXPECT_GE(gui::Util::bitsToValue(r.ChanData(1, kRecordedPoints), u"INT32"),
              gui::Util::bitsToValue(r.ChanData(1, 1), u"INT32"));
}

} // namespace qoma::guitest
