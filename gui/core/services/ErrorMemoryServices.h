#pragma once
// What the parameter file uses of the error memory (Fehlerspeicher) and its
// window: a refresh before a save, its "[FAULT_n]" sections written into and
// read from the file's lines, and the list read from a file shown offline.

#include <QString>
#include <QStringList>

namespace qoma::gui {

class ErrorMemoryServices {
public:
    virtual ~ErrorMemoryServices() = default;
    // Reads the drive's error memory into the window (created hidden when
    // needed); the list read becomes the window's.
    virtual void FehlerspeicherLesen() = 0;
    // Hides the error-memory window (a save's refresh must not bring it up).
    virtual void hideWindow() = 0;
    // Appends one "[FAULT_n]" section per entry of the window's current error
    // list, each ending with an empty line; nothing without a list.
    virtual void writeFehlerspeicherDaten(QStringList& lines) = 0;
    // Reads the "[FAULT_n]" sections of a file's lines into the list from files.
    virtual void readFehlerspeicherDaten(const QStringList& lines) = 0;
    virtual bool gFaultListFromFileLoaded() const = 0;
    // Takes the current faults from the loaded list and shows the file's list offline.
    virtual void showFaultsFromFile() = 0;
};

} // namespace qoma::gui
