#include "diagnostics/FaultSections.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/TextHelpers.h"
#include "diagnostics/Fehlerspeicher.h"
#include "files/LoadSave.h"
#include "files/ParameterFileFormat.h"
#include "files/ParameterFileParser.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <algorithm>
#include <cmath>

namespace qoma::gui {

namespace {

// Number, class, time and qualifier lead every section.
constexpr qsizetype kMainLines = 4;
constexpr qsizetype kMaxRecordedLines = std::size(errmem::kRecorded);

QString sectionHead(int number)
{
    return QString::fromUtf16(qrx::kFaultPrefix) + QString::number(number) + u']';
}

QString module()
{
    return QString::fromLatin1(errmem::kModule);
}

std::optional<quint32> bitsOfLine(double value)
{
    return Fehlerspeicher::bits32(value);
}

} // namespace

FaultSections::FaultSections(AppState& state, ParaListe& list, Fehlerspeicher& memory)
    : state_(state), list_(list), memory_(memory)
{
}

void FaultSections::dropFileList()
{
    gFileErrList.reset();
    gFileErrLoaded = false;
}

void FaultSections::writeFehlerspeicherDaten(const ErrParaListe* shown, QStringList& lines)
{
    if (!shown) return;
    guarded(state_, module(), QStringLiteral("writeFehlerspeicherDaten"), [&] {
        const char* mainNames[] = {errmem::kNumber, errmem::kClass, errmem::kTime, errmem::kQualifier};
        qint16 index[kMainLines] = {};
        qint16 subindex[kMainLines] = {};
        // Without the four addresses no section could be read back: none is begun.
        for (qsizetype k = 0; k < kMainLines; ++k)
            if (!list_.getIndexSubindex(QString::fromLatin1(mainNames[k]), index[k], subindex[k])) return;
        QStringList written;
        int n = 0;
        for (const ErrParameter& e : shown->FehlerListe) {
            bool ok = false;
            const QString values[] = {QString::number(e.errNum), e.errClass, QString::number(e.errTimeVal),
                                      QString::number(e.errQual.toUInt(&ok, 16))};
            written << sectionHead(++n);
            for (qsizetype k = 0; k < kMainLines; ++k)
                written << QStringLiteral("%1,%2,%3").arg(index[k]).arg(subindex[k]).arg(values[k]);
            for (const ErrParamZusatz& z : e.errParZusLst)
                written << QStringLiteral("%1,%2,%3").arg(z.index).arg(z.subindex).arg(fileNumberText(z.Value));
            written << QString();
        }
        lines << written;
    });
}

bool FaultSections::readSection(const QStringList& lines, qsizetype& at, QList<ValueLine>& values, QString& why)
{
    for (++at; at < lines.size() && !lines[at].isEmpty(); ++at) {
        QStringList fields;
        Util::splitLine(lines[at], u",", 3, fields);
        const auto index = files::readInt16Field(fields[0]);
        const auto subindex = files::readInt16Field(fields[1]);
        const auto value = files::readValueField(fields[2]);
        if (!index || !subindex || !value || !bitsOfLine(std::trunc(*value))) {
            why = QStringLiteral("line %1: \"%2\" is no fault value line (index and subindex of 16 bits, a value of 32)")
                      .arg(at + 1)
                      .arg(lines[at].left(40));
            return false;
        }
        values.append({*index, *subindex, *value});
    }
    return true;
}

void FaultSections::readFehlerspeicherDaten(const QStringList& lines)
{
    dropFileList();
    // First every section whole, then the values: a bad line takes nothing
    // of its own section and ends the reading; the sections before it stay.
    QList<QList<ValueLine>> sections;
    QString why;
    int n = 1;
    QString head = sectionHead(n);
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (!lines[at].startsWith(head)) continue;
        QList<ValueLine> values;
        if (!readSection(lines, at, values, why)) break;
        sections.append(values);
        head = sectionHead(++n);
    }
    textsRead_.clear();
    guarded(state_, module(), QStringLiteral("readFehlerspeicherDaten"), [&] {
        const auto stopAtBadLine = [&why] {
            if (!why.isEmpty()) throw GuiError::internal(why);
        };
        if (sections.isEmpty()) return stopAtBadLine();
        auto fileList = std::make_shared<ErrParaListe>();
        fileList->FehlerListe.reserve(sections.size());
        for (qsizetype k = 0; k < sections.size(); ++k) {
            const QList<ValueLine>& values = sections[k];
            if (!LeseParamQrxFehler(*fileList, static_cast<qint32>(k + 1), values)) continue;
            const qsizetype last = std::min(values.size(), kMainLines + kMaxRecordedLines);
            for (qsizetype j = kMainLines; j < last; ++j) LeseZusatzQrxParam(fileList->FehlerListe.last(), values[j]);
        }
        textsRead_.clear();
        gFileErrList = std::move(fileList);
        gFileErrLoaded = true;
        stopAtBadLine();
    });
}

