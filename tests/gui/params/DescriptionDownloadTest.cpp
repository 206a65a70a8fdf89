// A downloaded description file is kept only whole: cuts of a sample that
// its text shows, and cut or nearly empty answers from a local server, leave
// the old file as it was. Whole, it is kept also when its reader refuses a
// row: the load reports that.
#include "core/DatabaseDownload.h"
#include "params/DescriptionDownload.h"
#include "params/parameter.h"
#include "support/LocalHttpServer.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

// An unopened sample comes back as an empty array, which the size check in the first test catches
// before offsets are taken from it.
QByteArray sampleBytes()
{
    QFile file(QStringLiteral(QOMA_PROGRAM_DIR "/database/qoma212490_00260.gdb"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample up to the end of the line that holds text.
QByteArray upToLineWith(const QByteArray& sample, const QByteArray& text)
{
    // The added 2 keeps the CRLF. When text itself starts with "\r\n", the inner search finds that
    // same CRLF, so the cut ends just before the row: "\r\n48,19," leaves out row 48,19.
    return sample.left(sample.indexOf("\r\n", sample.indexOf(text)) + 2);
}

TEST(DescriptionDownload, OnlyAWholeDescriptionIsTaken)
{
    const QByteArray sample = sampleBytes();
    ASSERT_GT(sample.size(), 10000);
    // The added 2 steps over the CRLF that anchors the match at a line start. Twenty bytes only
    // serve to find the row again; the next line extends them to the row's full length with its
    // CRLF.
    const QByteArray firstRow = sample.mid(sample.indexOf("\r\n1,") + 2, 20);
    const QByteArray wholeFirstRow = upToLineWith(sample, firstRow).mid(sample.indexOf(firstRow));
    // Offset just behind the first row's line end, where a second copy of the row can go in
    // without splitting a line.
    const qsizetype secondRow = sample.indexOf(firstRow) + wholeFirstRow.size();
    struct Row {
        const char* name;
        QByteArray bytes;
        // A null pointer turns into a null QString below and so equals the empty text that stands
        // for no reason.
        const char* reason; // nothing: whole
    };
    // The cases follow the file from its marker to its last row, so each stage of a cut has its
    // own reason. The repeated row counts as whole because completeness says nothing about whether
    // a reader accepts the rows. The last case drops the final line end and with it the end of the
    // row.
    const Row rows[] = {
        {"whole", sample, nullptr},
        {"whole with a row given twice", sample.left(secondRow) + wholeFirstRow + sample.mid(secondRow), nullptr},
        {"marker alone", "#QOMA#\r\n", "it has no section [ParameterData]"},
        {"marker and an empty line", "#QOMA#\r\n\r\n", "it has no section [ParameterData]"},
        {"up to the data header", upToLineWith(sample, "[ParameterData]"),
         "the file ends right after its header [ParameterData]"},
        {"data header and its comment", upToLineWith(sample, "# index,subindex"), "its section [ParameterData] is empty"},
        {"cut inside a row", sample.left(sample.indexOf(firstRow) + 7), "its last line is cut off"},
        {"cut at a line end inside the data section", upToLineWith(sample, "\r\n48,19,"),
         "it ends with its section [ParameterData] and lacks [ParameterText], [Groups], [Monitoring], "
         "[OperateMonitor], which follow it: it was cut short"},
        {"cut after a later header", upToLineWith(sample, "[Groups]"), "the file ends right after its header [Groups]"},
        {"cut inside the last row", sample.chopped(3), "its last line is cut off"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both functions must agree: a description is whole exactly when no reason is given.
        const auto reason = incompleteDescription(row.bytes);
        EXPECT_EQ(reason.value_or(QString()), QString::fromLatin1(row.reason));
        EXPECT_EQ(wholeDescription(row.bytes), row.reason == nullptr);
    }
}

TEST(DescriptionDownload, ACutOrNearlyEmptyAnswerReplacesNothing)
{
    const QByteArray sample = sampleBytes();
    // Each of the sixty lines keeps its CRLF, so this body is not cut inside a row, unlike some
    // cases above.
    QByteArray sixtyLines;
    for (qsizetype at = 0, lines = 0; lines < 60; ++lines) {
        const qsizetype end = sample.indexOf("\r\n", at) + 2;
        sixtyLines += sample.mid(at, end - at);
        at = end;
    }
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.routes[QStringLiteral("/cut.gdb")] = {LocalHttpServer::Kind::CloseDelimited, "HTTP/1.1 200 OK", sixtyLines};
    server.routes[QStringLiteral("/marker.gdb")] = {LocalHttpServer::Kind::Answer, "HTTP/1.1 200 OK", "#QOMA#\r\n\r\n"};
    server.serveFile(QStringLiteral("/whole.gdb"), sample);

    TestState test;
    const QString folder = Util::databaseFolder(test.state.programFolder);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The name is appended without a separator, so the folder text has to end in one.
    const QString target = folder + QStringLiteral("qoma212490_00260.gdb");
    // Opens the file anew on each call and so sees what is on disk now. A vanished target gives no
    // bytes and fails the comparison with the sample too.
    const auto stored = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    {
        // The inner scope closes the file, which flushes it before the downloads look at the
        // target.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(sample);
    }
    const DatabaseValidator valid = wholeDescription;
    HttpGet http(HttpGet::kDefaultTimeoutMilliseconds, 1024 * 1024);
    for (const char* path : {"/cut.gdb", "/marker.gdb"}) {
        SCOPED_TRACE(path);
        // Cleared for each path, since the limit of one message holds for a single download.
        test.messages.shown.clear();
        QString log;
        const auto result =
            Util::downloadDatabaseFile(test.state, http, log, server.base() + QString::fromLatin1(path), target, true, valid);
        EXPECT_FALSE(result.stored);
        EXPECT_EQ(stored(), sample);
        // A cut transfer ends without a box, a body no reader takes with the
        // format error: never the success.
        EXPECT_LE(test.messages.shown.size(), 1u);
        for (const auto& shown : test.messages.shown)
            EXPECT_NE(shown.text, QStringLiteral("Internet download successful.\nFile installed."));
    }
    QString log;
    EXPECT_TRUE(Util::downloadDatabaseFile(test.state, http, log, server.base() + QStringLiteral("/whole.gdb"), target,
                                           false, valid)
                    .stored);
    // The stored file has one CRLF more than the served bytes. As the old content was the sample
    // itself, this also proves that the target was replaced.
    EXPECT_EQ(stored(), sample + "\r\n");
}

} // namespace
} // namespace qoma::guitest
