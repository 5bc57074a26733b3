"""A portable program found on another drive than config.ini names takes
the paths of its 参数 along when they are only there now, as it takes its
icon: check shows the arguments as they will be written, Restore.exe writes
them, and run reads them back."""
import pytest

from scene import Scene, entry
from test_config_run import json_lines, run_tool

CONFIGURED = r"D:\绿色软件\浏览器\browser.exe"
FOUND = r"E:\绿色软件\浏览器\browser.exe"
DATA = r"\绿色软件\浏览器\数据"


@pytest.fixture
def scene(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    # The disk that was D: came back as E:, with the program's data folder.
    scene.add_files(FOUND, "E:" + DATA + r"\Local State", r"D:\Kept\x.txt")
    return scene


@pytest.mark.parametrize("arguments, written, moved", [
    (f'--user-data-dir="D:{DATA}" --flag', f'--user-data-dir="E:{DATA}" --flag', DATA),
    (f"--log=D:{DATA}\\new.log -v", f"--log=E:{DATA}\\new.log -v", DATA + "\\new.log"),
    # Still on D:, on another letter, glued to a word, or nowhere: kept.
    (r"--keep=D:\Kept\x.txt", r"--keep=D:\Kept\x.txt", None),
    (f"--other=C:{DATA}", f"--other=C:{DATA}", None),
    (f"xD:{DATA}", f"xD:{DATA}", None),
    (r"D:\Nowhere\at\all", r"D:\Nowhere\at\all", None),
], ids=["quoted", "file_in_the_folder", "still_there", "other_letter", "glued", "nowhere"])
def test_argument_paths_follow_the_program_to_its_drive(bed, scene, arguments, written, moved):
    scene.config([("browser", entry("浏览器", CONFIGURED, arguments=arguments))])

    check = scene.check()
    run = scene.run_sealed()

    [section] = check.sections
    assert (section["target"], section["arguments"]) == (FOUND, written)
    assert section.get("arguments_moved", []) == \
        ([{"from": "D:" + moved, "to": "E:" + moved}] if moved else [])
    assert [c.value("Arguments") for c in run.shortcuts] == [written]
    assert scene.link("浏览器").arguments == written


def test_check_names_the_moved_path_and_run_reads_it_back(bed, scene):
    arguments = f'--user-data-dir="D:{DATA}"'
    scene.config([("browser", entry("浏览器", CONFIGURED, arguments=arguments))])

    text = bed.run(scene.checker_win).stdout.decode("gbk")
    code, out, err = run_tool(bed, scene, "--json")
    [section], summary = json_lines(out)

    assert f'  参数：--user-data-dir="E:{DATA}"' in text
    assert f"  参数里的 D:{DATA} 只在目标所在的盘上有，改为 E:{DATA}" in text
    assert code == 0, err[-2000:]
    [place] = section["places"]
    assert place["made"] and place["read_back"]["arguments"] == f'--user-data-dir="E:{DATA}"'
    assert (summary["made"], summary["not_made"]) == (1, 0)
