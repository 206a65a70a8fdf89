#pragma once
// Counts what tells a widget that its style changed (a style sheet set
// repolishes it) or that one of its actions changed (a toolbar button's
// picture), for tests of redraws that change nothing.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

namespace qoma::guitest {

class RestyleCount : public QObject {
public:
    RestyleCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~RestyleCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    RestyleCount(const RestyleCount&) = delete;
    RestyleCount& operator=(const RestyleCount&) = delete;

    // "style on QLineEdit name", "action on QToolBar name", one per event.
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::ActionChanged)
            seen << QStringLiteral("%1 on %2 %3")
                        .arg(event->type() == QEvent::StyleChange ? QStringLiteral("style") : QStringLiteral("action"),
                             QLatin1String(watched->metaObject()->className()), watched->objectName());
        return false;
    }
};

} // namespace qoma::guitest
