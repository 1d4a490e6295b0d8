"""The shipped DLL in the stand-in browser, from a fault in the add-on to the support desk."""
# Shares: desktop
# Time-out: 600

import hashlib
import re
import tempfile
import unittest
from pathlib import Path

from reports import ENTRIES, QUESTION, SEPARATOR, Minidump, run, run_side_by_side
from support_desk import PROGRAMS, SupportDesk, open_zip, windows_path

UPLOAD = r"POST http://[^/]+/php/error-kv\.php"
TICKET = r"GET http://[^/]+/php/kvhd/main/"


class Crash(unittest.TestCase):
    def crash(self, answer, upload_status=200, suffix=""):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory(suffix)))
        with SupportDesk(upload_status) as self.desk:
            lines = run("play-crash.exe", self.desk.proxy, self.folder, answer)
        self.dialogs = [line for line in lines if "dialog: " in line]
        self.stopped = [line for line in lines if line.startswith("fence: ")]
        (self.zip_path,) = self.folder.glob("_kvcrash-*.zip")

    def assert_whole(self, text, *lines):
        pattern = "\n".join(lines)
        self.assertTrue(re.fullmatch(pattern, text), f"{text!r} does not match {pattern!r}")

    def assert_requests(self, *patterns):
        self.assert_whole("\n".join(self.desk.requests), *patterns)

    def test_yes_sends_the_report_and_opens_the_ticket_page(self):
        self.crash("yes")
        self.assertEqual(self.dialogs, [QUESTION])
        self.assert_requests(UPLOAD, TICKET + r"\?describe_coredump")

        (form,) = self.desk.forms
        self.assertEqual(list(form), ["name", "dump"])
        self.assertEqual(form["name"].get_content(), "7.7.8.8")
        self.assertEqual(form["dump"].get_content_type(), "application/octet-stream")
        self.assertEqual(form["dump"].get_content(), self.zip_path.read_bytes())
        names = " ".join(sorted(path.name for path in self.folder.iterdir()))
        self.assert_whole(names, r"_kv\.log _kvcrash-\d{8}-\d{6}\.zip _kvd-\d{8}-\d{6}\.tmp mwc\S+")

        archive = open_zip(form)
        self.assertEqual(archive.namelist(), ENTRIES)
        dump = Minidump(archive.read("minidump.dmp"))
        self.assertIn("kv-np-plugin.dll", dump.modules)
        self.assertEqual(dump.failed_module, "kavitane.dll")
        self.check_texts(lambda name: archive.read(name).decode())

    def check_texts(self, read):
        digest = hashlib.md5((PROGRAMS / "kv-np-plugin.dll").read_bytes()).hexdigest()
        self.assert_whole(
            read("_versioninfo.txt"),
            r"\d{4}/\d\d/\d\d \d{6}\.\d{3}\r",
            r"Version 7\.7\.8\.8 \(, [A-Z]{3}\) Jun  4 2012 11:39:48\r",
            r"IE: \d+\.\d+\.\d+ bnp= lm=0 tb=-1 wl=-1 tc=0 bc=0 \r",
            r"OS: \d+\.\d+ build \d+ \(.*\) p=2  t=\d+\r\n\r\n\r\n\r",
            r".*\\play-crash\.exe:0\.0\.0\.0\r",
            r".*\\kv-np-plugin\.dll - Bad signature, corrupted file\r",
            rf"hash: {digest}\r\n\r",
            r"Mem %=\d+ tp=\d+ ap=\d+ tf=\d+ af=\d+ tls=\d+\r\n",
        )
        self.assert_whole(
            read("_sysinfo.txt"),
            r"--- Memory Info -{12}\r\n\d+ percent of memory is in use\.\r",
            r"(There are [\d,]+ free out of [\d,]+ total bytes of [a-z ]+\.\r\n){3}",
            r"fh=[1-9]\d* ic=16x16 nm=1 bpx=\d+ pm=(\d+x\d+) vs=\2 vl=0 vt=0--- Processes Info -{9}\r",
            r"Our Module: Path=.*\\play-crash\.exe Ver=0\.0\.0\.0\r",
            r"(?s:.*)kv-np-plugin\.dll:7\.7\.8\.8\r\n(?s:.*)",
        )
        stamp = r"\d\d-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[0\]"
        self.assert_whole(
            read("_kvlog.txt"),
            r"\n\n\*\*\* TRACER LOG FROM: .*\n=== DATE: .*\n\n\n\n\*\*\*",
            stamp + r" KvSetup started from .*\\play-crash\.exe\r",
            stamp + r" KvSetup command line \r",
            rf"{SEPARATOR}Kavitane\.dll signature: Bad signature, corrupted file{SEPARATOR}{SEPARATOR}\r",
            rf"The dump file is located at: .*\\_kvd-[-\d]+\.tmp{SEPARATOR}",
        )
        trace = read("_minitrace.txt")
        # The one plug-in instance took the module lock without loading the DLL again.
        self.assertRegex(trace, r"(?m)^\d{6}\.\d{3} .*: [0-9A-Fa-f]{8} LM: rc=0 L=0 LL=0 ML=1\r$")
        self.assertRegex(trace, r"(?m)^\d{6}\.\d{3} .*BADE: mf=0 sd=0 msg=\|\r$")

    def test_no_sends_nothing(self):
        self.crash("no")
        self.assertEqual(self.dialogs, [QUESTION])
        self.assert_requests()

    def test_a_cleared_box_opens_no_page_and_no_path_breaks_the_form(self):
        # The low bytes of these are CR, LF, a quote, zero and "A".
        self.crash("yes-unchecked", suffix="\u010d\u010a\u0122\u0100\u0141")
        self.assert_requests(UPLOAD)
        (form_file,) = self.folder.glob("mwc*")
        sent_path = windows_path(self.folder)[:-5] + "____A\\" + self.zip_path.name
        self.assertIn(f'name="dump"; filename="{sent_path}"\r\n'.encode(), form_file.read_bytes())
        self.assertEqual(open_zip(self.desk.forms[0]).namelist(), ENTRIES)

    def test_a_failed_upload_asks_for_e_mail_and_opens_the_ticket_page(self):
        # When the proxy asks for a password, the client drops it and tries the upload host itself.
        self.crash("yes-unchecked", upload_status=407)
        self.assertEqual(len(self.stopped), 1)
        self.assert_requests(UPLOAD, TICKET)
        plea = r"Failed to send the crash report\. Please send us report by e-mail to \S+@\S+\."
        box = r"dialog: Kavitane Crash Reporting \| .+ " + plea
        self.assert_whole("\n".join(self.dialogs), QUESTION, box)
        self.assertRegex((self.folder / "_kv.log").read_text(), plea)


if __name__ == "__main__":
    run_side_by_side(Crash)
