// The flasher as a client creates it: by ProgID through libnexolink.so, a
// new object per creation, looking for its flash-API files in the folder of
// the protocol the communication manager has chosen.
#include <filesystem>
#include <fstream>

#include "nexolink/server/ComponentClient.h"

namespace qoma::testing {
namespace {

using namespace qoma::com;
using Nexolink::ICommunicationManager;
using Nexolink::IFlasher;
using Nexolink::IFlasherApiFileFinder;

using FlasherClient = ComponentClient;

TEST_F(FlasherClient, EachCreationByProgIdIsANewFlasher)
{
    ComPtr<IFlasher> first, second, third;
    ASSERT_EQ(create(u"Nexolink.Flasher", first), S_OK);
    ASSERT_EQ(create(u"Nexolink.Flasher.1", second), S_OK);
    ASSERT_EQ(create(utf8ToUtf16(guidToString(Nexolink::CLSID_Flasher)), third), S_OK);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(second.get(), third.get());
    EXPECT_TRUE(first.as<IDispatch>());
    LONG has = -1;
    ASSERT_EQ(first->hasFlashData(&has), S_OK);
    EXPECT_EQ(has, 0);
}

// The firmware's header names its flash-API file; the flasher loads it from
// the folder named after the protocol chosen at the time of loading.
TEST_F(FlasherClient, LoadsTheFlashApiFileFromTheChosenProtocolsFolder)
{
    namespace fs = std::filesystem;
    const std::string image = "S1070000112233444E\nS1050002AABB93\n";
    const std::string firmware = folder + "/fw.s19";
    std::ofstream(firmware) << "#FAPI=X1\n" << image;
    fs::create_directory(fs::path(folder) / "ModbusTCP");
    std::ofstream(folder + "/ModbusTCP/X1.api") << image;

    ComPtr<ICommunicationManager> manager;
    ASSERT_EQ(create(kProgId, manager), S_OK);
    Bstr protocol("ModbusTCP");
    ASSERT_EQ(manager->put_protocolName(protocol.get()), S_OK);

    ComPtr<IFlasher> flasher;
    ASSERT_EQ(create(u"Nexolink.Flasher", flasher), S_OK);
    ComPtr<IFlasherApiFileFinder> finder;
    ASSERT_EQ(flasher->getFlasherApiFileFinder(finder.put()), S_OK);
    Bstr flashFolder(utf8ToUtf16(folder));
    ASSERT_EQ(finder->put_PATH(flashFolder.get()), S_OK);

    Bstr path(utf8ToUtf16(firmware));
    const HRESULT loaded = flasher->setFlashData(path.get());
    Bstr why;
    flasher->getErrorText(loaded, why.out());
    ASSERT_EQ(loaded, S_OK) << why.utf8();
    Bstr apiFile;
    ASSERT_EQ(flasher->getFlashApiFilename(apiFile.out()), S_OK);
    EXPECT_EQ(apiFile.utf8(), folder + "/ModbusTCP/X1.api");
}

// A firmware or flash-API file that cannot be opened is named in the error
// text, through the file-name label of the component's dictionary.
TEST_F(FlasherClient, AFileThatCannotBeOpenedIsNamedInTheErrorText)
{
    ComPtr<IFlasher> flasher;
    ASSERT_EQ(create(u"Nexolink.Flasher", flasher), S_OK);
    const std::string missing = folder + "/missing.s19";
    Bstr path(utf8ToUtf16(missing));
    const HRESULT firmware = flasher->setFlashData(path.get());
    ASSERT_TRUE(FAILED(firmware));
    Bstr text;
    ASSERT_EQ(flasher->getErrorText(firmware, text.out()), S_OK);
    EXPECT_NE(text.utf8().find("File: " + missing), std::string::npos) << text.utf8();

    const HRESULT api = flasher->setFlashApiData(path.get());
    ASSERT_TRUE(FAILED(api));
    Bstr apiText;
    ASSERT_EQ(flasher->getErrorText(api, apiText.out()), S_OK);
    EXPECT_NE(apiText.utf8().find("File: " + missing), std::string::npos) << apiText.utf8();
}

} // namespace
} // namespace qoma::testing
