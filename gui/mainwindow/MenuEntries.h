#pragma once
// The main window's menu entries and toolbar buttons, named once: the form
// builds its menus and toolbar from these tables, the menu refresh sets their
// states by these names, and a command whose window is not there yet names
// itself in the status line by its text's number.

#include <QString>

#include <array>

namespace qoma::gui::menu {

// Menu entries (the form's object names).
inline constexpr char kFileOpen[] = "mnuFileOpen";
inline constexpr char kFileSave[] = "mnuFileSave";
inline constexpr char kFileSaveAs[] = "mnuFileSaveAs";
inline constexpr char kFileExport[] = "mnuFileExport";
inline constexpr char kFilePrint[] = "mnuFilePrint";
inline constexpr char kFileExit[] = "mnuFileExit";
inline constexpr char kEditUndo[] = "mnuEditUndo";
inline constexpr char kEditCut[] = "mnuEditCut";
inline constexpr char kEditCopy[] = "mnuEditCopy";
inline constexpr char kEditPaste[] = "mnuEditPaste";
inline constexpr char kConnectRs485[] = "mnuConnectRS485";
inline constexpr char kConnectModbusTcp[] = "mnuConnectModbusTCP";
inline constexpr char kConnectCan[] = "mnuConnectCAN";
inline constexpr char kDisconnect[] = "mnuDisconnect";
inline constexpr char kConnectionOptions[] = "mnuConnectionOptions";
inline constexpr char kParaFenster[] = "mnuParaFenster";
inline constexpr char kParaSendGruppe[] = "mnuParaSendGruppe";
inline constexpr char kParaReceiveGruppe[] = "mnuParaReceiveGruppe";
inline constexpr char kParaSendAll[] = "mnuParaSendAll";
inline constexpr char kParaReceiveAll[] = "mnuParaReceiveAll";
inline constexpr char kParaEeprom[] = "mnuParaEeprom";
inline constexpr char kWerkseinstellungen[] = "mnuWerkseintellungen";
inline constexpr char kParaReset[] = "mnuParaReset";
inline constexpr char kCtrlParaReset[] = "mnuCtrlParaReset";
inline constexpr char kFktBetriebsarten[] = "mnuFktBetriebsarten";
inline constexpr char kAufzeichnung[] = "mnuAufzeichnung";
inline constexpr char kIo[] = "mnuIO";
inline constexpr char kEncoderPositionSet[] = "mnuEncoderPositionSet";
inline constexpr char kCapture[] = "mnuCapture";
inline constexpr char kDataset[] = "mnuDataset";
inline constexpr char kFktDeviceInfo[] = "mnuFktDeviceInfo";
inline constexpr char kFktFehlerspeicher[] = "mnuFktFehlerspeicher";
inline constexpr char kFktFehlerspeicherLoeschen[] = "mnuFktFehlerspeicherLoeschen";
inline constexpr char kFktObjAccess[] = "mnuFktObjAccess";
inline constexpr char kViewToolbar[] = "mnuViewToolbar";
inline constexpr char kWindowCascade[] = "mnuWindowCascade";
inline constexpr char kWindowTileHorizontal[] = "mnuWindowTileHorizontal";
inline constexpr char kWindowTileVertical[] = "mnuWindowTileVertical";
inline constexpr char kWindowArrangeIcons[] = "mnuWindowArrangeIcons";
inline constexpr char kHelpOnSoftware[] = "mnuHelpOnSoftware";
inline constexpr char kHelpOnDevice[] = "mnuHelpOnDevice";
inline constexpr char kHelpOnDeviceExtention[] = "mnuHelpOnDeviceExtention";
inline constexpr char kHelpContents[] = "mnuHelpContents";
inline constexpr char kHelpSearch[] = "mnuHelpSearch";
inline constexpr char kGeraetedatenAktual[] = "mnuGeraetedatenAktual";
inline constexpr char kHelpAbout[] = "mnuHelpAbout";

// An entry of a menu: its name, the number of its text, its shortcut (empty:
// none). A null name is a separator line.
struct Entry {
    const char* name;
    int text;
    const char* shortcut;
};

struct Menu {
    const char* name;
    int text;
    const Entry* first;
    int count;
};

// The menu bar from left to right, each menu's entries from top to bottom.
const std::array<Menu, 8>& menuBar();

// The number of an entry's text; 0 for an unknown name.
int textOf(const QString& entry);

// Toolbar buttons by key, left to right; a null key is a separator. Each
// button takes its enabled state from stateOf ("Connect" and "Dataset", with
// none, from the connection) and runs the command of the entry command
// ("Connect", with none, the connect with the current protocol).
struct Button {
    const char* key;
    int toolTip;
    const char* stateOf;
    const char* command;
};
const std::array<Button, 18>& toolbar();

} // namespace qoma::gui::menu
