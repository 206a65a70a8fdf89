#include "params/GdbReader.h"

#include "core/Cp1252.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "params/GdbCutCheck.h"
#include "params/ParaListe.h"

#include "qoma/files/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace qoma::gui {

namespace {

constexpr char kReadFile[] = "ladeGdbDatei";

struct RowError {
    QString description;
};

qint16 number16(const QString& field)
{
    const double value = Util::roundHalfEven(Util::readNumber(field));
    if (value < -32768 || value > 32767)
        throw RowError{QStringLiteral("Overflow: '%1' is no 16-bit number").arg(field)};
    return static_cast<qint16>(value);
}

bool flag(const QString& field)
{
    return Util::readNumber(field) != 0;
}

// The short texts of one load side by side in shared blocks: each text is a
// QString sharing its block's buffer, and a block goes with its last text.
// The names and texts of a large list then cost a few allocations and frees,
// not one each. A text is copied before it is changed, as any shared QString
// is, and ends in a null as Qt's own texts do.
class TextBlocks {
public:
    QString keep(const QString& text)
    {
        const qsizetype size = text.size();
        if (size == 0 || size > kLongest) return text;
        if (kBlockChars - used_ < size + 1) {
            block_ = QString(kBlockChars, Qt::Uninitialized);
            used_ = 0;
        }
        // The block's own pointer: its data() would copy a shared block.
        QString::DataPointer& block = block_.data_ptr();
        char16_t* at = block.data() + used_;
        std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), size, at);
        at[size] = u'\0';
        used_ += size + 1;
        block.ref();
        return QString(QString::DataPointer(block.d_ptr(), at, size));
    }

private:
    static constexpr qsizetype kBlockChars = 4096;
    // Longer texts keep a buffer of their own.
    static constexpr qsizetype kLongest = 255;
    QString block_;
    // Full until the first block is made.
    qsizetype used_ = kBlockChars;
};

// A line that may be a section header, with the characters of the lines
// before it.
struct HeaderLine {
    qsizetype line;
    qint64 charsBefore;
};

class Reader {
public:
    Reader(QList<QByteArrayView> lines, QList<HeaderLine> headerLines, qint64 chars, bool lastLineEnded,
           ParaListe& into, const GdbProgress& progress, QStringList* gaps)
        : lines_(std::move(lines)), headerLines_(std::move(headerLines)), chars_(chars),
          lastLineEnded_(lastLineEnded), list_(into), progress_(progress), gaps_(gaps)
    {}

