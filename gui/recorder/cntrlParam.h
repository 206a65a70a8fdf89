#pragma once
// The program's handle on one drive object that takes part in a recording: a
// recorder or generator set-up object, or an entry of the catalogue of
// recordable signals. A plain value object: it keeps copies of what it was
// given, reads and writes its object through the device link it is handed,
// and converts between the drive's value text, the number and the text shown.

#include <QLocale>
#include <QString>

#include <memory>

namespace qoma::gui {

class ObjectAccessServices;

class cntrlParam {
public:
    // The signal a slot or the trigger-signal object records; shared with
    // the catalogue that holds it.
    std::shared_ptr<cntrlParam> SigPar;
    // The value text of the last readPar: 8 hexadecimal digits, empty after a
    // failed read.
    QString strWert;
    qint16 Index = 0;
    qint16 subindex = 0;
    QString ObjID;
    QString ShortName;
    // "UINT16", "INT16", "UINT32", "INT32" or empty.
    QString datentyp;
    // In drive units, not divided by the decimals.
    double wert = 0;
    QString Unit;
    qint16 nachkomma = 0;

    // 4 digits of the subindex, then 4 of the index, upper case.
    QString GetSixIxAsHexString() const;
    // The recorder address value: subindex × 65536 + index.
    quint32 addressValue() const;

    void readPar(ObjectAccessServices& link);
    // Writes wert as decimal text; the written value as 8 hexadecimal
    // digits, or empty when the write failed.
    QString writePar(ObjectAccessServices& link) const;
    // wert from strWert by datentyp (empty: "UINT32"); an empty text gives 0.
    void strWertToWert();
    // wert / 10^nachkomma with exactly nachkomma decimals (halves away from
    // zero) and the locale's decimal separator; the general number format
    // without decimals.
    QString getWertAsString(const QLocale& locale = QLocale()) const;
    // wert from a text the user typed, through the one check of typed values
    // (params/TypedValue.h): without decimals the number the text begins
    // with, ended by its first "." (12.7 gives 12, abc 0); with decimals the
    // text as a decimal number times 10^nachkomma, not rounded. A text the
    // check refuses (an empty one with decimals, "1,5" without, a value the
    // data type cannot hold) leaves wert as it was; false then.
    bool setStringToWert(const QString& text);

    // The Modbus register Index × 256 + subindex × 2; throws GuiError
    // (overflow) above 32767.
    qint16 modbusadress() const;
    void setModbusadress(qint16 registerNumber);
};

using cntrlParamPtr = std::shared_ptr<cntrlParam>;

} // namespace qoma::gui
