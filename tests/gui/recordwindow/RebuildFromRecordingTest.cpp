// The window's set-up rebuilt from a recording loaded with a parameter file:
// timebase, signals, trigger source, type, values, delay and filter.
#include "RecordWindowFixture.h"
#include "recorder/OrsaBufferBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

class RebuildFromRecording : public RecordWindowFixture {
protected:
    // The base set-up has to run first, as load builds on it. The window is loaded before a
    // recording is decoded, so each rebuild works on a window that already has its lists.
    void SetUp() override
    {
        RecordWindowFixture::SetUp();
        load();
    }
    // Takes the road of a loaded recording: the builder's text is decoded, stored in rec and then
    // read by InitWithOrsaData. Calling it again in one test reuses the same window, so state that
    // a rebuild doesn't set is carried over from the one before.
    void rebuild(const OrsaBufferBuilder& buffer)
    {
        QString error;
        auto decoded = orsaParam::decode(buffer.text(), nullptr, &error);
        ASSERT_TRUE(decoded.has_value()) << error.toStdString();
        rec.gOrsaParam = *decoded;
        logic->InitWithOrsaData();
    }
    // The file's signal section names one signal: Speed.
    void fileSignalsSpeedOnly()
    {
        rec.gSignalsFromFile = true;
        // A separate object with the address and short name of the window's own Speed. A test can
        // thus tell whether the rebuilt signal points at the file's object or at the window's.
        auto fileSignal = std::make_shared<cntrlParam>();
        fileSignal->Index = 41;
        fileSignal->subindex = 5;
        fileSignal->datentyp = QStringLiteral("UINT32");
        fileSignal->ShortName = QStringLiteral("Speed");
        rec.gFileSignals = {fileSignal};
    }
    // One channel of 4 samples at 250 µs, triggered by 41.4, which the window lists as Actual. The
    // delay of 40 samples is 40 * 250 = 10000 µs, shown as 10 ms, and the duration is 4 * 250 =
    // 1000 µs.
    static OrsaBufferBuilder recording(std::uint16_t trigOp, std::uint32_t mask2 = 0, std::uint32_t val2 = 0)
    {
        OrsaBufferBuilder b = OrsaBufferBuilder::counting(1, 4);
        b.sampleTime = 250;
        b.trigger = {address(41, 4), 0};
        b.trigOp = trigOp;
        b.mask1 = 0xF0;
        b.mask2 = mask2;
        b.val1 = 16;
        b.val2 = val2;
        b.delay = 40;
        b.trigFilter = 7;
        b.triggerTable = {{0, 0, 0}};
        return b;
    }
};

TEST_F(RebuildFromRecording, TriggerTypeAndValues)
{
    struct Case {
        std::uint16_t op;
        std::uint32_t mask2, val2;
        int entry;
        const char* val1;
        const char* val2Text; // nullptr: unchanged
    };
    // Operation 4 stands for two entries, and mask 2 decides: 0 gives entry 5, and 0x10 gives
    // entry 4. Masks and values of these two are shown as eight hex digits, those of the other
    // operations as decimal numbers with a leading blank.
    const Case cases[] = {
        {4, 0, 0, 5, "0x000000F0", "0x00000010"},  // Binary AND: mask 1 and value 1
        {4, 0x10, 0x20, 4, "0x00000010", "0x00000020"}, // Binary OR: mask 2 and value 2
        {6, 0, 0x20, 7, " 16", " 32"},             // Out Window: both values
        {1, 0, 0, 1, " 16", nullptr},
    };
    for (const Case& c : cases) {
        // Put in before each rebuild, so that a second value the operation doesn't use can be seen
        // to stay, whatever the previous case left there.
        logic->txtVal2_Change(QStringLiteral("keep"));
        rebuild(recording(c.op, c.mask2, c.val2));
        EXPECT_EQ(logic->state().cbSlope.index, c.entry) << c.op;
        EXPECT_EQ(logic->state().txtVal1, QString::fromLatin1(c.val1)) << c.op;
        EXPECT_EQ(logic->state().txtVal2, c.val2Text ? QString::fromLatin1(c.val2Text) : QStringLiteral("keep")) << c.op;
    }
}