    // Every section its reader reads; a reader that fails ends its own
    // section, and the next one goes on.
    QList<GdbReadError> run()
    {
        struct Section {
            const char16_t* header;
            const char* reader;
            int fields;
            void (Reader::*row)(const QStringList&);
        };
        const Section sections[] = {
            {gdb::kParameterData, "ladeParameterData", gdb::kParameterDataFields, &Reader::parameterData},
            {gdb::kParameterText, "ladeParameterText", gdb::kParameterTextFields, &Reader::parameterText},
            {gdb::kGroups, "ladeGroups", gdb::kGroupsFields, &Reader::groups},
            {gdb::kMonitoring, "ladeMonitoring", gdb::kMonitorFields, &Reader::monitoring},
            {gdb::kOperateMonitor, "ladeOperateMonitor", gdb::kMonitorFields, &Reader::operateMonitor},
        };
        findHeaders(sections);
        reserveForParameters();
        // What the file's text shows of a cut: the check every load and the
        // download make.
        if (gaps_) gaps_->append(gdb::cutReasons(lines_, lastLineEnded_));
        QList<GdbReadError> errors;
        for (const auto& section : sections) {
            const auto first = headerEnds_.constFind(section.header);
            if (first == headerEnds_.constEnd()) continue;
            const auto failed = [&](qsizetype at, const QString& description) {
                errors.append(GdbReadError{QString::fromLatin1(section.reader),
                                           QStringLiteral("line %1: %2").arg(at + 1).arg(description)});
            };
            // A header as the file's last line: its reader reads past the end.
            if (*first == lines_.size()) {
                failed(*first - 1, QStringLiteral("Input past end of file"));
                continue;
            }
            QStringList fields;
            for (qsizetype at = *first; at < lines_.size() && !lines_[at].isEmpty(); ++at) {
                report();
                if (lines_[at].startsWith('#')) continue;
                // A row cut off in the middle is no row: its fields are not
                // what the file says (a limit cut from 3000 to 30: a plainly
                // wrong result). The cut itself is reported above.
                if (at == lines_.size() - 1 && !lastLineEnded_) break;
                Util::splitLine(text(at), u",", section.fields, fields);
                try {
                    (this->*section.row)(fields);
                } catch (const RowError& e) {
                    failed(at, e.description);
                    break;
                } catch (const GuiError& e) {
                    failed(at, e.description());
                    break;
                }
            }
        }
        return errors;
    }

private:
    // The line after each section's first header, from the lines that begin
    // with '[' (found while the file was split into lines). The progress
    // count still grows as if each section searched from the top: by the
    // characters of the lines before its header (all lines for a section
    // the file lacks).
    template <typename Sections>
    void findHeaders(const Sections& sections)
    {
        QHash<const char16_t*, qint64> charsBefore;
        for (const HeaderLine& header : headerLines_) {
            const QStringView line = text(header.line);
            for (const auto& section : sections) {
                if (headerEnds_.contains(section.header) || !line.startsWith(QStringView(section.header))) continue;
                headerEnds_.insert(section.header, header.line + 1);
                charsBefore.insert(section.header, header.charsBefore);
            }
        }
        progressCount_ = 0;
        for (const auto& section : sections) progressCount_ += charsBefore.value(section.header, chars_);
        report();
    }

    // The name map, one entry per parameter, sized once for the rows of its
    // section, not grown step by step.
    void reserveForParameters()
    {
        const auto first = headerEnds_.constFind(gdb::kParameterData);
        if (first == headerEnds_.constEnd()) return;
        qsizetype rows = 0;
        for (qsizetype at = *first; at < lines_.size() && !lines_[at].isEmpty(); ++at) ++rows;
        list_.internNameListe.reserve(rows);
    }

    // The line's text, valid until the next line is asked for. Decoded line
    // by line into one buffer: a large file's text as a whole would not stay
    // in the cache from one walk over it to the next.
    QStringView text(qsizetype at)
    {
        cp1252::decode(lines_[at], line_);
        return line_;
    }

    // The pump decides itself how often it lets events run.
    void report()
    {
        if (progress_) progress_(static_cast<qint32>(std::min<qint64>(progressCount_, INT32_MAX)));
    }

    // The parameter a row of a later section names; none for a row whose
    // address names no parameter, which is skipped.
    parameter* addressed(const QStringList& fields)
    {
        return list_.getParameter(number16(fields[0]), number16(fields[1]));
    }

