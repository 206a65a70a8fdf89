// The fast upload's requests and its checks of every reply: the accepted
// code, and at least the bytes a block reply announces; the blocks run until
// the last one, the link's loss or the recorder leaving its recording states;
// the run sends the end request after a failed transfer, nothing after a
// failed begin.
#include "recorder/OrsaUpload.h"

#include "params/ObjectAccessDouble.h"
#include "recorder/FastScopeRun.h"
#include "recorder/OrsaRawLink.h"
#include "recorder/RecorderState.h"
#include "recorder/RecordingWindowDouble.h"
#include "support/FakeShell.h"
#include "support/TestState.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace qoma::gui {
namespace {

class ScriptedRawLink : public OrsaRawLink {
public:
    std::optional<QString> direct(const QString& request, QString& failure) override
    {
        requests << request;
        if (onRequest) onRequest();
        if (replies.empty()) {
            failure = QStringLiteral("ERRDLL:no response");
            return std::nullopt;
        }
        const QString reply = replies.front();
        if (replies.size() > 1 || !repeatLast) replies.pop_front();
        if (reply.isNull()) {
            failure = QStringLiteral("ERRDLL:no response");
            return std::nullopt;
        }
        return reply;
    }
    QStringList requests;
    std::deque<QString> replies;
    bool repeatLast = false;
    std::function<void()> onRequest;
};

QString blockReply(bool last, const QString& data, int announced = -1)
{
    const int count = announced >= 0 ? announced : int(data.size() / 2);
    return QStringLiteral("015A0000FE") + (last ? QStringLiteral("0001") : QStringLiteral("0000")) +
           QString::number(count, 16).toUpper().rightJustified(4, u'0') + data;
}

class OrsaUploadTest : public ::testing::Test {
protected:
    OrsaUploadTest()
    {
        test.state.gConnectionKind = 4;
        test.state.gModbusAddrHex = QStringLiteral("0A");
        recorder.gFastScope.Status.strWert = QStringLiteral("00000002");
        recorder.gFastScope.Status.wert = 2;
    }
    guitest::TestState test;
    RecorderState recorder;
    ScriptedRawLink link;
    guitest::RecordingWindowDouble window;
    OrsaUpload upload{test.state, recorder, link, &window};
};

TEST_F(OrsaUploadTest, RequestsCarryTheAddressAndUpperCaseBlockNumbers)
{
    EXPECT_EQ(OrsaUpload::beginRequest(QStringLiteral("0A")), QStringLiteral("0A5A0000335152322E00000020"));
    EXPECT_EQ(OrsaUpload::blockRequest(QStringLiteral("01"), QStringLiteral("000A")),
              QStringLiteral("015A0000340100000A"));
    // Block numbers count up in upper-case hexadecimal: 0009, then 000A.
    link.replies = {blockReply(false, QStringLiteral("00"))};
    link.repeatLast = true;
    link.onRequest = [this] {
        if (link.requests.size() == 10) link.replies = {blockReply(true, {})};
    };
    ASSERT_TRUE(upload.RunORSAUpload());
    ASSERT_EQ(link.requests.size(), 10);
    EXPECT_EQ(link.requests[8], QStringLiteral("0A5A00003401000009"));
    EXPECT_EQ(link.requests[9], QStringLiteral("0A5A0000340100000A"));
    EXPECT_EQ(OrsaUpload::endRequest(QStringLiteral("01")), QStringLiteral("015A00003501000000"));
}

TEST_F(OrsaUploadTest, BlocksAreJoinedUntilTheEndFlag)
{
    link.replies = {QStringLiteral("0A5A0000FE"), blockReply(false, QStringLiteral("0011")), blockReply(false, {}),
                    blockReply(true, QStringLiteral("AABBCCDD")), QStringLiteral("0A5A0000FE")};
    recorder.gScopeComment = QStringLiteral("the recording's before");
    ASSERT_TRUE(upload.RunORSAUploadBegin());
    ASSERT_TRUE(upload.RunORSAUpload());
    ASSERT_TRUE(upload.RunORSAUploadEnd());
    EXPECT_EQ(upload.fetched(), QStringLiteral("0011AABBCCDD"));
    EXPECT_TRUE(recorder.gOrsaDatenstring.isEmpty()) << "not decoded yet";
    EXPECT_EQ(recorder.gScopeComment, QStringLiteral("the recording's before"));
    ASSERT_EQ(link.requests.size(), 5);
    EXPECT_EQ(link.requests[0], QStringLiteral("0A5A0000335152322E00000020"));
    EXPECT_EQ(link.requests[3], QStringLiteral("0A5A00003401000003"));
    EXPECT_EQ(link.requests[4], QStringLiteral("0A5A00003501000000"));
    EXPECT_TRUE(window.progressVisible);
    EXPECT_EQ(window.progress.front(), 5);
}

// A reply shorter than the bytes it announces fails the upload instead of
// shifting every later field; a longer one gives the bytes announced. An end
// flag that is no decimal number is a run-time error of the transfer.
TEST_F(OrsaUploadTest, RepliesAreHeldAgainstWhatTheyAnnounce)
{
    const QString response = QStringLiteral("Fehler in RunORSAUpload Response :");
    const QString runTime = QStringLiteral("Error in RunORSAUpload ModuleAufzFastScope");
    struct Case {
        const char* name;
        QString reply;
        bool result;
        QString data;
        QString message;
    } cases[] = {
        {"shorter", blockReply(true, QStringLiteral("001122"), 4), false, {}, response},
        {"longer", blockReply(true, QStringLiteral("0011223344"), 4), true, QStringLiteral("00112233"), {}},
        {"refused", QStringLiteral("015A0000FF"), false, {}, response},
        {"cut before the count", QStringLiteral("015A0000FE0001"), false, {}, response},
        {"end flag not decimal", blockReply(true, QStringLiteral("0011")).replace(10, 4, QStringLiteral("00A1")), false,
         QStringLiteral("0011"), runTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.replies = {c.reply};
        test.messages.shown.clear();
        EXPECT_EQ(upload.RunORSAUpload(), c.result);
        EXPECT_EQ(upload.fetched(), c.data);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(test.messages.shown.empty());
            continue;
        }
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(c.message)) << test.messages.shown[0].text.toStdString();
    }
}

