"""The shortcut writer on its own, through writer_probe (the product's writer
in a program of its own), for what Restore.exe never asks of it: an icon left
to the writer, and a shell object that refuses a value."""
import pytest

from programs import helper, place
from scene import TRACE, parse_trace

PROPERTIES = ["TargetPath", "WorkingDirectory", "IconLocation", "WindowStyle", "Description",
              "Arguments", "Hotkey"]
# What the writer hands over for D:\Apps\tool.exe with nothing else given.
VALUES = {"TargetPath": r"D:\Apps\tool.exe", "WorkingDirectory": "D:\\Apps\\",
          "IconLocation": r"D:\Apps\tool.exe,0", "WindowStyle": "0", "Description": "",
          "Arguments": "", "Hotkey": ""}
TYPES = {"WindowStyle": "I4"}


@pytest.fixture
def probe(bed):
    return bed.win_path(place(helper("writer_probe.exe"), bed.drive("D")))


def write(bed, probe, *args):
    """-> (the writer's answer, lines the probe printed after it, stderr)."""
    result = bed.run(probe, list(args), extra_env={"WINEDEBUG": TRACE})
    assert result.returncode == 0, result.stderr[-2000:]
    answer, *record = result.stdout.decode("gbk").split("\r\n")[:-1]
    return answer, record, result.stderr


@pytest.mark.parametrize("target, icon, written", [
    (r"D:\Apps\tool.exe", None, r"D:\Apps\tool.exe,0"),
    (r"D:\软件\工具 1.5", None, r"D:\软件\工具 1.5,0"),
    # No extension: the shell's own icon.
    (r"D:\Apps\tool", None, "SHELL32.dll,4"),
    (r"D:\Apps.d\tool", None, "SHELL32.dll,4"),
    # Given, even empty, it is written as given.
    (r"D:\Apps\tool", "", ""),
])
def test_icon_left_to_the_writer(bed, probe, target, icon, written):
    args = ["Tool", target] + ([] if icon is None else [icon])
    answer, _, stderr = write(bed, probe, *args)
    assert answer == "true"
    [calls] = parse_trace(stderr)
    assert calls.order == PROPERTIES + ["Save"]
    assert calls.value("IconLocation") == written
    assert calls.value("TargetPath") == target


@pytest.mark.parametrize("refused, answer, calls, old_link_stays", [
    # Without a target the link is not worth anything: nothing more is
    # handed over, nothing saved, and the old link comes back.
    ("TargetPath", "false", ["TargetPath"], True),
    # A later value refused is only skipped.
    ("IconLocation", "true", PROPERTIES + ["Save"], False),
    ("Save", "false", PROPERTIES + ["Save"], True),
])
def test_a_shell_object_that_refuses_a_value(bed, probe, refused, answer, calls, old_link_stays):
    old_link = bed.desktop_dir() / "Tool.lnk"
    old_link.write_bytes(b"old link")

    with bed.system_file_aside("wshom.ocx"):
        got, record, _ = write(bed, probe, "--shell-refusing", refused, "Tool",
                               r"D:\Apps\tool.exe")

    assert got == answer
    expected = [rf"CreateShortcut BSTR C:\users\{bed.user}\Desktop\Tool.lnk"]
    for name in calls:
        line = name if name == "Save" else f"{name} {TYPES.get(name, 'BSTR')} {VALUES[name]}"
        expected.append(line + (" refused" if name == refused else ""))
    assert record == expected
    # The fake shell writes no file: a link there is the old one, back.
    left = sorted(p.name for p in bed.desktop_dir().iterdir())
    if old_link_stays:
        assert left == ["Tool.lnk"] and old_link.read_bytes() == b"old link"
    else:
        assert left == []