    void parameterData(const QStringList& f)
    {
        // The name is looked up once the row is read (a row with other
        // faults reports those first).
        QString key = f[2].toCaseFolded();
        const quint32 hash = list_.internNameListe.hashAhead(key);
        auto p = list_.makeParameter();
        p->Index = number16(f[0]);
        p->subindex = number16(f[1]);
        p->ObjID = texts_.keep(f[2]);
        p->ShortName = texts_.keep(f[3]);
        p->nachkomma = number16(f[4]);
        p->datentyp = common(f[5]);
        p->isWritable = flag(f[6]);
        p->isPersistent = flag(f[7]);
        p->wertInitial = Util::readNumber(f[8]);
        p->wertMin = f[9].isEmpty() ? kNoMinimum : Util::readNumber(f[9]);
        p->wertMax = f[10].isEmpty() ? kNoMaximum : Util::readNumber(f[10]);
        p->isExpert = flag(f[11]);
        p->isTraceable = flag(f[12]);
        p->ixCAN = common(f[13]);
        p->sixCAN = number16(f[14]);
        p->isConfiguration = flag(f[15]);
        p->minmax = common(formatMinMax(f[9], f[10], p->nachkomma));
        p->isHidden = true;
        p->darstmodus = 0;
        if (list_.internNameListe.contains(key, hash))
            throw RowError{QStringLiteral("the name '%1' is given twice").arg(f[2])};
        if (!all_) {
            QString all;
            all_ = list_.getParamGruppe(all, groupkind::kAll);
        }
        p->allegrp = all_;
        all_->ParaListe.append(p);
        list_.indexAppended(p);
        // The address as read, not as the file writes it ("2 8" reads as 28).
        list_.internNameListe.insert(texts_.keep(key), ParaListe::addressKey(p->Index, p->subindex), hash);
    }

    void parameterText(const QStringList& f)
    {
        parameter* p = addressed(f);
        if (!p) return;
        p->bezeichnung = texts_.keep(f[2]);
        p->einheit = common(f[3]);
        displayMode(*p, f[4]);
    }

    // Many parameters have the same value or bit list: its texts are made
    // once and shared. The lists follow from the text alone; a parameter
    // whose row comes again appends to what it has, so only one without
    // lists takes shared ones.
    void displayMode(parameter& p, const QString& text)
    {
        const bool fresh = p.darstCollDisplay.isEmpty() && p.darstCollValue.isEmpty();
        if (fresh) {
            const auto found = valueLists_.constFind(text);
            if (found != valueLists_.constEnd()) {
                p.darstmodus = found->mode;
                p.darstCollDisplay = found->display;
                p.darstCollValue = found->value;
                return;
            }
        }
        p.setDarstModus(text);
        if (fresh && !p.darstCollDisplay.isEmpty())
            valueLists_.insert(text, ValueLists{p.darstmodus, p.darstCollDisplay, p.darstCollValue});
    }

    void groups(const QStringList& f)
    {
        // Shared, as the groups hold it: one lookup gives both.
        const std::shared_ptr<parameter> shared = list_.sharedParameter(number16(f[0]), number16(f[1]));
        parameter* p = shared.get();
        if (!p) return;
        QString group = common(f[2]);
        p->grpname = group;
        p->subgrpname = common(f[3]);
        if (!group.isEmpty() && group != u"0" && !p->ShortName.isEmpty()) {
            p->isHidden = false;
            p->showInParamWindow = true;
        } else {
            p->isHidden = true;
        }
        p->gruppe = groupNamed(groups_, group, groupkind::kGroup);
        p->gruppe->ParaListe.append(shared);
        QString subName = group + u' ' + f[3];
        p->subgrp = groupNamed(subGroups_, subName, groupkind::kSubGroup);
        p->subgrp->ParaListe.append(shared);
    }

    void monitoring(const QStringList& f)
    {
        if (parameter* p = addressed(f)) p->monitoring = f[2];
    }

    void operateMonitor(const QStringList& f)
    {
        if (parameter* p = addressed(f)) p->operateMonitor = f[2];
    }

    // Texts that many parameters share (data types, units, limits, group
    // names, the CAN index of an object's subindexes) are held once: fewer
    // small blocks to make and later to free.
    QString common(const QString& text)
    {
        if (text.isEmpty()) return text;
        const auto found = common_.constFind(text);
        return found != common_.constEnd() ? *found : *common_.insert(text);
    }

    paraGruppe* groupNamed(QHash<QString, paraGruppe*>& known, QString& name, QStringView kind)
    {
        if (name.isEmpty()) name = QStringView(kUnknownGroup).toString();
        paraGruppe*& group = known[name];
        // A name this reader has not seen names no group of the list yet.
        if (!group) group = list_.addParamGruppe(name, kind);
        return group;
    }

