"""What the crash report's windows put on the screen, one window at a time."""
# Shares: desktop
# Time-out: 600

import random
import re
import tempfile
import unittest
from pathlib import Path

from reports import QUESTION, Screenshot, ShownUi, parse_rect, run, wait_for_screen
from support_desk import SupportDesk, windows_path

LOG_BYTES = 8 << 20
NAME = r"\_kvcrash-20261229-223344.zip"
LONG_PATHS = {
    "the usual temporary folder": r"C:\Documents and Settings\Administrator\Local Settings\Temp" + NAME,
    "a path without blanks": "C:" + r"\folder" * 9 + NAME,
}


def trim(rows):
    """The smallest block of the rows that holds every pixel unlike the top left one."""
    background = rows[0][:3]
    columns = [
        index
        for index in range(0, len(rows[0]), 3)
        if any(row[index : index + 3] != background for row in rows)
    ]
    kept = [row for row in rows if row != background * (len(row) // 3)]
    first = rows.index(kept[0])
    return [row[columns[0] : columns[-1] + 3] for row in rows[first : first + len(kept)]]


def inked(rows):
    """The indices of the rows, and of the pixel columns, that hold a pixel unlike the top left one."""
    background = rows[0][:3]
    columns = range(0, len(rows[0]), 3)
    return (
        [index for index, row in enumerate(rows) if row != background * (len(row) // 3)],
        [index // 3 for index in columns if any(row[index : index + 3] != background for row in rows)],
    )


def is_one_colour(rows):
    return len({row[index : index + 3] for row in rows for index in range(0, len(row), 3)}) == 1


def find(rows, block):
    """The column of the leftmost place where the block of pixels lies whole within the rows, or None."""
    for left in range(0, len(rows[0]) - len(block[0]) + 1, 3):
        for top in range(len(rows) - len(block) + 1):
            if all(rows[top + y][left : left + len(line)] == line for y, line in enumerate(block)):
                return left // 3
    return None


def contains(rows, block):
    """Whether the block of pixels lies whole somewhere within the rows."""
    return find(rows, block) is not None


class Screen(unittest.TestCase):
    def test_the_progress_window_shows_the_upload_on_the_screen_and_paints_while_it_blocks(self):
        self.sending = {}
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        # A log this large goes into the zip, and keeps the sender at work after the hold: the system's socket
        # buffers take in a few megabytes at most.
        (folder / "_kv.log").write_bytes(random.randbytes(LOG_BYTES))
        with SupportDesk(during_upload=self.look_and_uncover, once_uploaded=self.look_again) as desk:
            lines = run("play-crash.exe", desk.proxy, folder, "yes")
        self.assertIn(QUESTION, lines)
        (zip_path,) = folder.glob("_kvcrash-*.zip")
        text = r"Sending Crash Report to \S+:\\n" + re.escape(windows_path(zip_path))
        self.assertRegex(self.sending.get("text", ""), f"^{text}$")
        self.assertTrue(self.sending.get("on screen"), "the screen does not show what the window paints")
        # Else the window did not need its thread to come back, and the last check would prove nothing.
        self.assertTrue(self.sending.get("uncovered"), "nothing was left for the window to paint")
        self.assertTrue(self.sending.get("on screen again"), "the window does not paint while the upload blocks")

    def look_and_uncover(self):
        """While the upload is held: the window's text is on the screen; then a window covers it, and goes."""
        self.look_at_progress_window("on screen")
        with ShownUi(1, "cover") as cover:
            covered = parse_rect(cover.facts.get("cover", "0 0 0 0"))
            wait_for_screen(lambda shot: covered[2] > 0 and is_one_colour(shot.crop(covered)))
        self.sending["uncovered"] = Screenshot().crop(self.shown) != self.painted

    def look_again(self):
        """Once the sender has gone on and the body is in, before the answer."""
        self.look_at_progress_window("on screen again")

    def look_at_progress_window(self, fact, screen="progress-during-upload"):
        """The window's text on the screen against a copy painted elsewhere."""
        with ShownUi(3, "beside") as ui:
            self.sending["text"] = ui.facts.get("text")
            shown, reference = (parse_rect(ui.facts.get(name, "0 0 0 0")) for name in ["shown", "reference"])
            alike = lambda shot: shown[2] > 0 and shot.crop(shown) == shot.crop(reference)
            shot = wait_for_screen(alike)
            ui.keep_screen(screen)
            self.sending[fact] = alike(shot)
        self.shown, self.painted = shown, shot.crop(shown)

    def test_a_long_path_is_drawn_on_one_line_with_dots_in_its_folder_part(self):
        shown = {}
        for text in [NAME, "..."]:
            with ShownUi(1, "question", text) as ui:
                link = parse_rect(ui.facts["link"])
                shown[text] = wait_for_screen(lambda shot: len(set(map(bytes, shot.crop(link)))) > 1).crop(link)
        name = trim(shown[NAME])
        for case, path in LONG_PATHS.items():
            with self.subTest(case), ShownUi(1, "question", path) as ui:
                drawn = wait_for_screen(lambda shot: contains(shot.crop(link), name)).crop(link)
                rows, columns = inked(drawn)
                self.assertLess(len(rows), 1.5 * len(name), "the path takes more than one line")
                # The dots with all the height of the line above them, where letters would show.
                dot_columns = inked(shown["..."])[1]
                line = drawn[rows[0] : rows[-1] + 1]
                dots = [row[dot_columns[0] * 3 : dot_columns[-1] * 3 + 3] for row in shown["..."][rows[0] : rows[-1] + 1]]
                name_at, dots_at = find(drawn, name), find(line, dots)
                self.assertIsNotNone(name_at, "the file name is not on the screen")
                self.assertIsNotNone(dots_at, "no dots are drawn")
                self.assertTrue(columns[0] < dots_at < name_at, "the dots do not stand between folder and name")

    def test_a_step_is_on_the_screen_while_the_thread_works_on(self):
        self.sending = {}
        with ShownUi(1, "steps", "Kavitane Crash", NAME):
            self.look_at_progress_window("on screen", "progress-step")
        self.assertEqual(self.sending["text"], NAME)
        self.assertTrue(self.sending["on screen"], "the screen does not show the last step")

    def test_a_long_path_keeps_its_file_name_in_sight(self):
        with ShownUi(1, "question", NAME) as ui:
            link = parse_rect(ui.facts["link"])
            name = trim(wait_for_screen(lambda shot: len(set(map(bytes, shot.crop(link)))) > 1).crop(link))
        for case, path in LONG_PATHS.items():
            with self.subTest(case), ShownUi(1, "question", path) as ui:
                self.assertEqual(parse_rect(ui.facts["link"]), link, "the control keeps its size")
                shown = lambda shot: contains(shot.crop(link), name)
                shot = wait_for_screen(shown)
                ui.keep_screen("crash-dialog-" + case.replace(" ", "-"))
                self.assertTrue(shown(shot), "the file name is not on the screen")


if __name__ == "__main__":
    unittest.main()
