"""Nothing lost at any step. A scene runs once to count the calls on its
path that can fail (tests/sweep/seam.h), then once per call with only that
call failing, then once per call with a run-time fault raised in its place.
After every run the user's files are whole: each link is the old one or the
new one (never none, never torn, no set-aside file left), every log record
is a whole line, config.ini is its old bytes or its old bytes plus exactly
the new sections (the stale section as it was or brought up to date), the
backup config.ini.bak is the old bytes whole or absent, no temporary file stays, and the program's answer (exit
code, box, error report) agrees with what is on disk."""
import re
import time
from dataclasses import dataclass, field

import pytest

from programs import built, gbk, helper
from scene import read_link

REPORT_CAPTION = gbk("程序出现了故障，请联系技术支持")
# The mechanism's own box: a fault before the program's handler is in.
MECHANISM_CAPTION = gbk("运行时错误")
STAMP = rb"\d\d-\d\d-\d\d \d\d:\d\d:\d\d"
# One daily-log record: the extended header, " : " and a message, no break inside.
DAILY_RECORD = re.compile(STAMP + rb" \[F\] [^\r\n]+ \[V\] [^\r\n]* \[M\] \w* \[P\] \d+ : ([^\r\n]*)")
# One error-log record: the header (the short one before the job sets its
# options), then the report with its own line breaks.
ERROR_RECORD = re.compile(STAMP + rb"(?: \[F\] [^\r\n]+ \[P\] \d+ :| \[PID\] \d+) ErrorCode:  -?\d+"
                          rb"\r\nErrorNote:  [^\r\n]*\r\n.*?\r\n\r\n\r\n", re.S)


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
    before each run, `check(run, record, point)` lists what a run broke
    (`point`: the number and name of the call failed, None for none)."""

    def __init__(self, bed, exe_win, args, folder, reset, check, env=None):
        self.bed, self.exe_win, self.args, self.env = bed, exe_win, args, env or {}
        self.record_path = folder / "sweep-record.txt"
        self.reset, self.check = reset, check

    def run(self, mode):
        self.reset()
        self.record_path.unlink(missing_ok=True)
        run = self.bed.run(self.exe_win, self.args, timeout=60, extra_env={
            **self.env, "RESTORE_SWEEP": mode,
            "RESTORE_SWEEP_RECORD": self.bed.win_path(self.record_path)})
        return run, read_record(self.record_path)

    def count(self):
        run, record = self.run("count")
        assert record is not None and record.exit is not None, run.stderr[-2000:]
        assert self.check(run, record, None) == [], "the run without failures already breaks"
        return record

    def every_point(self, kind, points):
        """Fails (or faults at) each call of `points` ((number, name)) in
        turn -> the problems found, one line each, naming the call."""
        problems = []
        for k, name in points:
            run, record = self.run(f"{kind}:{k}")
            found = []
            if record is None or record.exit is None:
                found = [f"ended without its record (exit {run.returncode}), a crash"]
            elif record.injected != k:
                found = [f"never reached call {k} ({len(record.calls)} calls)"]
            else:
                found = self.check(run, record, (k, name))
            problems += [f"{kind} at call {k} ({name}): {p}" for p in found]
        return problems


def once_deletes_are_done(listing, seconds=5):
    """listing() once the files the program deleted are gone. A file it
    deleted while it still held it open (shared for deleting, so that a
    fault can take it away) goes when Wine's server closes the program's
    handles, which may come a moment after the program is seen to end; a
    file left behind stays, and is listed after `seconds`."""
    deadline = time.monotonic() + seconds
    while (listed := listing()) and time.monotonic() < deadline:
        time.sleep(0.05)
    return listed


def whole_daily_log(before, data):
    """What is wrong with the records a run added to the daily log (`data`,
    which held `before`): an old record changed, a torn or run-in line."""
    if not data.startswith(before):
        return ["the daily log lost bytes"]
    data = data[len(before):]
    if data and not data.endswith(b"\r\n"):
        return ["the daily log ends inside a record"]
    return [f"torn record {line[:80]!r}" for line in data.split(b"\r\n")[:-1]
            if not DAILY_RECORD.fullmatch(line)]


def answer_problems(run, record, error_before, error_after, handler_in):
    """Exit code 0 with no box and no report, or -1 with one report in the
    error log and one box; before the program's handler is in (`handler_in`
    false), the mechanism's own box and no report."""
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
    caption = REPORT_CAPTION if handler_in else MECHANISM_CAPTION
    if [c for c, _ in record.boxes] != [caption]:
        problems.append(f"boxes {record.boxes}, not one {caption.decode('gbk')}")
    if handler_in and not ERROR_RECORD.fullmatch(new):
        problems.append(f"error log grew by {new[:200]!r}, not one whole report")
    if not handler_in and new:
        problems.append(f"error log grew by {new[:200]!r} before the handler was in")
    return problems


