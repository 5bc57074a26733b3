"""A scene for Restore.exe: the program on a mapped drive with its
config.ini, a run under Wine with the shell object's calls traced, and what
the run left behind read back (links, log, recorder file).

    scene = Scene(bed, r"D:\\Tools")
    scene.add_files(r"E:\\Apps\\tool.exe")
    scene.config([("one", entry("Tool", (r"E:\\Apps\\tool.exe", r"E:\\Apps\\tool.ico")))])
    run = scene.run()
    run.returncode, run.shortcuts, scene.link("Tool").target
"""
import json
import re
import stat
import struct
import subprocess
import time
from dataclasses import dataclass, field
from pathlib import Path, PureWindowsPath

import pylnk
import pytest

from programs import checker, gbk, helper, product

# Wine's wshom trace: one line per call into the shell object.
TRACE = "trace+wshom"
# The same with each line led by the calling process's id (hex).
_PID_TRACE = "+pid," + TRACE
_PID_LINE = re.compile(r"^([0-9a-f]{4,8}):[0-9a-f]{4,8}:\w+:wshom:", re.M)
_CREATE = re.compile(r'WshShell3_CreateShortcut \((L".*?"|null)')
_PUT = re.compile(r'WshShortcut_put_(\w+) \(\w+\)->\((L".*?"(?:\.\.\.)?|null|-?\d+)\)')
_SAVE = re.compile(r'WshShortcut_Save \(')
# Wine's trace+shell line for the shell's change notice: event, flags, items.
_NOTICE = re.compile(r"^([0-9a-f]+):[0-9a-f]+:trace:shell:SHChangeNotify "
                     r"\((0x\w+),(0x\w+),(\w+),(\w+)\)$", re.M)
_DESKTOP_ENTRY_SUFFIX = ".desktop"
SET_ASIDE_NAME = re.compile(r".*~[0-9a-z]+")


# config.ini keys of the three candidates, each with its icon.
CANDIDATE_KEYS = [("路径", "路径图标"), ("路径备用2", "路径备用2图标"),
                  ("路径备用3", "路径备用3图标")]


def samples_in_use(config_bytes):
    """The shipped config.ini with its example sections taken into use as
    its header tells a user to: the ";" that opens each of their lines
    removed. The header's own comments (";" and a blank) stay."""
    return re.sub(rb"(?m)^;(?=\S)", b"", config_bytes)


def entry(name, *candidates, arguments=None):
    """One section's keys: the shortcut's name, then up to three candidates,
    each a path or a (path, icon) pair; None leaves a candidate's keys out."""
    keys = {"名称": name}
    for (path_key, icon_key), candidate in zip(CANDIDATE_KEYS, candidates):
        if candidate is None:
            continue
        path, icon = (candidate, None) if isinstance(candidate, str) else candidate
        keys[path_key] = path
        if icon is not None:
            keys[icon_key] = icon
    if arguments is not None:
        keys["参数"] = arguments
    return keys


class CutText(str):
    """The start of a text too long for Wine's trace, which cuts it and
    ends it with "..." after the closing quote."""


def _wine_text(token):
    """A value as Wine's debugstr prints it: L"..." with C escapes, doubled
    backslashes and a backslash with four hex digits for a unit outside
    printable ASCII; a number stays a number."""
    if token == "null":
        return None
    if not token.startswith('L"'):
        return int(token)
    if token.endswith('"...'):
        return CutText(_wine_text(token[:-3]))
    body = token[2:-1]
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = body[i + 1]
        if m := re.match(r"x?([0-9a-fA-F]{4})", body[i + 1:]):
            out.append(chr(int(m.group(1), 16)))
            i += 1 + len(m.group(0))
        else:
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(nxt, nxt))
            i += 2
    return "".join(out)


@dataclass
class ShortcutCalls:
    """What the program handed to one shortcut object, in order."""
    link: str
    puts: list = field(default_factory=list)     # [(property, value)]
    saved: bool = False
    order: list = field(default_factory=list)    # property names and "Save", as called

    def value(self, name):
        return dict(self.puts).get(name)


def parse_trace(stderr):
    """-> [ShortcutCalls] from a run's stderr with WINEDEBUG=trace+wshom."""
    calls = []
    for line in stderr.decode("utf-8", errors="replace").splitlines():
        if m := _CREATE.search(line):
            calls.append(ShortcutCalls(_wine_text(m.group(1))))
        elif (m := _PUT.search(line)) and calls:
            calls[-1].puts.append((m.group(1), _wine_text(m.group(2))))
            calls[-1].order.append(m.group(1))
        elif _SAVE.search(line) and calls:
            calls[-1].saved = True
            calls[-1].order.append("Save")
    return calls


