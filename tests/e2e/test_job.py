"""Restore.exe's whole job under Wine: what one run leaves on the desktop,
in its daily log and with the shell refresh, for a config, for none, and for
a program that sits in a drive's root."""
import datetime
import hashlib
import re
import time

import pytest

from programs import gbk, helper, place
from scene import Scene, entry

REFRESH_COMMAND = b"RunDll32.exe USER32.DLL,UpdatePerUserSystemParameters"
STARTF_USESHOWWINDOW = b"1"
SW_SHOWNORMAL = b"1"
# The system's own, as a 32-bit program's system folder maps it under Wine.
SYSTEM_RUNDLL32 = rb"C:\windows\syswow64\rundll32.exe"
# It starts in the system folder, whatever folder the program was started in:
# nothing it loads by name comes from there.
SYSTEM_FOLDER = rb"C:\windows\system32"
REFRESH = [REFRESH_COMMAND, STARTF_USESHOWWINDOW, SW_SHOWNORMAL, SYSTEM_RUNDLL32, SYSTEM_FOLDER]
STAMP = re.compile(rb"\d\d-\d\d-\d\d \d\d:\d\d:\d\d")
SHCNE_ASSOCCHANGED = 0x08000000
SHCNF_IDLIST = 0
WS_VISIBLE = 0x10000000
MISSES = 300
# The shell's own trace shows its change notice.
NOTICE_TRACE = "trace+shell"


def check_notice_ends_the_run(run, pid=None):
    """One association-change notice, with no items, after the last link."""
    [((by, event, flags, first, second), later)] = run.change_notices()
    assert (event, flags, first, second) == (SHCNE_ASSOCCHANGED, SHCNF_IDLIST, 0, 0)
    assert later == []
    if pid is not None:
        assert by == pid


def shortcut_calls(target, working_directory, icon, arguments):
    """Every value the program hands the shell object for one link, in the
    order it hands them over, and the save after the last."""
    puts = [("TargetPath", target), ("WorkingDirectory", working_directory),
            ("IconLocation", icon), ("WindowStyle", 0), ("Description", ""),
            ("Arguments", arguments), ("Hotkey", "")]
    return puts, [name for name, _ in puts] + ["Save"]


def md5_prefix(path):
    return hashlib.md5(path.read_bytes()).hexdigest().upper()[:10]


def check_records(lines, exe_win, md5, pid, messages, started, ended):
    """Each line is the extended record of one message, byte for byte, with
    a time stamp taken during the run."""
    assert len(lines) == len(messages), lines
    first = datetime.datetime.fromtimestamp(int(started))
    last = datetime.datetime.fromtimestamp(ended)
    for line, message in zip(lines, messages):
        stamp = line[:17]
        assert STAMP.fullmatch(stamp), line
        assert first <= datetime.datetime.strptime(stamp.decode(), "%y-%m-%d %H:%M:%S") <= last
        assert line == (stamp + b" [F] " + gbk(exe_win) + b" [V] 1.0.0.4 [M] " +
                        md5.encode() + b" [P] " + str(pid).encode() + b" : " + gbk(message))