# --- Restore.exe -----------------------------------------------------------

RESTORE_FOLDER = r"D:\Sweep"
ONE, TWO = r"E:\Apps\one.exe", r"E:\Apps\two.exe"
OLD_TARGET = r"E:\Old\one.exe"
THREE = r"E:\Apps\three.exe"
RESTORE_CONFIG = ("[one]\r\n名称=One\r\n路径=E:\\Nope\\one.exe\r\n路径备用2=E:\\Apps\\one.exe\r\n"
                  "路径备用2图标=E:\\Apps\\one.ico\r\n"
                  "[two]\r\n名称=Two\r\n路径=E:\\Apps\\two.exe\r\n参数=-x\r\n"
                  "[three]\r\n名称=Three\r\n路径=E:\\Apps\\three.exe\r\n")
# Each link as planned: One replaces an old link, Two is new, and the
# shell object refuses to save Three, so its old link goes back.
PLANNED = {"One.lnk": ONE, "Two.lnk": TWO, "Three.lnk": None}
# The shell object is made afresh for each link, its type library loaded
# first; where it cannot be made, the shell's link object writes the link,
# and that one saves Three.
SHELL_OBJECT_MADE = ("LoadTypeLibEx", "OleRun")
OLD_LINKS = ["One.lnk", "Three.lnk"]
REFUSED = {"RESTORE_SWEEP_REFUSE": "Save:Three.lnk"}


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
    for name in ("Apps/one.exe", "Apps/one.ico", "Apps/two.exe", "Apps/three.exe"):
        (e / name).parent.mkdir(parents=True, exist_ok=True)
        (e / name).write_bytes(b"MZ")
    exe = bed.put(sweep_program("sweep_restore.exe"), RESTORE_FOLDER)
    bed.put(helper("RunDll32.exe"), RESTORE_FOLDER)
    folder = bed.unix_path(RESTORE_FOLDER)
    (folder / "config.ini").write_bytes(gbk(RESTORE_CONFIG))
    desktop = bed.desktop_dir()
    (e / "Old").mkdir()
    make_links(bed, [(bed.win_path(desktop / name), OLD_TARGET, r"E:\Old") for name in OLD_LINKS])
    old_links = {name: (desktop / name).read_bytes() for name in OLD_LINKS}
    error_log = folder / "sweep_restore.exe.Error.log"
    state = {}

    def reset():
        for p in desktop.iterdir():
            p.unlink()
        for name, data in old_links.items():
            (desktop / name).write_bytes(data)
        state["error"] = error_log.read_bytes() if error_log.exists() else b""
        state["daily"] = daily_log()

    def daily_log():
        return b"".join(p.read_bytes() for p in sorted(folder.glob("sweep_restore_*.log")))

    def links_problems(point, record):
        names = sorted(p.name for p in desktop.iterdir())
        problems = [f"{name} is gone" for name in OLD_LINKS if name not in names]
        planned = dict(PLANNED)
        if point is not None and point[1] in SHELL_OBJECT_MADE and \
                record.calls[:point[0]].count("LoadTypeLibEx") == len(PLANNED):
            planned["Three.lnk"] = THREE
        # A value that cannot be read comes back empty, as a missing key
        # does (the profile routines do not tell the two apart): with its
        # 名称 unread, a section makes ".lnk", pointing where it would have.
        if point is not None and point[1] == "GetPrivateProfileStringA":
            planned[".lnk"] = "any"
        for name in names:
            if name not in planned:
                problems.append(f"left on the desktop: {name}")
            elif old_links.get(name) == (desktop / name).read_bytes():
                continue
            elif planned[name] is None:
                problems.append(f"{name} is not the old link")
            else:
                try:
                    target = read_link(desktop / name).target
                except OSError as e:
                    problems.append(f"{name} is torn ({e})")
                    continue
                if target != planned[name] and not (planned[name] == "any" and
                                                    target in (ONE, TWO, THREE)):
                    problems.append(f"{name} points at {target!r}")
        return problems

    def check(run, record, point):
        error_after = error_log.read_bytes() if error_log.exists() else b""
        # The handler goes in just before the program's window is made.
        if point is None:
            state["handler_from"] = record.calls.index("RegisterClassA") + 1
        handler_in = point is None or point[0] >= state["handler_from"]
        return (links_problems(point, record) + whole_daily_log(state["daily"], daily_log()) +
                answer_problems(run, record, state["error"], error_after, handler_in))

    return Sweep(bed, exe, [], folder, reset, check, env=REFUSED)


