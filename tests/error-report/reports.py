"""Runs programs that end in a crash report, and reads what they leave."""

import os
import re
import struct
import subprocess
import sys
import time
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "stand-ins" / "crash"))
from support_desk import windows_command

# How long the screen may take to show what a test waits for.
SCREEN_SECONDS = 30

QUESTION = "dialog: Reporting a crash - Kavitane"
ENTRIES = ["_sysinfo.txt", "minidump.dmp", "_kvlog.txt", "_versioninfo.txt", "_minitrace.txt"]
SEPARATOR = "\r\n==================\r\n"


def run(program, *args, timeout=None):
    """The lines that the program prints, with the crash dialog cut to its title. A program that has not ended
    after `timeout` seconds is ended, and fails the run."""
    env = dict(os.environ, **({"KV_TIMEOUT": str(timeout)} if timeout else {}))
    output = subprocess.check_output(windows_command(program, *args), text=True, env=env)
    return [QUESTION if line.startswith(QUESTION) else line for line in output.splitlines()]


def run_side_by_side(case):
    """Runs the tests of a class, a few at a time, and exits."""
    tests = unittest.defaultTestLoader.loadTestsFromTestCase(case)

    def run_all(result):
        with ThreadPoolExecutor(4) as pool:
            list(pool.map(lambda test: test(result), tests))

    result = unittest.TextTestRunner().run(run_all)
    sys.exit(0 if result.testsRun and result.wasSuccessful() else 1)


class Minidump:
    THREAD_LIST, MODULE_LIST, EXCEPTION = 3, 4, 6
    THREAD_SIZE, MODULE_SIZE = 48, 108
    CONTEXT_ESP = 0xC4

    def __init__(self, data):
        self.data = data
        signature, _, count, directory = self.read("4sIII", 0)
        assert signature == b"MDMP"
        rows = (self.read("III", directory + 12 * index) for index in range(count))
        streams = {kind: offset for kind, _, offset in rows}

        exception = streams[self.EXCEPTION]
        thread, _, self.exception_code, _, _, address, self.parameter_count = self.read("IIIIQQI", exception)
        self.parameters = list(self.read("15Q", exception + 40))[: self.parameter_count]
        _, context = self.read("II", exception + 8 + 152)
        (esp,) = self.read("I", context + self.CONTEXT_ESP)
        thread_list = streams[self.THREAD_LIST]
        stacks = [
            self.read("I20xQI", thread_list + 4 + self.THREAD_SIZE * index)
            for index in range(*self.read("I", thread_list))
        ]
        # The thread that the dump names as the failing one holds the fault's stack.
        self.names_failing_thread = any(
            number == thread and start <= esp < start + size for number, start, size in stacks
        )
        self.modules = []
        self.failed_module = None
        module_list = streams[self.MODULE_LIST]
        for index in range(*self.read("I", module_list)):
            base, size, _, _, name = self.read("QIIII", module_list + 4 + self.MODULE_SIZE * index)
            self.modules.append(self.read_text(name).rpartition("\\")[2].lower())
            if base <= address < base + size:
                self.failed_module = self.modules[-1]

    def read(self, layout, offset):
        return struct.unpack_from("<" + layout, self.data, offset)

    def read_text(self, offset):
        (size,) = self.read("I", offset)
        return self.data[offset + 4 : offset + 4 + size].decode("utf-16-le").rstrip("\0")


class Screenshot:
    """What the test display shows, as ImageMagick's import takes it from the X server."""

    def __init__(self):
        self.ppm = subprocess.check_output(["import", "-window", "root", "-depth", "8", "ppm:-"])
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", self.ppm)
        self.width = int(header[1])
        self.pixels = self.ppm[header.end() :]

    def crop(self, rect):
        """The rows of RGB bytes within a rectangle (left, top, width, height)."""
        left, top, width, height = rect
        rows = range(top * self.width * 3, (top + height) * self.width * 3, self.width * 3)
        return [self.pixels[row + left * 3 : row + (left + width) * 3] for row in rows]



def wait_for_screen(shows):
    """The first screenshot for which `shows` is true, or the last one when the screen took too long."""
    deadline = time.monotonic() + SCREEN_SECONDS
    while not shows(shot := Screenshot()) and time.monotonic() < deadline:
        time.sleep(0.1)
    return shot


def parse_rect(text):
    return tuple(int(number) for number in text.split())


class ShownUi:
    """A run of show-crash-ui: its "NAME: VALUE" lines, read until `count` have come. It ends on leaving."""

    def __init__(self, count, *args):
        self.process = subprocess.Popen(
            windows_command("show-crash-ui.exe", *args), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True
        )
        lines = [self.process.stdout.readline().rstrip("\n") for _ in range(count)]
        self.facts = dict(line.split(": ", 1) for line in lines if ": " in line)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.communicate("\n", timeout=120)

    @staticmethod
    def keep_screen(name):
        """Saves the screen as NAME.png into the folder that KV_SCREENSHOTS names, if it names one."""
        if folder := os.environ.get("KV_SCREENSHOTS"):
            subprocess.run(["import", "-window", "root", str(Path(folder) / f"{name}.png")], check=True)
