"""Nothing beside the programs decides what they load: a DLL that is not on
the system's list of known DLLs, put beside Restore.exe or RestoreConfig.exe,
stays unloaded, and the programs load the system's own.

Windows looks for such a DLL in the program's folder first; Wine does so only
when told to prefer a native copy, which these tests tell it (name=n,b). The
planted DLL is a working copy of the system's own, so a program that loaded
it would still run, and only Wine's load trace shows which file it took.

version.dll is not planted: Wine's own advapi32 imports it, so Wine loads it
while it loads the program, before the program's first instruction, from
wherever the search finds it; Windows' advapi32 does not."""
import re
import shutil

import pytest

from winebed import OVERRIDES
from scene import Scene, entry

PLANTED = ["uxtheme.dll"]   # loaded late, when a window or COM first needs it
LOADED = re.compile(r'Loaded L"([^"]+)"', re.I)


def loaded(stderr):
    """-> every file Wine's load trace shows loaded, as Windows paths."""
    return [p.replace("\\\\", "\\") for p in LOADED.findall(stderr.decode("utf-8", "replace"))]


@pytest.fixture
def planted(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools", predict=False)
    system = bed.drive_c() / "windows" / "syswow64"
    for name in PLANTED:
        shutil.copyfile(system / name, scene.folder / name)
    scene.add_files(r"E:\Apps\tool.exe")
    scene.config([("one", entry("工具", r"E:\Apps\tool.exe"))])
    env = {"WINEDLLOVERRIDES": OVERRIDES + ";" + ",".join(n[:-4] for n in PLANTED) + "=n,b",
           "WINEDEBUG": "+loaddll"}
    return scene, env


@pytest.mark.parametrize("program, args", [
    ("Restore.exe", []),
    ("RestoreConfig.exe", ["check"]),
    ("RestoreConfig.exe", ["capture", "--dry-run"]),
])
def test_a_dll_beside_the_program_is_not_loaded(bed, planted, program, args):
    scene, env = planted
    done = bed.run(rf"{scene.folder_win}\{program}", args, extra_env=env)

    assert done.returncode in (0, 1), done.stderr[-2000:]
    paths = [p.lower() for p in loaded(done.stderr)]
    # The programs do load it: the system's copy, never the one beside them.
    assert r"c:\windows\system32\uxtheme.dll" in paths
    assert [p for p in paths if p.startswith("d:\\") and p.endswith(".dll")] == []
    if program == "Restore.exe":
        assert scene.links() == ["工具.lnk"]
