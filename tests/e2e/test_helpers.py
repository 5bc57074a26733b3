"""The helper programs other suites lean on, checked on their own."""
import pytest

from programs import helper, place


@pytest.mark.parametrize("named", [False, True], ids=["beside-itself", "named-record"])
def test_recorder_appends_command_line_show_state_its_path_and_folder(bed, named):
    folder = bed.drive("D") / "Tools"
    recorder = place(helper("RunDll32.exe"), folder)
    record = folder / ("elsewhere.txt" if named else "RunDll32.calls.txt")
    env = {"RUNDLL32_RECORD": bed.win_path(folder) + r"\elsewhere.txt"} if named else None
    for _ in range(2):
        result = bed.run(bed.win_path(recorder), ["USER32.DLL,UpdatePerUserSystemParameters"],
                         extra_env=env)
        assert result.returncode == 0
    lines = record.read_bytes().split(b"\r\n")
    assert lines[-1] == b"" and len(lines) == 3
    for line in lines[:2]:
        command, flags, show, path, current = line.split(b"\t")
        assert command.endswith(b"USER32.DLL,UpdatePerUserSystemParameters")
        assert flags.isdigit() and show.isdigit()
        assert path == rb"D:\Tools\RunDll32.exe"
        assert current == rb"D:\Tools"     # the bed starts a program in its folder
    assert (folder / "RunDll32.calls.txt").exists() != named


def test_closer_gives_up_when_no_box_comes(bed):
    folder = bed.drive("D")
    closer = place(helper("boxcloser.exe"), folder)
    result = bed.run(bed.win_path(closer), ["no such box", r"D:\text.txt", "500"])
    assert result.returncode == 1
    assert not (folder / "text.txt").exists()