TEST_F(RebuildFromRecording, TimebaseDelayFilterAndDuration)
{
    rebuild(recording(1));
    EXPECT_EQ(logic->state().cbTimebase.index, 0); // 250 µs
    EXPECT_EQ(rec.gTrigger.Dialog.valTimebase, 250);
    EXPECT_EQ(logic->state().txtDelay, QStringLiteral(" 10"));
    EXPECT_EQ(logic->state().txtFilter, QStringLiteral("7"));
    EXPECT_EQ(logic->state().labelSamplesWert, QStringLiteral(" 4"));
    EXPECT_EQ(logic->state().lblDauer, QStringLiteral(" 1000 µsec"));
    EXPECT_EQ(logic->state().cbTrigger.text, QStringLiteral("Actual"));

    OrsaBufferBuilder between = recording(1);
    // 1500 µs lies between two entries of the list. The choice goes down to the smaller one, and
    // the rebuild neither fails nor leaves the box at index 0 from the rebuild before.
    between.sampleTime = 1500; // no timebase of the list: the next smaller
    rebuild(between);
    EXPECT_EQ(logic->state().cbTimebase.index, 2);
}

TEST_F(RebuildFromRecording, NegativeDelayAndTriggerValueStaySigned)
{
    OrsaBufferBuilder b = recording(1);
    // The delay is a 16-bit field: 0xFFF6 is 65526, and less 65536 that is -10. At 250 µs a sample
    // this makes -2500 µs, shown as -2.5 ms. Read without its sign it would be a long positive
    // delay.
    b.delay = 0xFFF6;      // -10 samples
    // As 32 bits with sign this is 2^32 - 100 read as -100. Both the stored level and the text box
    // must keep the sign.
    b.val1 = 0xFFFFFF9C;   // -100
    rebuild(b);
    EXPECT_EQ(rec.gTrigger.Delay.wert, -10);
    EXPECT_EQ(logic->state().txtDelay, QStringLiteral("-2.5"));
    EXPECT_EQ(rec.gTrigger.Level1.wert, -100);
    EXPECT_EQ(logic->state().txtVal1, QStringLiteral("-100"));
}

TEST_F(RebuildFromRecording, TriggerOperationWithoutAnEntryEndsWithItsBox)
{
    // No entry belongs to operation 7. The error is caught inside InitWithOrsaData and shown in
    // one box, so rebuild returns normally, and what was set before the failure is not taken back.
    rebuild(recording(7));
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_TRUE(app.messages.shown[0].text.startsWith(QStringLiteral("Error in frmAufzeichnung InitWithOrsaData")));
    EXPECT_EQ(logic->state().cbTimebase.index, 0); // the steps before it stay done
}

TEST_F(RebuildFromRecording, TriggerSourceOutsideTheListAndTheFileSignals)
{
    OrsaBufferBuilder b = recording(1);
    // The window's trigger list has no 50.3. The box then shows the address as text with index -1,
    // and the dialog values keep the same text, so the source isn't lost.
    b.trigger = {address(50, 3), 0};
    fileSignalsSpeedOnly();
    rebuild(b);
    EXPECT_EQ(logic->state().cbTrigger.text, QStringLiteral("50.3"));
    EXPECT_EQ(logic->state().cbTrigger.index, -1);
    EXPECT_EQ(rec.gTrigger.Dialog.valTriggerText, QStringLiteral("50.3"));
    EXPECT_EQ(logic->state().listSignale, QStringList{QStringLiteral("Speed")});
    // Compares pointers: the recorded signal has to be the window's own object, not the copy from
    // the file section, so that both share one state.
    EXPECT_EQ(rec.gRecording.Signals[0]->SigPar, logic->GetSignalParamByShortName(QStringLiteral("Speed")));

    // Index 41 is valid but subindex 0 is not an object, and one zero half is enough to select
    // entry 0. The second rebuild also shows that the earlier free text and its index -1 are
    // replaced.
    b.trigger = {address(41, 0), 0}; // a zero half: "none Trigger"
    rebuild(b);
    EXPECT_EQ(logic->state().cbTrigger.index, 0);
}

// A recording of more channels than the file names signals for: the list
// ends with its box at the first channel the file does not name, the ones
// before it listed.
TEST_F(RebuildFromRecording, ChannelsBeyondTheFileSignalsEndTheListWithItsBox)
{
    // Three channels against a file section that names one, so the second channel is the first
    // without a signal.
    OrsaBufferBuilder b = OrsaBufferBuilder::counting(3, 4);
    b.triggerTable = {{0, 0, 0}};
    fileSignalsSpeedOnly();
    rebuild(b);
    ASSERT_FALSE(app.messages.shown.empty());
    EXPECT_TRUE(app.messages.shown[0].text.startsWith(QStringLiteral("Error in ModuleAufzeichnung GetOrsaSignalsToListbox")));
    EXPECT_EQ(logic->state().listSignale, QStringList{QStringLiteral("Speed")});
    // The recording's signals stop at the same channel as the list box. If one ran ahead of the
    // other, positions in the list would no longer match the signals.
    EXPECT_EQ(rec.gRecording.Signals.size(), 1);
}

} // namespace
