/*
 * Holds the parameter window's state and turns its events into transfers, tree updates and grid
 * refills. The commands move values to and from the drive; afterwards the current group is read
 * again through the tree and handed to the grid model, and the change callback tells the view. The
 * view is steered only through the shared state, in which counters stand for one-time requests
 * such as closing the editors. Loading happens on first use, from showing, hiding or a full
 * refresh, whichever comes first.
 */
#include "paramwindow/ParameterWindowLogic.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/ProtocolNames.h"
#include "core/SettingsKeys.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "core/services/CommunicationManagerServices.h"
#include "paramwindow/ParameterWindowSettings.h"
#include "params/ParaListe.h"

#include <QSettings>

namespace qoma::gui {

namespace {

constexpr int kAllParameterText = 3382;
constexpr int kGridHead = 2021;
constexpr int kModbusHeader = 3647;
constexpr int kDeviceNetHeader = 3648;
constexpr int kCanOpenHeader = 3649;

QSettings userSettings(const AppState& state)
{
    return QSettings(QString::fromLatin1(settings::kOrganisation), state.gAppName);
}

} // namespace

ParameterWindowLogic::ParameterWindowLogic(AppState& state, ParaListe& list, ObjectAccessServices& access)
    : app_(state), list_(list), tree_(list), model_(state, list), commands_(state, list, access)
{
    // Must be set before the next line, which cuts the address head out of it.
    gridFormat_ = app_.str(kGridHead);
    state_.addressHeader = addressHead();
    // The callback is looked up at each call, so it may be set after construction.
    model_.powerStageEnabled = [this] { return enableActive && enableActive(); };
}

ParameterWindowLogic::~ParameterWindowLogic() = default;

void ParameterWindowLogic::changed()
{
    if (onChange) onChange();
}

bool ParameterWindowLogic::connected() const
{
    return app_.gConnectionKind != 0;
}

void ParameterWindowLogic::closeEditors()
{
    // A counter rather than a flag: each request changes the value, and nothing has to reset it.
    ++state_.editorsClosed;
    changed();
}

QString ParameterWindowLogic::selectedTag() const
{
    return tree_.exists(iSelectedNode) ? tree_.node(iSelectedNode).tag : QString();
}

void ParameterWindowLogic::Form_Load()
{
    closeEditors();
    restorePlace();
    // Set before the refresh below, which would otherwise find the window unloaded and call this
    // method again without end.
    state_.loaded = true;
    aktualisiereAlles();
    // Only the first fill, at the load, is sorted by name; every later refill
    // keeps the group's order.
    model_.sortRowsByName();
    ++state_.gridHomed;
    state_.noConfigurationWarning = false;
    state_.eepromWarning = false;
    changed();
}

void ParameterWindowLogic::restorePlace()
{
    QSettings settings = userSettings(app_);
    // The default takes the same way through text as a stored value, so one reader handles both.
    const auto read = [&settings](const char* key, double fallback) {
        return Util::readNumber(settings.value(QString::fromLatin1(key), QString::number(fallback)).toString());
    };
    state_.place.left = read(settings::kParameterLeft, kDefaultPlace.left);
    state_.place.top = read(settings::kParameterTop, kDefaultPlace.top);
    state_.place.width = read(settings::kParameterWidth, kDefaultPlace.width);
    state_.place.height = read(settings::kParameterHeight, kDefaultPlace.height);
}

void ParameterWindowLogic::savePlace(const WindowPlace& current)
{
    QSettings settings = userSettings(app_);
    settings.setValue(QString::fromLatin1(settings::kParameterLeft), QString::number(current.left));
    settings.setValue(QString::fromLatin1(settings::kParameterTop), QString::number(current.top));
    settings.setValue(QString::fromLatin1(settings::kParameterWidth), QString::number(current.width));
    settings.setValue(QString::fromLatin1(settings::kParameterHeight), QString::number(current.height));
    settings.sync();
    state_.place = current;
}

// True cancels the close: the user's own close only hides the window, while any other close goes
// through. The place is saved in both cases, but not from a minimised window, whose measures are
// not the ones to restore.
bool ParameterWindowLogic::Form_QueryUnload(bool byUser, const WindowPlace& current, bool minimised)
{
    // A window never shown has no place of its own to keep.
    if (!minimised && state_.showings > 0) savePlace(current);
    if (!byUser) return false;
    hide();
    return true;
}

void ParameterWindowLogic::showAs(Showing showing)
{
    if (!state_.loaded) Form_Load();
    state_.visible = true;
    state_.showing = showing;
    // Also tells the close handler that the window has been on screen and has a place worth
    // saving.
    ++state_.showings;
    changed();
}

void ParameterWindowLogic::show()
{
    showAs(Showing::AsItStands);
}

void ParameterWindowLogic::showNormal()
{
    showAs(Showing::Normal);
}

void ParameterWindowLogic::showMaximised()
{
    showAs(Showing::Maximised);
}

void ParameterWindowLogic::hide()
{
    // The first touch loads the window, hidden.
    if (!state_.loaded) Form_Load();
    state_.visible = false;
    changed();
}

void ParameterWindowLogic::setNoConfigurationWarning(bool shown)
{
    state_.noConfigurationWarning = shown;
    closeEditors();
}

void ParameterWindowLogic::aktualisiereAlles()
{
    if (!state_.loaded) {
        // The first use loads the window, whose load comes back here.
        Form_Load();
        // The load has already made the full refresh through its own call, so going on would do it
        // twice.
        return;
    }
    closeEditors();
    anlegenTreeView();
    // Needed after each build, which creates its nodes without changed marks.
    tree_.aktualisiereNodeImages();
    // Offline the flag is armed again, so the first refresh after the next connect picks the
    // address head for the protocol then in use.
    if (connected())
        SetHeaderConnection();
    else
        bFirstConnect = true;
    aktualisiereAktuelleGruppe();
    ++state_.gridHomed;
    state_.buttonsEnabled = connected();
    changed();
}

void ParameterWindowLogic::anlegenTreeView()
{
    QString device = app_.gDeviceDisplayName;
    if (connected()) {
        device = connectedDeviceName ? connectedDeviceName().trimmed() : QString();
        // Kept in the application state, so that after a disconnect the tree still shows the name
        // of the last device.
        app_.gDeviceDisplayName = device;
    }
    tree_.build(device, app_.str(kAllParameterText), iSelectedNode);
}

void ParameterWindowLogic::SetHeaderConnection()
{
    // The head is chosen once per connection; later refreshes leave it alone.
    if (!bFirstConnect) return;
    const QString protocol = app_.gCommunicationManager ? app_.gCommunicationManager->protocolName() : QString();
    int label = 0;
    if (protocol == QStringView(protocol::kModbusRs485) || protocol == QStringView(protocol::kModbusTcp))
        label = kModbusHeader;
    else if (protocol == QStringView(protocol::kDeviceNetCan))
        label = kDeviceNetHeader;
    else if (protocol == QStringView(protocol::kCanOpen)) // the two adapter protocols keep the last label
        label = kCanOpenHeader;
    if (label) {
        // The label replaces the last head; blanks keep the column as wide as
        // the head it replaced.
        const qsizetype last = gridFormat_.lastIndexOf(u'<');
        // If the format "<A|<Address" (11 characters) gets the label "Index", it becomes
        // "<A|<Index" (9) and is padded back to 11. Without any "<" the label becomes the whole
        // format and the width of 0 means no padding.
        const qsizetype width = last < 0 ? 0 : gridFormat_.size();
        gridFormat_ = gridFormat_.left(last + 1) + app_.str(label);
        if (gridFormat_.size() < width) gridFormat_ = gridFormat_.leftJustified(width, u' ');
        state_.addressHeader = addressHead();
    }
    bFirstConnect = false;
}

QString ParameterWindowLogic::addressHead() const
{
    // Without a "<" the search gives -1, so the text is taken from position 0, the whole format.
    return gridFormat_.mid(gridFormat_.lastIndexOf(u'<') + 1);
}

void ParameterWindowLogic::aktualisiereAktuelleGruppe()
{
    // An edit still open belongs to the rows that go now: it ends uncommitted.
    closeEditors();
    aktuelleGruppe = tree_.groupOf(iSelectedNode);
    // A value whose display text cannot be formed ends the refill at its
    // row, with the error box; the rows before it stay.
    int rows = 0;
    // The error is kept instead of thrown at once, because the model must get its rows before the
    // error is raised.
    std::optional<GuiError> failure;
    if (aktuelleGruppe) {
        for (const auto& p : aktuelleGruppe->ParaListe) {
            if (!p->isParameterForView()) continue;
            try {
                // Called only to see whether it throws; the text itself is not used here.
                p->getValueAsString();
            } catch (const GuiError& error) {
                failure = error;
                break;
            }
            // The blue mark ends once the edit equals the drive's value; left set, the next edit
            // of this parameter would show in blue again.
            if (p->wertUser == p->wertGeraet) p->isConfigBlue = false;
            ++rows;
        }
    }
    // If the third shown parameter fails, rows is 2 and the grid is given just the two before it.
    // Without a failure -1 is passed in place of a count.
    model_.setGroup(aktuelleGruppe, failure ? rows : -1);
    guarded(app_, QStringLiteral("frmParameter"), QStringLiteral("aktualisiereAktuelleGruppe"), [&] {
        // Thrown inside the guard, after the model is filled; the throw also skips the tree marks
        // below.
        if (failure) throw *failure;
        tree_.updateActualGroupChanged(iSelectedNode, selectedTag());
    });
    changed();
}

void ParameterWindowLogic::tvwGruppen_NodeClick(int index)
{
    if (!tree_.exists(index)) return;
    int target = index;
    // The device node has no group of its own, so a click on it selects the "All" node.
    if (target == ParameterTree::kDeviceNode) target = ParameterTree::kAllNode;
    // Must run before the selection is overwritten, as the old index is needed to close that
    // node's picture.
    if (iSelectedNode > 1 && iSelectedNode != target) tree_.closeNode(iSelectedNode);
    iSelectedNode = target;
    if (!tree_.node(target).tag.isEmpty()) {
        tree_.openNode(target);
        aktualisiereAktuelleGruppe();
    }
    changed();
}

void ParameterWindowLogic::paraSend()
{
    if (aktuelleGruppe) commands_.paraSend(*aktuelleGruppe);
    // The refill runs even without a group, and after a send it shows which values still differ
    // from the drive's.
    aktualisiereAktuelleGruppe();
}

void ParameterWindowLogic::paraReceive()
{
    if (aktuelleGruppe) commands_.paraReceive(*aktuelleGruppe);
    aktualisiereAktuelleGruppe();
}

void ParameterWindowLogic::paraSendAll()
{
    commands_.paraSendAll();
    aktualisiereAktuelleGruppe();
    // The refill marks only the nodes around the selected one, but this transfer can change any
    // group.
    tree_.aktualisiereNodeImages();
    changed();
}

void ParameterWindowLogic::paraReceiveAll()
{
    commands_.paraReceiveAll();
    aktualisiereAktuelleGruppe();
    tree_.aktualisiereNodeImages();
    changed();
}

EepromSave ParameterWindowLogic::paraSaveEeprom()
{
    return commands_.paraSaveEeprom();
}

void ParameterWindowLogic::withHourglass(const std::function<void()>& work)
{
    if (commands_.hourglass) commands_.hourglass(true);
    work();
    if (commands_.hourglass) commands_.hourglass(false);
    changed();
}

void ParameterWindowLogic::sendButton_Click()
{
    withHourglass([this] {
        // With the "All" node selected the button works group by group through the whole list,
        // otherwise on the shown group alone.
        if (iSelectedNode == ParameterTree::kAllNode)
            paraSendAll();
        else
            paraSend();
        // The flag may also stem from an earlier send. It only raises the warning here; taking it
        // down is left to the EEPROM save.
        if (commands_.bNotAllParamInEprom) state_.eepromWarning = true;
    });
}

void ParameterWindowLogic::receiveButton_Click()
{
    withHourglass([this] {
        if (iSelectedNode == ParameterTree::kAllNode)
            paraReceiveAll();
        else
            paraReceive();
    });
}

void ParameterWindowLogic::sendAllButton_Click()
{
    withHourglass([this] {
        paraSendAll();
        if (commands_.bNotAllParamInEprom) state_.eepromWarning = true;
    });
}

void ParameterWindowLogic::receiveAllButton_Click()
{
    withHourglass([this] { paraReceiveAll(); });
}

void ParameterWindowLogic::eepromSaveButton_Click()
{
    paraSaveEeprom();
    // Judged by the flag, not the result: a save that was declined, refused or timed out leaves
    // the flag as it was, so a warning due stays up.
    if (!commands_.bNotAllParamInEprom) state_.eepromWarning = false;
    changed();
}

void ParameterWindowLogic::WerkseintellungenZuruck()
{
    commands_.WerkseintellungenZuruck();
    // Hiding also loads a window not yet loaded, so the menu may call this before the window was
    // ever opened.
    hide();
}

void ParameterWindowLogic::flexGrid_KeyDown_F1(int row)
{
    // A row without a parameter gives null and opens no help.
    const parameter* p = model_.parameterAt(row);
    if (p && showParameterHelp) showParameterHelp(p->ShortName);
}

void ParameterWindowLogic::valueRefused(const QString& refusal)
{
    if (app_.messages) app_.messages->show(MessageIcon::Warning, app_.gAppName, refusal, MessageButtons::Ok);
}

void ParameterWindowLogic::valueCommitted(int row)
{
    (void)row;
    // Edits come from the rows of the shown group, so refreshing the marks around the selected
    // node is enough.
    tree_.updateActualGroupChanged(iSelectedNode, selectedTag());
    changed();
}

} // namespace qoma::gui