# --- RestoreConfig.exe capture -----------------------------------------------

CONFIG_FOLDER = r"D:\Conf"
# UTF-8, so that capture's read-back goes through the program's UTF-16 copy
# in the temporary folder as well. Its one section makes 记事本.lnk, but no
# longer what that link is: capture brings it up to date.
OLD_CONFIG = "[记事本]\r\n名称=记事本\r\n路径=E:\\Old\\one.exe\r\n参数=-old\r\n".encode("utf-8")
UP_TO_DATE = ("[记事本]\r\n名称=记事本\r\n路径=E:\\Apps\\one.exe\r\n"
              "路径备用2=E:\\Old\\one.exe\r\n").encode("utf-8")
CAPTURED_LINKS = [("记事本.lnk", r"E:\Apps\one.exe"),      # config.ini makes it, stale
                  ("Tool.lnk", r"E:\Apps\two.exe"), ("工具.lnk", r"E:\Apps\三.exe")]
SUMMARY = re.compile(gbk("合计：添加 ") + rb"(\d+)" + gbk(" 节，更新 ") + rb"(\d+)" + gbk(" 节"))
ADDED_SECTION = re.compile(gbk("添加 ") + rb"\[(.+?)\]" + gbk("："))
UNCHANGED = gbk("没有改动")
FAULT_TEXT = re.compile(rb"\r\n-?\d+, -?\d+")


def sections_appended(after, body):
    """The sections capture appended after `body`, by header (UTF-8 bytes)
    -> each with the line break before it; None when what follows is not
    sections."""
    chunks = [c for c in re.split(rb"(?=\r\n\[)", after[len(body):]) if c]
    headers = [re.match(rb"\r\n\[(.*?)\]\r\n", c) for c in chunks]
    if not all(headers):
        return None
    return {h.group(1): c for h, c in zip(headers, chunks)}


@pytest.fixture
def capture_sweep(bed):
    bed.drive("D")
    e = bed.drive("E")
    (e / "Apps").mkdir()
    for _, target in CAPTURED_LINKS:
        bed.unix_path(target).write_bytes(b"MZ")
    exe = bed.put(sweep_program("sweep_config.exe"), CONFIG_FOLDER)
    folder = bed.unix_path(CONFIG_FOLDER)
    desktop = bed.win_path(bed.desktop_dir())
    make_links(bed, [(f"{desktop}\\{name}", target, r"E:\Apps") for name, target in CAPTURED_LINKS])
    config = folder / "config.ini"
    backup = folder / "config.ini.bak"
    temp = bed.temp_dir()
    state = {}
    own_files = {"config.ini", "config.ini.bak", exe.split("\\")[-1], "sweep-record.txt"}

    def reset():
        config.write_bytes(OLD_CONFIG)
        backup.unlink(missing_ok=True)

    def answer_problems(run, record, point, now):
        """What capture said (exit code, summary, the sections it names)
        against config.ini as it is."""
        body = next((b for b in (OLD_CONFIG, UP_TO_DATE) if now.startswith(b)), None)
        added = sections_appended(now, body) if body else None
        if added is None or any(state["sections"].get(name) != chunk
                                for name, chunk in added.items()):
            return [f"config.ini is neither old nor old plus new sections: {now!r}"]
        saved = backup.read_bytes() if backup.exists() else None
        if saved not in (None, OLD_CONFIG) or (now != OLD_CONFIG and saved is None):
            return [f"config.ini.bak is {saved!r} with config.ini {now!r}"]
        summary = SUMMARY.search(run.stdout)
        # A line of the report may be lost (its write failed), never a
        # wrong one.
        named = {n.decode("gbk").encode("utf-8") for n in ADDED_SECTION.findall(run.stdout)}
        if summary and (int(summary.group(1)), int(summary.group(2))) != \
                (len(added), int(body == UP_TO_DATE)) or not named <= set(added):
            return [f"it says it added {summary and summary.group(1)} {named}, "
                    f"updated {summary and summary.group(2)}, but config.ini has {list(added)}"]
        if not summary and now not in (OLD_CONFIG, state["after"]):
            return [f"no summary, and config.ini has {list(added)}"]
        if run.returncode == 2 or UNCHANGED in run.stderr:
            return [] if now == OLD_CONFIG else ["it says config.ini is unchanged, but it changed"]
        if run.returncode in (0, 1):
            return [] if summary or now == state["after"] else ["no summary, no new sections"]
        if run.returncode != 255 or record.exit != -1:
            return [f"exit code {run.returncode} (record {record.exit})"]
        # A fault is told once: on the error stream once the handler is in,
        # before that (while the program records its path) in the
        # mechanism's own box.
        boxes = [c for c, _ in record.boxes]
        if not (boxes == [] and FAULT_TEXT.search(run.stderr) or boxes == [MECHANISM_CAPTION]):
            return [f"a fault told by boxes {record.boxes} and {run.stderr[-200:]!r}"]
        return []

    def check(run, record, point):
        now = config.read_bytes()
        if point is None:       # the run without failures
            if run.returncode != 0 or not now.startswith(UP_TO_DATE) or not SUMMARY.search(run.stdout):
                return [f"capture gave {run.returncode}: {run.stdout[-300:]!r}"]
            state["after"] = now
            state["sections"] = sections_appended(now, UP_TO_DATE)
        problems = answer_problems(run, record, point, now)
        if point is None and record.boxes:
            problems.append(f"boxes {record.boxes}")
        def copies_now():
            return sorted(p.name for p in temp.iterdir() if p.name.startswith("Restore-config-"))

        left = once_deletes_are_done(
            lambda: sorted(p.name for p in folder.iterdir() if p.name not in own_files))
        # The copy a UTF-8 config.ini is read through stays in the temporary
        # folder when its own delete fails.
        if point is None or point[1] != "DeleteFileW":
            copies = once_deletes_are_done(copies_now)
            left += copies
        else:
            copies = copies_now()
        for name in copies:
            (temp / name).unlink()
        if left:
            problems.append(f"left behind: {left}")
            for name in left:
                (folder / name).unlink(missing_ok=True)
                (temp / name).unlink(missing_ok=True)
        return problems

    return Sweep(bed, exe, ["capture"], folder, reset, check)