    QList<QByteArrayView> lines_;
    QList<HeaderLine> headerLines_;
    qint64 chars_;
    bool lastLineEnded_;
    QString line_;
    ParaListe& list_;
    const GdbProgress& progress_;
    QStringList* gaps_;
    qint64 progressCount_ = 0;
    QHash<const char16_t*, qsizetype> headerEnds_;
    // The list is this reader's alone while it fills it, so what it has
    // looked up stays true: a group by name.
    QHash<QString, paraGruppe*> groups_;
    QHash<QString, paraGruppe*> subGroups_;
    paraGruppe* all_ = nullptr;
    QSet<QString> common_;
    TextBlocks texts_;
    struct ValueLists {
        qint16 mode;
        QStringList display;
        QStringList value;
    };
    QHash<QString, ValueLists> valueLists_;
};

} // namespace

QString formatMinMax(const QString& minimum, const QString& maximum, qint16 decimals)
{
    const auto side = [decimals](const QString& text) {
        if (decimals <= 0 || text.isEmpty()) return text;
        return generalNumberText(Util::readNumber(text) / std::pow(10.0, decimals));
    };
    return side(minimum) + QStringLiteral("..") + side(maximum);
}

std::optional<GdbReadError> readGdbFile(const QString& path, QByteArray& bytes)
{
    // Only a regular file is opened: a FIFO or device chosen as a
    // description file would block the program for good (a hang only a kill
    // ends) or never end.
    std::string content;
    std::string reason;
    const QByteArray name = QFile::encodeName(path);
    switch (qoma::files::readRegularFile(std::string(name.constData(), std::size_t(name.size())),
                                         std::size_t(gdb::kMaxFileBytes), content, reason)) {
        case qoma::files::ReadStatus::Read:
            bytes = QByteArray(content.data(), qsizetype(content.size()));
            return std::nullopt;
        case qoma::files::ReadStatus::Absent:
            return GdbReadError{QString::fromLatin1(kReadFile), QString::fromLocal8Bit(std::strerror(ENOENT))};
        case qoma::files::ReadStatus::Refused:
            break;
    }
    return GdbReadError{QString::fromLatin1(kReadFile), QFile::decodeName(QByteArray::fromStdString(reason))};
}

QList<GdbReadError> readGdb(const QByteArray& bytes, ParaListe& into, const GdbProgress& progress,
                                     QStringList* gaps)
{
    // The lines are views of the file's bytes, each decoded when read: the
    // code page has one character per byte, so lines and lengths are the
    // same in bytes as in text. One walk over the bytes finds the lines and
    // those that may be headers (each begins with '['): a large file's bytes
    // do not stay in the cache from one walk to the next.
    const QByteArrayView all(bytes);
    QList<QByteArrayView> lines;
    QList<HeaderLine> headerLines;
    qint64 chars = 0;
    for (qsizetype from = 0;;) {
        const qsizetype end = all.indexOf('\n', from);
        QByteArrayView line = all.sliced(from, (end < 0 ? all.size() : end) - from);
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith('[')) headerLines.append({lines.size(), chars});
        lines.append(line);
        chars += line.size();
        if (progress) progress(static_cast<qint32>(std::min<qint64>(chars, INT32_MAX)));
        if (end < 0) break;
        from = end + 1;
    }
    // A final line end does not open one more (empty) line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    const bool lastLineEnded = bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r');
    return Reader(std::move(lines), std::move(headerLines), chars, lastLineEnded, into, progress, gaps).run();
}

std::optional<GdbReadError> parseGdb(const QByteArray& bytes, ParaListe& into, const GdbProgress& progress,
                                     QStringList* gaps)
{
    const QList<GdbReadError> errors = readGdb(bytes, into, progress, gaps);
    if (errors.isEmpty()) return std::nullopt;
    return errors.first();
}

} // namespace qoma::gui
