/*
 * Checks that Qt's event loop delivers apartment messages while a QtApartmentPump exists, with no
 * call to the pump functions. The tests run a plain loop, a modal dialog and a loop nested in a
 * message handler. Each has a timer that ends it, so lost messages show up as a failed comparison
 * instead of a hang.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <thread>

#include "com/Apartment.h"
#include "com/qt/QtApartmentPump.h"

using namespace qoma::com;
using namespace std::chrono_literals;

namespace {

// Reached only when delivery fails.
constexpr int kDeliveryTimeoutMs = 10000;

class QtBridge : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "test_com_qt_bridge";
        static char* argv[] = {name, nullptr};
        // Made once and kept, as Qt allows only one application object per process.
        if (QApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    QtApartmentPump pump;
};

TEST_F(QtBridge, EventLoopDeliversPostsFromAWorker)
{
    QEventLoop loop;
    std::vector<WPARAM> got;
    MessageWindow window([&](UINT, WPARAM w, LPARAM) {
        got.push_back(w);
        if (got.size() == 3) loop.quit();
    });
    std::thread worker([h = window.handle()] {
        for (WPARAM i = 1; i <= 3; ++i) postMessage(h, WM_USER, i, 0);
    });
    QTimer::singleShot(kDeliveryTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    worker.join();
    EXPECT_EQ(got, (std::vector<WPARAM>{1, 2, 3}));
}

TEST_F(QtBridge, MessagesArriveWhileAModalDialogRuns)
{
    QDialog dialog;
    MessageWindow window([&](UINT, WPARAM w, LPARAM) { dialog.done(int(w)); });
    std::thread worker;
    // The zero timer fires once the dialog's loop is running, so the post arrives during exec.
    QTimer::singleShot(0, [&] { worker = std::thread([h = window.handle()] { postMessage(h, WM_USER, 7, 0); }); });
    QTimer::singleShot(kDeliveryTimeoutMs, &dialog, &QDialog::reject);
    const int result = dialog.exec();
    worker.join();
    EXPECT_EQ(result, 7);
}

TEST_F(QtBridge, NestedLoopInsideAHandlerKeepsReceiving)
{
    std::vector<WPARAM> got;
    QEventLoop outer;
    std::thread worker;
    MessageWindow window([&](UINT, WPARAM w, LPARAM) {
        got.push_back(w);
        // The handler is entered again for message 2 while the first call is still waiting; this
        // test keeps it from opening another loop.
        if (w == 1) {
            // A dialog opened from an event handler: the next message must still come.
            QEventLoop nested;
            MessageWindow inner([&](UINT, WPARAM, LPARAM) { nested.quit(); });
            worker = std::thread([h = inner.handle(), o = window.handle()] {
                // Posted before the message that ends the nested loop. As order is kept, 2 must
                // arrive inside that loop.
                postMessage(o, WM_USER, 2, 0);
                postMessage(h, WM_USER, 0, 0);
            });
            QTimer::singleShot(kDeliveryTimeoutMs, &nested, &QEventLoop::quit);
            nested.exec();
            outer.quit();
        }
    });
    // Waits in the queue until the outer loop starts.
    postMessage(window.handle(), WM_USER, 1, 0);
    QTimer::singleShot(kDeliveryTimeoutMs, &outer, &QEventLoop::quit);
    outer.exec();
    worker.join();
    EXPECT_EQ(got, (std::vector<WPARAM>{1, 2}));
}

} // namespace