# Each pass is cut into PARTS test items, part i taking every PARTS-th point
# from the i-th on, so that parallel workers share a pass between them.
PARTS = 6


@pytest.mark.lengthy
@pytest.mark.parametrize("part", range(PARTS), ids=lambda part: f"part{part + 1}of{PARTS}")
@pytest.mark.parametrize("kind", ["fail", "fault"])
@pytest.mark.parametrize("scene", ["restore_sweep", "capture_sweep"])
def test_every_point_leaves_the_users_files_whole(request, scene, kind, part):
    sweep = request.getfixturevalue(scene)
    calls = sweep.count().calls
    # A failed allocation is already a run-time fault raised at that point,
    # so the fault pass skips them.
    points = [(k, name) for k, name in enumerate(calls, 1)
              if kind == "fail" or name != "malloc"]
    # Fewer points than parts would leave a part with nothing to try.
    assert len(points) >= PARTS, f"only {len(points)} points: {calls}"
    mine = points[part::PARTS]
    problems = sweep.every_point(kind, mine)
    assert not problems, f"{len(problems)} of {len(mine)} points:\n" + "\n".join(problems[:60])


def test_a_read_of_config_ini_that_fails_part_way_leaves_it_whole(bed):
    """config.ini takes more than one read, and the second fails. Taken for
    the end of the file, the first part alone would pass every check (its
    sections all lie in it, the rest is one long note) and would become
    config.ini with the new section after it."""
    bed.drive("D")
    e = bed.drive("E")
    (e / "Apps").mkdir()
    (e / "Apps" / "two.exe").write_bytes(b"MZ")
    exe = bed.put(sweep_program("sweep_config.exe"), CONFIG_FOLDER)
    folder = bed.unix_path(CONFIG_FOLDER)
    make_links(bed, [(f"{bed.win_path(bed.desktop_dir())}\\Tool.lnk", r"E:\Apps\two.exe", r"E:\Apps")])
    config = folder / "config.ini"
    old = gbk("[旧]\r\n名称=旧\r\n路径=E:\\Old\\old.exe\r\n; ") + b"x" * 100_000 + b"\r\n"

    def reset():
        config.write_bytes(old)
        (folder / "config.ini.bak").unlink(missing_ok=True)

    sweep = Sweep(bed, exe, ["capture"], folder, reset, lambda *_: [])
    reads = [k for k, name in enumerate(sweep.count().calls, 1) if name == "ReadFile"]

    run, record = sweep.run(f"fail:{reads[1]}")

    assert record.injected == reads[1]
    assert run.returncode == 2, run.stdout.decode("gbk", "replace")
    assert gbk("读不了它") in run.stderr
    assert config.read_bytes() == old
    assert sorted(p.name for p in folder.iterdir()) == ["config.ini", "sweep-record.txt", "sweep_config.exe"]
