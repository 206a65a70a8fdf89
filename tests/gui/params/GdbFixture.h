/*
 * Turns lines of text into a file on disk that a parameter list can load. Either form of gdbText,
 * for a braced list or for an array such as kSmallGdb, joins the lines into one text; writeGdb
 * stores it in a test's folder and returns the path to load.
 */
#pragma once
// A small description file for the reader's and the list's tests, and a
// helper that writes a description file as the program stores them (8-bit,
// CRLF line ends).

#include "fixtures/TempFolder.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

namespace qoma::guitest {

// Rows 1,1 and 41,1 have no group, 40,1 has an empty group name and 30,1 an empty subgroup. Tests
// count the eight parameters and check these cases, so a changed row changes their results.
inline const char* const kSmallGdb[] = {
    "#QOMA#",
    "[ParameterData]",
    "# idx,sub,name,short,dec,type,w,p,init,min,max,exp,trace,canix,cansub,cfg",
    "1,1,MAND_PRGNR,ProgNo,0,UINT32,0,0,0,,,0,0,0x2001,1,0",
    "28,2,STD_STATUSWORD,Status,0,UINT32,0,0,0,,,0,1,0x2028,2,0",
    "29,3,CTRL1_KPN,Kp,2,UINT16,1,1,0,-100,2500,0,1,0x2029,3,1",
    "30,1,CTRL1_NMAX,Nmax,0,INT32,1,1,0,0,6000,1,0,0x2030,1,0",
    "38,3,GEAR_NUMERATOR,Num,0,INT32,1,1,0,,,0,0,0x2038,3,0",
    "38,4,GEAR_DENOMINATOR,Den,0,INT32,1,1,0,1,,0,0,0x2038,4,0",
    "40,1,IP_ADDR,IP,0,UINT32,1,1,0,,,0,0,0x2040,1,0",
    "41,1,NOGROUP,Lonely,0,INT16,1,0,0,,,0,0,0x2041,1,0",
    "",
    "[Groups]",
    "28,2,Status,Words",
    "29,3,Control,Speed",
    "30,1,Control,",
    "38,3,Gear,",
    "38,4,Gear,",
    "40,1,,Net",
    "",
    "[ParameterText]",
    "29,3,Speed gain,1/s,0",
    "38,3,Numerator,,\"3,Aus,Ein\"",
    "40,1,Address,,5",
    "",
    "[Monitoring]",
    "28,2,Status word",
    "",
    "[OperateMonitor]",
    "30,1,Operating",
};

inline QString gdbText(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines) list << QString::fromLatin1(line);
    // The last line is ended too, since the reader takes an unended one as cut off.
    return list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A named array does not convert to an initializer_list, hence this second form.
template <std::size_t N>
QString gdbText(const char* const (&lines)[N])
{
    QStringList list;
    for (const char* line : lines) list << QString::fromLatin1(line);
    return list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

inline QString writeGdb(const testing::TempFolder& folder, const std::string& name, const QString& text)
{
    const QString path = QString::fromStdString((folder.path() / name).string());
    QFile file(path);
    // A failed open is not reported here: the path is returned all the same.
    if (file.open(QIODevice::WriteOnly)) file.write(text.toLatin1());
    return path;
}

} // namespace qoma::guitest
