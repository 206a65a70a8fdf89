/*
 * Builds the modal serial-connection dialog by hand from twip coordinates and keeps it in step
 * with a VerbindSerLogic, which holds the values and makes the decisions. User input travels from
 * the widgets' signals into the logic; the logic answers through onChange, and draw then copies
 * its whole state back into the widgets. The drawing_ flag keeps that copying from being taken for
 * typing in the editable lists. The constructor hangs its callbacks into the logic and the
 * destructor takes them out again, so the logic has to outlive the form. runModal loads the logic
 * before it shows the window.
 */
#include "connection/frmVerbindSer.h"

#include "core/forms/SpinButtons.h"

#include "core/AppState.h"
#include "core/forms/CentreOnOwner.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/NoEscape.h"
#include "core/forms/Twips.h"
#include "core/forms/TypedComboText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <initializer_list>

namespace qoma::gui {

namespace {

// Positions in twips, relative to the group box. Labels span 150 to 1750 and fields 1850 to 4050,
// which stays inside the frames' width of 4140.
constexpr int kLabelLeft = 150;
constexpr int kLabelWidth = 1600;
constexpr int kFieldLeft = 1850;
constexpr int kFieldWidth = 2200;
constexpr int kRowHeight = 315;
// The spin button at the right end of its text box's field.
constexpr int kSpinWidth = 255;

// Takes twips, with top before left, and gives a pixel rectangle of the common row height.
QRect row(int top, int left, int width)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(kRowHeight)};
}

// A text box and its spin button in one field of the form.
QLineEdit* textBox(QWidget* parent, const char* name, int top)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Leaves room for the spin button: the box is 2200 - 255 = 1945 wide and ends at 3795, where
    // spinButtons begins. The pair thus ends at 4050, like the combo boxes.
    box->setGeometry(row(top, kFieldLeft, kFieldWidth - kSpinWidth));
    return box;
}

SpinButtons* spinButtons(QWidget* parent, const char* name, int top)
{
    auto* spin = new SpinButtons(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setGeometry(row(top, kFieldLeft + kFieldWidth - kSpinWidth, kSpinWidth));
    return spin;
}

QComboBox* editableCombo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->addItems(items);
    keepTypedText(*combo);
    return combo;
}

} // namespace

