/*
 * Holds the menu bar and the toolbar as constant tables, in the order they appear on screen.
 * Entries reach their menu through menuOf, which takes the count from the array itself, and
 * menuBar gathers the menus. textOf walks that same bar to turn an entry name into its text
 * number. Toolbar buttons refer to entries by the same name constants, so a button can borrow the
 * state of one entry and the command of another.
 */
#include "mainwindow/MenuEntries.h"

namespace qoma::gui::menu {
namespace {

constexpr Entry kSeparator{nullptr, 0, ""};

// Read each table left to right, then down: Export follows the separator after Save As.
constexpr Entry kFile[] = {
    {kFileOpen, 1002, "Ctrl+O"}, {kFileSave, 1004, ""},   {kFileSaveAs, 1005, "Ctrl+S"}, kSeparator,
    {kFileExport, 1006, ""},     {kFilePrint, 1010, ""},  kSeparator,                    {kFileExit, 1012, ""},
};
constexpr Entry kEdit[] = {
    {kEditUndo, 1014, "Ctrl+Z"}, kSeparator, {kEditCut, 1015, "Ctrl+X"}, {kEditCopy, 1016, "Ctrl+C"},
    {kEditPaste, 1017, "Ctrl+V"},
};
// The numbers 2002, 4001 and 2013 are also named constants in MainWindowStrings.h, so a renumbered
// text has to change in both places.
constexpr Entry kConnection[] = {
    {kConnectRs485, 2002, ""}, {kConnectModbusTcp, 4001, ""}, {kConnectCan, 2008, ""}, kSeparator,
    {kDisconnect, 2013, ""},   kSeparator,                    {kConnectionOptions, 4000, ""},
};
constexpr Entry kParameter[] = {
    {kParaFenster, 2015, "Ctrl+P"}, kSeparator,
    {kParaSendGruppe, 2016, ""},    {kParaReceiveGruppe, 2017, ""},
    {kParaSendAll, 2113, ""},       {kParaReceiveAll, 2114, ""},
    kSeparator,                     {kParaEeprom, 2018, ""},
    {kWerkseinstellungen, 2051, ""}, {kParaReset, 2064, ""},
    {kCtrlParaReset, 2065, ""},
};
constexpr Entry kFunctions[] = {
    {kFktBetriebsarten, 2038, "Ctrl+M"}, kSeparator, {kAufzeichnung, 2052, ""}, kSeparator, {kIo, 2123, ""},
    {kEncoderPositionSet, 2371, ""},     {kCapture, 1075, ""}, {kDataset, 2403, ""},
};
constexpr Entry kDiagnostic[] = {
    {kFktDeviceInfo, 2070, "Ctrl+I"},
    {kFktFehlerspeicher, 2062, "Ctrl+E"},
    {kFktFehlerspeicherLoeschen, 2162, "Ctrl+D"},
    {kFktObjAccess, 2055, "Ctrl+A"},
};
constexpr Entry kWindow[] = {
    {kViewToolbar, 1020, ""},         kSeparator, {kWindowCascade, 1026, ""}, {kWindowTileHorizontal, 1027, ""},
    {kWindowTileVertical, 1028, ""}, {kWindowArrangeIcons, 1029, ""},
};
constexpr Entry kHelp[] = {
    {kHelpOnSoftware, 1072, ""}, {kHelpOnDevice, 1073, ""},         {kHelpOnDeviceExtention, 1074, ""}, kSeparator,
    {kHelpContents, 1031, ""},   {kHelpSearch, 1032, ""},           kSeparator,
    {kGeraetedatenAktual, 1041, ""}, kSeparator,                    {kHelpAbout, 1033, ""},
};

template <std::size_t N>
constexpr Menu menuOf(const char* name, int text, const Entry (&entries)[N])
{
    // The count includes separators: File gives 8, two of them lines. The pointer stays valid
    // because the entry arrays have static storage.
    return {name, text, entries, static_cast<int>(N)};
}

} // namespace

const std::array<Menu, 8>& menuBar()
{
    static const std::array<Menu, 8> menus = {
        menuOf("mnuFile", 1000, kFile),           menuOf("mnuEdit", 1013, kEdit),
        menuOf("mnuVerbindung", 2001, kConnection), menuOf("mnuPara", 2014, kParameter),
        menuOf("mnuFkt", 2022, kFunctions),       menuOf("mnuDiag", 2060, kDiagnostic),
        menuOf("mnuWindow", 1024, kWindow),       menuOf("mnuHelp", 1030, kHelp),
    };
    return menus;
}

// Only entries are searched, not menu titles: "mnuFileExit" gives 1012, while "mnuFile" gives 0.
// Separators are passed over by their null name.
int textOf(const QString& entry)
{
    for (const Menu& m : menuBar())
        for (int i = 0; i < m.count; ++i)
            if (m.first[i].name && entry == QLatin1String(m.first[i].name)) return m.first[i].text;
    return 0;
}

const std::array<Button, 18>& toolbar()
{
    // Keep the array size in step with the rows: too many fail to compile, but missing ones become
    // null keys at the end, which read as separators. Save follows the state of Save As yet runs
    // Save. Connect has tool tip 0 because its text depends on the current protocol.
    static const std::array<Button, 18> buttons = {{
        {"Load", 1035, kFileOpen, kFileOpen},
        {"Save", 1036, kFileSaveAs, kFileSave},
        {nullptr, 0, nullptr, nullptr},
        {"Connect", 0, nullptr, nullptr},
        {"Disconnect", 2013, kDisconnect, kDisconnect},
        {"ConnectionOptions", 4000, kConnectionOptions, kConnectionOptions},
        {nullptr, 0, nullptr, nullptr},
        {"Parameter", 2015, kParaFenster, kParaFenster},
        {nullptr, 0, nullptr, nullptr},
        {"Operation", 2038, kFktBetriebsarten, kFktBetriebsarten},
        {"Scope", 2052, kAufzeichnung, kAufzeichnung},
        {"IOsignals", 2123, kIo, kIo},
        {nullptr, 0, nullptr, nullptr},
        {"Devinfo", 2070, kFktDeviceInfo, kFktDeviceInfo},
        {"Errmem", 2062, kFktFehlerspeicher, kFktFehlerspeicher},
        {"Monitor", 2055, kFktObjAccess, kFktObjAccess},
        {nullptr, 0, nullptr, nullptr},
        {"Dataset", 2403, nullptr, kDataset},
    }};
    return buttons;
}

} // namespace qoma::gui::menu
