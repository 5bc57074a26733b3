#!/usr/bin/python3
"""Restore.exe against the script a user would write instead (bench/peer.js
under Wine's cscript, asking the drive list once, and the same script walking
the drives for every candidate) and against the shortest program of the same
algorithm (bench/floor.cpp), on one generated scene, under Wine; then
Restore.exe alone at growing N, on a plain and on a crowded scene.

    bench/bench.py [--sections N] [--reps R] [--scaling [N,...]] [--profile] [--costs]

Run through scripts/bench, which builds first. Each repetition runs every
contender once, in an order rotated from one repetition to the next, with
the desktop and the logs emptied before each run; the figures are medians.
"""
import argparse
import itertools
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict
from dataclasses import dataclass
from pathlib import Path, PureWindowsPath

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests"))
import winebed  # noqa: E402

BUILD = Path(os.environ.get("RESTORE_BUILD_DIR", REPO / "build" / "win32"))
BENCH_PREFIX = REPO / "build" / "bench" / "wineprefix"
TOOLS = r"D:\Tools"

# Fixed drives of the scene in letter order; C: is the prefix's own drive_c.
DRIVES = ("C", "D", "E", "F")
APPS = "BenchApps"          # top folder of every target, on every drive

# name -> the command after "wine", run from D:\Tools.
CONTENDERS = {
    "restore": [TOOLS + r"\Restore.exe"],
    # The script users really write: the drive list asked once per run.
    "peer-once": ["cscript.exe", "//nologo", TOOLS + r"\peer.js"],
    # The same script walking the drives afresh for every candidate, as
    # Restore.exe does.
    "peer": ["cscript.exe", "//nologo", TOOLS + r"\peer.js", "same-walk"],
    "floor": [TOOLS + r"\floor.exe"],
    "floor-once": [TOOLS + r"\floor.exe", "drives-once"],
    # The floor with what the prescribed writer adds per link: COM set up and
    # torn down and the shell object's type library loaded for every link.
    "floor-wsh": [TOOLS + r"\floor.exe", "com-per-link", "typelib-per-link"],
}
MAIN = ["restore", "peer-once", "peer", "floor", "floor-once", "floor-wsh"]
# Where each contender writes its daily log beside itself (stem + date).
LOG_STEMS = {"restore": "Restore_", "peer-once": "peer_", "peer": "peer_"}
# The goals, Restore's time over another contender's: {contender: (at most,
# measure)}. They hold on any machine: against the floor with the same
# prescribed automation costs, in CPU time (steadier than wall time on a
# shared machine), and against the script walking the drives as Restore
# does. The ratios to the bare floor and to the script users write depend on
# how slow the machine's drive query is, and are printed as information.
GOALS = {"floor-wsh": (1.10, "CPU"), "peer": (0.85, "whole run")}

# A crowded scene: the desktop already holds this many other links and each
# contender's daily log is already this big.
CROWD_LINKS = 1000
CROWD_LOG_BYTES = 50 * 1024 * 1024
CROWD_PREFIX = "Other "

# config.ini keys: name, arguments, then each candidate with its icon.
NAME, ARGUMENTS = "名称", "参数"
CANDIDATE_KEYS = [("路径", "路径图标"), ("路径备用2", "路径备用2图标"),
                  ("路径备用3", "路径备用3图标")]


# --- the scene ---------------------------------------------------------------

@dataclass
class Section:
    name: str
    candidates: list             # [(path, icon)] as configured
    arguments: str
    found: str = None            # the target a correct run links, or None
    icon: str = None             # the icon it hands the shell for it


