#pragma once
// What windows learn of the parameter list without polling its fields: a
// parameter's values changed (read from or written to the drive, or edited),
// or the list's structure changed (a description file or parameter file
// loaded, unsupported parameters removed). The list owns one hub; windows
// connect to its signals.

#include "params/parameter.h"

#include <QObject>

namespace qoma::gui {

class ParameterEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void valueChanged(const qoma::gui::parameter* p);
    void structureChanged();
};

} // namespace qoma::gui
