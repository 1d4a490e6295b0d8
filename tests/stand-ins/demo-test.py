"""Plays scripts in the system's script engine, as scripts/demo does."""
import os
import pathlib
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
PLAYER = pathlib.Path(os.environ["KV_BUILD_DIR"], "bin", "play-script.exe")
CLEAN_END = "The plug-in is unloaded. It leaked nothing and broke no rule of the browser's."


def play(path):
    run = subprocess.run([ROOT / "scripts/win", PLAYER, path], stdout=subprocess.PIPE, encoding="utf-8")
    return run.returncode, [" ".join(line.split()) for line in run.stdout.splitlines()]


def play_text(source):
    with tempfile.NamedTemporaryFile("w", suffix=".js", encoding="utf-8") as file:
        file.write(source)
        file.flush()
        return play(file.name)


class Demo(unittest.TestCase):
    def test_the_example_fills_both_frames(self):
        code, lines = play(ROOT / "examples/autofill.js")
        self.assertEqual(code, 0, lines)
        self.assertEqual(
            [line for line in lines if line.startswith("page ")],
            [
                'page setFieldValue("user", "Zoë")',
                'page setFieldValue("password", "not-a-real-password")',
                'page setFieldValue("address", "zoe@example.test")',
                "page submitForm()",
            ],
        )
        self.assertIn('add-on submitForm answered "Welcome, Zoë"', lines)
        self.assertEqual(lines[-1], CLEAN_END)

    def test_script_gets_results_properties_and_exceptions(self):
        code, lines = play_text("""
            var settings = {};
            plugin.getProp("name");
            print("got " + [plugin.test_prop1, plugin.ensureUptodate(settings), settings.value]);
            plugin.addBrowser(settings, {});
            plugin.removeBrowser(settings);
            try { plugin.addFrame(1); } catch (error) { print("caught " + error.message); }
        """)
        self.assertEqual(code, 0, lines)
        self.assertIn("got 55,true,1", lines)
        self.assertLess(lines.index("add-on SetSite(null)"), lines.index("caught Need 6 arg(s)"))

    def test_an_uncaught_exception_fails_the_run(self):
        code, lines = play_text("plugin.addBrowser(1, {});\nplugin.removeBrowser();\n")
        self.assertEqual(code, 1)
        self.assertEqual(lines[-2:], ["Script error: line 2: Need 1 arg(s)", CLEAN_END])


unittest.main()