// The blocks run on until the last one, however many there are: past the
// block number's 16-bit range too.
TEST_F(OrsaUploadTest, TheBlocksRunUntilTheLastOne)
{
    qint64 now = 0;
    upload.clock = [&now] { return now += 1000; };
    constexpr int kBlocks = 33000;
    link.replies = {blockReply(false, QStringLiteral("00"))};
    link.repeatLast = true;
    link.onRequest = [this] {
        if (link.requests.size() == kBlocks) link.replies = {blockReply(true, QStringLiteral("FF"))};
    };
    EXPECT_TRUE(upload.RunORSAUpload());
    EXPECT_EQ(link.requests.size(), kBlocks);
    EXPECT_EQ(upload.fetched().size(), 2 * kBlocks);
    EXPECT_TRUE(test.messages.shown.empty());
}

// Every request the library gets no reply to is told with the library's
// text; a link closed between two blocks (by the connection test) ends the
// transfer with what was fetched so far, for the end request to follow.
TEST_F(OrsaUploadTest, ALibraryFailureIsToldAndALostLinkEndsTheTransfer)
{
    const struct {
        const char* request;
        std::function<bool(OrsaUpload&)> run;
    } requests[] = {
        {"RunORSAUploadBegin", [](OrsaUpload& u) { return u.RunORSAUploadBegin(); }},
        {"RunORSAUpload", [](OrsaUpload& u) { return u.RunORSAUpload(); }},
        {"RunORSAUploadEnd", [](OrsaUpload& u) { return u.RunORSAUploadEnd(); }},
    };
    guitest::FakeShell shell(test.state);
    for (const auto& request : requests) {
        SCOPED_TRACE(request.request);
        test.messages.shown.clear();
        link.replies = {QString()};
        EXPECT_FALSE(request.run(upload));
        ASSERT_EQ(test.messages.shown.size(), 1u);
        // The library's result is its error text, which the message names.
        EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Fehler in ") + QLatin1String(request.request) +
                                                   QStringLiteral(" Retcode = ERRDLL:no response"));
        EXPECT_EQ(test.messages.shown[0].icon, MessageIcon::Critical);
    }
    EXPECT_EQ(shell.dummyReads, 0) << "the upload tests no connection of its own";

    test.messages.shown.clear();
    link.requests.clear();
    link.replies = {blockReply(false, QStringLiteral("0011"))};
    link.repeatLast = true;
    link.onRequest = [this] { test.state.gConnectionKind = 0; };
    EXPECT_TRUE(upload.RunORSAUpload());
    EXPECT_EQ(link.requests.size(), 1);
    EXPECT_EQ(upload.fetched(), QStringLiteral("0011"));
    EXPECT_TRUE(test.messages.shown.empty());
}

