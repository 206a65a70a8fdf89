// The protocol selection dialog in a client that runs a Qt application, as
// the GUI program does: the component shows its Qt dialog modally on the
// client's thread. The test answers the dialog as a user would.
#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "nexolink/server/ComponentClient.h"
#include "nexolink/server/ModalDialogAnswer.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::ICommunicationManager;

class QtClient : public ComponentClient {
protected:
    void SetUp() override
    {
        ComponentClient::SetUp();
        ASSERT_EQ(create(kProgId, manager), S_OK);
        Bstr current("ModbusRS485");
        ASSERT_EQ(manager->put_protocolName(current.get()), S_OK);
    }

    // Calls the dialog and, once it shows, lets answer() close it. The
    // answer is polled for within a bounded number of timer turns.
    HRESULT showAndAnswer(const std::function<void(QDialog&)>& answer, std::string& chosen)
    {
        ModalDialogAnswer user(answer, 500);
        Bstr name("stale");
        const HRESULT result = manager->displaySelectProtocolDialog(nullptr, name.out());
        if (!user.shown()) ADD_FAILURE() << "the dialog did not show";
        chosen = name.utf8();
        return result;
    }

    int argc = 1;
    char name[8] = "client";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    ComPtr<ICommunicationManager> manager;
};

const std::vector<std::string> kKnownProtocols = {"ModbusRS485", "DeviceNetCan", "TarvelinRS485",
                                                  "CanOpen_UVO", "CanOpen_PYR",  "ModbusTCP"};

TEST_F(QtClient, ChoosingAProtocolGivesItsNameAndLeavesTheManagersChoice)
{
    std::string chosen;
    const HRESULT result = showAndAnswer(
        [](QDialog& dialog) {
            auto* list = dialog.findChild<QTreeWidget*>();
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(kKnownProtocols.size()));
            list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
            dialog.accept();
        },
        chosen);
    ASSERT_EQ(result, S_OK);
    EXPECT_NE(std::find(kKnownProtocols.begin(), kKnownProtocols.end(), chosen), kKnownProtocols.end()) << chosen;
    Bstr current;
    ASSERT_EQ(manager->get_protocolName(current.out()), S_OK);
    EXPECT_EQ(current.utf8(), "ModbusRS485");
}

TEST_F(QtClient, CancellingGivesEFailAndAnEmptyName)
{
    std::string chosen;
    EXPECT_EQ(showAndAnswer([](QDialog& dialog) { dialog.reject(); }, chosen), E_FAIL);
    EXPECT_EQ(chosen, "");
    EXPECT_FALSE(takeErrorInfo().present);
}

} // namespace
} // namespace qoma::testing
