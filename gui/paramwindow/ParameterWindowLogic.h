#pragma once
// The parameter window's logic (frmParameter without its widgets): its load,
// placement and close, the group tree, the grid's group (a table model of
// the selected group's parameters), the address column's label by protocol,
// the transfer buttons and the drive memory commands, the warning lines, and
// what the in-place editors tell after a commit. Its form draws the state
// and forwards each event here in one line.

#include "core/services/ParameterWindowServices.h"
#include "paramwindow/ParameterCommands.h"
#include "paramwindow/ParameterTree.h"
#include "params/ParameterTableModel.h"

#include <QString>

#include <functional>
#include <memory>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;
class paraGruppe;

// A window's place in twips.
struct WindowPlace {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const WindowPlace&) const = default;
};

class ParameterWindowLogic : public ParameterWindowServices {
public:
    static constexpr WindowPlace kDefaultPlace{0, 0, 10000, 6500};

    // How a showing sets the window's state: not at all (the state it has,
    // its design state maximised the first time), normal, or maximised.
    enum class Showing { AsItStands, Normal, Maximised };

    struct State {
        bool loaded = false;
        bool visible = false;
        // The last showing asked for and how many there were: the form sets
        // the window's state at each showing only, never at a refresh.
        Showing showing = Showing::AsItStands;
        int showings = 0;
        // The normal placement read at the load.
        WindowPlace place = kDefaultPlace;
        bool buttonsEnabled = false;
        bool noConfigurationWarning = false;
        bool eepromWarning = false;
        // The address column's head as the grid's format string ends: its
        // trailing blanks are part of it.
        QString addressHeader;
        // Told each time the editors must close without committing.
        int editorsClosed = 0;
        // Told each time the grid's first row, name column, becomes its current cell.
        int gridHomed = 0;
    };

    ParameterWindowLogic(AppState& state, ParaListe& list, ObjectAccessServices& access);
    AppState& app() const { return app_; }
    ~ParameterWindowLogic() override;

    // The window's events.
    void Form_Load();
    // True when the close is cancelled (the user's own close hides it). The
    // place is stored when the window was shown and is not minimised.
    bool Form_QueryUnload(bool byUser, const WindowPlace& current, bool minimised);
    void tvwGruppen_NodeClick(int index);
    void sendButton_Click();
    void receiveButton_Click();
    void sendAllButton_Click();
    void receiveAllButton_Click();
    void eepromSaveButton_Click();
    // F1 on a grid row: the help on its parameter.
    void flexGrid_KeyDown_F1(int row);
    // An in-place editor committed into row: the tree's changed marks follow.
    void valueCommitted(int row);
    // An in-place editor's text was refused by the typed-value check: the
    // user is told why; nothing was changed or sent.
    void valueRefused(const QString& refusal);

    // Shown by the commands that open it: as it stands (the connect), normal
    // with the focus (the menu), or maximised (a parameter file, the status
    // poll after the operation panel's first load).
    void show();
    void showNormal();
    void showMaximised();
    // Hidden, loaded first when it is not.
    void hide();
    // The power-stage switch's warning line.
    void setNoConfigurationWarning(bool shown);

    // Public procedures of the window.
    // The grid's copy for a spreadsheet: it has no effect (nothing is put on
    // the clipboard, nothing changes).
    void copyForExcel() {}
    void aktualisiereAlles() override;
    void anlegenTreeView() override;
    void WerkseintellungenZuruck() override;
    void Show(bool maximised) override { maximised ? showMaximised() : show(); }
    void aktualisiereAktuelleGruppe();
    void SetHeaderConnection();
    void paraSend();
    void paraReceive();
    void paraSendAll();
    void paraReceiveAll();
    EepromSave paraSaveEeprom();
    bool ParaReset() { return commands_.ParaReset(); }
    bool ParaControlReset() { return commands_.ParaControlReset(); }

    const State& state() const { return state_; }
    ParameterTree& tree() { return tree_; }
    const ParameterTree& tree() const { return tree_; }
    ParameterTableModel& model() { return model_; }
    ParameterCommands& commands() { return commands_; }
    // The tree's highlighted node and the group the grid shows.
    int iSelectedNode = 0;
    std::shared_ptr<paraGruppe> aktuelleGruppe;
    bool bFirstConnect = false;

    // The device's product code while connected (the tree's root).
    std::function<QString()> connectedDeviceName;
    // The help on a parameter by its short name.
    std::function<void(const QString&)> showParameterHelp;
    // Whether the power stage is on through the main window.
    std::function<bool()> enableActive;
    // Told after each change of the state.
    std::function<void()> onChange;

private:
    void changed();
    void showAs(Showing showing);
    bool connected() const;
    void restorePlace();
    void savePlace(const WindowPlace& current);
    void closeEditors();
    // The long commands of the buttons run under the hourglass.
    void withHourglass(const std::function<void()>& work);
    QString selectedTag() const;
    QString addressHead() const;

    AppState& app_;
    ParaListe& list_;
    ParameterTree tree_;
    ParameterTableModel model_;
    ParameterCommands commands_;
    State state_;
    // The grid's format string: the column heads, "<" before each.
    QString gridFormat_;
};

} // namespace qoma::gui
