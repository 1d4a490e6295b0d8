"""Stands in for the maker's web servers: a proxy on loopback that answers every request itself.

Run as a program, it plays a crash for a person and says what arrived.
"""

import email
import email.policy
import io
import os
import subprocess
import sys
import tempfile
import threading
import zipfile
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, HTTPServer
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PROGRAMS = Path(os.environ.get("KV_BUILD_DIR", ROOT / "build")) / "bin"


def windows_command(program, *args):
    """The command line that runs one of the built programs. Paths among the arguments are translated."""
    args = [windows_path(arg) if isinstance(arg, Path) else arg for arg in args]
    return [ROOT / "scripts" / "win", PROGRAMS / program, *args]


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


class SupportDesk(HTTPServer):
    """Serves while it is entered. `requests` holds "METHOD URL" texts, and `forms` each upload's parts.
    A function `during_upload` is called while an upload is under way, and `once_uploaded` when its body is in,
    before the answer; the sender waits for each."""

    # An upload is held after this many bytes of its body, while `during_upload` runs.
    HELD_AFTER = 32768

    def __init__(self, upload_status=200, during_upload=None, once_uploaded=None):
        super().__init__(("127.0.0.1", 0), Clerk)
        self.proxy = "%s:%d" % self.server_address
        self.upload_status = upload_status
        self.during_upload = during_upload
        self.once_uploaded = once_uploaded
        self.requests = []
        self.forms = []

    def __enter__(self):
        threading.Thread(target=self.serve_forever).start()
        return self

    def __exit__(self, *_):
        self.shutdown()
        self.server_close()


class Clerk(BaseHTTPRequestHandler):
    def do_GET(self):
        self.answer(200)

    def do_POST(self):
        head = f"Content-Type: {self.headers['Content-Type']}\r\n\r\n".encode()
        length = int(self.headers["Content-Length"])
        body = self.rfile.read(min(length, self.server.HELD_AFTER))
        if self.server.during_upload:
            self.server.during_upload()
        body += self.rfile.read(length - len(body))
        if self.server.once_uploaded:
            self.server.once_uploaded()
        form = email.message_from_bytes(head + body, policy=email.policy.HTTP)
        parts = {part.get_param("name", header="Content-Disposition"): part for part in form.iter_parts()}
        self.server.forms.append(parts)
        self.answer(self.server.upload_status)

    def answer(self, status):
        self.server.requests.append(f"{self.command} {self.path}")
        self.send_response(status)
        if status == HTTPStatus.PROXY_AUTHENTICATION_REQUIRED:
            self.send_header("Proxy-Authenticate", "Negotiate")
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()

    def log_message(self, *_):
        pass


def open_zip(form):
    return zipfile.ZipFile(io.BytesIO(form["dump"].get_content()))


def main():
    answer = [] if os.environ.get("DISPLAY") else ["yes"]
    if answer:
        print('There is no display, so a stand-in user answers "Yes".', flush=True)
    os.environ.setdefault("KV_TIMEOUT", "900")
    with SupportDesk() as desk, tempfile.TemporaryDirectory() as folder:
        status = subprocess.call(windows_command("play-crash.exe", desk.proxy, Path(folder), *answer))

    print("\nThe support desk received:", *(desk.requests or ["nothing"]), sep="\n  ")
    for form in desk.forms:
        archive = open_zip(form)
        print(f"\nThe report on version {form['name'].get_content()} holds:")
        for entry in archive.infolist():
            print(f"  {entry.filename:18}{entry.file_size:8} bytes")
        print("\n" + archive.read("_versioninfo.txt").decode().replace("\r", "").rstrip())
    return status


if __name__ == "__main__":
    sys.exit(main())
