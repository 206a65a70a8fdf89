// The recorder buffer decode: fields by data type, the layout's offsets, and
// buffers whose counts do not match their text refused whole, before anything
// is sized from the counts and without touching the last good decode.
#include "recorder/orsaParam.h"

#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/ValueConversions.h"
#include "recorder/OrsaBufferBuilder.h"

#include <gtest/gtest.h>

namespace qoma::gui {
namespace {

using guitest::OrsaBufferBuilder;

// Takes the eight characters as they come off the link, less significant word first, so "00000001"
// stands for 65536 and not for 1.
dWord received(const char* text)
{
    dWord field;
    field.setText(QString::fromLatin1(text));
    return field;
}

// Checks both ways from received text to a number, the text field's own getDouble and bits()
// followed by bitsToValue, against one table of expected values, so a change to one that the other
// does not follow fails here.
TEST(OrsaFields, ConvertByDataType)
{
    // The 16-bit types read just the first four characters, which hold the less significant word.
    // "7FFF0080" is 0x00807FFF: 8421375 as INT32, 32767 as INT16. REAL is expected as 0 although
    // the bits are 0x00010000, so the bits are not reinterpreted as a float. "fffeffff" shows that
    // lower case digits count the same.
    struct Case {
        const char* text;
        const char* type;
        double value;
    } cases[] = {
        {"FFFEFFFF", "UINT32", 4294967294.0}, {"FFFEFFFF", "INT32", -2}, {"FFFEFFFF", "UINT16", 65534},
        {"FFFEFFFF", "INT16", -2},            {"00010000", "UINT32", 1}, {"00010000", "UINT16", 1},
        {"00000001", "UINT32", 65536},        {"00000001", "UINT16", 0}, {"00000001", "REAL", 0},
        {"00008000", "INT32", -2147483648.0}, {"80000000", "INT16", -32768}, {"fffeffff", "INT32", -2},
        {"7FFF0080", "INT32", 8421375},       {"7FFF0080", "INT16", 32767},
    };
    // The drawing reads the words numerically: the same values.
    for (const Case& c : cases) {
        EXPECT_EQ(received(c.text).getDouble(QString::fromLatin1(c.type)), c.value) << c.text << " " << c.type;
        EXPECT_EQ(Util::bitsToValue(received(c.text).bits(), QString::fromLatin1(c.type)), c.value)
            << c.text << " " << c.type << " as bits";
    }
    // A field that was never given a text still has to yield a number, 0, here and through
    // getDouble below.
    EXPECT_EQ(dWord().bits(), 0u);

    const dWord field = received("12345678");
    // High and low go by place in the received text, not by weight: getHighWd returns the first
    // four characters, which numerically are the less significant word. Only getSwoapWd puts the
    // digits in the usual order, 0x56781234.
    EXPECT_EQ(field.getSwoapWd(), QStringLiteral("56781234"));
    EXPECT_EQ(field.getHighWd(), QStringLiteral("1234"));
    EXPECT_EQ(field.getLowWd(), QStringLiteral("5678"));
    // Has to be a named variable, because getDouble writes the type it assumed back into it.
    QString type;
    EXPECT_EQ(received("FFFFFFFF").getDouble(type), 4294967295.0);
    EXPECT_EQ(type, QStringLiteral("UINT32")) << "an empty type is taken and set as UINT32";
    EXPECT_EQ(dWord().getDouble(QStringLiteral("INT32")), 0);

    Word w;
    w.setText(u"FFFF");
    // The check value adds the word's two bytes, not the word itself: FF + FF = 01FE, and 01 + 02
    // = 0003 below.
    EXPECT_EQ(w.getSingleCRC(), QStringLiteral("01FE"));
    w.setText(u"0102");
    EXPECT_EQ(w.getSingleCRC(), QStringLiteral("0003"));
    // setLeft takes four characters off the front and returns the remainder. With fewer than four
    // it takes nothing and hands the text back, so "AB" returns whole, while "ABCDEF" leaves "EF".
    EXPECT_EQ(w.setLeft(QStringLiteral("AB")), QStringLiteral("AB"));
    EXPECT_EQ(w.text(), QStringLiteral("0102")) << "a short text leaves the field";
    EXPECT_EQ(w.setLeft(QStringLiteral("ABCDEF")), QStringLiteral("EF"));
}

// Gives the fields distinct values, so that one read from a neighbour's offset shows up as a wrong
// number.
TEST(OrsaDecode, FieldsLandWhereTheLayoutPutsThem)
{
    OrsaBufferBuilder b = OrsaBufferBuilder::counting(2, 3, 100);
    b.trigger = {0x0004'0029, 0x1234};
    b.sampleTime = 250;
    b.mask1 = 0xF0;
    b.val2 = 0xFFFFFFFE;
    b.trigOp = 4;
    b.delay = 0xFFFE;
    b.trigFilter = 3;
    const QString text = b.text();
    // 96 fixed characters with an empty trigger table, 2 × 16 for the channel addresses and 6 × 8
    // for the samples. The samples therefore start at 128, and sample (2, 2), the fourth, at 128 +
    // 3 × 8 = 152.
    ASSERT_EQ(text.size(), 176);
    EXPECT_EQ(text.mid(152, 8), OrsaBufferBuilder::dword(100 + 3)) << "sample (2, 2) starts at 152";

    orsaParam record;
    // Characters beyond the length computed from the counts are no error: they come back to the
    // caller as the remainder. The exact text at the end of this test leaves none.
    EXPECT_EQ(record.zerlegeOrsaBuffer(text + QStringLiteral("ABCDEF01")), QStringLiteral("ABCDEF01"));
    EXPECT_EQ(record.NumOfChan.getDouble(QStringLiteral("UINT16")), 2);
    EXPECT_EQ(record.PointsPerChan.getDouble(QStringLiteral("UINT16")), 3);
    // The first argument picks the logical (1) or physical (2) address, the second the channel,
    // counted from 1. Channel 2's logical address is 0x00020029, sent as "00290002".
    EXPECT_EQ(record.Channel(1, 2).getHighWd(), QStringLiteral("0029")) << "index first";
    EXPECT_EQ(record.Channel(1, 2).getLowWd(), QStringLiteral("0002"));
    EXPECT_EQ(record.Trigger(1).getDouble(QStringLiteral("UINT32")), 0x40029);
    EXPECT_EQ(record.SampleTime.getDouble(QStringLiteral("UINT32")), 250);
    EXPECT_EQ(record.Mask(1).getDouble(QStringLiteral("UINT32")), 0xF0);
    EXPECT_EQ(record.Vals(2).getDouble(QStringLiteral("INT32")), -2);
    EXPECT_EQ(record.Delay.getDouble(QStringLiteral("INT16")), -2);
    EXPECT_EQ(record.TrigFilter.getDouble(QStringLiteral("UINT16")), 3);
    for (int p = 1; p <= 3; ++p)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(record.ChanData(c, p), quint32(100 + (p - 1) * 2 + (c - 1)));
    EXPECT_EQ(record.ChanData(3, 1), 0u) << "outside the bounds 0";
    EXPECT_EQ(record.zerlegeOrsaBuffer(text), QString());
}

// Each trigger entry puts three double words, 24 characters, between the trigger count and the
// elapsed time, so a non-empty table shifts whatever follows it.
TEST(OrsaDecode, TriggerTableMovesTheSamples)
{
    OrsaBufferBuilder b = OrsaBufferBuilder::counting(1, 2, 7);
    b.elapsed = 0xABCD;
    b.triggerTable = {{1, 2, 3}, {4, 5, 0xFFFFFFFF}};
    const QString text = b.text();
    EXPECT_EQ(text.size(), orsaParam::bufferLength(1, 2, 2));
    // 88 characters up to and including the trigger count without channels, 16 for the one channel
    // and 2 × 24 for the entries.
    EXPECT_EQ(text.mid(88 + 16 + 48, 8), OrsaBufferBuilder::dword(0xABCD));
    orsaParam record;
    record.zerlegeOrsaBuffer(text);
    EXPECT_EQ(record.triggerCount(), 2);
    // The column comes first, then the entry: (3, 2) is the value of the second entry, (2, 1) the
    // physical address of the first.
    EXPECT_EQ(record.TriggerDatTab(3, 2).getDouble(QStringLiteral("INT32")), -1);
    EXPECT_EQ(record.TriggerDatTab(2, 1).getDouble(QStringLiteral("UINT32")), 2);
    EXPECT_EQ(record.PowerElepsedTim.getDouble(QStringLiteral("UINT32")), 0xABCD);
    EXPECT_EQ(record.ChanData(1, 2), 8u);
}

// A short text once kept the previous decode's fields, and counts of 0 or
// from a hostile text sized arrays before anything was checked: every such
// buffer is now refused whole, and the last good decode stays.
TEST(OrsaDecode, MalformedBuffersAreRefusedWhole)
{
    const QString good = OrsaBufferBuilder::counting(2, 3).text();
    OrsaBufferBuilder zeroChannels = OrsaBufferBuilder::counting(2, 3);
    zeroChannels.announcedChannels = 0;
    OrsaBufferBuilder zeroPoints = OrsaBufferBuilder::counting(2, 3);
    zeroPoints.announcedPoints = 0;
    OrsaBufferBuilder hugePoints = OrsaBufferBuilder::counting(2, 3);
    hugePoints.announcedPoints = 0x7FFF;
    OrsaBufferBuilder tooMany = OrsaBufferBuilder::counting(2, 3);
    tooMany.announcedChannels = 0xFFFF;
    QString badTriggerCount = good;
    // The trigger count stands at 84 plus 16 for each channel, here 116. The text keeps its
    // length, so only the count itself is wrong.
    badTriggerCount.replace(84 + 32, 4, QStringLiteral("8000"));
    QString notHex = good;
    // Position 150 lies within the third sample, as the samples start at 128; counts and length
    // stay valid, which leaves the character as the sole reason to refuse.
    notHex[150] = u'G';
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"counts only", good.left(8)},
        {"one character short", good.left(good.size() - 1)},
        {"no trigger count", good.left(100)},
        {"zero channels", zeroChannels.text()},
        {"zero points", zeroPoints.text()},
        {"huge points", hugePoints.text()},
        {"counts beyond the limit", tooMany.text()},
        {"trigger count beyond the limit", badTriggerCount},
        {"not hexadecimal", notHex},
        {"counts not hexadecimal", QStringLiteral("00X20003") + good.mid(8)},
    };
    // Differs from the malformed buffers in channel count, sample time and first sample, so a
    // field taken over from a refused text would be noticed.
    OrsaBufferBuilder previous = OrsaBufferBuilder::counting(1, 1, 42);
    previous.sampleTime = 500;
    for (const Case& c : cases) {
        orsaParam record;
        record.zerlegeOrsaBuffer(previous.text());
        EXPECT_THROW(record.zerlegeOrsaBuffer(c.text), GuiError) << c.name;
        EXPECT_EQ(record.SampleTime.getDouble(QStringLiteral("UINT32")), 500) << c.name;
        EXPECT_EQ(record.ChanData(1, 1), 42u) << c.name;
        EXPECT_EQ(record.channelCount(), 1) << c.name;
        QString error;
        // decode reports the same refusal without throwing: an empty optional and a reason in
        // error.
        EXPECT_FALSE(orsaParam::decode(c.text, nullptr, &error).has_value()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

// The samples are checked as they are decoded: every character at any place
// of any sample is taken when it is a hexadecimal digit of either case (and
// read as the text field reads it) and refused otherwise, with the reason the
// whole text's check gives; a last sample cut short is refused as short.
TEST(OrsaDecode, EveryCharacterOfTheSamplesIsChecked)
{
    constexpr int kChannels = 3;
    constexpr int kPoints = 5;
    constexpr qint64 kSampleChars = 8 * kChannels * kPoints;
    const QString good = OrsaBufferBuilder::counting(kChannels, kPoints, 0x89ABCDEF).text();
    const qint64 samplesAt = good.size() - kSampleChars;
    const QString notHex = QStringLiteral("The buffer holds a character that is no hexadecimal digit");
    int taken = 0;
    // The counter is wider than 16 bits because a char16_t could never exceed 0xFFFF and the loop
    // would not end.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        // 37 and 120 share no factor, so any 120 consecutive codes hit 120 different places. '0',
        // code 48, lands at 1776 % 120 = 96: the first character of sample 12, which is channel 1
        // of point 5.
        const qint64 at = samplesAt + qint64(u * 37) % kSampleChars; // every place in turn
        QString text = good;
        text[at] = QChar(char16_t(u));
        QString error;
        const std::optional<orsaParam> decoded = orsaParam::decode(text, nullptr, &error);
        if (Util::hexDigitValue(QChar(char16_t(u))) < 0) {
            ASSERT_FALSE(decoded.has_value()) << "character " << unsigned(u);
            ASSERT_EQ(error, notHex) << "character " << unsigned(u);
            continue;
        }
        ASSERT_TRUE(decoded.has_value()) << "character " << unsigned(u) << ": " << error.toStdString();
        const int sample = int((at - samplesAt) / 8);
        dWord field;
        field.setText(QStringView(text).mid(samplesAt + 8 * sample, 8));
        ASSERT_EQ(decoded->ChanData(sample % kChannels + 1, sample / kChannels + 1), field.bits())
            << "character " << unsigned(u);
        ++taken;
    }
    EXPECT_EQ(taken, 22) << "0-9, A-F and a-f";

    // Cuts of 1 to 7 characters leave the last sample begun but incomplete, so rounding down to
    // whole samples must not let it pass.
    for (int cut = 1; cut < 8; ++cut) {
        QString error;
        EXPECT_FALSE(orsaParam::decode(QStringView(good).chopped(cut), nullptr, &error).has_value()) << cut;
        EXPECT_EQ(error, QStringLiteral("The buffer is too short for its counts")) << cut;
    }
}

TEST(OrsaDecode, PackDataCheckWord)
{
    orsaParam record;
    for (const char* w : {"0102", "A0FF"}) {
        Word word;
        word.setText(QString::fromLatin1(w));
        record.QrxPackData << word;
    }
    EXPECT_EQ(record.getAllCRC(2), QStringLiteral("01A2"));
    EXPECT_EQ(record.getAllCRC(0), QStringLiteral("0000"));
    EXPECT_EQ(record.getStrQrxPackData(2, 1), QStringLiteral("A0FF"));
    // The sum keeps its low 16 bits: 130 words of 2 × FF add up to 66300, or 0x102FC, and the
    // check word is 02FC. Up to 128 such words, 65280, would still fit and prove nothing about the
    // wrap.
    record.QrxPackData.clear();
    for (int i = 0; i < 130; ++i) {
        Word word;
        word.setText(u"FFFF");
        record.QrxPackData << word;
    }
    EXPECT_EQ(record.getAllCRC(130), QStringLiteral("02FC"));
}

} // namespace
} // namespace qoma::gui
