#pragma once
// Description files of larger drives made from the largest sample: its rows
// repeated at new addresses under new names until the file holds the asked
// number of parameters, each repetition with groups of its own, as a larger
// drive has more groups too. Written once per size and layout into a folder
// of the bench's own.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace qoma::bench {

inline const QString kLargestSample = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb");

namespace synthetic {

constexpr int kIndexStep = 100;
// Modbus reaches index * 256 + subindex * 2 within 16 bits: the repetitions
// fill the indexes above the sample's (which stay below 64) densely.
constexpr int kModbusFirstIndex = 64;
constexpr int kModbusLastIndex = 255;
constexpr int kModbusLastSubindex = 127;

inline QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString field(const QString& row, int at)
{
    return row.section(u',', at, at);
}

inline QString withField(const QString& row, int at, const QString& value)
{
    QStringList fields = row.split(u',');
    fields[at] = value;
    return fields.join(u',');
}

} // namespace synthetic

// Where the repetitions go: each at the index shifted by a fixed step, or
// all at addresses a Modbus register number reaches.
enum class Layout { ShiftedIndexes, ModbusAddresses };

// The path of a description file of parameters parameters; 0 gives the
// sample itself, an empty path tells that the file could not be written.
inline QString syntheticDescriptionFile(int parameters, Layout layout = Layout::ShiftedIndexes)
{
    using namespace synthetic;
    if (parameters == 0) return kLargestSample;
    const QString path = QDir(folder().path())
                             .filePath(QStringLiteral("synthetic_%1%2.gdb")
                                           .arg(parameters)
                                           .arg(layout == Layout::ModbusAddresses ? "_modbus" : ""));
    if (QFile::exists(path)) return path;
    QFile sample(kLargestSample);
    if (!sample.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromLatin1(sample.readAll()).split(QStringLiteral("\r\n"));

    // Each section's rows, and the sample's addresses in file order.
    QList<QPair<QString, QStringList>> sections;
    QStringList addresses;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            sections.append({line, {}});
        } else if (!line.isEmpty() && !line.startsWith(u'#') && !sections.isEmpty()) {
            sections.last().second.append(line);
            if (sections.last().first == u"[ParameterData]") addresses << field(line, 0) + u',' + field(line, 1);
        }
    }
    // Modbus layout: a repetition's address, given when first met.
    QHash<QString, QString> moved;
    int nextIndex = kModbusFirstIndex;
    int nextSubindex = 1;
    const auto modbusAddress = [&](int copy, const QString& address) {
        QString& target = moved[QString::number(copy) + u',' + address];
        if (target.isEmpty()) {
            if (nextSubindex > kModbusLastSubindex) {
                ++nextIndex;
                nextSubindex = 1;
            }
            target = QStringLiteral("%1,%2").arg(std::min(nextIndex, kModbusLastIndex)).arg(nextSubindex++);
        }
        return target;
    };
    QStringList out{QStringLiteral("#QOMA#")};
    for (const auto& [header, rows] : sections) {
        out << header;
        for (int copy = 0; copy * addresses.size() < parameters; ++copy) {
            const QSet<QString> taken(addresses.begin(),
                                      addresses.begin() + std::min<qsizetype>(addresses.size(),
                                                                              parameters - copy * addresses.size()));
            const QString suffix = copy ? QStringLiteral("_%1").arg(copy) : QString();
            for (QString row : rows) {
                const QString address = field(row, 0) + u',' + field(row, 1);
                if (!taken.contains(address)) continue;
                if (layout == Layout::ModbusAddresses && copy > 0) {
                    const QString target = modbusAddress(copy, address);
                    row = withField(withField(row, 0, field(target, 0)), 1, field(target, 1));
                } else {
                    const int index = field(row, 0).toInt() + copy * kIndexStep;
                    const QString rest = row.mid(row.indexOf(u','));
                    row = QString::number(index) + rest;
                }
                if (header == u"[ParameterData]") {
                    row = withField(row, 2, field(row, 2) + suffix);
                    if (!field(row, 3).isEmpty()) row = withField(row, 3, field(row, 3) + suffix);
                } else if (header == u"[Groups]") {
                    const QString group = field(row, 2);
                    if (!group.isEmpty() && group != u"0") row = withField(row, 2, group + suffix);
                }
                out << row;
            }
        }
        out << QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(out.join(QStringLiteral("\r\n")).toLatin1());
    return path;
}

} // namespace qoma::bench
