// Label keys to texts, and the dialog base's translation of its controls.
#include "DialogsTestSupport.h"

#include "model/dialogs/AbstractDialog.h"

#include "fixtures/RowNames.h"

#include <gtest/gtest.h>

namespace Nexolink::dialogs::test {
namespace {

using qoma::test::PrintTo;

// Holds a function instead of a dictionary, so that the dictionary is made when the test runs and
// not while the rows are being registered.
struct TranslationRow {
    const char* name;
    std::shared_ptr<corvane::XmlDom> (*dictionary)();
    const char* key;
    const char* expected;
};

std::shared_ptr<corvane::XmlDom> noDictionary()
{
    return nullptr;
}
std::shared_ptr<corvane::XmlDom> missingFile()
{
    // Loading a file that does not exist still gives a Translator; its dictionary is passed on as
    // it is, and the row using it expects keys back.
    return Translator::fromFile(corvane::WString("/nonexistent/Nexo_Trans.xml")).dictionary();
}

class Translation : public ::testing::TestWithParam<TranslationRow> {};

TEST_P(Translation, GivesTheTrimmedTextOrTheKeyItself)
{
    const TranslationRow& row = GetParam();
    const Translator translator(row.dictionary());
    // A key without a text comes back unchanged, so a caller needs no error path and a gap shows
    // up on screen as the key.
    EXPECT_EQ(translator.translate(QString::fromUtf8(row.key)), QString::fromUtf8(row.expected));
}

// Only the first row finds a text. The others get their key back for three different reasons: the
// key is not in the dictionary, there is no dictionary, or its file could not be read.
INSTANTIATE_TEST_SUITE_P(
    Keys, Translation,
    ::testing::Values(TranslationRow{"KnownKeyTrimmed", fixtureDictionary, "LABEL_BAUDRATE", "Baud rate of the line"},
                      TranslationRow{"UnknownKey", fixtureDictionary, "LABEL_COM_PORT", "LABEL_COM_PORT"},
                      TranslationRow{"NoDictionary", noDictionary, "LABEL_BAUDRATE", "LABEL_BAUDRATE"},
                      TranslationRow{"UnreadableFile", missingFile, "LABEL_BAUDRATE", "LABEL_BAUDRATE"}),
    qoma::test::RowName());

TEST(ShippedDictionary, HasATextForEveryKeyTheDialogsShow)
{
    const Translator shipped(shippedDictionary());
    // A label key newly used by a dialog has to be added to this list, or a missing text for it
    // goes unnoticed.
    for (const char* key :
         {label::kConnection,      label::kNetworkScan,   label::kConnectionData,      label::kSerialPort,
          label::kComPort,         label::kBaudrate,      label::kBaudrateCan,         label::kParameter,
          label::kProtocol,        label::kDeviceAddress, label::kModbusAddress,       label::kModbusPointToPoint,
          label::kModbusMultidrop, label::kIpAddress,     label::kEthernetPort,
          label::kCanDongle,       label::kDongleId,      label::kDestinationMacId,    label::kClientMacId,
          label::kDncStartTimeout, label::kAutobaudRetry, label::kNodeGuard,           label::kDeactivate,
          label::kValueSeconds,    label::kDontShow,      label::kSelectProtocol,      label::kRange,
          label::kRangeError,      label::kScanProgress,  label::kInitialize,          label::kId,
          label::kFound,           label::kNotFound,      "LABEL_MODBUSRS485",         "LABEL_MODBUSTCP",
          "LABEL_DEVICENETCAN",    "LABEL_TARVELINRS485", "LABEL_CANOPEN_PYR",         "LABEL_CANOPEN_UVO"}) {
        // A missing text gives the key itself, so any difference from the key proves an entry.
        // EXPECT lets the loop go on, and one run names all the missing keys.
        EXPECT_NE(shipped.translate(QString::fromUtf8(key)), QString::fromUtf8(key)) << key;
    }
}

// A dialog with a few labelled controls, as a template carries them.
class LabelledDialog final : public AbstractDialog {
public:
    // Title and labels start out as raw keys, the state from which initDialogElements translates
    // them.
    explicit LabelledDialog(Translator translator) : AbstractDialog(std::move(translator))
    {
        setWindowTitle(QStringLiteral("LABEL_SELECT_PROTOCOL"));
        addLabel(ctl::kBaudrateLabel, "LABEL_BAUDRATE");
        addLabel(ctl::kComPortLabel, "LABEL_COM_PORT");
        // Carries the same key as the first label. The dictionary does have a text for it, so if
        // this label stays unchanged, the reason is its absence from the list and not a missing
        // entry.
        addLabel(ctl::kLineFormatLabel, "LABEL_BAUDRATE");
        addCombo(ctl::kBaudrate);
    }
    using AbstractDialog::addLabel;

protected:
    // Nothing to fill: the combo stays empty, which the test of empty controls relies on.
    void fillControls() override {}
};

TEST(DialogBase, TranslatesTheTitleAndTheListedControlsOnly)
{
    LabelledDialog dialog{Translator(fixtureDictionary())};
    ASSERT_TRUE(dialog.initDialogElements({ctl::kBaudrateLabel, ctl::kComPortLabel}));
    // The title is translated without being named in the list.
    EXPECT_EQ(dialog.windowTitle(), "Pick a protocol");
    EXPECT_EQ(dialog.itemGetText(ctl::kBaudrateLabel, 255), "Baud rate of the line");
    EXPECT_EQ(dialog.itemGetText(ctl::kComPortLabel, 255), "LABEL_COM_PORT");    // not in the dictionary
    EXPECT_EQ(dialog.itemGetText(ctl::kLineFormatLabel, 255), "LABEL_BAUDRATE"); // not in the list
}

TEST(DialogBase, WithoutADictionaryChangesNoText)
{
    LabelledDialog dialog{Translator()};
    // False reports the missing dictionary; the keys stay in place as readable texts.
    EXPECT_FALSE(dialog.initDialogElements({ctl::kBaudrateLabel}));
    EXPECT_EQ(dialog.windowTitle(), "LABEL_SELECT_PROTOCOL");
    EXPECT_EQ(dialog.itemGetText(ctl::kBaudrateLabel, 255), "LABEL_BAUDRATE");
}

TEST(DialogBase, ControlOperationsOnMissingOrEmptyControlsGiveNothing)
{
    LabelledDialog dialog{Translator(fixtureDictionary())};
    // An empty title has no key to look up and must stay empty, even with a dictionary present.
    dialog.setWindowTitle(QString());
    dialog.initDialogElements({});
    EXPECT_TRUE(dialog.windowTitle().isEmpty());

    EXPECT_FALSE(dialog.comboSelectedItemData(ctl::kBaudrate).has_value()); // empty combo: no selection
    EXPECT_FALSE(dialog.comboSelectEntry(ctl::kBaudrate, 0));
    // No control has the ID 999. Writes answer false and reads give an empty text or kUnchecked,
    // so callers need not check first whether a control exists.
    EXPECT_FALSE(dialog.itemSetText(999, QStringLiteral("x")));
    EXPECT_TRUE(dialog.itemGetText(999, 255).isEmpty());
    EXPECT_FALSE(dialog.radioSetCheck(999, AbstractDialog::kChecked));
    EXPECT_EQ(dialog.radioGetCheck(999), AbstractDialog::kUnchecked);
    EXPECT_FALSE(dialog.comboAddEntry(999, QStringLiteral("x"), 0));

    // The second argument of itemGetText limits the length: of the 300 characters set, 255 come
    // back.
    dialog.itemSetText(ctl::kComPortLabel, QString(300, QLatin1Char('x')));
    EXPECT_EQ(dialog.itemGetText(ctl::kComPortLabel, 255).size(), 255);
}

TEST(DialogBase, ControlsCarryTheirIdAsObjectNameAndProperty)
{
    LabelledDialog dialog{Translator(fixtureDictionary())};
    QWidget* label = controlOf(dialog, ctl::kBaudrateLabel);
    // Stops the test here, as the next line dereferences the pointer.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("controlId").toInt(), ctl::kBaudrateLabel);
    // The dialog's own lookup and the search from outside must lead to the same widget.
    EXPECT_EQ(dialog.control(ctl::kBaudrateLabel), label);
}

} // namespace
} // namespace Nexolink::dialogs::test
