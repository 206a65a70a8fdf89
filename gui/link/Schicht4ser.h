#pragma once
// The upper layer of the program's own ASCII-protocol link (connection kind
// 1): object read and write requests built, sent through Schicht2ser and
// their answers checked (command code, echoed index and subindex, an abort's
// echo too). Failures are reported here and answered with an empty text; a
// drive that stopped answering, or a line that can no longer be written to,
// ends the connection as lost.

#include "link/OwnLink.h"

#include <QString>

#include <functional>

namespace qoma::gui {

struct AppState;
class Schicht2ser;

class Schicht4ser : public OwnLink {
public:
    Schicht4ser(AppState& state, Schicht2ser& layer2);

    // The object as 8 hexadecimal digits, or empty.
    QString serReadObj(qint16 index, qint16 subindex, const QString& valueText);
    // The value field of the drive's answer, or empty.
    QString serWriteObj(qint16 index, qint16 subindex, const QString& hex8);

    QString readObject(qint16 index, qint16 subindex, const QString& requestValue) override;
    QString writeObject(qint16 index, qint16 subindex, const QString& hex8) override;
    bool isOpen() const override;
    bool busy() const override;

    // The serial connection dialog's disconnect with linkLost True: closes
    // the link without writing to the drive. True when it told the user the
    // link was lost.
    std::function<bool()> onLinkLost;

private:
    QString exchange(qint16 index, qint16 subindex, const QString& request, bool checkEFlag);

    AppState& state_;
    Schicht2ser& layer2_;
};

} // namespace qoma::gui
