"""Which failures of a DLL give a report, how many, and what its host notices of them."""
# Shares: desktop
# Time-out: 600

import shutil
import tempfile
import unittest
import zipfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from reports import ENTRIES, QUESTION, SEPARATOR, Minidump, run, run_side_by_side
from support_desk import PROGRAMS, windows_path

ASSERTION = "Assertion failed: c=7 s=broken GetLastError=f\nFile: faulty, Line: 42"
ABORTED = ["host: aborted"]
DONE = ["host: call done", "host: fault 9", "host: fault 9"]
FAILED = ["host: call failed", "host: fault 9", "host: fault 9"]
ENDED = ["host: ended at the DLL's fault"]
# Seconds: far more than a report with the answer "No" takes, far less than the suite's time-out.
HANG = 90
QUIT = "host: quit 3 waits"
# Seconds for which the user reads the first question: more than two waits for a turn, far less than the ten
# minutes for which a report waits for another's user. The waiting report then looks again at the turn a few
# seconds after the answer, while the report before it still closes.
LONG_THOUGHT = ["--think", "27"]
# Long enough for the other thread's failure to have gone on at once, if it does.
THOUGHT = ["--think", "5"]
WENT_ON = "dll: the assertion went on"


class Failure:
    """One run of the host, in a temporary folder of its own, or in the folder that `within` makes there."""

    def __init__(self, how, prepare=lambda folder: [], timeout=None, within=lambda folder: folder):
        with tempfile.TemporaryDirectory() as name:
            folder = within(Path(name))
            self.lines = run("faulty-host.exe", folder, how, *prepare(folder), timeout=timeout)
            self.files = {path.name: path.read_bytes() for path in sorted(folder.iterdir()) if path.is_file()}
            # An empty file is a name that a report took and could not fill.
            zips = [path for path in sorted(folder.glob("*.zip")) if path.is_file() and path.stat().st_size]
            self.zips = [read_zip(path) for path in zips]
        self.log = self.files.get("_kv.log", b"").decode()


def read_zip(path):
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


def long_folder(length):
    """Makes a folder whose Windows path has `length` characters. At 230 the zip's name, which has 29, fills
    MAX_PATH."""

    def make(folder):
        deep = folder / ("d" * (length - len(windows_path(folder)) - 1))
        deep.mkdir()
        return deep

    return make


def add_module(name):
    return lambda folder: [Path(shutil.copy(PROGRAMS / "kv-np-faulty.dll", folder / name))]


