#include "recordwindow/EngineCommands.h"

#include "link/Schicht4.h"
#include "recorder/FastScopeRun.h"

namespace qoma::gui {

void EngineCommands::setFastScopeParameter()
{
    run_.setFastScopeParameter();
}

bool EngineCommands::testRunORSA()
{
    return run_.testRunORSA();
}

int EngineCommands::testGetOrsaStatus()
{
    const int status = run_.testGetOrsaStatus();
    return status >= 0 ? status : -1;
}

int EngineCommands::GetOrsaStatus()
{
    const int status = run_.GetOrsaStatus();
    return status >= 0 ? status : -1;
}

void EngineCommands::setTuneParameter()
{
    run_.setTuneParameter();
}

bool EngineCommands::startUpload()
{
    if (!link_.gFieldbusDevice) return false;
    return link_.gFieldbusDevice->startUpload() >= 0;
}

void EngineCommands::stopUpload()
{
    if (link_.gFieldbusDevice) link_.gFieldbusDevice->stopUpload();
}

} // namespace qoma::gui