def test_a_run_links_each_found_section_logs_it_and_refreshes_the_shell(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    notepad = r"E:\软件\记事本\notepad2.exe"
    notepad_icon = r"E:\软件\记事本\notepad2.ico"
    viewer = r"F:\Apps\view.exe"
    viewer_icon = r"E:\Icons\view.ico"
    scene.add_files(notepad, notepad_icon, viewer, viewer_icon)
    scene.config([
        ("记事本", entry("记事本", (notepad, notepad_icon), arguments="/a 文件.txt")),
        ("gone", entry("Gone", r"E:\Nowhere\x.exe", r"F:\Nowhere\y.exe")),
        ("viewer", entry("Viewer", (viewer, viewer_icon))),
    ])

    started = time.time()
    run = scene.run(debug=(NOTICE_TRACE,))
    ended = time.time()

    assert run.returncode == 0
    desktop = scene.desktop_win()
    assert [(c.link, (c.puts, c.order)) for c in run.shortcuts] == [
        (desktop + r"\记事本.lnk",
         shortcut_calls(notepad, "E:\\软件\\记事本\\", notepad_icon, "/a 文件.txt")),
        (desktop + r"\Viewer.lnk", shortcut_calls(viewer, "F:\\Apps\\", viewer_icon, "")),
    ]
    assert scene.links() == ["Viewer.lnk", "记事本.lnk"]
    saved = scene.link("记事本")
    assert (saved.target, saved.working_directory, saved.arguments, saved.show) == \
        (notepad, "E:\\软件\\记事本\\", "/a 文件.txt", 0)
    saved = scene.link("Viewer")
    assert (saved.target, saved.working_directory, saved.arguments, saved.show) == \
        (viewer, "F:\\Apps\\", "", 0)

    # One process wrote every record: the one that made the links.
    [pid] = run.shell_object_pids
    check_records(scene.log_lines(), r"D:\Tools\Restore.exe",
                  md5_prefix(scene.folder / "Restore.exe"), pid, [
                      "cIco old : ",
                      "cIco new : " + notepad_icon,
                      f"tPath: {notepad} cIco: {notepad_icon}",
                      "cIco old : ",
                      "cIco new : " + viewer_icon,
                      f"tPath: {viewer} cIco: {viewer_icon}",
                  ], started, ended)
    assert sorted(p.name for p in scene.folder.rglob("*.log")) == [scene.log_path().name]
    check_notice_ends_the_run(run, pid)
    assert not (scene.folder / "logs").exists()

    assert scene.refresh_calls() == [REFRESH]


@pytest.mark.parametrize("config", [None, [("gone", entry("Gone", r"E:\Nowhere\x.exe"))]],
                         ids=["no-config", "nothing-found"])
def test_without_a_hit_the_run_only_refreshes_the_shell(bed, config):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    scene.add_files(r"E:\Apps\tool.exe")
    if config is not None:
        scene.config(config)

    run = scene.run(debug=(NOTICE_TRACE,))

    assert run.returncode == 0
    check_notice_ends_the_run(run)
    assert run.shortcuts == []
    assert scene.links() == []
    assert list(scene.folder.rglob("*.log")) == []
    assert scene.refresh_calls() == [REFRESH]


def test_control_bytes_reach_the_log_escaped(bed):
    """An icon path is logged as config.ini wrote it, but a control byte in
    it (an escape sequence that clears a console, a bell, a line break that
    would split the record) is written as \\xNN."""
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    target = r"E:\Apps\tool.exe"
    scene.add_files(target)
    scene.config([("one", entry("Tool", (target, "\x1b[2J\x1b]0;x\x07ic\x7fon.ico")))])

    assert scene.run().returncode == 0
    shown = r"\x1B[2J\x1B]0;x\x07ic\x7Fon.ico"
    assert scene.log_messages() == ["cIco old : ", f"cIco new : {shown}",
                                    rf"tPath: {target} cIco: {shown}"]


def test_a_program_in_a_drives_root_reads_and_logs_there(bed):
    bed.drive("D")
    scene = Scene(bed, "D:\\")
    target = r"E:\Apps\tool.exe"
    scene.add_files(target, r"D:\app.ico", r"D:\Elsewhere\placeholder")
    # A relative icon is looked up in the root, even when Wine was started
    # in another folder of the same drive.
    scene.config([("one", entry("Tool", (target, "app.ico")))])

    run = scene.run(cwd_win=r"D:\Elsewhere")

    assert run.returncode == 0
    assert scene.log_path() == bed.unix_path("D:\\") / f"Restore_{time.strftime('%Y%m%d')}.log"
    lines = scene.log_lines()
    assert [line.split(b" [V] ")[0][18:] for line in lines] == [rb"[F] D:\Restore.exe"] * 3
    assert scene.log_messages() == ["cIco old : ", "cIco new : app.ico",
                                    rf"tPath: {target} cIco: app.ico"]
    assert [(c.link, c.value("TargetPath"), c.value("IconLocation"), c.saved)
            for c in run.shortcuts] == [(scene.desktop_win() + r"\Tool.lnk", target, "app.ico", True)]
    assert scene.link("Tool").target == target
    assert scene.refresh_calls() == [REFRESH]


def test_wall_time_of_ten_sections_on_ten_drives(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    letters = "EFGHIJKLMN"
    targets = [rf"{letter}:\Apps\tool{letter}.exe" for letter in letters]
    scene.add_files(*targets)
    scene.config([(f"s{i}", entry(f"Tool {letter}", target))
                  for i, (letter, target) in enumerate(zip(letters, targets))])

    run = scene.run()

    assert run.returncode == 0
    assert [c.value("TargetPath") for c in run.shortcuts if c.saved] == targets
    assert scene.links() == sorted(f"Tool {letter}.lnk" for letter in letters)
    print(f"\n10 sections on 10 drives: Restore.exe ran {run.seconds:.2f} s")
    assert run.seconds < 30


def test_the_refresh_is_waited_for_a_second_at_most(bed):
    # A RunDll32.exe that stays up for ten seconds and never becomes idle:
    # the program gives it its second and ends while it still runs.
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    bed.stand_in_rundll32(helper("RunDll32Lingering.exe"))
    record = scene.folder / "RunDll32.calls.txt"

    run = scene.run()
    ended = time.monotonic()
    at_the_end = record.read_bytes() if record.exists() else b""

    assert run.returncode == 0
    assert at_the_end.startswith(REFRESH_COMMAND + b"\t") and b"ended" not in at_the_end
    assert 1.0 <= run.seconds < 8, run.seconds
    # It did stay up: its end comes long after the program's.
    deadline = time.monotonic() + 20
    while b"ended" not in record.read_bytes():
        assert time.monotonic() < deadline, "the stand-in never ended"
        time.sleep(0.2)
    assert time.monotonic() - ended > 5


def test_a_rundll32_beside_the_program_never_runs_the_systems_own_does(bed):
    # The planted one is the recorder too: a start of it would be noted,
    # with its own path, in place of the system's.
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    place(helper("RunDll32.exe"), scene.folder)

    run = scene.run()

    assert run.returncode == 0
    assert scene.refresh_calls() == [REFRESH]


def test_the_job_runs_inside_a_window_never_shown(bed):
    # Misses enough to keep the job, and so the window's created event,
    # going for a while: the watcher sees the window from outside meanwhile.
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    watcher = place(helper("window_watcher.exe"), scene.folder)
    seen = scene.folder / "window.txt"
    target = r"E:\Apps\tool.exe"
    scene.add_files(target)
    scene.config([(f"miss{i}", entry(f"Miss {i}", rf"E:\Nowhere\{i}.exe")) for i in range(MISSES)] +
                 [("hit", entry("Tool", target))])

    watching = bed.start(bed.win_path(watcher), ["窗口", bed.win_path(seen), "60000"])
    run = scene.run()
    watched = watching.wait(timeout=60)

    assert run.returncode == 0
    assert scene.links() == ["Tool.lnk"]
    print(f"\n{MISSES} sections missed: the job ran {run.seconds:.2f} s")
    assert watched.returncode == 0, "the watcher saw no window come and go"
    facts = dict(line.split("=", 1) for line in seen.read_bytes().decode("gbk").split("\r\n") if line)
    style = int(facts.pop("style"), 16)
    assert facts == {"class": "窗口", "caption": "creae", "rect": "50,50,430,300", "visible": "0"}
    assert style & WS_VISIBLE == 0
