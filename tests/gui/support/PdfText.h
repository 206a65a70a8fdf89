#pragma once
// Print-outs in tests: the text of a PDF as pdftotext reads it, and the PDF
// kept for a reviewer in the folder QOMA_TEST_ARTEFACTS names.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace qoma::guitest {

inline void keepArtefact(const QString& pdf, const QString& name)
{
    const QString folder = qEnvironmentVariable("QOMA_TEST_ARTEFACTS");
    if (folder.isEmpty() || !QDir(folder).mkpath(QStringLiteral("."))) return;
    QFile::remove(QDir(folder).filePath(name));
    QFile::copy(pdf, QDir(folder).filePath(name));
}

inline QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    // Compatibility form: the ligatures a PDF font draws ("ﬁ") read as their letters.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace qoma::guitest
