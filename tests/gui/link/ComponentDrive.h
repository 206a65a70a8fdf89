#pragma once
// The real component behind the program, as the end-to-end tests and the
// benches use it: libnexolink.so registered (qoma-regsvr) into a
// registration file of this process's own, and the component's connection
// settings written into a settings folder, so that its automatic connect
// reaches the simulated drive without a dialog: Modbus RTU on a COM number
// of a port folder of its own, or Modbus TCP on a loopback address.

#include "fixtures/ProcessLoopback.h"
#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>

namespace qoma::guitest {

class ComponentRegistration {
public:
    ComponentRegistration()
    {
        const std::string registry = (folder_.path() / "com-registry.ini").string();
        ::setenv("QOMA_COM_REGISTRY", registry.c_str(), 1);
        const std::string command = "'" + std::string(QOMA_PROGRAM_DIR) + "/qoma-regsvr' -s '" +
                                    std::string(QOMA_PROGRAM_DIR) + "/libnexolink.so'";
        const int status = std::system(command.c_str());
        registered_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~ComponentRegistration() { ::unsetenv("QOMA_COM_REGISTRY"); }
    ComponentRegistration(const ComponentRegistration&) = delete;
    ComponentRegistration& operator=(const ComponentRegistration&) = delete;

    bool registered() const { return registered_; }
    // The folder handed to the manager as its last-settings path.
    std::string settingsFolder() const { return (folder_.path() / "settings").string(); }

    // Writes the settings of one protocol's interface kind (key, value).
    bool writeSettings(const std::string& protocol, const std::map<std::string, std::string>& keys) const
    {
        const auto xml = folder_.path() / "settings" / "xml";
        std::filesystem::create_directories(xml);
        std::ofstream out(xml / "LastSettings.xml");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ComParameter>\n  <" << protocol << ">\n";
        for (const auto& [key, value] : keys) out << "    <" << key << '>' << value << "</" << key << ">\n";
        out << "  </" << protocol << ">\n</ComParameter>\n";
        return static_cast<bool>(out.flush());
    }
    // Modbus RTU on COMn at the baud rate, to drive address 1.
    bool writeRtuSettings(int com, unsigned baud) const
    {
        return writeSettings("ModbusRS485", {{"InterfaceID", std::to_string(com)},
                                             {"Baudrate", std::to_string(baud)},
                                             {"DeviceAddress", "1"},
                                             {"DontShow", "1"},
                                             {"ModbusRS485_Parity", "N"},
                                             {"ModbusRS485_Databits", "8"},
                                             {"ModbusRS485_Stopbits", "2"}});
    }
    // Modbus TCP to the loopback address (port 502).
    bool writeTcpSettings(const qoma::testing::ProcessLoopback& address) const
    {
        return writeSettings("ModbusTCP", {{"IpAddress", std::to_string(address.number())},
                                           {"EthernetPort", "502"},
                                           {"DontShow", "1"}});
    }

private:
    qoma::testing::TempFolder folder_{"qoma-gui-component"};
    bool registered_ = false;
};

} // namespace qoma::guitest
