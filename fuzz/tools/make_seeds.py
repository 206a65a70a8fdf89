#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: valid conversations and
files, one per case, named for what they hold. Run it again after changing an
input layout (see each target's source); inputs the fuzzer found and that are
kept for good (crash cases after their fix) are added by hand beside these.
"""
import pathlib
import struct

FUZZ = pathlib.Path(__file__).resolve().parent.parent
SOURCE = FUZZ.parent


def write(target, name, data):
    folder = FUZZ / target / "corpus"
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    (folder / name).write_bytes(data)


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def h(text):
    return bytes.fromhex(text.replace(" ", ""))


# --- rtulink_replies -------------------------------------------------------
def rtu_reply(frame, with_crc=True):
    return bytes([1 if with_crc else 0, len(frame)]) + frame


def rtulink():
    read = struct.pack("<BBHH", 0, 1, 0x2802, 4)
    write("rtulink_replies", "read_two_objects",
          read + rtu_reply(h("01 03 08 12345678 9ABCDEF0")))
    write("rtulink_replies", "read_refused_with_diagnostic",
          read + rtu_reply(h("01 83 02")) + rtu_reply(h("01 08 0002 0021")))
    write("rtulink_replies", "read_bad_crc", read + rtu_reply(h("01 03 08 12345678 9ABCDEF0 0000"), False))
    write("rtulink_replies", "read_no_reply", read)
    write("rtulink_replies", "read_foreign_slave", read + rtu_reply(h("02 03 08 12345678 9ABCDEF0")))
    # Words travel as the library sends them: the input gives them little-endian.
    write_req = struct.pack("<BBHH", 1, 1, 0x2802, 4) + struct.pack("<II", 0x11223344, 0x55667788)
    write("rtulink_replies", "write_echo", write_req + rtu_reply(h("01 10 2802 0004")))
    write("rtulink_replies", "write_refused_with_diagnostic",
          write_req + rtu_reply(h("01 90 03")) + rtu_reply(h("01 08 0002 0023")))
    direct = struct.pack("<BBHH", 2, 0, 0, 0)
    write("rtulink_replies", "direct_read_with_crc",
          direct + struct.pack("<BHB", 1, 64, 0) + bytes([6]) + h("01 03 2802 0002")
          + rtu_reply(h("01 03 04 12345678")))
    write("rtulink_replies", "direct_diagnostic_without_crc",
          direct + struct.pack("<BHB", 0, 64, 0) + bytes([8]) + h("01 08 0002 0000")
          + crc16(h("01 08 0002 0000")).to_bytes(2, "little") + rtu_reply(h("01 08 0002 0000")))
    text = b"0110280200020412345678"
    write("rtulink_replies", "direct_write_as_text",
          direct + struct.pack("<BHB", 1, 32, 1) + bytes([len(text)]) + text + rtu_reply(h("01 10 2802 0002")))


# --- protocols -------------------------------------------------------------
def op(code, address=1, index=40, subindex=1, size=4, value=0):
    return struct.pack("<BBHBBI", code, address, index & 0xFFFF, subindex, size, value & 0xFFFFFFFF)


def step(data=b"", fail=False, code=0, key=None):
    flags = (1 if fail else 0) | (2 if key is not None else 0)
    out = struct.pack("<BH", flags, code)
    if key is not None:
        out += struct.pack("<BH", key[0], key[1] & 0xFFFF)
    if isinstance(data, str):
        data = data.encode("ascii")
    return out + bytes([len(data)]) + data


def conversation(ops, steps, variant=False, scan=False):
    header = (len(ops) - 1) | (4 if variant else 0) | (8 if scan else 0)
    return bytes([header]) + b"".join(ops) + b"".join(steps)


def identity_pdu(unit):
    vendor = b"TARVELIN".ljust(16)
    product = b"QSD-SIM".ljust(16)
    version = b"1.0".ljust(10)
    return (bytes([unit, 0x2B, 0x0E, 0x01, 0x01, 0x00, 0x00, 0x03, 0x00, 16]) + vendor
            + bytes([0x01, 16]) + product + bytes([0x02, 10]) + version)


def modbus_conversations():
    """(name, ops, answers as PDU bytes with the unit first, or None for a failed exchange)."""
    read = h("01 03 04 1234ABCD")
    return [
        ("read_object", [op(0)], [read]),
        ("read_refused_with_diagnostic", [op(0)], [h("01 83 02"), h("01 08 0002 0042")]),
        ("read_refused_diagnostic_lost", [op(0)], [h("01 83 02"), None]),
        ("read_indirect_object", [op(0, index=200, subindex=3)], [h("01 10 160A 0002"), read]),
        ("write_object", [op(1, value=0x12345678)], [h("01 10 2802 0002")]),
        ("write_refused", [op(1, value=5)], [h("01 90 03"), h("01 08 0002 0023")]),
        ("identification", [op(2)], [identity_pdu(1), h("01 03 04 000003E9"), h("01 03 04 0134E771")]),
        ("upload", [op(3), op(4, value=0x00000001), op(5, value=1)],
         [h("01 5A 0000 FE"), h("01 5A 0000 FE 0001 0004 01020304"), h("01 5A 0000 FE"), h("01 5A 0000 FE")]),
        ("upload_refused", [op(3)], [h("01 5A 0000 01")]),
        ("read_data", [op(6, size=4)], [h("01 03 06 303132333435")]),
        ("send_data", [op(7, size=3, value=0x41)], [h("01 10 2802 0004")]),
        ("ping", [op(8, value=19200)], [h("01 03 02 0000")]),
        ("detect_baudrate", [op(9)], [None, h("01 03 02 0000")]),
        ("read_string", [op(10, index=1, subindex=14, size=8)], [h("01 03 04 54415256"), h("01 03 04 454C494E")]),
        ("diagnostics", [op(12)], [h("01 08 0002 0042")]),
        ("poke", [op(13, index=200, subindex=1)], [h("01 10 160A 0002")]),
    ]


def modbus():
    for name, ops, answers in modbus_conversations():
        rtu_steps = [step(a.hex().upper()) if a is not None else step(fail=True, code=0x1205) for a in answers]
        write("modbus_rtu_answers", name, conversation(ops, rtu_steps))
        tcp_steps = []
        for a in answers:
            if a is None:
                tcp_steps.append(step(fail=True, code=0x1205))
            else:
                tcp_steps.append(step(struct.pack(">HHH", 0, 0, len(a)) + a))
        write("modbus_tcp_answers", name, conversation(ops, tcp_steps))


def tarvelin():
    cases = [
        ("read_object", [op(0)], ["0A01002812345678\r"]),
        ("read_refused", [op(0)], ["0F01002800000021\r"]),
        ("write_object", [op(1, value=5)], ["0901002800000005\r"]),
        ("write_refused", [op(1, value=5)], ["0F01002800000023\r"]),
        ("identification", [op(2)],
         ["#01\r", "0901000A00000001\r", "0A03000151534420\r", "0A04000153494D20\r",
          "0A01000100005301\r", "0A02000100000104\r", "0A0D0005000003E9\r", "0A17000101344E71\r"]),
        ("address", [op(12, address=7)], ["#07\r"]),
        ("ping", [op(8, value=19200)], ["#01\r"]),
        ("read_no_answer", [op(0)], []),
    ]
    for name, ops, answers in cases:
        write("tarvelin_answers", name, conversation(ops, [step(a) for a in answers]))


def canopen():
    def upload(index, sub, value, size=4):
        return bytes([0x43 | (4 - size) << 2, index & 0xFF, index >> 8, sub]) + value.to_bytes(4, "little")

    def abort(index, sub, code):
        return bytes([0x80, index & 0xFF, index >> 8, sub]) + code.to_bytes(4, "little")

    def download(index, sub):
        return bytes([0x60, index & 0xFF, index >> 8, sub, 0, 0, 0, 0])

    cases = [
        ("read_object", [op(0)], [upload(0x3028, 1, 0x12345678)], False),
        ("read_object_two_bytes", [op(0, size=2)], [upload(0x3028, 1, 0x1234, 2)], False),
        ("read_aborted", [op(0)], [abort(0x3028, 1, 0x06020000)], False),
        ("write_object", [op(1, value=7)], [upload(0x3028, 1, 0, 2), download(0x3028, 1)], False),
        ("write_aborted", [op(1, value=7)], [upload(0x3028, 1, 0), abort(0x3028, 1, 0x06090030)], False),
        ("identification_identity_object", [op(2)],
         [upload(0x1018, 1, 0x0100002E), upload(0x3001, 20, 0x0134), upload(0x3001, 21, 0xE771),
          upload(0x3001, 3, 0x51534420), upload(0x3001, 4, 0x53494D20), upload(0x3001, 1, 0x5301),
          upload(0x3001, 2, 0x0104), upload(0x3005, 13, 1001), upload(0x3001, 23, 20240017)], False),
        ("identification_texts", [op(2)],
         [upload(0x3001, 14 + i, v) for i, v in enumerate([0x54415256, 0x454C494E, 0, 0])]
         + [upload(0x3001, 18 + i, v) for i, v in enumerate([0x5153442D, 0x53494D00, 0])]
         + [upload(0x3001, 1, 0x5301), upload(0x3001, 2, 0x0104), upload(0x3005, 13, 1001),
            upload(0x3001, 23, 20240017)], True),
        ("upload", [op(3), op(4), op(5)],
         [upload(0x3004, 9, 0), download(0x3004, 9), upload(0x3004, 11, 4), upload(0x3004, 12, 0x01020304),
          upload(0x3032, 1, 0, 2), download(0x3032, 1)], True),
        ("ping", [op(8, value=125)], [upload(0x3001, 1, 0x5301)], False),
        ("check_response", [op(12)], [abort(0x3028, 1, 0x08000022)], False),
    ]
    for name, ops, answers, pyr in cases:
        write("canopen_answers", name, conversation(ops, [step(a) for a in answers], variant=pyr))


def devicenet():
    general = 8  # the answer bag's key of the general error

    cases = [
        ("read_object", [op(0)], [step((0x12345678).to_bytes(4, "little"))]),
        ("read_object_two_bytes", [op(0, size=2)], [step((0x1234).to_bytes(2, "little"))]),
        ("read_refused", [op(0)], [step(fail=True, key=(general, 0x16))]),
        ("read_vendor_error", [op(0)],
         [step(fail=True, key=(general, 0x1F)), step((0x42).to_bytes(2, "little"))]),
        ("read_library_error_text", [op(0)], [step(fail=True, key=(general, 0x08)), step(b"service not supported\0")]),
        ("write_object", [op(1, value=7)], [step()]),
        ("identification", [op(2)],
         # Values travel least significant byte first; the text's first character is the highest.
         [step(b"TARV"[::-1]), step(b"ELIN"[::-1]), step(b"\0\0\0\0"), step(b"\0\0\0\0"), step(b"QSD-"[::-1]),
          step(b"\0MIS"),
          step(b"\0\0\0\0"), step((0x5301).to_bytes(2, "little")), step((0x0104).to_bytes(2, "little")),
          step((1001).to_bytes(4, "little")), step((20240017).to_bytes(4, "little"))]),
        ("upload", [op(3), op(4), op(5)],
         [step(), step((2).to_bytes(4, "little")), step((0x01020304).to_bytes(4, "little")), step()]),
        ("read_data", [op(6, size=6)], [step(bytes(range(18)))]),
        ("send_data", [op(7, size=2, value=0x41)], [step()]),
        ("set_attribute", [op(12, index=140, subindex=1, size=1, value=0x0001)], [step()]),
    ]
    for name, ops, steps in cases:
        write("devicenet_answers", name, conversation(ops, steps))


# --- transports, files, the drive -----------------------------------------
def tcp_answer(pdu, transaction=0):
    return struct.pack(">HHH", transaction, 0, len(pdu)) + pdu


def reassembly():
    whole = tcp_answer(h("01 03 04 0000006F"))
    write("modbus_tcp_reassembly", "whole_answer", struct.pack("<H", len(whole)) + whole)
    write("modbus_tcp_reassembly", "two_answers", struct.pack("<H", len(whole)) + whole + tcp_answer(h("01 03 04 000000DE")))
    late = whole + tcp_answer(h("01 03 04 00000001"))
    write("modbus_tcp_reassembly", "late_answer_before_the_next", struct.pack("<H", len(late)) + late + whole)
    write("modbus_tcp_reassembly", "header_only", struct.pack("<H", 6) + struct.pack(">HHH", 0, 0, 0))
    write("modbus_tcp_reassembly", "short_answer", struct.pack("<H", 9) + whole[:9])
    write("modbus_tcp_reassembly", "exception", struct.pack("<H", 9) + tcp_answer(h("01 83 02")))


def xml():
    # Flags: bit 0 validates, bits 1-3 the schema (1 settings, 2 errors, 3 translations, 4 protocol errors),
    # bit 4 writes the values, bit 5 writes the document back.
    dictionaries = {
        "Nexo_Err.xml": (2, "Dictionary/Label\tid=0x0201\t\nLabel\t\t\nDictionary/Label/X\t\t\n"),
        "Nexo_Trans.xml": (3, "Dictionary/Label\tid=LABEL_DEVICENETCAN\t\nLabel\tid=\t\nDictionary\t\t\n"),
        "Protocol_Err.xml": (4, "Protocol/Modbus/Label\tid=0x00000002\t\nProtocol/CanOpen/Label\tid=0x06020000\t\n"
                                "Modbus/Label\t\t\n"),
    }
    folder = SOURCE / "nexolink" / "data" / "xml" / "EN"
    for name, (schema, query) in dictionaries.items():
        write("xml_dom", name.replace(".xml", "").lower(),
              bytes([1 | schema << 1]) + query.encode() + (folder / name).read_bytes())
    settings = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<ComParameter xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                " xsi:noNamespaceSchemaLocation=\"LastSettings.xsd\">\n"
                "  <ModbusRS485><Baudrate>19200</Baudrate><Address>1</Address></ModbusRS485>\n"
                "  <ModbusTCP_NetworkScan><IP>127.0.0.1</IP></ModbusTCP_NetworkScan>\n"
                "</ComParameter>\n")
    write("xml_dom", "settings_validated", bytes([1 | 1 << 1]) + b"ComParameter/ModbusRS485/Baudrate\t\t\n"
          b"ModbusTCP_NetworkScan/IP\t\t\nComParameter/ModbusRS485/Address\t\t\n" + settings.encode())
    write("xml_dom", "settings_written_back", bytes([1 << 1 | 0x10 | 0x20])
          + b"ComParameter/ModbusRS485/Baudrate\t\t38400\n"
          b"ComParameter/New/Key\t\tvalue\nComParameter/ModbusTCP_NetworkScan/IP\t\t10.0.0.2\n" + settings.encode())
    write("xml_dom", "selectors_and_entities", bytes([0]) + b"A/B\tid=2\t\nA/C\t\t\nB\t\t\n"
          b"<?xml version=\"1.0\"?>\n<!DOCTYPE A [<!ENTITY e \"text\">]>\n"
          b"<A><B id=\"1\">one</B><B id=\"2\"> &e; </B><X><C>c</C></X></A>\n")
    # Dictionaries broken part-way: the label the fault cuts is dropped, the
    # labels before it stay; written into and back as well.
    cut = (b"<Dictionary><Group><Label id=\"0x0201\">Complete</Label>"
           b"<Label id=\"0x0202\">At the fa")
    write("xml_dom", "cut_inside_a_text", bytes([2 << 1]) + b"Dictionary/Label\tid=0x0202\t\n"
          b"Dictionary/*\t\t\nDictionary/Group\t\t\n" + cut)
    write("xml_dom", "control_byte_after_a_text", bytes([0x10 | 0x20]) + b"Dictionary/Label\tid=0x0202\tnew\n"
          b"Dictionary/Group\t\tframe\nDictionary/Group/Label\t\t\n" + cut + b"ult\x01</Label></Group></Dictionary>")


def ini():
    write("ini_reader", "errcodes_value", bytes([255]) + b"Errortext\nE1210\n\n" + (FUZZ / "data" / "errcodes.ini").read_bytes())
    write("ini_reader", "cut_to_buffer", bytes([5]) + b"errortext\ne0042\n\n" + (FUZZ / "data" / "errcodes.ini").read_bytes())
    write("ini_reader", "default_text", bytes([32]) + b"Startup\nMissing\n  fallback  \n"
          b"[Startup]\r\nLanguage = EN\r\n; comment\r\n[startup]\r\nMissing=second section\r\n")
    write("ini_reader", "blanks_and_case", bytes([64]) + b" Module \n key \n\n"
          b"\t[ MODULE ] trailing\n  KEY  =  value with blanks  \nother=1\n")


def registry():
    clsid = "{6B1D5E20-0C6F-4E2B-9A41-3C5A7F0D2E11}"
    text = (f"[CLSID\\{clsid}]\n@=Nexolink Communication\n"
            f"[CLSID\\{clsid}\\InprocServer32]\n@=/opt/qoma/libnexolink.so\nThreadingModel=Apartment\n"
            f"[CLSID\\{clsid}\\ProgID]\n@=Nexolink.Communication.1\n"
            f"[Nexolink.Communication.1\\CLSID]\n@={clsid}\n")
    write("com_registry", "registered_server", f"TypeLib\\{{1}}\nVersion\n1.0\n" + text)
    write("com_registry", "crlf_and_comments", "a\\b\n@\nvalue\n"
          "; written by hand\r\n[A\\B]\r\n@=x\r\n  name = spaced value \r\n\r\n[a\\b\\C]\r\nk=v\r\n")
    write("com_registry", "malformed_section", "k\nn\nv\n[unterminated\n@=x\n")
    write("com_registry", "value_outside_section", "k\nn\nv\n@=x\n[K]\n")


def errcodes():
    write("errcodes_table", "errcodes_ini", (FUZZ / "data" / "errcodes.ini").read_bytes())
    write("errcodes_table", "without_colon_and_long_key",
          b"[Errortext]\nE80040201=Not connected\nE0000=zero is left out\nnoequals\n=\nE12=a:b:c\n")


def drive():
    def request(kind, data):
        return bytes([kind, len(data)]) + data

    def prefix(recorder=b"", block=0, flags=0, code=0, diagnostic=0, diag_exception=0):
        return struct.pack("<BBHB", flags, code, diagnostic, diag_exception) + bytes([len(recorder)]) + recorder + bytes([block])

    write("drive_responders", "rtu_read_write_diagnostic",
          prefix() + request(0, h("01 03 2802 0002")) + request(0, h("01 10 2802 0002 04 00000005"))
          + request(0, h("01 03 2804 0002")) + request(0, h("01 10 2804 0002 04 0000FFFF"))
          + request(0, h("01 08 0002 0000")) + request(0, h("01 2B 0E01 00")))
    write("drive_responders", "rtu_indirect_and_upload",
          prefix(recorder=bytes(range(40)), block=16)
          + request(0, h("01 10 160A 0002 04 00010029")) + request(0, h("01 03 160B 0002"))
          + request(0, h("01 5A 0000 33 5152322E 00000020")) + request(0, h("01 5A 0000 34 0001 0000"))
          + request(0, h("01 5A 0000 34 0001 0001")) + request(0, h("01 5A 0000 35 0001 0000")))
    write("drive_responders", "rtu_refused_everything",
          prefix(flags=3, code=4, diagnostic=0x42, diag_exception=1)
          + request(0, h("01 03 2802 0002")) + request(0, h("01 08 0002 0000")))
    write("drive_responders", "ascii_select_read_write",
          prefix() + request(1, b"##01") + request(1, b"0201002800000000") + request(1, b"0901002800000009")
          + request(1, b"0201002900000000") + request(1, b"#02") + request(1, b"0201002800000000"))
    sdo_read = bytes([0x40, 0x28, 0x30, 1, 0, 0, 0, 0])
    sdo_write = bytes([0x2B, 0x28, 0x30, 2, 0x10, 0, 0, 0])
    wire_frame = b"C" + struct.pack("<HIB", 0, 0x601, 8) + bytes([0x40, 0x18, 0x10, 1, 0, 0, 0, 0])
    write("drive_responders", "sdo_upload_download",
          prefix(recorder=bytes(range(12))) + request(2, sdo_read) + request(2, sdo_write)
          + request(2, bytes([0x23, 0x04, 0x30, 9]) + (0x00170032).to_bytes(4, "little"))
          + request(2, bytes([0x40, 0x04, 0x30, 11, 0, 0, 0, 0])) + request(2, bytes([0x40, 0x04, 0x30, 12, 0, 0, 0, 0]))
          + request(0x12, wire_frame))
    dn_get = struct.pack("<BHHH", 0x0E, 140, 1, 1)
    dn_set = struct.pack("<BHHH", 0x10, 140, 1, 2) + (500).to_bytes(2, "little")
    dn_wire = b"E" + struct.pack("<HBBHHHH", 125, 1, 0x0E, 100, 1, 1, 0)
    write("drive_responders", "devicenet_get_set",
          prefix() + request(3, dn_get) + request(3, dn_set) + request(3, struct.pack("<BHHH", 0x10, 141, 1, 1) + b"\1")
          + request(3, struct.pack("<BHHH", 0x0E, 100, 1, 1)) + request(0x13, dn_wire))


def parameter_files():
    samples = SOURCE / "gui" / "data" / "samples"
    for sample in sorted(samples.glob("*.qrx")):
        write("parameter_file", "sample_" + sample.stem, sample.read_bytes())
    header = b"#FileFormat=QOMA 1\r\n#DevPrgNumb=0x00005301\r\n#DevPrgVers=0x00000104\r\n#DevDevName=QSD\r\n\r\n"
    write("parameter_file", "every_section", header
          + b"[Parameter]\r\n38,3,-25,\"Numerator\"\r\n50,4,0x10,\"\"\r\n48,1,1474.5,\"Start\"\r\n\r\n"
          + b"[SCOPE_ACQUISITION_DATA]\r\n00010002\r\n\r\n[SCOPE_COMMENT]\r\ntext\r\n\r\n[TUNE_CONFIGURATION_1]\r\n\r\n"
          + b"[FAULT_1]\r\n60,1,5\r\n\r\n[Monitoring]\r\n50,4\r\n0,0\r\n\r\n[SynchronousErrors]\r\n001 x\r\n\r\n"
          + b"[MotionSequenceData]\r\n1 48 17 1                # Typ\r\n\r\n")
    write("parameter_file", "short_line", header + b"[Parameter]\r\n5,13\r\n\r\n")
    # Line feeds alone, and text whose byte-order mark says UTF-16.
    lf = header + b"[Parameter]\r\n38,3,-25,\"Fu\xdf\x96Test\"\r\n\r\n[Monitoring]\r\n50,4\r\n\r\n"
    write("parameter_file", "line_feeds", lf.replace(b"\r\n", b"\n"))
    write("parameter_file", "utf16_marked", b"\xff\xfe" + lf.decode("cp1252").encode("utf-16-le"))
    write("parameter_file", "cut_short", header + b"[Parameter]\r\n38,3,7")
    # A blank that the code page cannot write before a monitoring row's subindex.
    write("parameter_file", "utf16_ideographic_blank_in_monitoring", b"\xff\xfe" + (
        header.decode("cp1252") + "[Parameter]\r\n38,3,7\r\n\r\n[Monitoring]\r\n50,\u30004\r\n\r\n").encode("utf-16-le"))
    for script in sorted(samples.glob("*.qre")):
        write("script_file", "sample_" + script.stem, script.read_bytes())
    write("script_file", "both_forms", b"write 38 3 4\r\nwrite   38  4   0x3  tail\r\nwrite GEAR.NUMERATOR -2\r"
          b"write \"quoted name\" 1\r\nWrite 1 1 1\r\n  write 1 1 1\r\n")
    write("script_file", "no_value", b"write 38 3\r\n")


def fault_sections():
    entry = b"51,1,29953\r\n51,2,3\r\n51,4,43425\r\n51,3,26\r\n"
    recorded = b"51,5,1\r\n51,6,2\r\n51,11,3250\r\n51,8,1500\r\n51,7,250\r\n51,10,412\r\n51,9,385\r\n"
    write("fault_sections", "three_entries", b"".join(b"[FAULT_%d]\r\n" % n + entry + recorded + b"\r\n" for n in (1, 2, 3)))
    write("fault_sections", "a_gap_and_a_zero", b"[FAULT_1]\r\n51,1,0\r\n51,2,1\r\n51,4,1\r\n51,3,1\r\n\r\n"
          + b"[FAULT_2]\r\n" + entry + b"\r\n[FAULT_4]\r\n" + entry + b"\r\n")
    write("fault_sections", "short_section_and_top_bits", b"[FAULT_1]\r\n51,1,12817\r\n\r\n[FAULT_2]\r\n"
          + b"51,1,4294967295\r\n51,2,65535\r\n51,4,4294967295\r\n51,3,2147483648\r\n51,11,0x10\r\n")
    write("fault_sections", "bad_address", b"[FAULT_1]\r\n" + entry + b"40000,1,5\r\n\r\n")


def module_ini():
    write("module_ini", "shipped_file", (SOURCE / "gui" / "data" / "module.ini").read_bytes())
    write("module_ini", "ten_slots_then_one_more",
          b"[DEVCFG_DEFINITION]\r\n" + b"".join(b"P%d=DEVCFG_MAINBOARD\r\n" % n for n in range(1, 12)))
    write("module_ini", "slot_beyond_16_bits", b"[DEVCFG_DEFINITION]\r\nP1=DEVCFG_MAINBOARD\r\nP99999=X\r\n")
    write("module_ini", "slot_4_4e75", b"[DEVCFG_DEFINITION]\nP4.4e75=DEVCFG_MAINBOARD\n")
    write("module_ini", "edges_signs_and_hex",
          b"[DEVCFG_DEFINITION]\r\nP32767=A\r\nP-32768=B\r\nP&hFFFF=C\r\nP=D\r\nPx=E\r\nP1e999\r\n\r\nP2=F\r\n")
    write("module_ini", "no_section", b"[DEVCFG_SENSTYPE]\r\n0x02=Incremental encoder\r\n")


# --- flash_files -----------------------------------------------------------
def srecord(kind, address, data):
    width = {1: 2, 2: 3, 3: 4, 5: 2, 9: 2}[kind]
    body = bytes([width + len(data) + 1]) + address.to_bytes(width, "big") + bytes(data)
    return "S%d%s%02X" % (kind, body.hex().upper(), ~sum(body) & 0xFF)


def flash_files():
    image = "\n".join([srecord(1, 0, [0x11, 0x22, 0x33, 0x44]), srecord(1, 2, [0xAA, 0xBB]),
                       srecord(3, 0x100000, list(range(32))), srecord(5, 3, []), srecord(9, 0, [])]) + "\n"
    header = "#FILE=drive.s19\n#KOMP=A\n#KOMP=1F\n#PROG=64\n#VERS=3F2\n#DATE=2008-02-26\n#DESC=a=b\n#FAPI=X1\n"
    write("flash_files", "firmware_with_header", bytes([0]) + (header + image).encode())
    write("flash_files", "firmware_with_its_own_checksum",
          bytes([0]) + (image + srecord(2, 0x3F7FF4, [1, 2, 3, 4]) + "\n").encode())
    write("flash_files", "firmware_crlf", bytes([0]) + (header + image).replace("\n", "\r\n").encode())
    write("flash_files", "flash_api", bytes([1]) + image.encode())
    write("flash_files", "overlapping_records", bytes([1]) + (image + srecord(1, 1, [5, 6]) + "\n").encode())
    write("flash_files", "odd_byte_count", bytes([0]) + (srecord(1, 0, [1, 2, 3]) + "\n").encode())
    write("flash_files", "header_only", bytes([0]) + header.encode())


# --- GUI: string table, command line, code page -----------------------------
def gui():
    write("gui_string_table", "shipped_table", (SOURCE / "gui" / "data" / "strings.txt").read_bytes())
    write("gui_string_table", "escapes_comments_blanks",
          "# comment\r\n\r\n1\tLine one\\nLine two\r\n2\tTab\\there, backslash \\\\ and \\r\n32767\t\n")
    write("gui_string_table", "number_given_twice", "5\tfirst\n5\tsecond\n")
    write("gui_string_table", "unknown_escape", "5\tbad \\q escape\n")
    write("gui_command_line", "auto_connect", "/AUTO\0/PROTOCOL=ModbusTCP\0/CONFIG=/home/user/qoma settings")
    write("gui_command_line", "parameter_file", '"/home/user/drive one.QRX"')
    write("gui_command_line", "expert_code_and_login", "/EXPERT=Expert42\0/EXPERTISE\0/AUTOSTART")
    write("gui_command_line", "value_with_equals", "/CONFIG=a=b\0/PROTOCOL\0/unknown=1")
    write("gui_command_line", "options_then_file", "/AUTO\0drive2.qrx")
    write("gui_command_line", "expert_then_file", "/EXPERT=Expert42\0drive2.qrx")
    write("gui_command_line", "config_then_file", "/CONFIG=/home/tech/qoma\0drive2.qrx")
    write("gui_command_line", "options_then_absolute_file", "/AUTO\0/PROTOCOL=ModbusTCP\0/home/tech/axis.QRX")
    write("recording_addresses", "signal_address", "U16:50.4")
    write("recording_addresses", "signal_with_name", "S32:28.2 actual speed")
    write("recording_addresses", "index_beyond_16_bits", "U16:40000.1")
    write("recording_addresses", "trigger_second_dot", "50.4.5")
    write("recording_addresses", "blanks_sign_exponent", " -3 . 2e1 ")
    write("gui_cp1252", "every_byte", bytes(range(256)))
    write("gui_cp1252", "euro_quotes_and_beyond", "€ „quoted“ – Ω ✓ \U0001F600".encode("utf-16-le"))


# --- settings_file ---------------------------------------------------------
def settings_file():
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n<ComParameter xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
            ' xsi:noNamespaceSchemaLocation="LastSettings.xsd">\n')
    common = ("<InterfaceID>1</InterfaceID><DeviceAddress>7</DeviceAddress><DontShow>1</DontShow>"
              "<NodeGuard><Enabled>1</Enabled><Interval>3</Interval></NodeGuard>")
    branches = [
        "<ModbusRS485><Baudrate>19200</Baudrate>" + common + "<ModbusRS485_Parity>N</ModbusRS485_Parity>"
        "<ModbusRS485_Databits>8</ModbusRS485_Databits><ModbusRS485_Stopbits>2</ModbusRS485_Stopbits></ModbusRS485>",
        "<ModbusRS485_NetworkScan><ScanRange>1-5,7</ScanRange></ModbusRS485_NetworkScan>",
        "<DeviceNetCan><Baudrate>500</Baudrate>" + common + "<DeviceNetCan_ClientMacId>62</DeviceNetCan_ClientMacId>"
        "<DeviceNetCan_DncStart_Timeout>99</DeviceNetCan_DncStart_Timeout>"
        "<DeviceNetCan_AutobaudNumTry>5</DeviceNetCan_AutobaudNumTry></DeviceNetCan>",
        "<TarvelinRS485><Baudrate>9600</Baudrate>" + common + "<TarvelinRS485_Parity>E</TarvelinRS485_Parity>"
        "<TarvelinRS485_Databits>7</TarvelinRS485_Databits><TarvelinRS485_Stopbits>1</TarvelinRS485_Stopbits>"
        "</TarvelinRS485>",
        "<CanOpen_UVO><Baudrate>1000</Baudrate>" + common + "</CanOpen_UVO>",
        "<CanOpen_PYR_NetworkScan><ScanRange>1-127</ScanRange></CanOpen_PYR_NetworkScan>",
        "<ModbusTCP>" + common + "<IpAddress>16820416</IpAddress><EthernetPort>502</EthernetPort></ModbusTCP>",
    ]
    # In the order of the target's kinds.
    kinds = ["modbus_rs485", "modbus_rs485_scan", "devicenet", "devicenet_scan", "tarvelin_rs485",
             "tarvelin_rs485_scan", "canopen_uvo", "canopen_uvo_scan", "canopen_pyr", "canopen_pyr_scan", "modbus_tcp"]
    every = head + "\n".join(branches) + "\n</ComParameter>\n"
    for number, kind in enumerate(kinds):
        write("settings_file", "every_branch_read_by_" + kind, bytes([number]) + every.encode())
    write("settings_file", "null_character_part_way", bytes([10]) + (
          head + "<ModbusTCP><IpAddress>16820416</IpAddress><EthernetPort>&#0;</EthernetPort></ModbusTCP>"
          + branches[0] + "</ComParameter>\n").encode())
    write("settings_file", "values_out_of_range", bytes([0]) + (
          "<ComParameter><ModbusRS485><Baudrate>12345</Baudrate><DeviceAddress>999</DeviceAddress>"
          "<NodeGuard><Interval>-4</Interval><Enabled>2</Enabled></NodeGuard></ModbusRS485>"
          "<DeviceNetCan><DeviceNetCan_DncStart_Timeout>0</DeviceNetCan_DncStart_Timeout></DeviceNetCan>"
          "</ComParameter>").encode())
    write("settings_file", "another_root", bytes([0]) + b"<Settings><ModbusRS485><DeviceAddress>3</DeviceAddress></ModbusRS485></Settings>")
    write("settings_file", "entity_in_a_value", bytes([1]) + (
          '<?xml version="1.0"?>\n<!DOCTYPE ComParameter [<!ENTITY a "12">]>\n'
          "<ComParameter><ModbusRS485><DeviceAddress>&a;</DeviceAddress></ModbusRS485></ComParameter>").encode())
    write("settings_file", "empty_file", bytes([2]))


# --- orsa_buffer -----------------------------------------------------------
def orsa_word(value):
    return "%04X" % (value & 0xFFFF)


def orsa_dword(value):
    # The less significant word first.
    return orsa_word(value) + orsa_word(value >> 16)


def orsa_text(channels, samples, triggers=(), sample_time=1000, counts=None, trigger_pos=0, scope_mode=5):
    """A recorder buffer: channels as (logical, physical) addresses, samples
    point by point, trigger table entries as (logical, physical, value);
    counts overrides the announced channel and point counts."""
    points = len(samples) // len(channels) if channels else 0
    n, p = counts if counts else (len(channels), points)
    out = orsa_word(n) + orsa_word(p)
    for logical, physical in channels:
        out += orsa_dword(logical) + orsa_dword(physical)
    out += orsa_dword(0x00040029) + orsa_dword(0x00010000)  # trigger signal
    out += orsa_dword(sample_time)
    out += orsa_dword(0) * 2 + orsa_dword(0) + orsa_dword(0xFFFE0001)  # masks, levels
    out += orsa_word(0) + orsa_word(0) + orsa_word(trigger_pos) + orsa_word(scope_mode) + orsa_word(0)
    out += orsa_word(len(triggers))
    for logical, physical, value in triggers:
        out += orsa_dword(logical) + orsa_dword(physical) + orsa_dword(value)
    out += orsa_dword(0)  # power-on time
    for sample in samples:
        out += orsa_dword(sample)
    return out


def orsa_buffer():
    one = [(0x00010029, 0x80000000)]
    two = one + [(0x0001002A, 0x80000001)]
    good = orsa_text(two, range(1, 7))
    write("orsa_buffer", "two_channels", good)
    write("orsa_buffer", "trigger_table", orsa_text(one, [5, 0x10000], triggers=[(0x00010029, 0x80000000, 5)],
                                                     trigger_pos=1))
    write("orsa_buffer", "rest", orsa_text(one, [0xFFFFFFFF]) + "ABCDEF01")
    write("orsa_buffer", "short", good[:-1])
    write("orsa_buffer", "not_hex", orsa_text(one, [1]).replace("0029", "G029", 1))
    write("orsa_buffer", "zero_points", orsa_text(one, [], counts=(1, 0)))
    write("orsa_buffer", "zero_channels", orsa_text([], [], counts=(0, 1)))
    # Counts that would size a huge record from a few characters.
    write("orsa_buffer", "huge", orsa_word(0x7FFF) + orsa_word(0x7FFF))
    write("orsa_buffer", "beyond_limit", orsa_word(0x8000) + orsa_word(1) + good[8:])


# --- typed_value ----------------------------------------------------------
def typed_values():
    # decimals byte, limits byte (high bit: a divisor), the text typed
    cases = {
        "whole_uint32": (0, 2, "4294967295"),
        "fraction_on_a_large_value": (0, 2, "1000001.5"),
        "trailing_zeros": (3, 2, "5000.0000"),
        "decimal_beyond_three": (3, 2, "5000.0004"),
        "blanks_around": (0, 3, "\u00a0\u3000-2147483648\r\v"),
        "empty": (0, 5, ""),
        "letters": (2, 4, "1.5A"),
        "point_first": (1, 4, ".5"),
        "divisor_zero": (0, 0x80 | 1, "0"),
        "decimals_beyond_a_double": (255, 6, "0"),
        "exponent": (0, 3, "1e3"),
    }
    for name, (decimals, limits, text) in cases.items():
        write("typed_value", name, bytes([decimals, limits]) + text.encode("utf-8"))


if __name__ == "__main__":
    rtulink()
    modbus()
    tarvelin()
    canopen()
    devicenet()
    reassembly()
    xml()
    ini()
    registry()
    errcodes()
    drive()
    parameter_files()
    fault_sections()
    module_ini()
    flash_files()
    gui()
    settings_file()
    orsa_buffer()
    typed_values()