@dataclass
class Link:
    """A .lnk file as an independent reader (liblnk) sees it."""
    target: str
    working_directory: str
    arguments: str
    show: int
    icon: str
    icon_index: int
    description: str
    hotkey: int


# The fixed header of every .lnk: icon index, show command and hotkey at
# these offsets. Debian's liblnk (20181227) reports 0 for the show command
# and the hotkey whatever the file holds, and the index unsigned, so these
# three are read from the header here.
_HEADER_FIELDS = struct.Struct("<iIH")
_HEADER_FIELDS_AT = 0x38


def read_link(path):
    f = pylnk.file()
    f.set_ascii_codepage("cp936")
    f.open(str(path))
    try:
        index, show, hotkey = _HEADER_FIELDS.unpack_from(Path(path).read_bytes(),
                                                         _HEADER_FIELDS_AT)
        return Link(f.local_path, f.working_directory, f.command_line_arguments, show,
                    f.icon_location, index, f.description, hotkey)
    finally:
        f.close()


@dataclass
class Run:
    returncode: int
    stderr: bytes
    shortcuts: list          # [ShortcutCalls]
    seconds: float

    def change_notices(self):
        """With Wine's trace+shell: each SHChangeNotify call as (process id,
        event, flags, first item, second item), and the calls into the shell
        object traced after it."""
        text = self.stderr.decode("utf-8", errors="replace")
        notices = []
        for m in _NOTICE.finditer(text):
            later = parse_trace(text[m.end():].encode())
            pid, *args = (int(v, 16) for v in m.groups())
            notices.append(((pid, *args), later))
        return notices

    @property
    def shell_object_pids(self):
        """Ids of the processes that called into the shell object."""
        text = self.stderr.decode("utf-8", errors="replace")
        return {int(m.group(1), 16) for m in _PID_LINE.finditer(text)}


@dataclass
class Check:
    """What `RestoreConfig.exe check --json` said about a scene."""
    returncode: int
    sections: list           # one dict per section, in file order
    summary: dict
    stdout: bytes

    def predicted_calls(self):
        """The shortcut objects Restore.exe should make, in order (section
        by section, each place in turn), each as (link, target, working
        folder, icon, arguments). A link a later one replaces is begun too."""
        return [(p["link"], s["target"], s["workdir"], s["icon"], s["arguments"])
                for s in self.sections for p in s["places"] if p["outcome"] in ("link", "replaced")]

    def places(self, section):
        """-> {place: (link, outcome, reason)} of the section at that index."""
        return {p["place"]: (p["link"], p["outcome"], p.get("reason"))
                for p in self.sections[section]["places"]}


def made_calls(run):
    """The same from what Restore.exe handed the shell object."""
    return [(c.link, c.value("TargetPath"), c.value("WorkingDirectory"),
             c.value("IconLocation"), c.value("Arguments")) for c in run.shortcuts]


def run_check(runner, checker_win, args=(), timeout=60):
    """`RestoreConfig.exe check --json` run by a bed or prefix -> Check."""
    try:
        result = runner.run(checker_win, ["check", "--json", *args], timeout=timeout)
    except subprocess.TimeoutExpired:
        pytest.fail(f"RestoreConfig.exe did not end within {timeout} s", pytrace=False)
    if result.returncode == 2:
        return Check(2, [], {}, result.stdout)
    assert result.returncode in (0, 1), result.stderr[-2000:]
    objects = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
    assert "summary" in objects[-1], result.stdout[-2000:]
    return Check(result.returncode, objects[:-1], objects[-1]["summary"], result.stdout)


def assert_predicted(run, prediction):
    """The links Restore.exe began are exactly the predicted ones."""
    made, predicted = made_calls(run), prediction.predicted_calls()
    assert len(made) == len(predicted) and all(map(_same_call, made, predicted)), \
        (made, prediction.stdout.decode()[:3000])


def _same_call(made, predicted):
    return all(p.startswith(m) if isinstance(m, CutText) else m == p
               for m, p in zip(made, predicted))


REFRESH_RECORD = "RunDll32.calls.txt"