class Failures(unittest.TestCase):
    def test_each_kind_gives_one_report_and_no_exception_reaches_the_host(self):
        cases = [
            ("assertion", ASSERTION, FAILED),
            ("assertion-in-destructor", ASSERTION, ABORTED),
            ("pure-call", "Pure Virtual Call", ABORTED),
            ("uncaught", "Unhandled C++ exception", ABORTED),
            ("bad-parameter", "Bad Parameter: arg=size > 0 func=copy src=copy.c line=12", DONE),
        ]
        with ThreadPoolExecutor() as pool:
            failures = pool.map(Failure, [how for how, _, _ in cases])
        for (how, message, ending), failure in zip(cases, failures):
            with self.subTest(how):
                self.assertEqual(failure.lines, [QUESTION] + ending)
                (entries,) = failure.zips
                self.assertEqual(list(entries), ENTRIES)
                self.assertIn(f"{SEPARATOR}{message}\r\nThe dump file", entries["_kvlog.txt"].decode())
                self.assertEqual(Minidump(entries["minidump.dmp"]).failed_module, "kv-np-faulty.dll")

    def test_what_deeper_code_handles_gives_none(self):
        failure = Failure("handled")
        self.assertEqual(failure.lines, DONE)
        self.assertEqual(failure.files, {})

    def test_a_record_that_claims_too_many_parameters_is_dumped_with_those_it_holds_and_travels_on(self):
        failure = Failure("too-many-parameters")
        self.assertEqual(failure.lines, [QUESTION, "host: fault 1"] + DONE)
        (entries,) = failure.zips
        self.assertEqual(list(entries), ENTRIES)
        dump = Minidump(entries["minidump.dmp"])
        self.assertEqual(dump.exception_code, 0xE0000001)
        self.assertEqual(dump.parameter_count, 15)
        self.assertEqual(dump.parameters, list(range(1, 16)))

    def test_each_fault_in_a_system_dll_is_reported_once_and_travels_on(self):
        failure = Failure("two-faults")
        self.assertEqual(failure.lines, [QUESTION, "host: fault 1", QUESTION, "host: fault 2"] + DONE)
        dumps = [Minidump(data) for name, data in failure.files.items() if name.startswith("_kvd-")]
        self.assertCountEqual([dump.exception_code for dump in dumps], [0xE0000001, 0xE0000002])
        self.assertEqual(failure.log.count("TRACER LOG FROM"), 1)
        self.assertEqual(failure.log.count("KvSetup command line"), 2)

    def test_the_same_fault_once_more_is_reported_again(self):
        failure = Failure("same-fault-twice")
        self.assertEqual(failure.lines, [QUESTION, "host: fault 1", QUESTION, "host: fault 1"] + DONE)
        self.assertEqual(len([name for name in failure.files if name.startswith("_kvd-")]), 2)

    def test_two_threads_that_fault_at_once_each_get_their_own_report(self):
        failure = Failure("two-threads")
        self.assertEqual(failure.lines, [QUESTION, QUESTION] + DONE)
        self.assertEqual(len(failure.zips), 2)
        for entries in failure.zips:
            self.assertEqual(list(entries), ENTRIES)
        dumps = [Minidump(entries["minidump.dmp"]) for entries in failure.zips]
        self.assertCountEqual([dump.exception_code for dump in dumps], [0xE0000001, 0xE0000002])
        self.assertTrue(all(dump.names_failing_thread for dump in dumps))

    def test_a_report_that_goes_on_slowly_and_waits_long_for_its_user_lets_the_next_one_run_after_it(self):
        failure = Failure("two-threads-slow-report", timeout=HANG)
        self.assertEqual(failure.lines, [QUESTION, QUESTION] + DONE)
        self.assertEqual(len(failure.zips), 2)
        dumps = [Minidump(entries["minidump.dmp"]) for entries in failure.zips]
        self.assertCountEqual([dump.exception_code for dump in dumps], [0xE0000001, 0xE0000002])

    def test_a_report_waits_behind_a_question_held_long_and_behind_the_slow_close_after_its_answer(self):
        failure = Failure("two-threads-question-held", lambda folder: LONG_THOUGHT, timeout=2 * HANG)
        self.assertEqual(failure.lines, [QUESTION, QUESTION] + DONE)
        self.assertEqual(len(failure.zips), 2)

    def test_an_assertion_whose_turn_does_not_come_goes_on_unreported_and_asks_nothing(self):
        failure = Failure("assertion-while-report-is-stuck", timeout=HANG)
        self.assertEqual(failure.lines, [WENT_ON, QUESTION] + DONE)
        self.assertEqual(len(failure.zips), 1)

    def test_an_assertion_under_the_loaders_lock_goes_on_at_once_while_another_report_waits_for_its_user(self):
        failure = Failure("assertion-holding-loader-while-asked", lambda folder: THOUGHT, timeout=HANG)
        lines = [line for line in failure.lines if line != QUESTION]
        self.assertEqual(lines, [WENT_ON, "dll: the first report is over"] + DONE)
        self.assertEqual(failure.lines.count(QUESTION), 1)
        self.assertEqual(len(failure.zips), 1)

    def test_a_thread_that_gets_the_id_of_a_report_thread_that_ended_in_its_turn_has_its_failures_reported(self):
        failure = Failure("end-report-then-fail-on-its-thread-id", timeout=HANG)
        # The first fault comes once more for each report thread whose id a thread of another process took.
        tries = failure.lines.count("host: fault 1")
        self.assertIn(tries, range(1, 6))
        self.assertEqual(failure.lines, ["host: fault 1"] * tries + [QUESTION, QUESTION] + DONE)
        self.assertEqual(len(failure.zips), 2)
        # Each dump names the thread that failed, not the one whose fault the ended thread was reporting.
        dumps = [Minidump(entries["minidump.dmp"]) for entries in failure.zips]
        self.assertTrue(all(dump.names_failing_thread for dump in dumps))

    def test_a_stack_overflow_is_reported_and_then_ends_the_host(self):
        failure = Failure("stack-overflow", timeout=HANG)
        self.assertEqual(failure.lines, [QUESTION] + ENDED)
        (entries,) = failure.zips
        self.assertEqual(list(entries), ENTRIES)
        dump = Minidump(entries["minidump.dmp"])
        self.assertEqual(dump.failed_module, "kv-np-faulty.dll")
        self.assertTrue(dump.names_failing_thread)

    def test_a_stack_overflow_that_passes_two_guards_is_reported_once(self):
        failure = Failure("stack-overflow-in-two-guards", timeout=HANG)
        self.assertEqual(failure.lines, [QUESTION] + ENDED)
        self.assertEqual(len(failure.zips), 1)

    def test_a_fault_holding_the_heap_or_the_loader_or_a_lock_of_ours_never_hangs_the_process(self):
        # Another thread in the loader, allocating, made most runs hang; each run here must end. So must a fault
        # in the middle of a log line, which holds the lock that every report takes first.
        runs = ["heap", "loader", "logging"] + ["heap-while-loading"] * 8
        with ThreadPoolExecutor() as pool:
            failures = list(pool.map(lambda how: Failure(how, timeout=HANG), runs))
        for how, failure in zip(runs, failures):
            with self.subTest(how):
                self.assertIn(failure.lines, [ENDED, [QUESTION] + ENDED])

    def test_failures_inside_the_report_start_no_other(self):
        failure = Failure("during-report")
        self.assertCountEqual(failure.lines, [QUESTION, "dll: failed twice more"] + FAILED)
        self.assertEqual(failure.log.count("KvSetup command line"), 1)

    def test_a_waiting_quit_lets_the_question_be_asked_and_waits_again_after_the_report(self):
        for how, lines in [
            ("quit-then-assertion", [QUESTION, "host: call failed", "host: fault 9", QUIT, "host: fault 9"]),
            ("quit-then-fault", [QUESTION, "host: fault 1", "host: call done", "host: fault 9", QUIT, "host: fault 9"]),
        ]:
            with self.subTest(how):
                failure = Failure(how)
                self.assertEqual(failure.lines, lines)
                self.assertEqual(len(failure.zips), 1)

    def test_a_report_that_the_host_leaves_closes_its_windows_and_gives_back_the_quit_on_the_way_out(self):
        failure = Failure("leave-during-report")
        # The dialog may be gone before the user has seen it.
        lines = [line for line in failure.lines if not line.startswith(QUESTION)]
        self.assertEqual(lines, ["host: call left", "host: fault 9", QUIT, "host: fault 9"])
        self.assertEqual(len(failure.zips), 1)

    def test_a_report_that_could_not_begin_leaves_nothing_running_in_the_dll_that_the_host_lets_go(self):
        failure = Failure("leave-holding-loader", timeout=HANG)
        self.assertEqual(failure.lines, ["host: call left", "host: fault 9", "host: fault 9"])
        self.assertEqual(failure.zips, [])

    def test_a_report_left_by_a_fault_in_it_lets_the_next_report_run(self):
        for how, lines in [
            ("leave-report-then-fault", ["host: fault 2", "host: call done", "host: fault 9", QUIT, "host: fault 9"]),
            ("fault-in-report-then-again", ["host: fault 1", "host: fault 2"] + DONE),
        ]:
            with self.subTest(how):
                failure = Failure(how, timeout=HANG)
                # The first dialog may be gone before the user has seen it; the second is answered.
                self.assertEqual(failure.lines[failure.lines.index("host: fault 2") - 1], QUESTION)
                self.assertEqual([line for line in failure.lines if line != QUESTION], lines)
                self.assertEqual(len(failure.zips), 2)

    def test_a_fault_while_a_left_report_unwinds_lets_the_failing_thread_go_on_and_the_next_report_run(self):
        failure = Failure("fault-in-question-and-its-close-then-again", timeout=HANG)
        # The first question may be gone before the user has seen it. The second is answered. The thread that
        # ran the first report never runs again, and its windows stay.
        self.assertEqual(failure.lines[failure.lines.index("host: fault 2") - 1], QUESTION)
        lines = ["host: fault 1", "dll: a window of the report is left", "host: fault 2", "host: call done"]
        lines += ["host: fault 9", "host: a thread of the DLL is left", "host: fault 9"]
        self.assertEqual([line for line in failure.lines if line != QUESTION], lines)
        self.assertEqual(len(failure.zips), 2)

    def test_a_zip_in_a_folder_of_230_characters_is_created_with_its_whole_name(self):
        failure = Failure("assertion", within=long_folder(230))
        self.assertEqual(failure.lines, [QUESTION] + FAILED)
        (entries,) = failure.zips
        self.assertEqual(list(entries), ENTRIES)
        names = [name for name in failure.files if name.startswith("_kvcrash-")]
        self.assertEqual(len(names), 1)
        self.assertRegex(names[0], r"^_kvcrash-\d{8}-\d{6}\.zip$")

    def test_in_a_folder_of_240_characters_each_report_has_a_zip_and_a_dump_of_its_own_names(self):
        # The names give up the end of their time, but keep their numbers and extensions.
        failure = Failure("two-faults", within=long_folder(240))
        self.assertEqual(failure.lines, [QUESTION, "host: fault 1", QUESTION, "host: fault 2"] + DONE)
        self.assertEqual(len(failure.zips), 2)
        names = r"_kv\.log _kvcrash-\d-001\.zip _kvcrash-\d{5}\.zip _kvd-\d{5}-001\.tmp _kvd-\d{8}-\.tmp"
        self.assertRegex(" ".join(failure.files), f"^{names}$")

    def test_a_report_that_waits_for_the_user_lets_another_thread_report_after_it(self):
        runs = ["assertion-while-fault-is-reported", "fault-while-assertion-is-reported"]
        with ThreadPoolExecutor() as pool:
            failures = list(pool.map(lambda how: Failure(how, timeout=HANG), runs))
        for how, failure in zip(runs, failures):
            with self.subTest(how):
                self.assertEqual(failure.lines, [QUESTION, QUESTION] + DONE)
                self.assertEqual(len(failure.zips), 2)
                self.assertEqual(failure.log.count(f"{SEPARATOR}{ASSERTION}\r\nThe dump file"), 1)
                dumps = [Minidump(entries["minidump.dmp"]) for entries in failure.zips]
                self.assertTrue(all(dump.names_failing_thread for dump in dumps))

    def test_a_known_cause_is_explained_in_place_of_a_report(self):
        others = "Exception in Kavitane caused by Others | You have "
        nameless = "Assertion failed: c=0 s=-null- GetLastError=8\nFile: -no-file-, Line: 1"
        for arguments, box, block in [
            (["assertion-without-memory"], "Out of Resources/Memory | NOT", nameless + "\r\nMemory is full"),
            (["assertion", add_module("shw95dll.dll")], others + "Kens", "\r\nkmw_dll or shw95dll found"),
            (["assertion", add_module("GDIWXP.DLL")], others + "GDIWXP.DLL", "\r\ngdiwxp.dll found"),
        ]:
            with self.subTest(box):
                failure = Failure(*arguments)
                self.assertIn(box, failure.lines[0])
                self.assertEqual(failure.lines[1:], FAILED)
                self.assertIn(block + SEPARATOR, failure.log)
                self.assertEqual(failure.zips, [])

    def test_a_zip_that_the_disk_did_not_take_is_not_offered_and_not_left(self):
        failure = Failure("assertion-on-full-disk")
        self.assertRegex(failure.lines[0], r"Cannot create diagnostic file: cannot create ZIP file .*zip$")
        self.assertEqual(failure.lines[1:], FAILED)
        self.assertIn("The dump file is located at", failure.log, "the zip was not even begun")
        self.assertRegex(" ".join(failure.files), r"^_kv\.log _kvd-\d{8}-\d{6}\.tmp$")
        (dump,) = [data for name, data in failure.files.items() if name.endswith(".tmp")]
        self.assertTrue(dump.startswith(b"MDMP"))

    def test_a_report_that_finds_every_zip_name_taken_leaves_them_all_as_they_were(self):
        stem = "_kvcrash-20270105-013835"
        taken = [f"{stem}.zip"] + [f"{stem}-{number:03d}.zip" for number in range(1, 1000)]

        def take(folder):
            for name in taken:
                (folder / name).touch()
            return []

        failure = Failure("assertion-when-every-zip-name-is-taken", prepare=take)
        last = rf"Cannot create diagnostic file: cannot create ZIP file .*\\{stem}-999\.zip$"
        self.assertRegex(failure.lines[0], last)
        self.assertEqual(failure.lines[1:], FAILED)
        self.assertEqual(list(failure.files), ["_kv.log"] + sorted(taken))

    def test_a_zip_without_dump_log_or_trace_says_why(self):
        failure = Failure("no-dump")
        (entries,) = failure.zips
        self.assertEqual(" ".join(entries), "_sysinfo.txt minidump.err _versioninfo.txt _minitrace.txt")
        reason = entries["minidump.err"].decode()
        self.assertRegex(reason, r"^Cannot create minidump file C:\\no such folder\\_kvd-.*\.tmp: 3$")
        self.assertEqual(failure.lines, ["dialog: Kavitane Crash Reporting | Cannot dump: " + reason] + DONE)
        self.assertEqual(entries["_minitrace.txt"], b"")
        self.assertTrue(entries["_versioninfo.txt"].endswith(b"\r\nOUT OF MEMORY"))

    def test_the_version_text_and_the_trace_end_each_line_in_one_cr_lf(self):
        failure = Failure("mixed-line-ends")
        (entries,) = failure.zips
        for name in ("_versioninfo.txt", "_minitrace.txt"):
            with self.subTest(name):
                self.assertIn(b"a\r\nb\r\nc", entries[name])
                self.assertNotRegex(entries[name], rb"\r\r|(?<!\r)\n")


if __name__ == "__main__":
    run_side_by_side(Failures)