// Works in a fixed order: widgets, tab order, localized texts, signal connections, and last the
// callbacks in the logic. Filling an editable combo box changes its current text, so connecting
// afterwards keeps the first list entries from reaching the logic as if they had been chosen.
frmVerbindSer::frmVerbindSer(AppState& state, VerbindSerLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(logic)
{
    setObjectName(QStringLiteral("frmVerbindSer"));
    setWindowTitle(QStringLiteral("Verbindung"));
    setProperty(kTagProperty, 2007);
    setModal(true);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    PortFrame = new QGroupBox(QStringLiteral("Serieller Anschluss"), this);
    PortFrame->setProperty(kTagProperty, QStringLiteral("2003"));
    PortFrame->setGeometry(twipsToPixels(120), twipsToPixels(60), twipsToPixels(4140), twipsToPixels(2340));
    Label2 = new QLabel(PortFrame);
    Label2->setProperty(kTagProperty, 2158);
    Label2->setGeometry(row(330, kLabelLeft, kLabelWidth));
    PortCombo = editableCombo(PortFrame, "PortCombo", {});
    PortCombo->setGeometry(row(300, kFieldLeft, kFieldWidth));
    Label3 = new QLabel(PortFrame);
    Label3->setProperty(kTagProperty, 2159);
    Label3->setGeometry(row(750, kLabelLeft, kLabelWidth));
    BaudrCombo = editableCombo(PortFrame, "BaudrCombo",
                               {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400")});
    BaudrCombo->setGeometry(row(720, kFieldLeft, kFieldWidth));
    Label5 = new QLabel(PortFrame);
    Label5->setProperty(kTagProperty, 2160);
    Label5->setGeometry(row(1170, kLabelLeft, kLabelWidth));
    FormatCombo = editableCombo(PortFrame, "FormatCombo",
                                {QStringLiteral("N,8,1"), QStringLiteral("E,8,1"), QStringLiteral("O,8,1"),
                                 QStringLiteral("N,8,2")});
    FormatCombo->setGeometry(row(1140, kFieldLeft, kFieldWidth));
    Label6 = new QLabel(PortFrame);
    Label6->setProperty(kTagProperty, 2268);
    Label6->setGeometry(row(1590, kLabelLeft, kLabelWidth));
    // Not editable, unlike the three lists above, and left empty here: draw fills it from the
    // logic's protocols.
    cbProtocol = new QComboBox(PortFrame);
    cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
    cbProtocol->setGeometry(row(1560, kFieldLeft, kFieldWidth));
    Label1 = new QLabel(PortFrame);
    Label1->setProperty(kTagProperty, 2004);
    Label1->setGeometry(row(1980, kLabelLeft, kLabelWidth));
    AdrTextbox = textBox(PortFrame, "AdrTextbox", 1950);
    AdrUpDown = spinButtons(PortFrame, "AdrUpDown", 1950);

    Frame1 = new QGroupBox(QStringLiteral("Node Guarding Timer"), this);
    Frame1->setProperty(kTagProperty, QStringLiteral("2161"));
    Frame1->setGeometry(twipsToPixels(120), twipsToPixels(2520), twipsToPixels(4140), twipsToPixels(1140));
    Check1 = new QCheckBox(QStringLiteral("Deaktivieren"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setProperty(kTagProperty, QStringLiteral("2081"));
    Check1->setLayoutDirection(Qt::RightToLeft);
    Check1->setGeometry(row(300, kLabelLeft, 2400));
    Label4 = new QLabel(Frame1);
    Label4->setProperty(kTagProperty, 2079);
    Label4->setGeometry(row(720, kLabelLeft, kLabelWidth));
    NodeGuardTimer = textBox(Frame1, "NodeGuardTimer", 690);
    NodeGuardTimerUpDown = spinButtons(Frame1, "NodeGuardTimerUpDown", 690);

    ConnectRS485Button = new QPushButton(QStringLiteral("Verbinden"), this);
    ConnectRS485Button->setObjectName(QStringLiteral("ConnectRS485Button"));
    ConnectRS485Button->setProperty(kTagProperty, QStringLiteral("2006"));
    ConnectRS485Button->setGeometry(twipsToPixels(120), twipsToPixels(3840), twipsToPixels(2000), twipsToPixels(400));
    ConnectRS485Button->setDefault(true);
    AbbruchButton = new QPushButton(QStringLiteral("Abbruch"), this);
    AbbruchButton->setObjectName(QStringLiteral("AbbruchButton"));
    AbbruchButton->setProperty(kTagProperty, QStringLiteral("2005"));
    // Without this, Abort would become the default button while it has the focus. Now Enter still
    // means connect, and the space bar presses Abort.
    AbbruchButton->setAutoDefault(false);
    AbbruchButton->setGeometry(twipsToPixels(2260), twipsToPixels(3840), twipsToPixels(2000), twipsToPixels(400));

    // Each call puts its second widget behind its first, so the chain has to be built from front
    // to back.
    setTabOrder(PortCombo, BaudrCombo);
    setTabOrder(BaudrCombo, FormatCombo);
    setTabOrder(FormatCombo, cbProtocol);
    setTabOrder(cbProtocol, AdrTextbox);
    setTabOrder(AdrTextbox, Check1);
    setTabOrder(Check1, NodeGuardTimer);
    setTabOrder(NodeGuardTimer, ConnectRS485Button);
    setTabOrder(ConnectRS485Button, AbbruchButton);

    // Has to come after the last tagged widget is made, as it is handed just the form and the
    // string table.
    localizeForm(*this, state.strings);

    // currentTextChanged also fires when the program sets the text, so the three editable lists
    // need the drawing_ check; otherwise draw would send its own values back to the logic.
    connect(PortCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!drawing_) logic_.setPort(t);
    });
    connect(BaudrCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!drawing_) logic_.setBaudRate(t);
    });
    connect(FormatCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!drawing_) logic_.setFormat(t);
    });
    // textEdited comes from the user's typing and not from setText, so no drawing_ check is
    // needed. The same holds for activated and clicked below.
    connect(AdrTextbox, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setAddress(t); });
    connect(NodeGuardTimer, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.setGuardTime(t); });
    AdrUpDown->stepped = [this](int steps) { logic_.stepAddress(steps); };
    NodeGuardTimerUpDown->stepped = [this](int steps) { logic_.stepGuardTime(steps); };
    connect(cbProtocol, &QComboBox::activated, this, [this](int index) { logic_.cbProtocol_Click(index); });
    connect(Check1, &QCheckBox::clicked, this, [this](bool checked) { logic_.Check1_Click(checked); });
    connect(ConnectRS485Button, &QPushButton::clicked, this, [this] { logic_.ConnectRS485Button_Click(); });
    connect(AbbruchButton, &QPushButton::clicked, this, [this] { logic_.AbbruchButton_Click(); });
    logic_.onChange = [this] { draw(); };
    // Hiding ends the event loop in exec. Unloading hides too, so the widgets remain for another
    // runModal.
    logic_.form.hide = [this] { hide(); };
    logic_.form.unload = [this] { hide(); };
}

