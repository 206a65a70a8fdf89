#!/usr/bin/env python3
"""Writes the sample parameter and script files of this folder.

One parameter file (.qrx) per sample description file of ../database, holding
every parameter at the initial value its description file gives, and one
script file (.qre) for the servo drive. Windows-1252 with CR LF line ends, as
the program writes and reads them. Run it here after changing the samples.
"""
import glob
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))


def parameter_rows(gdb):
    rows, inside = [], False
    with open(gdb, encoding='cp1252') as f:
        for line in f.read().splitlines():
            if line.startswith('['):
                inside = line == '[ParameterData]'
                continue
            if inside and line and not line.startswith('#'):
                fields = line.split(',')
                rows.append((int(fields[0]), int(fields[1]), fields[3], fields[8] or '0'))
    return rows


def write(path, lines):
    with open(path, 'wb') as f:
        f.write(''.join(line + '\r\n' for line in lines).encode('cp1252'))


def parameter_file(gdb):
    program, version = map(int, re.match(r'qoma(\d+)_(\d+)\.gdb', os.path.basename(gdb)).groups())
    program //= 10  # the name carries the program number times ten
    lines = ['#FileFormat=QOMA 1', '#AppPrgName=TARVELIN Drive Commissioning', '#AppPrgVers=V1.106',
             '#DevPrgNumb=0x%08X' % program, '#DevPrgVers=0x%08X' % version, '#DevDevName=' + ' ' * 16,
             '#DevMotType=0', '#SaveDateTm=01.03.2026 10:00:00', '', '[Parameter]']
    # The drive's identity objects hold its program number and version.
    identity = {(1, 1): str(program), (1, 2): str(version)}
    lines += ['%d,%d,%s,"%s"' % (index, sub, identity.get((index, sub), value), name)
              for index, sub, name, value in parameter_rows(gdb)]
    lines += ['', '[Monitoring]'] + ['0,0'] * 6 + ['', '[SynchronousErrors]', '', '[MotionSequenceData]', '']
    write(os.path.join(HERE, os.path.basename(gdb)[:-4] + '.qrx'), lines)


def script_file():
    write(os.path.join(HERE, 'servo_gear.qre'), [
        '; Gear ratio and scope time base of the servo sample drive',
        'write 38 3 4',
        'write 38 4 3',
        'write FSCOPE.TIMEBASE 0x2',
        'Write 38 3 99 (ignored: only lower-case "write" in the first column runs)',
    ])


for gdb in sorted(glob.glob(os.path.join(HERE, '..', 'database', '*.gdb'))):
    parameter_file(gdb)
script_file()
