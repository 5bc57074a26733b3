"""Reads and drives a window program in the bed from outside, as a user
would, through window_probe.exe (tests/helpers/window_probe.cpp).

    probe = WindowProbe(window_bed)
    job, pid = probe.start(r"C:\\windows\\system32\\taskmgr.exe")
    window = probe.main_window(pid)
    rows = probe.control(window, id=1016)["rows"]
    probe.click(pid, "新任务")
    probe.close(pid)

The probe shares the program's prefix (and so its wineserver and desktop).
It is 32-bit, like the programs it reads: Wine programs that start again as
64-bit ones (regedit, winecfg) cannot be read through it.
"""
import json
import re
import shutil
import time
from pathlib import PureWindowsPath

import pytest

from programs import helper

PROBE_FOLDER = ("window_probe",)         # under drive_c
ANSWER_S = 30


class ProbeFailed(AssertionError):
    pass


class WindowProbe:
    def __init__(self, bed):
        self.bed = bed
        folder = bed.drive_c().joinpath(*PROBE_FOLDER)
        folder.mkdir(exist_ok=True)
        self.exe = folder / "window_probe.exe"
        shutil.copyfile(helper("window_probe.exe"), self.exe)
        self.win_exe = "C:\\" + "\\".join(PROBE_FOLDER + ("window_probe.exe",))

    def run(self, *args, expect_ok=True):
        """-> (exit code, the JSON printed or None, stderr text)."""
        done = self.bed.run(self.win_exe, [str(a) for a in args], cwd_win="C:\\",
                            timeout=ANSWER_S)
        out = done.stdout.decode("utf-8")
        err = done.stderr.decode("utf-8", "replace")
        if expect_ok and done.returncode != 0:
            raise ProbeFailed(f"window_probe {' '.join(map(str, args))}: "
                              f"exit {done.returncode}: {err.strip()}")
        return done.returncode, (json.loads(out) if out.strip() else None), err

    def _ok(self, *args):
        return self.run(*args)[1]

    # --- processes --------------------------------------------------------

    def pids(self, image):
        return self.run("find", image, expect_ok=False)[1]["pids"]

    def start(self, win_path, args=(), cwd_win=None, timeout=20):
        """Starts a program and waits for its visible window -> (Job, pid).
        The pid is the one Windows knows: the process of that image name
        that was not there before."""
        image = PureWindowsPath(win_path).name
        before = set(self.pids(image))
        job = self.bed.start(win_path, args, cwd_win)
        deadline = time.monotonic() + timeout
        while True:
            new = set(self.pids(image)) - before
            if len(new) == 1:
                pid = new.pop()
                break
            if job.popen.poll() is not None or time.monotonic() > deadline:
                pytest.fail(f"{win_path} did not start (new processes: {new})", pytrace=False)
            time.sleep(0.1)
        self.wait(pid, int(max(deadline - time.monotonic(), 1) * 1000))
        return job, pid

    def wait(self, pid, ms):
        """Waits for a visible window of the process -> {"hwnd", "title"}."""
        return self._ok("wait", pid, ms)

    def modules(self, pid):
        return self._ok("modules", pid)["modules"]

    def own_seconds(self, image, start, control_id=None, timeout=120):
        """Times the program that `start()` starts (of that image), on the
        system's clock from its creation until it ends, or until the control
        of that id in its window is enabled -> (what start() returned,
        seconds). The probe is up before the program starts, so its own
        start-up is not timed."""
        marker = self.exe.with_name("watching")
        marker.unlink(missing_ok=True)
        args = ["time", image, timeout * 1000, self.bed.prefix.win_path(marker)]
        args += [control_id] if control_id is not None else []
        timer = self.bed.start(self.win_exe, [str(a) for a in args], cwd_win="C:\\")
        deadline = time.monotonic() + ANSWER_S
        while not marker.exists():
            if timer.popen.poll() is not None or time.monotonic() > deadline:
                raise ProbeFailed(f"window_probe time did not start: {timer.wait(1).stderr!r}")
            time.sleep(0.05)
        started = start()
        done = timer.wait(timeout + ANSWER_S)
        if done.returncode != 0:
            raise ProbeFailed(f"window_probe time {image}: {done.stderr.decode('utf-8', 'replace')}")
        answer = json.loads(done.stdout.decode("utf-8"))
        assert not answer["late"], f"{image} was ready before the probe looked"
        return started, answer["ms"] / 1000

    # --- reading ----------------------------------------------------------

    def dump(self, pid):
        """-> {"windows": [...]}: every top-level window of the process with
        its controls (see window_probe.cpp for the fields)."""
        return self._ok("dump", pid)

    def windows(self, pid):
        """The process's visible top-level windows."""
        return [w for w in self.dump(pid)["windows"] if w["visible"]]

    def main_window(self, pid):
        return next(w for w in self.windows(pid) if w["owner"] == 0)

    def main_window_once(self, pid, ready, timeout=30):
        """The main window once `ready(window)` holds (a control enabled, a
        list filled); fails the test when it does not in time."""
        deadline = time.monotonic() + timeout
        while not ready(main := self.main_window(pid)):
            if time.monotonic() > deadline:
                pytest.fail(f"the window did not become ready in {timeout} s", pytrace=False)
            time.sleep(0.1)
        return main

    def window_titled(self, pid, title):
        found = [w for w in self.windows(pid) if w["title"] == title]
        assert found, f"no window titled {title!r}: {[w['title'] for w in self.windows(pid)]}"
        return found[0]

    @staticmethod
    def control(window, id=None, text=None, cls=None):
        """The one visible control of `window` with that id, text (as shown,
        or without its mnemonic) and/or class."""
        found = [c for c in window["controls"] if c["visible"]
                 and (id is None or c["id"] == id)
                 and (text is None or readable(c["text"]) == text or c["text"] == text)
                 and (cls is None or c["class"] == cls)]
        assert len(found) == 1, f"{len(found)} controls match id={id} text={text} class={cls}"
        return found[0]

    # --- acting -----------------------------------------------------------

    def click(self, pid, id_or_text):
        self._ok("click", pid, id_or_text)

    def set_text(self, pid, id, text):
        self._ok("settext", pid, id, text)

    def check(self, pid, id, checked):
        self._ok("check", pid, id, 1 if checked else 0)

    def drop(self, pid, *files):
        """Drops files (Windows paths) on the main window, as from Explorer."""
        self._ok("drop", pid, *files)

    def select(self, pid, list_id, row):
        self._ok("select", pid, list_id, row)

    def key(self, pid, name):
        """Posts a key by name (F5, Delete, Escape, Return...) to the
        process's focused window; never a character."""
        self._ok("key", pid, name)

    def close(self, pid, ms=10000):
        """Posts WM_CLOSE to the main window and waits for the process to end."""
        self._ok("close", pid, ms)

    def ping(self, pid, count):
        """-> each round trip of WM_NULL to the main window, in ms; fails
        the test when one was not answered in time."""
        return [float(ms) for ms in self._ok("ping", pid, count)["ms"]]


def readable(text):
    """A control's text as a user reads it: "结束任务(&E)" -> "结束任务",
    "新任务(&N)..." -> "新任务...", "&Save" -> "Save"."""
    text = re.sub(r"\(&.\)", "", text, count=1)
    out, i = [], 0
    while i < len(text):
        if text[i] == "&" and i + 1 < len(text):
            i += 1
        out.append(text[i])
        i += 1
    return "".join(out)
