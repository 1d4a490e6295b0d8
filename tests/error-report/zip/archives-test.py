"""Python's zipfile reads what the zip writer makes of every kind of source and target."""

import calendar
import os
import random
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

WIN = Path(__file__).resolve().parents[3] / "scripts" / "win"
MODIFIED = (2012, 6, 4, 11, 39, 48)
# Apart from the modification time, so that an exchange of the two shows where reading leaves it alone too.
ACCESSED = (2031, 1, 2, 3, 4, 6)
# FILETIME counts 100 ns units since 1601; Unix time counts seconds since 1970.
FILETIME_UNITS_PER_SECOND = 10_000_000
FILETIME_SECONDS_BEFORE_1970 = 11_644_473_600
NOISE = random.Random(1).randbytes(70_000)
INPUTS = {
    "empty.txt": b"",
    "noise.bin": NOISE,
    "repeats.zip.txt": b"again and " * 10_000,
    "far.bin": NOISE[:32_000] * 3,
    "stored.Tgz": b"stored as it is " * 2_000,
    "caf\u00e9.txt": b"a name in the OEM code page",
}
TARGETS = ("name", "handle", "memory", "pipe")


class Archives(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(cls.enterClassContext(tempfile.TemporaryDirectory()))
        (cls.folder / "input").mkdir()
        for name, data in INPUTS.items():
            path = cls.folder / "input" / name
            path.write_bytes(data)
            os.utime(path, (calendar.timegm(ACCESSED), calendar.timegm(MODIFIED)))
        subprocess.run([WIN, "write-archives.exe", f"Z:{cls.folder}"], check=True)

    def noted_times(self, target):
        """The creation, access and modification times, in Unix seconds, of each file as it was packed."""
        notes = {}
        for line in (self.folder / f"{target}.times").read_text(encoding="utf-8").splitlines():
            entry, *ticks = line.split(" ")
            seconds = (int(t) // FILETIME_UNITS_PER_SECOND - FILETIME_SECONDS_BEFORE_1970 for t in ticks)
            notes[entry] = tuple(seconds)
        return notes

    def open(self, target):
        return self.enterContext(zipfile.ZipFile(self.folder / f"{target}.zip"))

    def test_every_entry_reads_back(self):
        expected = {"folder/": b""}
        for source in ("name", "handle", "memory", "pipe"):
            expected |= {f"{source}/{name}": data for name, data in INPUTS.items() if data or source != "memory"}
        for target in TARGETS:
            with self.subTest(target):
                archive = self.open(target)
                self.assertEqual(sorted(archive.namelist()), sorted(expected))
                self.assertEqual([name for name in expected if archive.read(name) != expected[name]], [])

    def test_sizes_stand_in_the_local_header_or_else_behind_the_data(self):
        for target in TARGETS:
            raw = (self.folder / f"{target}.zip").read_bytes()
            for entry in self.open(target).infolist():
                with self.subTest(target=target, entry=entry.filename):
                    stored = entry.filename.endswith((".Tgz", "/"))
                    self.assertEqual(entry.compress_type, 0 if stored else 8)
                    self.assertEqual(entry.flag_bits, (0 if stored else 2) | (8 if target == "pipe" else 0))
                    totals = struct.pack("<3I", entry.CRC, entry.compress_size, entry.file_size)
                    start = entry.header_offset
                    if target == "pipe":
                        end = start + 30 + len(entry.filename) + 17 + entry.compress_size
                        self.assertEqual(raw[end : end + 16], b"PK\7\10" + totals)
                    else:
                        self.assertEqual(raw[start + 14 : start + 26], totals)

    def test_offsets_count_the_bytes_before_the_archive(self):
        raw = (self.folder / "handle.zip").read_bytes()
        self.assertTrue(raw.startswith(b"bytes before the archivePK\3\4"))
        (directory,) = struct.unpack("<I", raw[-6:-2])
        self.assertEqual(raw[directory : directory + 4], b"PK\1\2")

    def test_entries_carry_times_and_attributes(self):
        archive = self.open("name")
        file = archive.getinfo("name/noise.bin")
        self.assertEqual(file.date_time, MODIFIED)
        self.assertEqual(file.extra, b"UT\5\0\7" + struct.pack("<I", calendar.timegm(MODIFIED)))
        self.assertEqual((file.create_system, file.create_version, file.extract_version), (11, 23, 20))
        self.assertEqual(file.external_attr, 0x81800020)
        self.assertEqual(archive.getinfo("folder/").external_attr, 0x41C00010)
        block = archive.getinfo("memory/noise.bin")
        self.assertEqual(block.external_attr, 0x80000000)
        self.assertAlmostEqual(calendar.timegm(block.date_time), time.time(), delta=300)

    def test_the_local_header_carries_the_modification_access_and_creation_times(self):
        raw = (self.folder / "name.zip").read_bytes()
        entry = self.open("name").getinfo("name/noise.bin")
        name_length, extra_length = struct.unpack_from("<HH", raw, entry.header_offset + 26)
        extra = raw[entry.header_offset + 30 + name_length :][:extra_length]
        self.assertEqual(extra[:5], b"UT\x0d\0\7")
        # The access time is the file system's, as it stood when the file was packed: the mount's policy may
        # have moved it when the file was read, and the creation time may be its modification time.
        created, accessed, modified = self.noted_times("name")["name/noise.bin"]
        self.assertEqual(modified, calendar.timegm(MODIFIED))
        self.assertNotEqual(accessed, modified)
        self.assertEqual(struct.unpack("<3I", extra[5:]), (modified, accessed, created))


if __name__ == "__main__":
    unittest.main()
