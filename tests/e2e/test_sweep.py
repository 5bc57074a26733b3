"""Nothing lost at any step. A scene runs once to count the calls on its
path that can fail (tests/sweep/seam.h), then once per call with only that
call failing, then once per call with a run-time fault raised in its place.
After every run the user's files are whole: each link is the old one or the
new one (never none, never torn, no set-aside file left), every log record
is a whole line, config.ini is its old bytes or its old bytes plus exactly
the new sections, no temporary file stays, and the program's answer (exit
code, box, error report) agrees with what is on disk."""
import re
from dataclasses import dataclass, field

import pytest

from programs import built, gbk, helper, place
from scene import read_link

REPORT_CAPTION = gbk("程序出现了故障，请联系技术支持")
STAMP = rb"\d\d-\d\d-\d\d \d\d:\d\d:\d\d"
# One daily-log record: the extended header, " : " and a message, no break inside.
DAILY_RECORD = re.compile(STAMP + rb" \[F\] [^\r\n]+ \[V\] [^\r\n]* \[M\] \w* \[P\] \d+ : ([^\r\n]*)")
# One error-log record: the header, then the report with its own line breaks.
ERROR_RECORD = re.compile(STAMP + rb" \[F\] [^\r\n]+ \[P\] \d+ : ErrorCode:  -?\d+\r\n"
                          rb"ErrorNote:  [^\r\n]*\r\n.*?\r\n\r\n\r\n", re.S)


def sweep_program(name):
    return built(f"tests/sweep/{name}")


@dataclass
class Record:
    """What the seam wrote when the run ended (None when it never did)."""
    calls: list = field(default_factory=list)    # the failable calls, in order
    injected: int = None
    boxes: list = field(default_factory=list)    # (caption, text) bytes
    exit: int = None


def read_record(path):
    if not path.exists():
        return None
    record = Record()
    for line in path.read_bytes().decode("ascii").splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "call":
            record.calls.append(rest.split(" ", 1)[1])
        elif kind == "injected":
            record.injected = int(rest)
        elif kind == "box":
            caption, _, text = rest.partition(" ")
            record.boxes.append((bytes.fromhex(caption), bytes.fromhex(text)))
        elif kind == "exit":
            record.exit = int(rest)
    return record


class Sweep:
    """Runs one sweep program of a scene: `reset` lays the scene out again
    before each run, `check(run, record)` lists what a run broke."""

    def __init__(self, bed, exe_win, args, folder, reset, check):
        self.bed, self.exe_win, self.args = bed, exe_win, args
        self.record_path = folder / "sweep-record.txt"
        self.reset, self.check = reset, check

    def run(self, mode):
        self.reset()
        self.record_path.unlink(missing_ok=True)
        run = self.bed.run(self.exe_win, self.args, timeout=60, extra_env={
            "RESTORE_SWEEP": mode, "RESTORE_SWEEP_RECORD": self.bed.win_path(self.record_path)})
        return run, read_record(self.record_path)

    def count(self):
        run, record = self.run("count")
        assert record is not None and record.exit is not None, run.stderr[-2000:]
        assert self.check(run, record) == [], "the run without failures already breaks"
        return record

    def every_point(self, kind, calls):
        """Fails (or faults at) each call in turn -> the problems found, one
        line each, naming the call."""
        problems = []
        for k, name in enumerate(calls, 1):
            run, record = self.run(f"{kind}:{k}")
            found = []
            if record is None or record.exit is None:
                found = [f"ended without its record (exit {run.returncode}), a crash"]
            elif record.injected != k:
                found = [f"never reached call {k} ({len(record.calls)} calls)"]
            else:
                found = self.check(run, record)
            problems += [f"{kind} at call {k} ({name}): {p}" for p in found]
        return problems


def whole_daily_log(data):
    """What is wrong with the daily log's records: a torn or run-in line."""
    if data and not data.endswith(b"\r\n"):
        return ["the daily log ends inside a record"]
    return [f"torn record {line[:80]!r}" for line in data.split(b"\r\n")[:-1]
            if not DAILY_RECORD.fullmatch(line)]


def answer_problems(run, record, error_before, error_after):
    """Exit code 0 with no box and no report, or -1 with one report in the
    error log and one box."""
    new = error_after[len(error_before):]
    if not error_after.startswith(error_before):
        return ["the error log lost bytes"]
    if run.returncode == 0:
        problems = []
        if record.boxes:
            problems.append(f"a box in a run that succeeded: {record.boxes}")
        if new:
            problems.append("an error report in a run that succeeded")
        return problems
    if run.returncode != 255 or record.exit != -1:
        return [f"exit code {run.returncode} (record {record.exit})"]
    problems = []
    if [caption for caption, _ in record.boxes] != [REPORT_CAPTION]:
        problems.append(f"boxes {record.boxes}, not the report's one")
    if not ERROR_RECORD.fullmatch(new):
        problems.append(f"error log grew by {new[:200]!r}, not one whole report")
    return problems


