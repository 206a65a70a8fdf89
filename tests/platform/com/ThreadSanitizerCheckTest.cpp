// Built into the ThreadSanitizer build only and run by its own ctest entry
// (see CMakeLists.txt), never with the other tests: the race below is on
// purpose. With the Qt suppressions in force, Qt's own drawing through its
// thread pool must report nothing, and a race of ours in code that Qt runs,
// a pooled task against a paint handler, must still be the first report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QWidget>

namespace {

// Reached only when the pool never runs the task.
constexpr int kPoolTimeoutMs = 10000;

struct Unguarded {
    int value = 0;
};

class PaintingWidget : public QWidget {
public:
    explicit PaintingWidget(Unguarded& shared) : shared_(shared) { resize(64, 64); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++shared_.value;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }

private:
    Unguarded& shared_;
};

TEST(ThreadSanitizerCheck, DISABLED_QtDrawingIsQuietAndOurRaceInQtThreadsIsReported)
{
    static int argc = 1;
    static char name[] = "test_com_qt_bridge";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);

    // Large enough that Qt splits the conversion and the smooth scaling
    // over its global thread pool.
    QImage picture(2048, 2048, QImage::Format_ARGB32);
    picture.fill(Qt::darkYellow);
    const QImage converted = picture.convertToFormat(QImage::Format_RGB888);
    const QImage scaled = picture.scaled(1500, 1500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(converted.pixelColor(7, 7), QColor(Qt::darkYellow));
    EXPECT_EQ(scaled.size(), QSize(1500, 1500));

    Unguarded shared;
    QThreadPool pool;
    pool.start([&shared] { ++shared.value; });
    PaintingWidget widget(shared);
    widget.grab();
    EXPECT_TRUE(pool.waitForDone(kPoolTimeoutMs));
}

} // namespace
