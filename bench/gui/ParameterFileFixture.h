#pragma once
// A parameter list loaded from a description file, every value set, with the
// seams a parameter-file save and load need: what the parameter-file benches
// measure against, without a drive, a link or a window.
#include "core/AppState.h"
#include "core/StringTable.h"
#include "files/LoadSave.h"
#include "params/ParaListe.h"
#include "support/NeighbourDoubles.h"

#include "ListDrive.h"

#include <QDir>

namespace qoma::bench {

struct ParameterFileFixture {
    // The parameter file goes into `folder` as "bench.qrx".
    ParameterFileFixture(QString description, const QString& folder)
        : database(std::move(description)), list(gui::ParameterContext{&state, nullptr}), access(list)
    {
        state.strings = gui::StringTable::fromResource();
        state.messages = &messages;
        list.setObjectAccess(&access);
        list.ladeGdbDatei(database);
        for (const auto& p : list.paraAlleGrpListe[0]->ParaListe) {
            p->wertGeraet = p->wertUser = p->Index + p->subindex;
            p->wertGeraetValid = true;
        }
        path = QDir(folder).filePath(QStringLiteral("bench.qrx"));
        seams.errorMemory = &faults;
        seams.recording = &recording;
        seams.motionSequences = &motion;
        seams.monitor = &monitor;
        seams.loadDeviceDatabase = [this](const QString&, const QString&) { return list.ladeGdbDatei(database); };
    }

    QString database;
    gui::AppState state;
    CountingMessages messages;
    gui::ParaListe list;
    ListAccess access;
    gui::FaultSectionsFromFile faults;
    gui::NoRecording recording;
    gui::NoMotionSequences motion{list};
    gui::MonitorRows monitor;
    gui::ParameterFileSeams seams;
    QString path;
};

} // namespace qoma::bench
