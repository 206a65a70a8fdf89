// The fast upload's requests and its checks of every reply: the accepted
// code, the announced length held exactly, and a bounded number of blocks.
#include "recorder/OrsaUpload.h"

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
    EXPECT_EQ(OrsaUpload::blockRequest(QStringLiteral("01"), 10), QStringLiteral("015A0000340100000A"));
    EXPECT_EQ(OrsaUpload::endRequest(QStringLiteral("01")), QStringLiteral("015A00003501000000"));
}

TEST_F(OrsaUploadTest, BlocksAreJoinedUntilTheEndFlag)
{
    link.replies = {QStringLiteral("0A5A0000FE"), blockReply(false, QStringLiteral("0011")), blockReply(false, {}),
                    blockReply(true, QStringLiteral("AABBCCDD")), QStringLiteral("0A5A0000FE")};
    recorder.gScopeComment = QStringLiteral("dropped by every upload");
    ASSERT_TRUE(upload.RunORSAUploadBegin());
    ASSERT_TRUE(upload.RunORSAUpload());
    ASSERT_TRUE(upload.RunORSAUploadEnd());
    EXPECT_EQ(recorder.gOrsaDatenstring, QStringLiteral("0011AABBCCDD"));
    EXPECT_TRUE(recorder.gScopeComment.isEmpty());
    ASSERT_EQ(link.requests.size(), 5);
    EXPECT_EQ(link.requests[0], QStringLiteral("0A5A0000335152322E00000020"));
    EXPECT_EQ(link.requests[3], QStringLiteral("0A5A00003401000003"));
    EXPECT_EQ(link.requests[4], QStringLiteral("0A5A00003501000000"));
    EXPECT_TRUE(window.progressVisible);
    EXPECT_EQ(window.progress.front(), 5);
}

// The announced byte count was never held against the reply: a short or a
// long reply now fails the upload instead of shifting every later field.
TEST_F(OrsaUploadTest, RepliesThatDoNotHoldWhatTheyAnnounceFail)
{
    struct Case {
        const char* name;
        QString reply;
    } cases[] = {
        {"shorter", blockReply(true, QStringLiteral("001122"), 4)},
        {"longer", blockReply(true, QStringLiteral("0011223344"), 4)},
        {"refused", QStringLiteral("015A0000FF")},
        {"cut before the count", QStringLiteral("015A0000FE0001")},
        {"end flag not decimal", blockReply(true, QStringLiteral("0011")).replace(10, 4, QStringLiteral("00A1"))},
    };
    for (const Case& c : cases) {
        link.replies = {c.reply};
        test.messages.shown.clear();
        EXPECT_FALSE(upload.RunORSAUpload()) << c.name;
        ASSERT_EQ(test.messages.shown.size(), 1u) << c.name;
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Fehler in RunORSAUpload Response :")))
            << c.name;
    }
}

TEST_F(OrsaUploadTest, BlockCountIsBounded)
{
    link.replies = {blockReply(false, QStringLiteral("00"))};
    link.repeatLast = true;
    upload.maxBlocks = 5;
    EXPECT_FALSE(upload.RunORSAUpload());
    EXPECT_EQ(link.requests.size(), 5);
    ASSERT_EQ(test.messages.shown.size(), 1u);
}

TEST_F(OrsaUploadTest, LibraryFailureAndALostLinkFail)
{
    link.replies = {QString()};
    EXPECT_FALSE(upload.RunORSAUploadBegin());
    ASSERT_EQ(test.messages.shown.size(), 1u);
    // The library's result is its error text, which the message names.
    EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Fehler in RunORSAUploadBegin Retcode = ERRDLL:no response"));
    EXPECT_EQ(test.messages.shown[0].icon, MessageIcon::Critical);

    // The connection test closes the link between two blocks.
    link.replies = {blockReply(false, QStringLiteral("0011"))};
    link.repeatLast = true;
    link.onRequest = [this] { test.state.gConnectionKind = 0; };
    EXPECT_FALSE(upload.RunORSAUpload());
    EXPECT_EQ(link.requests.size(), 2);
}

// A request without a reply asks the connection test whether the link is
// gone. Gone, it was closed and told there: the upload adds no message.
// Still up, the upload's own failure is told.
TEST_F(OrsaUploadTest, ARequestWithoutReplyIsTheLostLinksMessageOrItsOwn)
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
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(std::string(request.request) + (lost ? " lost" : " up"));
            test.state.gConnectionKind = 4;
            test.messages.shown.clear();
            shell.dummyReads = 0;
            shell.duringDummyRead = [this, lost] {
                if (lost) test.state.gConnectionKind = 0;
            };
            link.replies = {QString()};
            EXPECT_FALSE(request.run(upload));
            EXPECT_EQ(shell.dummyReads, 1);
            if (lost) {
                EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
            } else {
                ASSERT_EQ(test.messages.shown.size(), 1u);
                EXPECT_EQ(test.messages.shown[0].text, QStringLiteral("Fehler in ") + QLatin1String(request.request) +
                                                           QStringLiteral(" Retcode = ERRDLL:no response"));
            }
        }
    }
    // A link closed between two blocks (by the status poll): told there, not here.
    test.state.gConnectionKind = 4;
    test.messages.shown.clear();
    link.replies = {blockReply(false, QStringLiteral("0011"))};
    link.onRequest = [this] { test.state.gConnectionKind = 0; };
    EXPECT_FALSE(upload.RunORSAUpload());
    EXPECT_TRUE(test.messages.shown.empty());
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
    EXPECT_EQ(recorder.gOrsaDatenstring, QStringLiteral("001122334455"));
}

TEST_F(OrsaUploadTest, RecorderLeavingItsStatesEndsTheUpload)
{
    link.replies = {blockReply(false, QStringLiteral("0011")), blockReply(true, QStringLiteral("2233"))};
    recorder.gFastScope.Status.wert = 3;
    EXPECT_FALSE(upload.RunORSAUpload());
    EXPECT_EQ(link.requests.size(), 1);
    EXPECT_TRUE(test.messages.shown.empty());
}

} // namespace
} // namespace qoma::gui
