#pragma once
// The parameter file's test set-up: the device link's fixture (a simulated
// drive behind a fake component, the sample description files in the program
// folder) with the connect steps, the parameter file module and its
// neighbours as the program wires them.

#include "core/services/ParameterWindowServices.h"
#include "files/LoadSave.h"
#include "support/NeighbourDoubles.h"
#include "link/ConnectSteps.h"
#include "link/LinkFixture.h"

#include <QFile>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace qoma::guitest {

class ParameterWindowDouble : public gui::ParameterWindowServices {
public:
    void aktualisiereAlles() override { ++refreshes; }
    void anlegenTreeView() override {}
    void WerkseintellungenZuruck() override {}
    int refreshes = 0;
};

inline const QString kServoFile = QStringLiteral("qoma212490_00260.gdb");

class FilesFixture : public LinkFixture {
protected:
    FilesFixture()
        : steps(test.state, link, list),
          motionSequences(list),
          loadSave(test.state, link, list,
                   gui::ParameterFileSeams{&faults, &recording, &motionSequences, &monitor,
                                           [this] { return &paramWindow; },
                                           [this](const QString& p, const QString& v) {
                                               return steps.loadDeviceDatabase(p, v);
                                           },
                                           [this](const QString& name) { return compatible.value(name); }})
    {
        steps.parameterWindow = &paramWindow;
    }

    // Connects to a drive made from the servo sample and receives its parameters.
    void connectServo()
    {
        installSample(kServoFile);
        ASSERT_TRUE(driveFromSampleFile(drive, kServoFile));
        ASSERT_TRUE(link.connectComponent());
        test.state.gConnectionKind = gui::connectionkind::kModbus;
        ASSERT_TRUE(steps.openDeviceAccess());
        ASSERT_TRUE(steps.readDeviceParameters());
    }

    // The drive's device name (16 characters) and motor type.
    void driveIdentity(const char* name, std::uint32_t motorType)
    {
        const QByteArray bytes = QByteArray(name).leftJustified(16, ' ', true);
        for (int k = 0; k < 4; ++k) {
            std::uint32_t word = 0;
            for (int i = 0; i < 4; ++i) word = (word << 8) | static_cast<unsigned char>(bytes[4 * k + i]);
            drive.define(1, static_cast<std::uint16_t>(18 + k), {word, 4, sim::Access::ReadOnly});
        }
        drive.define(5, 13, {motorType, 4, sim::Access::ReadWrite});
    }

    QString filePath(const char* name) const { return test.state.programFolder + u'/' + QString::fromLatin1(name); }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    ParameterWindowDouble paramWindow;
    gui::ConnectSteps steps;
    gui::FaultSectionsFromFile faults;
    gui::NoRecording recording;
    gui::NoMotionSequences motionSequences;
    gui::MonitorRows monitor;
    QHash<QString, QStringList> compatible;
    gui::LoadSave loadSave;
};

} // namespace qoma::guitest
