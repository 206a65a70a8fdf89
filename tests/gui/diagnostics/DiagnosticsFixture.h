#pragma once
// The error memory's test set-up: the parameter file's fixture pieces (a
// simulated drive behind a fake component, the sample description files,
// the connect steps) with the drive's error memory and nameplate as
// behaviours, the program folder's text files, and the error memory module,
// its file sections and its window logic wired as the program wires them,
// also as the parameter file's neighbour.

#include "core/services/ParameterWindowServices.h"
#include "diagnostics/FaultSections.h"
#include "diagnostics/Fehlerspeicher.h"
#include "diagnostics/FehlerspeicherLogic.h"
#include "files/LoadSave.h"
#include "support/NeighbourDoubles.h"
#include "link/ConnectSteps.h"
#include "link/LinkFixture.h"
#include "qoma/sim/ErrorMemory.h"
#include "qoma/sim/Nameplate.h"
#include "support/ManualPollTimer.h"

#include <QFile>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace qoma::guitest {

inline const QString kServoDrive = QStringLiteral("qoma212490_00260.gdb");
inline const QString kStepperDrive = QStringLiteral("qoma123450_00100.gdb");

class NoParameterWindow : public gui::ParameterWindowServices {
public:
    void aktualisiereAlles() override {}
    void anlegenTreeView() override {}
    void WerkseintellungenZuruck() override {}
};

class DiagnosticsFixture : public LinkFixture {
protected:
    DiagnosticsFixture()
        : steps(test.state, link, list),
          memory(test.state, list),
          sections(test.state, list, memory),
          window(test.state, memory, sections, timer),
          motionSequences(list),
          loadSave(test.state, link, list,
                   gui::ParameterFileSeams{&window, &recording, &motionSequences, &monitor,
                                           [this] { return &parameterWindow; },
                                           [this](const QString& p, const QString& v) {
                                               return steps.loadDeviceDatabase(p, v);
                                           },
                                           {}})
    {
        steps.parameterWindow = &parameterWindow;
        timer.job = [this] { window.tmrFehlerSpeicher_Timer(); };
        for (const char* file : {"errcodes.ini", "sigerror.ini", "module.ini"})
            QFile::copy(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/") + QString::fromLatin1(file),
                        test.state.programFolder + u'/' + QString::fromLatin1(file));
    }

    // A drive of the sample's type with this error memory (history oldest
    // first), connected and its parameters received.
    void connectDrive(const QString& sample = kServoDrive, const std::vector<sim::FaultEntry>& history = {},
                      std::uint32_t faults = 0, std::uint32_t warnings = 0, std::uint32_t runningSeconds = 0)
    {
        installSample(sample);
        ASSERT_TRUE(driveFromSampleFile(drive, sample));
        errorMemory = std::make_shared<sim::ErrorMemory>(history, runningSeconds);
        drive.addBehaviour(errorMemory);
        drive.addBehaviour(std::make_shared<sim::Nameplate>());
        setWords(faults, warnings);
        ASSERT_TRUE(link.connectComponent());
        test.state.gConnectionKind = gui::connectionkind::kModbus;
        ASSERT_TRUE(steps.openDeviceAccess());
        ASSERT_TRUE(steps.readDeviceParameters());
    }

    void setWords(std::uint32_t faults, std::uint32_t warnings)
    {
        drive.locked([&](sim::ObjectDictionary& objects) { sim::ErrorMemory::setWords(objects, faults, warnings); });
    }
    void recordFault(const sim::FaultEntry& entry)
    {
        drive.locked([&](sim::ObjectDictionary& objects) { errorMemory->record(objects, entry); });
    }

    // Reads of one object in the drive's log since it was last cleared.
    std::size_t readsOf(std::uint16_t index, std::uint16_t subindex) const
    {
        std::size_t count = 0;
        for (const sim::AccessRecord& r : drive.accessLog())
            if (r.kind == sim::AccessKind::Read && r.index == index && r.subindex == subindex) ++count;
        return count;
    }

    QString filePath(const char* name) const { return test.state.programFolder + u'/' + QString::fromLatin1(name); }

    NoParameterWindow parameterWindow;
    gui::ConnectSteps steps;
    ManualPollTimer timer;
    gui::Fehlerspeicher memory;
    gui::FaultSections sections;
    gui::FehlerspeicherLogic window;
    gui::NoRecording recording;
    gui::NoMotionSequences motionSequences;
    gui::MonitorRows monitor;
    gui::LoadSave loadSave;
    std::shared_ptr<sim::ErrorMemory> errorMemory;
};

} // namespace qoma::guitest
