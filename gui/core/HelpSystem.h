#pragma once
// The program's help: manuals (PDF files) in the program folder's "help"
// folder. "help.ini" maps a device's program number to its help index file
// "help_<x>.ini" (section "Bookmark": parameter name to "file.pdf#destination";
// section "Filename": the device manual) and to its extension manual. The
// software manual's name is the setting Help/HelpOnSoftware. Every failure is
// one of the three help messages.

#include <QString>

namespace qoma::gui {

struct AppState;
class HelpViewer;

class HelpSystem {
public:
    HelpSystem(AppState& state, HelpViewer& viewer) : state_(state), viewer_(viewer) {}

    // After a description file was loaded: the device's help index file.
    void initDeviceHelp(quint32 programNumber);
    void initDeviceExtentionHelp(quint32 programNumber);

    void showParameterHelp(const QString& key);
    void helpOnSoftware();
    void helpOnDevice(const QString& key);
    void helpOnDeviceExtention();

    const QString& deviceHelpFile() const { return deviceHelpFile_; }       // gDeviceHelpFile
    const QString& deviceExtHelpFile() const { return deviceExtHelpFile_; } // gDeviceExtHelpFile

    static QString programKey(quint32 programNumber);

private:
    void open(const QString& path, const QString& destination);
    void tell(int stringId, const QString& key = QString());
    QString existingHelpFile(const QString& name) const;

    AppState& state_;
    HelpViewer& viewer_;
    QString deviceHelpFile_;
    QString deviceExtHelpFile_;
};

} // namespace qoma::gui
