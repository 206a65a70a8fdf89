#pragma once
// The parameter window's test set-up: the device link over a fake component
// whose device is a simulated drive of the largest sample description file
// (with its parameter memory), connected, the list loaded and received, and
// the window's logic over them.

#include "link/LinkFixture.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "qoma/sim/ParameterMemory.h"

#include "core/AppState.h"
#include "link/OwnLink.h"

#include <chrono>

namespace qoma::guitest {

class ParamWindowFixture : public LinkFixture {
protected:
    ParamWindowFixture() : logic(test.state, list, link)
    {
        logic.connectedDeviceName = [] { return QStringLiteral(" SD2 "); };
        logic.enableActive = [this] { return window.enableActive; };
        // The drive's time moves on by a step at every access.
        drive.setClock([this] { return driveNow += driveStep; });
    }

    // Connected to the drive, the list loaded and every value received.
    void connectDrive(std::optional<std::chrono::milliseconds> saveTime = std::chrono::milliseconds(300))
    {
        installSample(kServoSample);
        ASSERT_TRUE(driveFromSampleFile(drive, kServoSample));
        drive.addBehaviour(std::make_shared<sim::ParameterMemory>(saveTime));
        ASSERT_TRUE(link.connectComponent());
        test.state.gConnectionKind = gui::connectionkind::kModbus;
        ASSERT_TRUE(list.ladeGdbDatei(databasePath(kServoSample)));
        for (const auto& group : list.paraAlleGrpListe) ASSERT_TRUE(group->receiveFromDevice(true));
    }

    // The tree node showing a group of that name and kind; 0 when none.
    int nodeOf(const QString& key, const char16_t* tag = u"GRUPPE") const
    {
        for (int i = 1; i <= logic.tree().count(); ++i)
            if (logic.tree().node(i).key == key && logic.tree().node(i).tag == QStringView(tag)) return i;
        return 0;
    }

    // The first parameter shown in the window whose display mode and write
    // access match.
    gui::parameter* shownParameter(const std::function<bool(const gui::parameter&)>& match)
    {
        for (const auto& group : list.paraGruppenListe)
            for (const auto& p : group->ParaListe)
                if (p->isParameterForView() && match(*p)) return p.get();
        return nullptr;
    }

    std::chrono::steady_clock::time_point driveNow{};
    std::chrono::milliseconds driveStep{50};
    gui::ParameterWindowLogic logic;
};

} // namespace qoma::guitest
