#pragma once
// The program's own RS485 link's serial port: the COM number resolved through
// the port folder and the device rule, opened raw with the settings text.

#include "link/SerialLine.h"

#include "qoma/serial/SerialPort.h"

#include <QStringList>

namespace qoma::gui {

// "COM" and the number of every port the port folder and the device rule give, by number.
QStringList comPortNames();

class TermiosLine : public SerialLine {
public:
    QString open(int comNumber, const QString& settings) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    bool send(const QByteArray& bytes) override;
    QByteArray receive(Clock::time_point until) override;
    QByteArray discardInput() override;
    bool hungUp() const override { return hungUp_; }
    std::optional<QString> takeLineError() override;

private:
    qoma::serial::SerialPort port_;
    bool hungUp_ = false;
};

} // namespace qoma::gui
