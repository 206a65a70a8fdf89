#include "DialogHost.h"

#include <QApplication>
#include <QThread>

namespace Nexolink::dialogs {

bool canShowDialogs()
{
    // instance() is a plain static read, safe from any thread; a
    // QCoreApplication or QGuiApplication cannot host widgets.
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace Nexolink::dialogs
