#pragma once
// The raw request of the serial Modbus library, bound by name on first call
// from the program folder's library (the same library, and so the same open
// port, as the program's own Modbus link).

#include "recorder/OrsaRawLink.h"

#include <QString>

#include <memory>

namespace qoma::loader {
class Module;
}

namespace qoma::gui {

// The answer buffer the upload hands the library, in characters.
inline constexpr int kOrsaAnswerSize = 250;

class RtulinkDirect : public OrsaRawLink {
public:
    explicit RtulinkDirect(QString programFolder);
    ~RtulinkDirect() override;
    std::optional<QString> direct(const QString& request, QString& failure) override;

private:
    using DirectFunction = const char* (*)(const char*, char*, unsigned, unsigned short);
    DirectFunction bind(QString& failure);

    QString programFolder_;
    std::unique_ptr<qoma::loader::Module> module_;
    DirectFunction direct_ = nullptr;
};

} // namespace qoma::gui