def plan(n, drives=DRIVES):
    """n sections: a third found on the last drive, a third found nowhere
    (three candidates each, all probed), the rest spread over the other
    drives and over the three candidate places. Every target is configured
    on a drive other than where it lies, so the drive walk matters, and so
    is its icon, which the program moves to the found drive."""
    sections = []
    for i in range(n):
        app = f"App{i:04d}"
        exe = f"{APPS}\\{app}\\{app.lower()}.exe"
        ico = f"{APPS}\\{app}\\{app.lower()}.ico"
        kind = i % 3
        if kind == 1:
            cands = [(f"E:\\{APPS}\\Gone{j}\\{app}\\x.exe", f"E:\\{APPS}\\Gone{j}\\x.ico")
                     for j in range(3)]
            sections.append(Section(f"应用{i:04d}", cands, ""))
            continue
        if kind == 0:
            slot, drive = 0, drives[-1]
        else:                    # every drive with every place within 18
            step = i // 3
            slot, drive = (step + i // 9) % 3, drives[step % (len(drives) - 1)]
        cands = [(f"E:\\{APPS}\\Old{j}\\{app}\\x.exe", "") for j in range(slot)]
        configured = "E" if drive != "E" else "D"
        cands.append((f"{configured}:\\{exe}", f"{configured}:\\{ico}"))
        args = f'-n {i} "工作 目录"' if i % 2 == 0 else ""
        sections.append(Section(f"应用{i:04d}", cands, args, found=f"{drive}:\\{exe}",
                                icon=f"{drive}:\\{ico}"))
    return sections


def config_text(sections):
    out = []
    for i, s in enumerate(sections):
        out.append(f"[s{i}]\r\n{NAME}={s.name}\r\n")
        for (pkey, ikey), (path, icon) in zip(CANDIDATE_KEYS, s.candidates):
            out.append(f"{pkey}={path}\r\n")
            if icon:
                out.append(f"{ikey}={icon}\r\n")
        if s.arguments:
            out.append(f"{ARGUMENTS}={s.arguments}\r\n")
    return "".join(out)


@dataclass
class Usage:
    peak_kib: int                # resident high-water mark of the program
    cpu: float                   # CPU seconds of the program and what it started
    wine_cpu: float              # of the wineserver and Wine's services meanwhile

    @property
    def total_cpu(self):
        return self.cpu + self.wine_cpu


def _cpu_seconds(pid):
    """User and system CPU seconds of a running process, or None."""
    if pid is None:
        return None
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def _pids():
    return {int(p) for p in os.listdir("/proc") if p.isdigit()}


def _name(pid):
    """A process's name as Wine sets it (the Windows program's), lower case."""
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip().lower()
    except OSError:
        return ""


def _peak_resident(pid):
    """VmHWM of a running process in KiB, or None once it has ended."""
    try:
        with open(f"/proc/{pid}/status", "rb") as f:
            for line in f:
                if line.startswith(b"VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Scene:
    """The contenders in D:\\Tools beside one config.ini, the targets on
    drives C: to F: of `prefix`, the Unix folders of D: to F: under `root`."""

    def __init__(self, prefix, root, sections, drives=DRIVES):
        self.prefix = prefix
        self.root = Path(root)
        self.drives = drives
        for letter in drives:
            if letter != "C":
                folder = self.root / f"drive_{letter.lower()}"
                folder.mkdir(parents=True, exist_ok=True)
                prefix.map_drive(letter, folder)
        self.tools = prefix.unix_path("D:\\")
        self.tools = self.tools / "Tools"
        self.tools.mkdir(exist_ok=True)
        for src, name in [(BUILD / "Restore.exe", "Restore.exe"),
                          (BUILD / "bench" / "floor.exe", "floor.exe"),
                          (BUILD / "bench" / "costs.exe", "costs.exe"),
                          (REPO / "bench" / "peer.js", "peer.js")]:
            if not src.is_file():
                raise FileNotFoundError(f"{src}: build the win32 preset first")
            shutil.copyfile(src, self.tools / name)
        # Every contender's refresh reaches the system's rundll32.exe: the
        # recorder stands in for it, and notes the start in D:\Tools.
        prefix.stand_in_rundll32(BUILD / "tests" / "helpers" / "RunDll32.exe")
        self.set_sections(sections)

    def set_sections(self, sections):
        self.remove_targets()
        self.sections = sections
        for s in sections:
            if s.found:
                for win in (s.found, s.icon):
                    path = self.prefix.unix_path(win)
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_bytes(b"MZ")
        (self.tools / "config.ini").write_bytes(config_text(sections).encode("gbk"))

    def remove_targets(self):
        for letter in self.drives:
            root = self.prefix.drive_path(letter)
            if root is not None:
                shutil.rmtree(root / APPS, ignore_errors=True)

    def expected_links(self):
        return {s.name + ".lnk" for s in self.sections if s.found}

    def links(self):
        """The links on the desktop, less the crowd's."""
        return {p.name for p in self.prefix.desktop_dir().iterdir()
                if not p.name.endswith(".desktop") and not p.name.startswith(CROWD_PREFIX)}

    def clear(self, crowded=False):
        """Empties the desktop and removes the logs and the refresh record;
        a crowded scene then gets CROWD_LINKS other links on the desktop and
        a daily log of CROWD_LOG_BYTES for every contender. The crowd is
        made once and moved in and out by renaming, its logs cut back to
        their size: no run pays for writing back what the last one wrote."""
        self.uncrowd()
        desktop = self.prefix.desktop_dir()
        desktop.mkdir(parents=True, exist_ok=True)
        for p in desktop.iterdir():
            shutil.rmtree(p) if p.is_dir() else p.unlink()
        for p in self.tools.iterdir():
            if p.suffix in (".log", ".lnk") or p.name == "RunDll32.calls.txt":
                p.unlink()
        if crowded:
            self.crowd()

    def crowd_places(self):
        """-> [(place in the crowd's store, place in the scene)]."""
        store = self.root / "crowd"
        if not store.is_dir():
            self.make_crowd(store)
        names = [f"{CROWD_PREFIX}{i:04d}.lnk" for i in range(CROWD_LINKS)]
        places = [(store / "desktop" / name, self.prefix.desktop_dir() / name) for name in names]
        today = time.strftime("%Y%m%d")
        for stem in sorted(set(LOG_STEMS.values()) | {"floor_"}):
            places.append((store / f"{stem}.log", self.tools / f"{stem}{today}.log"))
        return places

    def make_crowd(self, store):
        link = self.crowd_link()
        (store / "desktop").mkdir(parents=True)
        for i in range(CROWD_LINKS):
            (store / "desktop" / f"{CROWD_PREFIX}{i:04d}.lnk").write_bytes(link)
        line = ("26-12-11 15:24:51 [F] D:\\Tools\\Restore.exe [V] 1.0.0.4 [M] 3AB3F02717 "
                "[P] 264 : tPath: E:\\BenchApps\\App0000\\app0000.exe "
                "cIco: E:\\BenchApps\\App0000\\app0000.ico\r\n").encode("gbk")
        for stem in sorted(set(LOG_STEMS.values()) | {"floor_"}):
            with open(store / f"{stem}.log", "wb") as f:
                for _ in range(CROWD_LOG_BYTES // len(line)):
                    f.write(line)
                f.write(b"-" * (CROWD_LOG_BYTES % len(line)))
        os.sync()

    def crowd(self):
        for stored, placed in self.crowd_places():
            os.rename(stored, placed)
        self.crowded = True

    def uncrowd(self):
        """The crowd back into its store, each log cut back to its size."""
        if not getattr(self, "crowded", False):
            return
        for stored, placed in self.crowd_places():
            if placed.suffix == ".log":
                if not placed.exists():           # deleted by a contender
                    raise RuntimeError(f"{placed.name}: the crowded log is gone")
                os.truncate(placed, CROWD_LOG_BYTES)
            os.rename(placed, stored)
        self.crowded = False

    def crowd_link(self):
        """A real link, saved once by Restore.exe for the crowd to copy."""
        path = self.root / "crowd.lnk"
        if not path.is_file():
            sections = self.sections
            found = next(s for s in plan(3) if s.found)
            self.set_sections([found])
            self.clear()
            self.check("restore", self.run("restore")[1])
            shutil.copyfile(self.prefix.desktop_dir() / f"{found.name}.lnk", path)
            self.set_sections(sections)
            self.clear()
        return path.read_bytes()

    def run(self, contender, debug="-all", timeout=600):
        """-> (wall seconds, CompletedProcess, Usage) of one run.

        What a run costs is watched from outside, in /proc, every few
        milliseconds while it runs, over every new process of this prefix:
        the one started (which under Wine is the Windows program itself, or
        start.exe for a console program such as cscript) and those it
        starts (cscript.exe, conhost.exe, the rundll32 stand-in). Their CPU
        time is each one's last reading (the started one's from its rusage);
        beside it, what the processes already running in the prefix spent
        meanwhile: the wineserver, which does every file, registry and
        synchronisation call, and Wine's services (winedevice.exe answers
        every drive type query). The peak is the high-water mark of
        the contender's own program (Restore.exe, floor.exe, cscript.exe):
        the Unix process that is the Windows process, Wine's libraries
        mapped into it. (The rusage of the started child would also count
        this script's own memory, which the child had until its exec.)"""
        argv = ["wine", *CONTENDERS[contender]]
        program = PureWindowsPath(CONTENDERS[contender][0]).name.lower()
        env = self.prefix.env({"WINEDEBUG": debug,
                               "RUNDLL32_RECORD": TOOLS + r"\RunDll32.calls.txt"})
        services = {pid: None for pid in self.prefix_processes()}
        known = _pids()
        watched = {}                 # pid -> [name, cpu seconds, peak KiB]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            for pid in services:
                services[pid] = _cpu_seconds(pid)
            start = time.perf_counter()
            p = subprocess.Popen(argv, cwd=self.tools, env=env, stdin=subprocess.DEVNULL,
                                 stdout=out, stderr=err)
            for polls in itertools.count():
                pid, status, usage = os.wait4(p.pid, os.WNOHANG)
                if pid == p.pid:
                    break
                if polls % 10 == 0:
                    for seen_pid, seen in watched.items():
                        seen[0] = _name(seen_pid) or seen[0]
                    for new in _pids() - known:
                        known.add(new)
                        if new == p.pid or self.started_here(new):
                            watched[new] = [_name(new), 0.0, 0]
                for pid, seen in watched.items():
                    seen[1] = _cpu_seconds(pid) or seen[1]
                    seen[2] = _peak_resident(pid) or seen[2]
                if time.perf_counter() - start > timeout:
                    p.kill()
                    p.wait()
                    raise RuntimeError(f"{contender}: still running after {timeout} s")
                time.sleep(0.003)
            seconds = time.perf_counter() - start
            services_cpu = sum((_cpu_seconds(pid) or before) - before
                               for pid, before in services.items() if before is not None)
            p.returncode = os.waitstatus_to_exitcode(status)
            out.seek(0)
            err.seek(0)
            done = subprocess.CompletedProcess(argv, p.returncode, out.read(), err.read())
        peak = max([seen[2] for seen in watched.values() if seen[0] == program], default=0)
        cpu = usage.ru_utime + usage.ru_stime + sum(
            seen[1] for pid, seen in watched.items() if pid != p.pid)
        return seconds, done, Usage(peak, cpu, services_cpu)

    def started_here(self, pid):
        """Whether a process runs in this prefix."""
        try:
            return f"WINEPREFIX={self.prefix.path}".encode() in Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
        except OSError:
            return False

    def prefix_processes(self):
        """The processes running in this prefix: the wineserver and Wine's
        services (winedevice.exe, which answers the drive queries, among
        them)."""
        return [pid for pid in _pids() if self.started_here(pid)]

    def check(self, contender, done, crowded=False):
        """The run did the whole job: exit 0 and exactly the expected links;
        in a crowded scene the crowd is still there and the log was kept."""
        got, want = self.links(), self.expected_links()
        if done.returncode != 0 or got != want:
            raise RuntimeError(
                f"{contender}: exit {done.returncode}, {len(got)} links, {len(want)} expected; "
                f"missing {sorted(want - got)[:3]}, extra {sorted(got - want)[:3]}\n"
                f"{done.stderr.decode(errors='replace')[-2000:]}")
        if crowded:
            crowd = len(list(self.prefix.desktop_dir().glob(CROWD_PREFIX + "*")))
            stem = LOG_STEMS.get(contender, "floor_")
            log = self.tools / f"{stem}{time.strftime('%Y%m%d')}.log"
            if crowd != CROWD_LINKS or log.stat().st_size <= CROWD_LOG_BYTES:
                raise RuntimeError(f"{contender}: {crowd} crowd links left, "
                                   f"log {log.stat().st_size} bytes")


# --- timing ------------------------------------------------------------------

CROWDED = " crowded"         # suffix of a run's key in a crowded scene


def contender_of(key):
    return key[:-len(CROWDED)] if key.endswith(CROWDED) else key


def run_checked(scene, key):
    """One run of a contender ("restore", or "restore crowded") from a fresh
    desktop, checked -> (seconds, Usage)."""
    crowded = key.endswith(CROWDED)
    scene.clear(crowded)
    seconds, done, usage = scene.run(contender_of(key))
    scene.check(contender_of(key), done, crowded)
    return seconds, usage


def measure(scene, keys, reps, log=print):
    """-> ({key: [seconds]}, {key: [Usage]}), the keys alternated and their
    order rotated from one repetition to the next."""
    times, usages = defaultdict(list), defaultdict(list)
    for rep in range(reps):
        order = keys[rep % len(keys):] + keys[:rep % len(keys)]
        for k in order:
            seconds, usage = run_checked(scene, k)
            times[k].append(seconds)
            usages[k].append(usage)
        log(f"  rep {rep + 1}/{reps}: " +
            "  ".join(f"{k} {times[k][-1]:.2f}s" for k in keys), flush=True)
    return times, usages


def med(xs):
    return statistics.median(xs)


def cpu(usages, key):
    """Median CPU seconds of the program, the wineserver and Wine's services."""
    return med([u.total_cpu for u in usages[key]])


def table(n, times, empty, usages):
    """Per-section medians: the whole run, the run less the empty run, the
    CPU time of the program and of Wine's server and services; and the
    program's peak."""
    lines = ["| contender | run (median, min-max) s | empty run s | per section ms "
             "| per section less empty ms | CPU per section ms (program + Wine's server and services) "
             "| peak resident MiB |",
             "|---|---|---|---|---|---|---|"]
    for c, xs in times.items():
        e = med(empty[c]) if c in empty else float("nan")
        program = med([u.cpu for u in usages[c]])
        server = med([u.wine_cpu for u in usages[c]])
        lines.append(f"| {c} | {med(xs):.2f} ({min(xs):.2f}-{max(xs):.2f}) | {e:.2f} "
                     f"| {1000 * med(xs) / n:.1f} | {1000 * (med(xs) - e) / n:.1f} "
                     f"| {1000 * cpu(usages, c) / n:.1f} ({1000 * program / n:.1f} + "
                     f"{1000 * server / n:.1f}) "
                     f"| {max(u.peak_kib for u in usages[c]) / 1024:.1f} |")
    return "\n".join(lines)


def goal_verdict(other, times, usages):
    """The goal for Restore/other, its ratio in the goal's measure and
    whether it was met; or "information" for a ratio without a goal."""
    if other not in GOALS:
        return "information"
    limit, measure = GOALS[other]
    of = (lambda c: med(times[c])) if measure == "whole run" else (lambda c: cpu(usages, c))
    ratio = of("restore") / of(other)
    return f"at most {limit:.2f} in {measure}: {ratio:.2f}, {'met' if ratio <= limit else 'MISSED'}"


def ratios(n, times, empty, usages):
    r = lambda a, b: med(times[a]) / med(times[b])
    rn = lambda a, b: (med(times[a]) - med(empty[a])) / (med(times[b]) - med(empty[b]))
    rc = lambda a, b: cpu(usages, a) / cpu(usages, b)
    out = [f"| Restore/{other} | {r('restore', other):.2f} | {rn('restore', other):.2f} "
           f"| {rc('restore', other):.2f} | {goal_verdict(other, times, usages)} |"
           for other in MAIN[1:] if other in times]
    return ("| ratio | whole run | less empty run | CPU | goal |\n"
            "|---|---|---|---|---|\n" + "\n".join(out))


def drive_walk_share(n, times, usages):
    """What the per-candidate drive walk costs, against the gap between
    Restore and the script users write (which asks the drives once), in
    wall time and in CPU time."""
    if not {"restore", "peer-once", "floor", "floor-once"} <= set(times):
        return ""
    lines = []
    for what, per in (("wall", lambda c: 1000 * med(times[c]) / n),
                      ("CPU", lambda c: 1000 * cpu(usages, c) / n)):
        gap = per("restore") - per("peer-once")
        walk = per("floor") - per("floor-once")
        lines.append(f"{what}: Restore - peer-once {gap:+.1f} ms per section; the drive walk "
                     f"per candidate (floor - floor-once) {walk:.1f} ms per section"
                     + (f", {100 * walk / gap:.0f}% of the gap" if gap > 0 else "")
                     + (f"; in the script (peer - peer-once) "
                        f"{per('peer') - per('peer-once'):.1f} ms" if "peer" in times else "")
                     + f"; Restore less its drive walk / peer-once "
                       f"{(per('restore') - walk) / per('peer-once'):.2f}")
    return "\n".join(lines)


def scaling_reps(n, reps):
    """Repetitions at N: `reps`, fewer from N = 1000 on, where one run
    already spans thousands of sections (N = 3000: one)."""
    return max(1, min(reps, round(3000 / n)))


def scaling(scene, sizes, reps):
    """Restore at each N on a plain and on a crowded scene, the two
    alternated -> the table: wall and CPU time per section and the peak;
    then how flat each is from the smallest N to the largest."""
    keys = ["restore", "restore" + CROWDED]
    rows = ["| N | reps | restore ms/section | restore crowded ms/section "
            "| restore CPU ms/section | restore crowded CPU ms/section "
            "| restore peak MiB | restore crowded peak MiB |",
            "|---|---|---|---|---|---|---|---|"]
    wall, work = defaultdict(dict), defaultdict(dict)
    for n in sizes:
        scene.set_sections(plan(n))
        r = scaling_reps(n, reps)
        print(f"# N = {n}, {len(scene.expected_links())} links, reps {r}", flush=True)
        t, usages = measure(scene, keys, r)
        for k in keys:
            wall[k][n] = 1000 * med(t[k]) / n
            work[k][n] = 1000 * cpu(usages, k) / n
        peak = lambda k: max(u.peak_kib for u in usages[k]) / 1024
        rows.append(f"| {n} | {r} | " + " | ".join(f"{wall[k][n]:.1f}" for k in keys) + " | " +
                    " | ".join(f"{work[k][n]:.1f}" for k in keys) +
                    f" | {peak('restore'):.1f} | {peak('restore' + CROWDED):.1f} |")
    rows.append("")
    for k in keys:
        for what, per in (("wall", wall[k]), ("CPU", work[k])):
            xs = list(per.values())
            spread = max(xs) / min(xs)
            rows.append(f"{k}, {what}: {min(xs):.1f} to {max(xs):.1f} ms per section, "
                        f"largest/smallest {spread:.2f} "
                        f"({'flat' if spread <= 1.15 else 'NOT flat'} within 15%)")
    for n in sizes:
        rows.append(f"N = {n}: crowded/plain {wall[keys[1]][n] / wall[keys[0]][n]:.2f} wall, "
                    f"{work[keys[1]][n] / work[keys[0]][n]:.2f} CPU")
    return "\n".join(rows)


# --- profile -----------------------------------------------------------------

# Exports whose time the profile adds up, by what they stand for. The
# shell object's own calls are timed from its trace instead (see profile).
RELAY = {
    "probing (drive walk, existence tests)": ["GetDriveTypeA", "FindFirstFileA", "FindClose"],
    "config reading": ["GetPrivateProfileSectionNamesA", "GetPrivateProfileStringA"],
    "logging": ["CreateFileA", "LockFileEx", "WriteFile", "UnlockFileEx", "CloseHandle"],
    "desktop folder lookups": ["SHGetSpecialFolderPathA", "SHGetSpecialFolderPathW"],
    "old-link check": ["GetFileAttributesA", "MoveFileExA", "DeleteFileA"],
    "COM initialisation": ["CoInitialize", "CoUninitialize"],
    "type library load": ["LoadTypeLibEx"],
    "link object creation": ["CoCreateInstance"],
}
# Relayed only to mark where the sections end and the refresh begins.
MARKERS = ["SHChangeNotify"]
_LINE = re.compile(r"^\s*(\d+)\.(\d{3}):[0-9a-f]+:(.*)$")
_RELAY = re.compile(r"^(Call|Ret)\s+[\w\-]+\.(\w+)\(")
_CREATE = "wshom:WshShell3_CreateShortcut"
_PUT = "wshom:WshShortcut_put_"
_SAVE = "wshom:WshShortcut_Save"
_DROP = re.compile(r"wshom:WshShortcut_Release \w+, refcount 0")


def relay_registry(prefix):
    names = ";".join(sorted({n for ns in RELAY.values() for n in ns} | set(MARKERS)))
    reg = prefix.drive_c() / "bench-relay.reg"
    reg.write_text("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Debug]\n"
                   f"\"RelayInclude\"=\"{names}\"\n")
    subprocess.run(["wine", "reg", "import", r"C:\bench-relay.reg"], cwd=prefix.drive_c(),
                   env=prefix.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    reg.unlink()


def profile(stderr):
    """-> ({part: ms}, traced ms) of a run traced with +timestamp and
    trace+wshom, and +relay of the RELAY exports when present.

    Each shortcut is cut into phases at the shell object's traced calls:
    the shell object's creation (from LoadTypeLibEx, relayed, to
    CreateShortcut: type library, instance, OleRun, name lookup), the
    CreateShortcut call, the property puts (first put to Save), Save (to
    the shortcut's last release) and its release (to the next relayed
    call, CoUninitialize). Relayed exports outside those phases count by their group,
    outermost calls only, between the first section-list read and the
    refresh; before and after those two are start-up and end."""
    spans = defaultdict(float)
    group_of = {n: g for g, ns in RELAY.items() for n in ns}
    stack = []                   # open relay calls: (name, ms)
    phase, phase_start = None, 0
    first = last = config_start = last_section_end = None

    def close(ms, name):
        nonlocal phase
        spans[name] += ms - phase_start
        phase = None

    for line in stderr.decode("utf-8", errors="replace").splitlines():
        m = _LINE.match(line)
        if not m:
            continue
        ms = int(m.group(1)) * 1000 + int(m.group(2))
        text = m.group(3)
        first = ms if first is None else first
        last = ms
        if r := _RELAY.match(text):
            kind, name = r.groups()
            if name == "GetPrivateProfileSectionNamesA" and config_start is None:
                config_start = ms
            if name == "SHChangeNotify" and kind == "Call":
                last_section_end = ms
            if name == "LoadTypeLibEx" and kind == "Call" and phase is None:
                phase, phase_start = "shell object creation", ms
                continue
            if kind == "Call" and phase == "teardown":
                close(ms, "shortcut release")
            elif name == "CoUninitialize" and kind == "Call" and phase is not None:
                close(ms, "type library load" if phase == "shell object creation" else phase)
            if phase is not None or config_start is None or last_section_end is not None:
                continue         # inside a phase, or in start-up or end: part of that
            if kind == "Call":
                stack.append((name, ms))
            else:
                while stack:
                    open_name, t0 = stack.pop()
                    if open_name == name:
                        if not stack:
                            spans[group_of.get(name, name)] += ms - t0
                        break
            continue
        if _CREATE in text:
            if phase == "shell object creation":
                close(ms, phase)
            phase, phase_start = "CreateShortcut", ms
        elif _PUT in text and phase == "CreateShortcut":
            close(ms, phase)
            phase, phase_start = "property puts", ms
        elif _SAVE in text and phase == "property puts":
            close(ms, phase)
            phase, phase_start = "Save", ms
        elif _DROP.search(text) and phase == "Save":
            close(ms, phase)
            phase, phase_start = "teardown", ms
    if config_start is not None:
        spans["start-up (to the first config read)"] = config_start - first
    if last_section_end is not None:
        spans["end (refresh to the last trace line)"] = last - last_section_end
    return spans, (last - first) if first is not None else 0


def run_profile(scene, contender="restore", relay=True):
    """One traced run -> (wall seconds, {part: ms}, traced ms)."""
    debug = "+timestamp,trace+wshom" + (",+relay" if relay else "")
    if relay:
        relay_registry(scene.prefix)
    scene.clear()
    seconds, done, _ = scene.run(contender, debug=debug, timeout=1800)
    scene.check(contender, done)
    spans, traced_ms = profile(done.stderr)
    return seconds, spans, traced_ms


def run_costs(scene, links=50):
    """bench/costs.exe: microseconds per step, untraced -> [(step, us)]."""
    scene.clear()
    argv = ["wine", TOOLS + r"\costs.exe", str(links)]
    p = subprocess.run(argv, cwd=scene.tools, env=scene.prefix.env(), stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=600)
    if p.returncode != 0:
        raise RuntimeError(f"costs.exe: exit {p.returncode}: {p.stderr[-2000:]}")
    rows = [line.split("\t") for line in p.stdout.decode().splitlines() if "\t" in line]
    scene.clear()
    return [(step, float(us)) for step, us in rows]


def profile_table(title, seconds, spans, traced_ms, n):
    rows = [f"# {title}: {seconds:.1f} s wall, {traced_ms} ms traced",
            "| part | ms | per section ms | share |", "|---|---|---|---|"]
    for k, v in sorted(spans.items(), key=lambda kv: -kv[1]):
        rows.append(f"| {k} | {v:.0f} | {v / n:.2f} | {100 * v / max(traced_ms, 1):.0f}% |")
    rest = traced_ms - sum(spans.values())
    rows.append(f"| rest (own code, untraced calls, trace output) | {rest:.0f} | {rest / n:.2f} "
                f"| {100 * rest / max(traced_ms, 1):.0f}% |")
    return "\n".join(rows)


# --- main --------------------------------------------------------------------

def machine_load(seconds=2.0):
    """The load averages, and what used the CPU over the next `seconds`:
    each program name with its share of one core (all its processes)."""
    def sample():
        ticks = {}
        for pid in _pids():
            try:
                text = Path(f"/proc/{pid}/stat").read_text()
            except OSError:
                continue
            name, rest = text[text.index("(") + 1:text.rindex(")")], text.rsplit(")", 1)[1].split()
            ticks[pid] = (name, int(rest[11]) + int(rest[12]))
        return ticks
    before = sample()
    time.sleep(seconds)
    after = sample()
    by_name = defaultdict(float)
    for pid, (name, t) in after.items():
        by_name[name] += t - before.get(pid, (name, 0))[1]
    hz = os.sysconf("SC_CLK_TCK")
    busy = sorted(by_name.items(), key=lambda kv: -kv[1])[:8]
    shares = ", ".join(f"{name} {100 * t / hz / seconds:.0f}%" for name, t in busy if t > 0)
    return f"load {' '.join(f'{x:.2f}' for x in os.getloadavg())}; CPU over {seconds:.0f} s: {shares}"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sections", type=int, default=300)
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--scaling", nargs="?", const="100,300,1000,3000", metavar="N,N,...",
                    help="also Restore.exe at these N, on a plain and on a crowded scene "
                         "(default 100,300,1000,3000)")
    ap.add_argument("--scaling-reps", type=int, default=3)
    ap.add_argument("--profile", action="store_true",
                    help="also one traced run of Restore.exe for the shares of its time")
    ap.add_argument("--costs", action="store_true",
                    help="also the step costs timed by bench/costs.exe")
    ap.add_argument("--only", help="comma-separated contenders (default: all)")
    ap.add_argument("--prefix", default=str(BENCH_PREFIX))
    args = ap.parse_args(argv)

    began = time.monotonic()
    prefix = winebed.Prefix(args.prefix).ensure()
    prefix.stop_server()
    prefix.reset()
    prefix.keep_server()
    root = Path(args.prefix).parent / "scene"
    shutil.rmtree(root, ignore_errors=True)
    contenders = args.only.split(",") if args.only else MAIN
    try:
        print(f"# {time.strftime('%Y-%m-%d %H:%M:%S %Z')}, {os.cpu_count()} cores, "
              f"{winebed.wine_version()}")
        print(f"# before: {machine_load()}", flush=True)
        scene = Scene(prefix, root, [])
        # The empty runs: start-up and end alone.
        empty, _ = measure(scene, contenders, args.reps)
        scene.set_sections(plan(args.sections))
        print(f"# N = {args.sections}, {len(scene.expected_links())} links, reps {args.reps}")
        for c in contenders:             # one warm-up each, not counted
            run_checked(scene, c)
        times, usages = measure(scene, contenders, args.reps)
        print()
        print(table(args.sections, times, empty, usages))
        print()
        if "restore" in times and len(times) > 1:
            print(ratios(args.sections, times, empty, usages))
            print()
            print(drive_walk_share(args.sections, times, usages))
        if args.scaling:
            print(f"\n# scaling, {args.scaling_reps} repetitions; crowded: {CROWD_LINKS} other "
                  f"links on the desktop and a {CROWD_LOG_BYTES // 2**20} MiB daily log")
            print(scaling(scene, list(map(int, args.scaling.split(","))), args.scaling_reps))
        if args.profile:
            scene.set_sections(plan(args.sections))
            for relay in (False, True):
                seconds, spans, traced_ms = run_profile(scene, relay=relay)
                title = ("profile, shell object trace only" if not relay else
                         "profile, shell object trace and relayed exports")
                print("\n" + profile_table(title, seconds, spans, traced_ms, args.sections))
        if args.costs:
            print("\n# step costs (bench/costs.exe, untraced, microseconds per call)")
            print("| step | us |\n|---|---|")
            for step, us in run_costs(scene):
                print(f"| {step} | {us:.0f} |")
        print(f"\n# after: {machine_load()}")
        print(f"# bench took {time.monotonic() - began:.0f} s")
    finally:
        if "scene" in locals():
            scene.remove_targets()
        prefix.reset()
        prefix.stop_server()
    return 0


if __name__ == "__main__":
    sys.exit(main())
