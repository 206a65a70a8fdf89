#pragma once
// Stands in for the component's communication manager as far as the program
// needs its protocol name, while the program cannot reach the component: it
// keeps the protocol chosen on the command line or stored in the settings.

#include "core/services/CommunicationManagerServices.h"

namespace qoma::gui {

class ProtocolChoice : public CommunicationManagerServices {
public:
    ProtocolChoice();
    QString protocolName() override { return name_; }
    void setProtocolName(const QString& name) override { name_ = name; }

private:
    QString name_;
};

} // namespace qoma::gui
