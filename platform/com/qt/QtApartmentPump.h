#pragma once
// Lets a Qt event loop deliver the apartment messages of the thread that
// makes this object: a socket notifier on the queue's descriptor pumps the
// queue whenever messages wait, also inside modal dialogs and nested loops.
#include <QObject>

class QSocketNotifier;

namespace qoma::com {

class QtApartmentPump : public QObject {
public:
    explicit QtApartmentPump(QObject* parent = nullptr);

private:
    QSocketNotifier* notifier_;
};

} // namespace qoma::com