// The callbacks capture this form. They are emptied here so that the logic, which lives on, cannot
// call into a destroyed window.
frmVerbindSer::~frmVerbindSer()
{
    logic_.onChange = nullptr;
    logic_.form = {};
}

void frmVerbindSer::runModal()
{
    logic_.Form_Load();
    // Comes after Form_Load, since a redraw during loading may widen the dialog and shift its
    // centre.
    centreOnOwner(*this);
    ConnectRS485Button->setFocus();
    exec();
}

// QDialog calls this for the close box. The base method is deliberately not called: the dialog
// stays open until the logic asks for hide or unload.
void frmVerbindSer::reject()
{
    logic_.AbbruchButton_Click();
}

// QDialog would turn Escape into reject, so takeEscape sees the key first. Other keys go on to the
// base class, which Enter needs to reach the default button.
void frmVerbindSer::keyPressEvent(QKeyEvent* event)
{
    // Escape is no road out of this dialog: only its buttons and its close box.
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

// Copies the logic's complete state into the widgets, whichever value changed.
void frmVerbindSer::draw()
{
    drawing_ = true;
    const VerbindSerLogic::State& s = logic_.state();
    const QSignalBlocker blockPort(PortCombo);
    // Clearing the list also empties the edit field, so the port text is set after the entries are
    // back. It need not be one of them.
    PortCombo->clear();
    PortCombo->addItems(s.ports);
    PortCombo->setEditText(s.port);
    BaudrCombo->setEditText(s.baudRate);
    FormatCombo->setEditText(s.format);
    // The list is rebuilt when its length or its first name differs. The lengths are compared
    // first, so front() is reached just when both lists have entries.
    if (cbProtocol->count() != s.protocols.size() ||
        (cbProtocol->count() > 0 && cbProtocol->itemText(0) != s.protocols.front())) {
        cbProtocol->clear();
        for (int i = 0; i < s.protocols.size(); ++i) cbProtocol->addItem(s.protocols[i], i);
    }
    // Does not emit activated, so cbProtocol_Click is not run by a redraw.
    cbProtocol->setCurrentIndex(s.protocolIndex);
    // Has to follow the filling of the lists, because it measures their entries.
    widenToEntries();
    // The texts as they stand: neither box reads or bounds them.
    if (AdrTextbox->text() != s.address) AdrTextbox->setText(s.address);
    AdrTextbox->setVisible(s.addressShown);
    AdrUpDown->setVisible(s.addressShown);
    Label1->setVisible(s.addressShown);
    Check1->setChecked(s.guardDeactivated);
    // setText would move the cursor to the end, so equal text is left alone; otherwise a redraw
    // during typing would disturb the user.
    if (NodeGuardTimer->text() != s.guardTime) NodeGuardTimer->setText(s.guardTime);
    NodeGuardTimerUpDown->setVisible(s.guardSpinShown);
    NodeGuardTimer->setEnabled(s.guardEnabled);
    Label4->setEnabled(s.guardEnabled);
    drawing_ = false;
}

// Grows and never shrinks: widened_ holds the pixels added so far. If 20 are lacking at first, 20
// are added; if 35 are lacking later, another 15; if 10 are lacking after that, nothing changes.
void frmVerbindSer::widenToEntries()
{
    // A list's longest entry (a protocol's name, a port's) is shown whole: the
    // fields, their frames and the dialog grow to the right by what it lacks.
    int lacking = 0;
    for (QComboBox* combo : {PortCombo, BaudrCombo, FormatCombo, cbProtocol}) {
        // Makes the size hint follow the present entries; Qt's default policy measures them at the
        // first showing.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        lacking = std::max(lacking, combo->sizeHint().width() - twipsToPixels(kFieldWidth));
    }
    if (lacking <= widened_) return;
    const int more = lacking - widened_;
    widened_ = lacking;
    for (QWidget* field : std::initializer_list<QWidget*>{PortCombo, BaudrCombo, FormatCombo, cbProtocol, AdrTextbox,
                                                          NodeGuardTimer, PortFrame, Frame1})
        field->resize(field->width() + more, field->height());
    // These sit at the right edge and move instead of growing. Abort ends at 2260 + 2000 = 4260,
    // the frames' right edge (120 + 4140), and stays flush with it.
    for (QWidget* right : std::initializer_list<QWidget*>{AdrUpDown, NodeGuardTimerUpDown, AbbruchButton})
        right->move(right->x() + more, right->y());
    setFixedSize(width() + more, height());
}

} // namespace qoma::gui