# --- Restore.exe -----------------------------------------------------------

RESTORE_FOLDER = r"D:\Sweep"
ONE, TWO = r"E:\Apps\one.exe", r"E:\Apps\two.exe"
OLD_TARGET = r"E:\Old\one.exe"
RESTORE_CONFIG = ("[one]\r\n名称=One\r\n路径=E:\\Nope\\one.exe\r\n路径备用2=E:\\Apps\\one.exe\r\n"
                  "路径备用2图标=E:\\Apps\\one.ico\r\n"
                  "[two]\r\n名称=Two\r\n路径=E:\\Apps\\two.exe\r\n参数=-x\r\n"
                  "[gone]\r\n名称=Gone\r\n路径=E:\\Nope\\gone.exe\r\n")
# Each link as planned: One replaces an old link, Two is new, Gone is never made.
PLANNED = {"One.lnk": ONE, "Two.lnk": TWO}


def make_links(bed, links):
    """Links through the shell's link object: (path, target, working folder)."""
    maker = bed.put(helper("link_maker.exe"), r"D:\Maker")
    listing = bed.unix_path(r"D:\Maker\links.txt")
    listing.write_text("".join(f"{path}\t{target}\t\t{folder}\t\t0\n"
                               for path, target, folder in links), encoding="utf-8")
    assert bed.run(maker, [r"D:\Maker\links.txt"]).returncode == 0


@pytest.fixture
def restore_sweep(bed):
    bed.drive("D")
    e = bed.drive("E")
    for name in ("Apps/one.exe", "Apps/one.ico", "Apps/two.exe", "Old/one.exe"):
        (e / name).parent.mkdir(parents=True, exist_ok=True)
        (e / name).write_bytes(b"MZ")
    exe = bed.put(sweep_program("sweep_restore.exe"), RESTORE_FOLDER)
    bed.put(helper("RunDll32.exe"), RESTORE_FOLDER)
    folder = bed.unix_path(RESTORE_FOLDER)
    (folder / "config.ini").write_bytes(gbk(RESTORE_CONFIG))
    desktop = bed.desktop_dir()
    make_links(bed, [(bed.win_path(desktop / "One.lnk"), OLD_TARGET, r"E:\Old")])
    old_link = (desktop / "One.lnk").read_bytes()
    error_log = folder / "sweep_restore.exe.Error.log"
    state = {}

    def reset():
        for p in desktop.iterdir():
            p.unlink()
        (desktop / "One.lnk").write_bytes(old_link)
        state["error"] = error_log.read_bytes() if error_log.exists() else b""

    def links_problems():
        problems = []
        names = sorted(p.name for p in desktop.iterdir())
        extra = [n for n in names if n not in PLANNED]
        if extra:
            problems.append(f"left on the desktop: {extra}")
        if "One.lnk" not in names:
            problems.append("One.lnk is gone")
        for name in names:
            if name not in PLANNED:
                continue
            data = (desktop / name).read_bytes()
            if name == "One.lnk" and data == old_link:
                continue
            try:
                target = read_link(desktop / name).target
            except OSError as e:
                problems.append(f"{name} is torn ({e})")
                continue
            if target != PLANNED[name]:
                problems.append(f"{name} points at {target!r}")
        return problems

    def check(run, record):
        daily = b"".join(p.read_bytes() for p in folder.glob("sweep_restore_*.log"))
        error_after = error_log.read_bytes() if error_log.exists() else b""
        return (links_problems() + whole_daily_log(daily) +
                answer_problems(run, record, state["error"], error_after))

    return Sweep(bed, exe, [], folder, reset, check)


@pytest.fixture(scope="module")
def restore_calls():
    """The failable calls of the scene, counted once for both passes."""
    return {}


@pytest.mark.parametrize("kind", ["fail", "fault"])
def test_restore_keeps_every_link_and_record_whole_at_every_point(restore_sweep, restore_calls,
                                                                  kind):
    if "calls" not in restore_calls:
        restore_calls["calls"] = restore_sweep.count().calls
    calls = restore_calls["calls"]
    problems = restore_sweep.every_point(kind, calls)
    assert not problems, f"{len(problems)} of {len(calls)} points:\n" + "\n".join(problems[:60])
