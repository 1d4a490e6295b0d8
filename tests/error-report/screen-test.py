"""What the crash report's windows put on the screen, one window at a time."""
# Shares: desktop
# Time-out: 600

import re
import tempfile
import unittest
from pathlib import Path

from reports import QUESTION, ShownUi, parse_rect, run, wait_for_screen
from support_desk import SupportDesk, windows_path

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


def contains(rows, block):
    """Whether the block of pixels lies whole somewhere within the rows."""
    for top in range(len(rows) - len(block) + 1):
        for left in range(0, len(rows[0]) - len(block[0]) + 1, 3):
            if all(rows[top + y][left : left + len(line)] == line for y, line in enumerate(block)):
                return True
    return False


class Screen(unittest.TestCase):
    def test_the_progress_window_shows_the_upload_on_the_screen(self):
        self.sending = {}
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        with SupportDesk(during_upload=self.look_at_progress_window) as desk:
            lines = run("play-crash.exe", desk.proxy, folder, "yes")
        self.assertIn(QUESTION, lines)
        (zip_path,) = folder.glob("_kvcrash-*.zip")
        text = r"Sending Crash Report to \S+:\\n" + re.escape(windows_path(zip_path))
        self.assertRegex(self.sending.get("text", ""), f"^{text}$")
        self.assertTrue(self.sending.get("on screen"), "the screen does not show what the window paints")

    def look_at_progress_window(self):
        """While the upload is held: the window's text on the screen against a copy painted elsewhere."""
        with ShownUi(3, "beside") as ui:
            self.sending["text"] = ui.facts.get("text")
            shown, reference = (parse_rect(ui.facts.get(name, "0 0 0 0")) for name in ["shown", "reference"])
            alike = lambda shot: shown[2] > 0 and shot.crop(shown) == shot.crop(reference)
            shot = wait_for_screen(alike)
            ui.keep_screen("progress-during-upload")
            self.sending["on screen"] = alike(shot)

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
