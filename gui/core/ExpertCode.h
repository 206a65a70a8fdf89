#pragma once
// The expert code that unlocks expert mode. The program holds no code, only a
// salted PBKDF2-SHA256 hash of it: the setting Login/ExpertCodeHash, or the
// built-in default hash when the setting is absent. A hash reads
// "pbkdf2-sha256$iterations$salt$key" (salt and key in base64, key 32 bytes).

#include <QByteArray>
#include <QString>

#include <optional>

class QSettings;

namespace qoma::gui {

class ExpertCode {
public:
    static constexpr int kMaxIterations = 10'000'000;
    static constexpr int kIterations = 60'000;
    static constexpr int kCodeLength = 6;

    // Reads the hash from the settings; a malformed hash accepts no code.
    static ExpertCode fromSettings(const QSettings& settings);
    // Nothing when text is no well-formed hash.
    static std::optional<ExpertCode> fromHash(const QString& text);
    // The hash text of a code with a fresh random salt.
    static QString hashOf(const QString& code, int iterations);

    // A new code must be six digits.
    static bool acceptableNewCode(const QString& code);
    // Stores the hash of a new code in the settings; false for an unacceptable code.
    static bool store(QSettings& settings, const QString& code);

    bool matches(const QString& code) const;
    bool wellFormed() const { return iterations_ > 0; }

private:
    int iterations_ = 0;
    QByteArray salt_;
    QByteArray key_;
};

} // namespace qoma::gui
