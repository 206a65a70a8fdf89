#pragma once
// What every dialog of one factory shares: where the translation dictionary
// comes from, the message service, and the Modbus multidrop address that the
// Modbus dialogs remember between showings and between interfaces.

#include "DialogMessages.h"
#include "Translator.h"

#include "common/XmlDom.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Nexolink::dialogs {

using TranslationSource = std::function<std::shared_ptr<corvane::XmlDom>()>;

struct ModbusAddressMemory {
    bool set = false; // the first switch of the Modbus mode sets it to the maximum address
    int32_t address = 0;
};

struct DialogServices {
    TranslationSource translations;
    std::shared_ptr<DialogMessages> messages;
    ModbusAddressMemory modbusMultidropAddress;

    // The dictionary of this moment; none when there is no source.
    Translator translator() const { return Translator(translations ? translations() : nullptr); }
};

} // namespace Nexolink::dialogs
