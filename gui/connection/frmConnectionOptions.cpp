/*
 * Builds a fixed-size modal dialog and keeps it in step with ConnectionOptionsLogic. A click on an
 * option or button goes to the logic, and the form changes its own controls only in draw, which
 * copies the logic's state. The dialog closes the same way: draw ends the modal loop once the
 * state is no longer open. Because the logic reaches the form through onChange, the form sets that
 * callback when built and clears it when destroyed.
 */
#include "connection/frmConnectionOptions.h"

#include "core/forms/NoEscape.h"
#include "core/forms/Twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace qoma::gui {

frmConnectionOptions::frmConnectionOptions(ConnectionOptionsLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(logic)
{
    setObjectName(QStringLiteral("frmConnectionOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    frameProtocols = new QGroupBox(QStringLiteral("Protocol"), this);
    frameProtocols->setGeometry(twipsToPixels(120), twipsToPixels(60), twipsToPixels(2460), twipsToPixels(2220));
    auto* group = new QButtonGroup(this);
    const char* names[] = {"optModbusRS485", "optModbusTCP", "optDeviceNetCan"};
    const char* captions[] = {"ModbusSerialLine", "ModbusTCP", "DeviceNet"};
    for (int i = 0; i < ConnectionOptionsLogic::kOptions; ++i) {
        auto* option = new QRadioButton(QLatin1String(captions[i]), frameProtocols);
        option->setObjectName(QLatin1String(names[i]));
        // Measured from the frame's corner, one option every 540 twips: tops at 360, 900 and 1440.
        option->setGeometry(twipsToPixels(180), twipsToPixels(360 + 540 * i), twipsToPixels(2160), twipsToPixels(315));
        group->addButton(option, i);
        options_[static_cast<std::size_t>(i)] = option;
        // The signal clicked comes from the user and not from setChecked, so draw can set the
        // marks without calling the logic again.
        connect(option, &QRadioButton::clicked, this, [this, i] { logic_.option_Click(i); });
    }
    optModbusRS485 = options_[0];
    optModbusTCP = options_[1];
    optDeviceNetCan = options_[2];

    const auto button = [this](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter would press one of them.
        b->setAutoDefault(false);
        b->setGeometry(twipsToPixels(2760), twipsToPixels(top), twipsToPixels(1320), twipsToPixels(400));
        return b;
    };
    btnConnect = button("btnConnect", "Connect...", 120);
    btnOK = button("btnOK", "OK", 660);
    btnCancel = button("btnCancel", "Cancel", 1200);
    setTabOrder(optModbusRS485, optModbusTCP);
    setTabOrder(optModbusTCP, optDeviceNetCan);
    setTabOrder(optDeviceNetCan, btnConnect);
    setTabOrder(btnConnect, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnConnect, &QPushButton::clicked, this, [this] { logic_.btnConnect_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { logic_.btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { logic_.btnCancel_Click(); });
    logic_.onChange = [this] { draw(); };
}

frmConnectionOptions::~frmConnectionOptions()
{
    // The callback holds this form's pointer, and the logic is only referenced here, so it may
    // live on and call it.
    logic_.onChange = nullptr;
}

void frmConnectionOptions::runModal()
{
    logic_.Form_Load();
    exec();
}

void frmConnectionOptions::reject()
{
    // The close box arrives here through QDialog's close handling. The base reject is left out on
    // purpose: the dialog stays until draw finds the state closed.
    logic_.btnCancel_Click();
}

void frmConnectionOptions::keyPressEvent(QKeyEvent* event)
{
    // Escape is no road out of this dialog: only its buttons and its close box.
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

void frmConnectionOptions::draw()
{
    const ConnectionOptionsLogic::State& s = logic_.state();
    auto* group = options_[0]->group();
    // A button group would keep one checked; none may be checked here.
    group->setExclusive(false);
    for (int i = 0; i < ConnectionOptionsLogic::kOptions; ++i) {
        const auto& option = s.options[static_cast<std::size_t>(i)];
        options_[static_cast<std::size_t>(i)]->setEnabled(option.enabled);
        options_[static_cast<std::size_t>(i)]->setChecked(option.checked);
    }
    group->setExclusive(true);
    // A redraw before exec has shown the dialog must not end it, hence isVisible. The result code
    // carries no meaning, as runModal ignores it.
    if (!s.open && isVisible()) done(QDialog::Accepted);
}

} // namespace qoma::gui