class Scene:
    """Restore.exe copied into `folder` (a Windows path on a drive the test
    has mapped), with RestoreConfig.exe beside it as it ships, and the
    recorder standing in for the system's rundll32.exe, noting each start
    in the program's folder.

    Every run first asks `RestoreConfig.exe check --json` what Restore.exe
    will do, checks that asking changed no file, and after Restore.exe's run
    that the links it began are exactly the predicted ones."""

    def __init__(self, bed, folder, exe_name="Restore.exe", predict=True):
        self.bed = bed
        self.folder_win = str(PureWindowsPath(folder))
        self.folder = bed.unix_path(self.folder_win)
        self.exe_win = bed.put(product(), self.folder_win, exe_name)
        bed.stand_in_rundll32(helper("RunDll32.exe"))
        self.checker_win = bed.put(checker(), self.folder_win)
        self.exe_name = exe_name
        self.predict = predict
        self.check_seconds = 0.0
        self.uses_places = False

    def add_files(self, *win_paths, data=b"MZ"):
        """Makes files (and their folders) at absolute Windows paths, mapping
        a drive that is not mapped yet -> their Unix paths. C: is the
        prefix's own drive_c, shared by every test: a test that puts files
        there removes them itself."""
        made = []
        for win_path in win_paths:
            letter = PureWindowsPath(win_path).drive[:1]
            if letter.upper() != "C" and self.bed.drive_path(letter) is None:
                self.bed.drive(letter)
            path = self.bed.unix_path(win_path)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            made.append(path)
        return made

    def config(self, sections, name="config.ini"):
        """Writes config.ini in code page 936: sections is a list of
        (section name, {key: value}), or the file's whole text."""
        if isinstance(sections, str):
            text = sections
        else:
            text = "".join(f"[{section}]\r\n" +
                           "".join(f"{k}={v}\r\n" for k, v in keys.items())
                           for section, keys in sections)
        (self.folder / name).write_bytes(gbk(text))
        # A run may then write into the Start menu too.
        self.uses_places = "位置" in text

    def check(self, *args, timeout=60):
        """Runs `RestoreConfig.exe check --json` (and `args`) on the scene."""
        start = time.monotonic()
        check = run_check(self.bed, self.checker_win, args, timeout)
        self.check_seconds += time.monotonic() - start
        return check

    def start(self, cwd_win=None, debug=()):
        """Starts the program with the shell object's calls traced, and Wine's
        `debug` channels too -> the job, for `finish`."""
        refreshes_before = self.refresh_count()
        job = self.bed.start(self.exe_win, cwd_win=cwd_win,
                             extra_env={"WINEDEBUG": ",".join((_PID_TRACE, *debug)),
                                        **self.refresh_record_env()})
        job.started = time.monotonic()
        job.refreshes_before = refreshes_before
        return job

    def finish(self, job, timeout=60, prediction=None):
        """Waits for a started program; one that has not ended within
        `timeout` seconds is killed and the test fails. A normal run must
        have begun exactly the links of `prediction`, when one is given."""
        try:
            result = job.wait(timeout)
        except subprocess.TimeoutExpired:
            pytest.fail(f"{self.exe_name} did not end within {timeout} s", pytrace=False)
        seconds = time.monotonic() - job.started
        if result.returncode == 0:
            self.await_refreshes(job.refreshes_before)
        run = Run(result.returncode, result.stderr, parse_trace(result.stderr), seconds)
        # A run cut short by a fault made only some of its links.
        if prediction is not None and run.returncode == 0:
            assert_predicted(run, prediction)
        return run

    def refresh_record_env(self):
        """What tells the rundll32 recorder, started by the program, where
        to note its start."""
        return {"RUNDLL32_RECORD": str(PureWindowsPath(self.folder_win) / REFRESH_RECORD)}

    def refresh_count(self):
        """How many starts the rundll32 recorder has noted in the folder."""
        record = self.folder / REFRESH_RECORD
        return record.read_bytes().count(b"\r\n") if record.exists() else 0

    def await_refreshes(self, before, count=1, timeout=10):
        """A normal run starts the rundll32 stand-in and does not wait for
        it: its `count` lines past `before` are waited for here, so that no
        stand-in outlives its test and writes into the next test's folder
        of the same name. A test that starts the program itself calls this
        too."""
        deadline = time.monotonic() + timeout
        while self.refresh_count() < before + count and time.monotonic() < deadline:
            time.sleep(0.02)

    def run(self, cwd_win=None, timeout=60, debug=()):
        """Runs the program to its end (see `start` and `finish`), after the
        checker's prediction when the scene predicts."""
        prediction = self._predict(timeout) if self.predict else None
        return self.finish(self.start(cwd_win, debug), timeout, prediction)

    def _predict(self, timeout):
        """The checker's prediction, which must leave every file as it was."""
        before = self.files_a_check_could_touch()
        prediction = self.check(timeout=timeout)
        after = self.files_a_check_could_touch()
        changed = sorted(str(p) for p in set(before) | set(after) if before.get(p) != after.get(p))
        assert changed == [], changed
        return prediction

    def run_sealed(self, timeout=60):
        """Runs the program, which must end with 0 and change nothing outside
        the desktop, its own folder and the Start menu when config.ini
        names places."""
        before = self.snapshot()
        run = self.run(timeout=timeout)
        assert run.returncode == 0, run.stderr[-2000:]
        assert self.changes_outside(before) == []
        return run

    def files_a_check_could_touch(self):
        """Paths in the program's folder, on the desktop and in the Start
        menu (Startup is in it), with size and
        time of change for files. The recorder is left out: a late one
        from an earlier test's run, which went on without waiting for it,
        may still write there."""
        state = {}
        for root in (self.folder, self.desktop(), self.bed.programs_dir()):
            for path in root.rglob("*"):
                if path.name == REFRESH_RECORD:
                    continue
                st = path.lstat()
                state[path] = None if path.is_dir() else (st.st_size, st.st_mtime_ns)
        return state

    # --- what the run left -------------------------------------------------

    def log_path(self):
        """The daily log beside the program (today's date)."""
        stem = PureWindowsPath(self.exe_name).stem
        return self.folder / f"{stem}_{time.strftime('%Y%m%d')}.log"

    def log_lines(self):
        """The daily log's records as code page 936 bytes, CR LF removed."""
        path = self.log_path()
        if not path.exists():
            return []
        data = path.read_bytes()
        assert data.endswith(b"\r\n"), data[-40:]
        return data[:-2].split(b"\r\n")

    def log_messages(self):
        """Each record's message: what follows the header's " : "."""
        return [line.split(b" : ", 1)[1].decode("gbk") for line in self.log_lines()]

    def desktop(self):
        return self.bed.desktop_dir()

    def desktop_win(self):
        """The desktop folder as the program sees it (C:\\users\\<user>\\Desktop)."""
        return self.bed.win_path(self.desktop())

    def snapshot(self):
        """Every path (a file with its size and time of change) under the
        prefix's drive_c and the test's drive folders, except on the desktop
        and in the program's folder, where a run may write (and in the
        Start menu, Startup in it, when config.ini names places). A folder's own
        time is left out: a file made and removed again inside it (the
        program's copy of a UTF-8 config.ini in the temporary folder) changes
        it, and whatever stays behind shows as a path of its own."""
        allowed = (self.desktop(), self.folder) + \
            ((self.bed.programs_dir(),) if self.uses_places else ())
        state = {}
        for root in (self.bed.drive_c(), self.bed.tmp_path):
            for path in root.rglob("*"):
                if any(path == a or a in path.parents for a in allowed):
                    continue
                st = path.lstat()
                state[path] = "folder" if stat.S_ISDIR(st.st_mode) else \
                    (st.st_size, st.st_mtime_ns)
        return state

    def changes_outside(self, before):
        """Paths made, removed or changed since `before` (a snapshot)
        outside the desktop and the program's folder."""
        after = self.snapshot()
        return sorted(str(p) for p in set(before) | set(after)
                      if before.get(p) != after.get(p))

    def set_aside_links(self):
        """Old links moved aside (the start of the link's name, "~" and a
        number in base 36) and left behind."""
        return sorted(p.name for p in self.desktop().iterdir()
                      if SET_ASIDE_NAME.fullmatch(p.name))

    def links(self):
        """Names of the .lnk files on the desktop, sorted."""
        return sorted(p.name for p in self.desktop().iterdir()
                      if not p.name.endswith(_DESKTOP_ENTRY_SUFFIX))

    def link(self, name):
        return read_link(self.desktop() / f"{name}.lnk")

    def refresh_calls(self, timeout=20):
        """Lines the rundll32 recorder left, each as [command line, start-up
        flags, show state, the path it was started from, its current
        folder], waited for: the
        program does not wait for the refresh to end, so the file may come
        after it."""
        record = self.folder / REFRESH_RECORD
        deadline = time.monotonic() + timeout
        while not record.exists() or not record.read_bytes().endswith(b"\r\n"):
            if time.monotonic() > deadline:
                return []
            time.sleep(0.05)
        return [line.split(b"\t") for line in record.read_bytes().split(b"\r\n")[:-1]]
