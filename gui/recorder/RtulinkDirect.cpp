/*
 * Sends a raw request through the serial Modbus library's mbDirect, which bind looks up on the
 * first call and keeps for later ones. A missing library, a missing function and an error text
 * from the library all come back as no value with the reason in failure.
 */
#include "recorder/RtulinkDirect.h"

#include "qoma/loader/Module.h"

#include <QDir>

#include <array>
#include <cstring>

namespace qoma::gui {

RtulinkDirect::RtulinkDirect(QString programFolder) : programFolder_(std::move(programFolder)) {}

// Defined here, where Module is a complete type, because the unique_ptr must be able to delete it.
RtulinkDirect::~RtulinkDirect() = default;

RtulinkDirect::DirectFunction RtulinkDirect::bind(QString& failure)
{
    if (direct_) return direct_;
    const QString path = QDir(programFolder_).filePath(QStringLiteral("librtulink.so"));
    module_ = qoma::loader::Module::load(path.toStdString());
    // The bare name leaves the search to the system loader; if that fails too, failure tells of
    // this second attempt.
    if (!module_) module_ = qoma::loader::Module::load("librtulink.so");
    if (!module_) {
        failure = QString::fromStdString(qoma::loader::Module::lastLoadError());
        return nullptr;
    }
    direct_ = reinterpret_cast<DirectFunction>(module_->symbol("mbDirect"));
    if (!direct_) failure = QStringLiteral("The serial Modbus library has no mbDirect");
    return direct_;
}

std::optional<QString> RtulinkDirect::direct(const QString& request, QString& failure)
{
    const DirectFunction call = bind(failure);
    if (!call) return std::nullopt;
    std::array<char, kOrsaAnswerSize> answer{};
    const QByteArray text = request.toLatin1();
    if (const char* error = call(text.constData(), answer.data(), kOrsaAnswerSize, 1)) {
        failure = QString::fromLatin1(error);
        return std::nullopt;
    }
    // Digits that fill the buffer come without a terminator: the answer is
    // what the buffer holds up to its first zero, never beyond its size.
    return QString::fromLatin1(answer.data(), static_cast<qsizetype>(strnlen(answer.data(), answer.size())));
}

} // namespace qoma::gui
