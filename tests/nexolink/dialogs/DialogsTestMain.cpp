// One QApplication (offscreen, from the test environment) for the whole
// test program; the dialogs run on its thread.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#if defined(__SANITIZE_THREAD__)
// Qt is not built for the thread sanitizer: its QMutex waits on futexes the
// sanitizer cannot see, so the copies Qt makes inside its own locked event
// queue (a post from the scan thread), and the work of Qt Gui's own helper
// threads, look like races. The same holds for GLib, whose memory the
// helper threads Qt starts for a modal loop hand between them. Only
// accesses made from within Qt Core's, Qt Gui's and GLib's own code are
// left out; ours are still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
#endif
