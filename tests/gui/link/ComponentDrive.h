#pragma once
// The real component behind the program, as the end-to-end tests and the
// benches use it: libnexolink.so registered (qoma-regsvr) into a
// registration file of this process's own, and the component's connection
// settings written into a settings folder, so that its automatic connect
// reaches the simulated drive without a dialog: Modbus RTU on a COM number
// of a port folder of its own, or Modbus TCP on a loopback address.

#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qoma::guitest {

// A loopback address of this process's own, 127.b.c.d with the third byte
// given and the others from the process id: the component reaches a Modbus
// TCP drive on the protocol's fixed port only, so copies of a test program
// serving one at once each take an address of their own.
struct ProcessLoopback {
    explicit ProcessLoopback(unsigned third)
        : b(1 + static_cast<unsigned>(::getpid()) / 250 % 250), c(third), d(1 + static_cast<unsigned>(::getpid()) % 250)
    {}
    std::string text() const { return "127." + std::to_string(b) + '.' + std::to_string(c) + '.' + std::to_string(d); }
    unsigned b, c, d;
};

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
    // Modbus TCP to a loopback address a.b.c.d (port 502).
    bool writeTcpSettings(unsigned a, unsigned b, unsigned c, unsigned d) const
    {
        const unsigned long number = a + 256ul * b + 65536ul * c + 16777216ul * d;
        return writeSettings("ModbusTCP",
                             {{"IpAddress", std::to_string(number)}, {"EthernetPort", "502"}, {"DontShow", "1"}});
    }

private:
    qoma::testing::TempFolder folder_{"qoma-gui-component"};
    bool registered_ = false;
};

} // namespace qoma::guitest