// RunORSA: a begin that fails ends the run with nothing else sent, neither
// to the recorder's objects nor as an upload request; a transfer that fails
// (or ends with the link) is followed by the end request, and the recording
// is decoded, and kept as the upload text (its comment emptied), only after
// a complete upload.
TEST_F(OrsaUploadTest, TheRunEndsAFailedTransferButSendsNothingAfterAFailedBegin)
{
    guitest::ObjectAccessDouble objects;
    FastScopeRun run(test.state, recorder, objects, window, &upload);
    link.replies = {QStringLiteral("0A5A0000FF")};
    EXPECT_FALSE(run.RunORSA());
    EXPECT_EQ(link.requests, QStringList{OrsaUpload::beginRequest(QStringLiteral("0A"))});
    EXPECT_TRUE(objects.writes.empty());
    EXPECT_EQ(objects.reads, 0);

    enum class Loss { None, BetweenBlocks, InAFailedBlock };
    for (const Loss loss : {Loss::None, Loss::BetweenBlocks, Loss::InAFailedBlock}) {
        SCOPED_TRACE(int(loss));
        test.state.gConnectionKind = 4;
        link.requests.clear();
        link.repeatLast = false;
        const QString secondBlock = loss == Loss::BetweenBlocks ? blockReply(false, QStringLiteral("2233"))
                                    : loss == Loss::InAFailedBlock ? QString()
                                                                   : QStringLiteral("0A5A0000FF");
        link.replies = {QStringLiteral("0A5A0000FE"), blockReply(false, QStringLiteral("0011")), secondBlock,
                        QStringLiteral("0A5A0000FE")};
        link.onRequest = [this, loss] {
            if (loss != Loss::None && link.requests.size() == 3) test.state.gConnectionKind = 0;
        };
        recorder.gOrsaParam = orsaParam();
        recorder.gOrsaDatenstring = QStringLiteral("00AA00BB");
        recorder.gScopeComment = QStringLiteral("its comment");
        EXPECT_FALSE(run.RunORSA());
        ASSERT_EQ(link.requests.size(), 4);
        EXPECT_EQ(link.requests.back(), OrsaUpload::endRequest(QStringLiteral("0A")));
        EXPECT_EQ(recorder.gOrsaParam.channelCount(), 0) << "nothing decoded";
        EXPECT_EQ(recorder.gOrsaDatenstring, QStringLiteral("00AA00BB")) << "the last whole upload stays";
        EXPECT_EQ(recorder.gScopeComment, QStringLiteral("its comment"));
    }
}

// After each block, the last one too, the upload pauses and lets the
// window's events run (its status poll, the connection test, Cancel): a
// timer due within the pause comes before the next request and before the
// upload ends.
TEST_F(OrsaUploadTest, EachBlockIsFollowedByAPauseInWhichEventsRun)
{
    link.replies = {blockReply(false, QStringLiteral("0011")), blockReply(false, QStringLiteral("2233")),
                    blockReply(true, QStringLiteral("4455"))};
    QTimer due;
    due.setSingleShot(true);
    due.setTimerType(Qt::PreciseTimer);
    due.setInterval(2);
    bool fired = true;
    QObject::connect(&due, &QTimer::timeout, [&fired] { fired = true; });
    // At each request and at the end: whether the timer armed at the request before came.
    QList<bool> cameBefore;
    link.onRequest = [&] {
        cameBefore << fired;
        fired = false;
        due.start();
    };
    ASSERT_TRUE(upload.RunORSAUpload());
    cameBefore << fired;
    EXPECT_EQ(cameBefore, QList<bool>(4, true));
    EXPECT_EQ(upload.fetched(), QStringLiteral("001122334455"));
}

TEST_F(OrsaUploadTest, RecorderLeavingItsStatesEndsTheUpload)
{
    link.replies = {blockReply(false, QStringLiteral("0011")), blockReply(true, QStringLiteral("2233"))};
    recorder.gFastScope.Status.strWert = QStringLiteral("00000003");
    EXPECT_FALSE(upload.RunORSAUpload());
    EXPECT_EQ(link.requests.size(), 1);
    EXPECT_TRUE(test.messages.shown.empty());
}

} // namespace
} // namespace qoma::gui
