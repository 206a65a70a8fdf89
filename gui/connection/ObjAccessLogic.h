#pragma once
// The object access and monitor window (frmObjAccess): any single drive
// object read and written by its parameter name or a typed address text, and
// up to six objects watched, refreshed by a 1 s tick. Objects are kept as
// register numbers (index x 256 + subindex x 2) and shown as address texts of
// the current protocol. The six rows are remembered per row in the settings
// and are what the parameter file keeps in its monitoring section.

#include "core/services/MonitorListServices.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class CommunicationManagerServices;
class ObjectAccessServices;
class ParaListe;
class PollTimer;

namespace objaccess {
inline constexpr char kFormName[] = "frmObjAccess";
inline constexpr int kTickMilliseconds = 1000;
inline constexpr char kFailedValue[] = "ERROR";
} // namespace objaccess

class ObjAccessLogic : public MonitorListServices {
public:
    struct Row {
        QString name;
        QString address; // empty: a free row
        QString value;
        QString unit;
        QString hex;
        bool operator==(const Row&) const = default;
    };
    struct State {
        bool loaded = false;
        bool visible = false;
        int left = 0;
        int top = 0;
        QString headerLabel;   // above the three boxes
        QString addressHeader; // column 1 of the grid
        QStringList names;     // sorted
        int selectedName = -1;
        QString fullName;
        QString address;
        QString value;
        QString hex;
        bool writeShown = false;
        bool monitorInactive = false;
        std::array<Row, kMonitorRows> rows;
    };

    ObjAccessLogic(AppState& state, ObjectAccessServices& access, ParaListe& list,
                   CommunicationManagerServices& manager, PollTimer& monTimer);

    const State& state() const { return state_; }
    std::function<void()> onChange;

    // Loads the window when it is not loaded (also hidden, for the parameter file).
    void ensureLoaded();
    void Form_Load();
    void show();
    void ObjNameList_Click(int entry);
    void MbAdrTextbox_Change(const QString& text);
    void setValueText(const QString& text) { state_.value = text; }
    void LesenButton_Click();
    void SchreibenButton_Click();
    void MonitorButton_Click();
    void MonInactiveCheck_Click(bool checked);
    // Double click, Delete or Backspace on a row (1 to 6).
    void deleteRow(int row);
    void MonTimer_Timer();
    // byUser: the close box; true when the window stays (hidden).
    bool Form_QueryUnload(bool byUser, bool minimised, int left, int top);
    // The main window's unload of its child windows: the window's place as
    // its form tells it (else the place it was loaded at) is stored first.
    void unload();

    // Where the window stands, in twips, as its form tells it.
    struct Place {
        bool minimised = false;
        int left = 0;
        int top = 0;
    };
    std::function<Place()> currentPlace;

    // The address box's text, written in a protocol's form (Modbus, DeviceNet,
    // CANopen), as a register number text, left in adrText(): a text in
    // another protocol's form empties the address, value and hex boxes and
    // gives an empty text; a text of the form whose index or subindex is not
    // above 0 is given back unchanged; a part that is no number empties the
    // address box and gives an empty text.
    void getMbAdrText();
    void getDnMbAdrText();
    void getCoMbAdrText();
    const QString& adrText() const { return sAdrText; }

    // The monitor rows as the parameter file reads and writes them.
    QStringList monitorAddressTexts() const override;
    void clearMonitorRows() override;
    void setMonitorRow(int row, const QString& name, const QString& address) override;

private:
    void changed();
    QString protocol() const;
    // The register of the address box's text, kept in lastRegister_.
    void takeAddressRegister();
    void setDatentyp(qint32 registerNumber);
    void fillObjNameList();
    void fillMonGrid();
    void selectObjName(qint16 index, qint16 subindex);
    void saveRows() const;
    // The boxes emptied for a text in another protocol's form.
    void emptyBoxes();
    // sAdrText from index and subindex read from the box's parts; none: a
    // part was no number (the address box and sAdrText emptied).
    void takeAdrText(std::optional<double> index, std::optional<double> subindex);

    AppState& app_;
    ObjectAccessServices& access_;
    ParaListe& list_;
    CommunicationManagerServices& manager_;
    PollTimer& monTimer_;
    State state_;
    QString sDatentyp;
    qint32 lAktModbusAdr = 0;
    bool bNoAdrChange = true;
    bool bInListClick = false;
    QString sAdrText;
    std::array<qint32, kMonitorRows> gMonitorRegisters{};
};

} // namespace qoma::gui
