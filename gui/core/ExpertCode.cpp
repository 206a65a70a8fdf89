/*
 * Checks an entered code by deriving a key from it with the stored salt and iteration count and
 * comparing that with the stored key. fromHash parses the stored text and hashOf writes the same
 * format, so what store saves can be read back by fromSettings. An object without a valid hash has
 * zero iterations, and matches then refuses every code.
 */
#include "core/ExpertCode.h"

#include "core/SettingsKeys.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>

namespace qoma::gui {
namespace {

// The hash of the code that the program has always accepted.
const char kDefaultHash[] = "pbkdf2-sha256$60000$++uVbyWhS/CI++Ji3m6DwA==$ww4bAOpw/zK+39i9w0AS0PBq9zxI4JjNBk2epALByQg=";
const char kScheme[] = "pbkdf2-sha256";
constexpr int kKeyLength = 32;

QByteArray derive(const QString& code, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt, iterations, kKeyLength);
}

std::optional<QByteArray> base64(const QString& text)
{
    // Decoding stops at the first illegal character instead of skipping it, so a damaged salt or
    // key is refused rather than silently altered.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<ExpertCode> ExpertCode::fromHash(const QString& text)
{
    // Base64 has no dollar sign, so the split cannot cut through the salt or the key.
    const QStringList parts = text.split(u'$');
    if (parts.size() != 4 || parts[0] != QLatin1StringView(kScheme)) return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count comes from the settings; the upper limit bounds how long one check can take.
    if (!ok || iterations < 1 || iterations > kMaxIterations) return std::nullopt;
    const auto salt = base64(parts[2]);
    const auto key = base64(parts[3]);
    if (!salt || !key || key->size() != kKeyLength) return std::nullopt;
    ExpertCode code;
    code.iterations_ = iterations;
    code.salt_ = *salt;
    code.key_ = *key;
    return code;
}

ExpertCode ExpertCode::fromSettings(const QSettings& settings)
{
    const QString text =
        settings.value(QString::fromLatin1(settings::kExpertCodeHash), QString::fromLatin1(kDefaultHash)).toString();
    // The default stands in only for an absent setting. One that is present but malformed yields
    // an empty object, not the default hash.
    return fromHash(text).value_or(ExpertCode());
}

QString ExpertCode::hashOf(const QString& code, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The system generator fills the 16 bytes as four 32-bit words, so the salt's size must stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return QString::fromLatin1(kScheme) + u'$' + QString::number(iterations) + u'$' +
           QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(derive(code, salt, iterations).toBase64());
}

bool ExpertCode::acceptableNewCode(const QString& code)
{
    if (code.size() != kCodeLength) return false;
    for (const QChar c : code)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool ExpertCode::store(QSettings& settings, const QString& code)
{
    if (!acceptableNewCode(code)) return false;
    settings.setValue(QString::fromLatin1(settings::kExpertCodeHash), hashOf(code, kIterations));
    // Written out at once, so that the status below also covers a failed write; the result is then
    // false although the code was acceptable.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool ExpertCode::matches(const QString& code) const
{
    if (!wellFormed()) return false;
    const QByteArray given = derive(code, salt_, iterations_);
    // Compared in full, whatever differs first.
    unsigned char difference = given.size() == key_.size() ? 0 : 1;
    for (qsizetype i = 0; i < given.size() && i < key_.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ key_[i]);
    return difference == 0;
}

} // namespace qoma::gui
