/*
 * Passes the window's commands on to two receivers: arming, test run and status polls go through
 * engine(), which throws until setRun has supplied an engine, while the upload pair goes straight
 * to the link's device and needs no engine.
 */
#include "recordwindow/EngineCommands.h"

#include "link/Schicht4.h"
#include "recorder/FastScopeRun.h"

#include <stdexcept>

namespace qoma::gui {

FastScopeRun& EngineCommands::engine()
{
    if (!run_) throw std::logic_error("the recording engine is not set");
    return *run_;
}

void EngineCommands::setFastScopeParameter()
{
    engine().setFastScopeParameter();
}

bool EngineCommands::testRunORSA()
{
    return engine().testRunORSA();
}

int EngineCommands::testGetOrsaStatus()
{
    const int status = engine().testGetOrsaStatus();
    // Each negative status is reduced to -1: -7 arrives as -1, 3 stays 3.
    return status >= 0 ? status : -1;
}

int EngineCommands::GetOrsaStatus()
{
    const int status = engine().GetOrsaStatus();
    return status >= 0 ? status : -1;
}

void EngineCommands::setTuneParameter()
{
    engine().setTuneParameter();
}

bool EngineCommands::startUpload()
{
    // No device counts as a failed start.
    if (!link_.gFieldbusDevice) return false;
    return link_.gFieldbusDevice->startUpload() >= 0;
}

void EngineCommands::stopUpload()
{
    if (link_.gFieldbusDevice) link_.gFieldbusDevice->stopUpload();
}

} // namespace qoma::gui
