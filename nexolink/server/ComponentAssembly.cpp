#include "ComponentAssembly.h"

#include "flashtools/FlashTranslation.h"
#include "flashtools/device/FlasherHandOver.h"
#include "flashtools/flasher/FlasherServices.h"
#include "model/FieldbusDevice.h"
#include "model/CommunicationManager.h"
#include "model/dialogs/QtDialogFactory.h"

#include <mutex>

namespace Nexolink {

void assembleComponent()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CommunicationManager& manager = CommunicationManager::getInstance();
        // The factory shows nothing without a running QApplication on the
        // calling thread: such a client gets the dialogs' failure results.
        manager.setDialogFactory(dialogs::QtDialogFactory::forComponent());
        setFlasherProtocolNameSource([&manager] { return manager.getProtocolName(); });
        // The flash errors name their file through a label of the manager's dictionary.
        setTranslationDomSource([&manager] { return manager.getTranslationDom(); });
        FieldbusDevice::setFlashHandOver(std::make_shared<FlasherHandOver>());
    });
}

} // namespace Nexolink