parameter* FaultSections::takeLine(const ValueLine& line)
{
    parameter* p = list_.getParameter(line.index, line.subindex);
    if (!p) return nullptr;
    p->wertGeraet = line.value;
    p->wertUser = line.value;
    p->notifyChanged();
    return p;
}

bool FaultSections::LeseParamQrxFehler(ErrParaListe& list, qint32 iErr, const QList<ValueLine>& values)
{
    bool added = false;
    guarded(state_, module(), QStringLiteral("LeseParamQrxFehler"), [&] {
        if (values.size() < kMainLines)
            throw GuiError::internal(QStringLiteral("the section [FAULT_%1] has fewer than four value lines").arg(iErr));
        const parameter* p = takeLine(values[0]);
        if (!p) return;
        ErrParameter e;
        e.errNum = *bitsOfLine(std::trunc(values[0].value));
        if (e.errNum == 0) return;
        e.errText = errorTextOf(p->getValueAsHex());
        e.errClass = fileNumberText(values[1].value);
        if (!takeLine(values[1])) return;
        if (!(p = takeLine(values[2]))) return;
        e.errTime = Fehlerspeicher::SekundenInZeit(p->getValueAsHex());
        e.errTimeVal = *bitsOfLine(std::trunc(values[2].value));
        if (!(p = takeLine(values[3]))) return;
        e.errQual = p->getValueAsHex();
        e.errDeviceStatus = Fehlerspeicher::deviceStatus(e);
        e.errNumberId = iErr;
        e.errNumPos = QString::number(iErr);
        list.FehlerListe.append(e);
        added = true;
    });
    return added;
}

QString FaultSections::errorTextOf(const QString& code)
{
    auto known = textsRead_.constFind(code);
    if (known == textsRead_.cend()) known = textsRead_.insert(code, memory_.errorText(code));
    return *known;
}

void FaultSections::LeseZusatzQrxParam(ErrParameter& entry, const ValueLine& line)
{
    const parameter* p = takeLine(line);
    if (!p) return;
    entry.errParZusLst.append(Fehlerspeicher::zusatzOf(*p));
}

std::shared_ptr<ErrParaListe> FaultSections::FehlerspeicherQrxLesen()
{
    std::shared_ptr<ErrParaListe> result;
    guarded(state_, module(), QStringLiteral("FehlerspeicherQrxLesen"), [&] {
        QString text;
        const parameter* faults = memory_.LeseParam(QString::fromLatin1(errmem::kFaultWord), text);
        if (!faults) return;
        const parameter* warnings = memory_.LeseParam(QString::fromLatin1(errmem::kWarningWord), text);
        if (!warnings) return;
        const auto faultBits = Fehlerspeicher::bits32(faults->wertGeraet);
        const auto warningBits = Fehlerspeicher::bits32(warnings->wertGeraet);
        if (!faultBits || !warningBits) throw GuiError::overflow();
        if (!gFileErrList) gFileErrList = std::make_shared<ErrParaListe>();
        gFileErrList->ActSingnalFehler = *faultBits;
        gFileErrList->ActWarnSingnalFehler = static_cast<quint16>(*warningBits & 0xFFFFu);
        result = gFileErrList;
    });
    return result;
}

} // namespace qoma::gui
