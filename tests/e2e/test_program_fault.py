"""Restore.exe itself faulting, with no probe in between: a shell32.dll of
the tests' own, in the system folder in place of Wine's and loaded for
Restore.exe alone (one beside the program is never loaded), exports none of
the shell routines the program binds at first use, so its first shell call
is a run-time fault. Only the program's own start-up can then report it: the
handler must be in before the window whose created event runs the job."""
import datetime
import hashlib
import re
import shutil

import pytest

from programs import built, gbk, helper, place
from scene import Scene, entry

REPORT_CAPTION = "程序出现了故障，请联系技术支持"
# Wine loads the DLL in the system folder for Restore.exe alone; every other
# process keeps its builtin one. ("builtin" after "native": should the setting ever
# outlive its test, a Restore.exe without the stand-in beside it still runs.)
DLL_OVERRIDE = (r"Software\Wine\AppDefaults\Restore.exe\DllOverrides", "shell32")
# Wine's relay trace, narrowed to the one call whose arguments the box does
# not show: its owner and style.
RELAY_ONLY = (r"Software\Wine\Debug", "RelayInclude")
BOX_CALL = re.compile(rb"^([0-9a-f]+):[0-9a-f]+:Call user32\.MessageBoxA\((\w+),.*,(\w+)\) ret=",
                      re.M)
MB_OK_ICONERROR_TASKMODAL = 0x2010
STAMP = rb"\d\d-\d\d-\d\d \d\d:\d\d:\d\d"
FOLDER = r"D:\Faulting"


@pytest.fixture
def scene(bed):
    """Restore.exe in a folder of its own with the box closer beside it, the
    stand-in shell32.dll in the system folder, and Wine told to load that
    DLL for Restore.exe.
    (The folder's name is used by no other test: a rundll32 stand-in started by
    another test's program could not write a refresh into it.)"""
    bed.drive("D")
    scene = Scene(bed, FOLDER)
    place(helper("boxcloser.exe"), scene.folder)
    # The settings first: Wine's reg tool needs the real shell32.dll.
    with bed.prefix.user_settings({DLL_OVERRIDE: "native,builtin",
                                   RELAY_ONLY: "user32.MessageBoxA"}), \
            bed.system_file_aside("shell32.dll") as system_shell32:
        shutil.copyfile(built("tests/helpers/stand_in/shell32.dll"), system_shell32)
        yield scene


def run_to_the_fault(bed, scene):
    """-> (run, box text or None, started)."""
    box = scene.folder / "box.txt"
    started = datetime.datetime.now().replace(microsecond=0)
    job = scene.start(debug=("+relay",))
    closed = bed.run(bed.win_path(scene.folder / "boxcloser.exe"),
                     [REPORT_CAPTION, bed.win_path(box), "20000"], timeout=60)
    run = scene.finish(job)
    return run, box.read_bytes() if closed.returncode == 0 else None, started


def report(routine):
    return gbk("ErrorCode:  0\r\n"
               f"ErrorNote:  无法找到指定DLL库文件“shell32.dll”中的输出命令“{routine}”\r\n"
               "0, 0\r\n"
               "\r\n"
               f"Path:  {FOLDER}\\Restore.exe\r\n"
               "OS: 未知 , 0 , X64\r\n"
               "\r\n")


ONE = r"E:\Apps\one.exe"
TWO = r"F:\Apps\two.exe"
FIRST_SECTION_LINES = ["cIco old : ", "cIco new : ", f"tPath: {ONE} cIco: "]


@pytest.mark.parametrize("sections, routine, daily_lines", [
    # The first section's target is found and logged; planning its link asks
    # the shell for the desktop folder: the fault. The second is never read.
    ([("one", entry("One", ONE)), ("two", entry("Two", TWO))],
     "SHGetSpecialFolderPathW", FIRST_SECTION_LINES),
    # No config.ini: the refresh's association notice is the first shell call.
    (None, "SHChangeNotify", []),
], ids=["in-a-section", "in-the-refresh"])
def test_a_fault_in_the_program_is_reported_by_its_own_handler(bed, scene, sections, routine,
                                                               daily_lines):
    scene.add_files(ONE, TWO)
    if sections is not None:
        scene.config(sections)

    run, box, started = run_to_the_fault(bed, scene)

    assert run.returncode == 255, run.stderr[-2000:]
    assert box is not None, "no box captioned " + REPORT_CAPTION
    assert box == report(routine) + gbk(
        f"错误日志已经保存在：[ {FOLDER}\\Restore.exe.Error.log ]请发给开发者排查问题。")
    [(pid, owner, style)] = BOX_CALL.findall(run.stderr)
    assert (int(owner, 16), int(style, 16)) == (0, MB_OK_ICONERROR_TASKMODAL)

    # One record: the job's extended header, then the report and the
    # writer's CR LF.
    data = (scene.folder / "Restore.exe.Error.log").read_bytes()
    md5 = hashlib.md5((scene.folder / "Restore.exe").read_bytes()).hexdigest().upper()[:10]
    header = gbk(rf" [F] {FOLDER}\Restore.exe [V] 1.0.0.4 [M] {md5} [P] {int(pid, 16)} : ")
    match = re.fullmatch(rb"(%s)(.*)" % STAMP, data, re.S)
    assert match and match.group(2) == header + report(routine) + b"\r\n", data
    stamp = datetime.datetime.strptime(match.group(1).decode(), "%y-%m-%d %H:%M:%S")
    assert started <= stamp <= datetime.datetime.now()

    # The run ended at the fault: no link, no later section, no refresh.
    assert scene.log_messages() == daily_lines
    assert run.shortcuts == [] and scene.links() == []
    assert scene.refresh_calls(timeout=3) == []
    assert not (scene.folder / "logs").exists()

