"""The import of tab-separated text and of dBASE tables through the load command."""
import datetime
import os
import struct

from harness import ProgramTest, main, wait_for


def dbf(fields, records):
    """A dBASE III table: fields as (name, type, length, decimals), records as lists of texts."""
    rec_len = 1 + sum(f[2] for f in fields)
    head_len = 32 + 32 * len(fields) + 1
    today = datetime.date(2026, 12, 27)
    out = struct.pack("<BBBBIHH20x", 3, today.year - 1900, today.month, today.day, len(records), head_len, rec_len)
    for name, typ, length, dec in fields:
        out += struct.pack("<11sc4xBB14x", name.encode("ascii"), typ.encode(), length, dec)
    out += b"\r"
    for rec in records:
        out += b" "
        for (name, typ, length, dec), value in zip(fields, rec):
            v = value.encode("cp1252")
            out += v.rjust(length) if typ == "N" else v.ljust(length)
    return out + b"\x1a"


class Import(ProgramTest):
    def sheet(self):
        self.s.focus_sheet()
        return self.s.copy_cells(["ctrl+a", "ctrl+c"])

    def document_name(self):
        """The name in the frame's caption; "leer" before the first document command."""
        t = self.s.title(self.s.frame)
        return t[t.index("[") + 1:-1] if t.endswith("]") else "leer"

    def test_text_import_keeps_the_document_name(self):
        s = self.s
        path = os.path.join(s.work, "messung.txt")
        with open(path, "wb") as f:
            f.write("\tDruck\tTemperatur\r\nMärz\t1,5\t20\r\nApril\t2\tkalt\r\n".encode("cp1252"))
        name = self.document_name()
        s.menu("d", "l")
        s.file_dialog("Datenblatt laden", path)
        wait_for("the import", lambda: b"Temperatur" in self.sheet())
        self.assertEqual(self.document_name(), name, "an import keeps the document's name")
        self.assertEqual(self.sheet(), "\tDruck\tTemperatur\r\nMärz\t1.50\t20.00\r\nApril\t2.00\tkalt\r\n".encode())

    def test_dbase_import(self):
        s = self.s
        path = os.path.join(s.work, "werte.dbf")
        fields = [("ORT", "C", 10, 0), ("MENGE", "N", 8, 2), ("OK", "L", 1, 0)]
        with open(path, "wb") as f:
            f.write(dbf(fields, [["Gießen", "12.50", "T"], ["Ulm", "-3", "F"], ["7", "0.25", "T"]]))
        name = self.document_name()
        s.menu("d", "l")
        s.file_dialog("Datenblatt laden", path)
        wait_for("the import", lambda: b"MENGE" in self.sheet())
        self.assertEqual(self.document_name(), name)
        self.assertEqual(self.sheet(), ("\tORT\tMENGE\tOK\r\n1:\tGießen\t12.50\t.t.\r\n2:\tUlm\t-3.00\t.f.\r\n"
                                        "3:\t7.00\t0.25\t.t.\r\n").encode())



if __name__ == "__main__":
    main()
