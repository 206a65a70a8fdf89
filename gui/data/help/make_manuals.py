#!/usr/bin/env python3
"""Writes the sample help manuals: small PDF files with one page per topic,
each topic a named destination and a bookmark (outline entry) of the same
name, so that help on a parameter can go to its page. Run it here; its
output is checked in."""

MANUALS = {
    "servo_manual.pdf": ("Servo drive QSD - manual", [
        ("Startup0", "Start-up message: motor replaced"),
        ("MAND_ACCESSLEVEL", "Parameter MAND_ACCESSLEVEL: access level"),
        ("MAND_ACCESSEXCL", "Parameter MAND_ACCESSEXCL: exclusive access"),
        ("MAND_TOOLACCESS", "Parameter MAND_TOOLACCESS: tool access"),
        ("MAND_PRGNR", "Parameter MAND_PRGNR: program number"),
    ]),
    "servo_extension.pdf": ("Servo drive QSD - extension modules", [
        ("Modules", "Plug-in modules"),
    ]),
    "qoma_software.pdf": ("QOMA - software manual", [
        ("Overview", "Overview"),
        ("Connect", "Connecting a drive"),
    ]),
}


def pdf_text(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def manual(title, topics):
    objects = []  # bodies, numbered from 1

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages = add(None)
    outlines = add(None)
    font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    page_ids = []
    for i, (name, heading) in enumerate(topics):
        stream = "BT /F1 18 Tf 72 720 Td %s Tj ET\nBT /F1 11 Tf 72 690 Td %s Tj ET\n" % (
            pdf_text(heading), pdf_text("%s, page %d" % (title, i + 1)))
        content = add("<< /Length %d >>\nstream\n%sendstream" % (len(stream), stream))
        page_ids.append(add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] "
                            "/Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>" % (pages, font, content)))
    items = []
    for i, (name, heading) in enumerate(topics):
        items.append(add(None))
    for i, (name, heading) in enumerate(topics):
        links = "/Parent %d 0 R" % outlines
        if i > 0:
            links += " /Prev %d 0 R" % items[i - 1]
        if i + 1 < len(items):
            links += " /Next %d 0 R" % items[i + 1]
        objects[items[i] - 1] = "<< /Title %s %s /Dest [%d 0 R /XYZ 0 792 0] >>" % (pdf_text(name), links, page_ids[i])
    dests = " ".join("/%s [%d 0 R /XYZ 0 792 0]" % (name, page_ids[i]) for i, (name, _) in enumerate(topics))
    objects[catalog - 1] = "<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R /Dests << %s >> >>" % (
        pages, outlines, dests)
    objects[pages - 1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % p for p in page_ids), len(page_ids))
    objects[outlines - 1] = "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>" % (
        items[0], items[-1], len(items))

    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body.encode("latin-1"))
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    return bytes(out)


if __name__ == "__main__":
    for name, (title, topics) in MANUALS.items():
        with open(name, "wb") as f:
            f.write(manual(title, topics))
