"""The same sources give the same shipped programs, byte for byte, wherever
and whenever they are built: the log names a build by its exe's MD5.

The build the other tests run (built where the checkout is) is held against
a copy of the source tree at a path of another length, configured and built
from nothing: every program the build ships (release.json) is compared. So
the test builds once, not twice; it needs the tests' build to be of the
working tree as it is, which every other test needs too."""
import json
import shutil
import subprocess

import pytest

from conftest import BUILD_DIR, REPO


def copy_tree(destination):
    """The working tree as a developer has it (tracked and new files, not
    what git ignores, so no build folders), or all of it but the build
    folders when it is no git checkout."""
    listed = subprocess.run(["git", "-C", str(REPO), "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], capture_output=True)
    if listed.returncode != 0:
        shutil.copytree(REPO, destination,
                        ignore=shutil.ignore_patterns("build", "dist", ".git", "__pycache__"))
        return
    for name in listed.stdout.decode().split("\0"):
        source = REPO / name
        if name and source.is_file():          # a listed file may be deleted
            (destination / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, destination / name)


def build_shipped(tree):
    """Configures and builds the shipped programs -> {name: bytes}."""
    for step in (["cmake", "--preset", "win32"],
                 ["cmake", "--build", "--preset", "win32", "--target", "shipped_programs"]):
        done = subprocess.run(step, cwd=tree, capture_output=True, text=True)
        assert done.returncode == 0, f"{' '.join(step)} in {tree}:\n{done.stdout[-3000:]}{done.stderr[-3000:]}"
    return shipped(tree / "build" / "win32")


def shipped(build):
    """The programs a build ships -> {name: bytes}."""
    programs = json.loads((build / "release.json").read_text())["programs"]
    return {name: (build / name).read_bytes() for name in programs}


def differences(a, b, shown=8):
    """The first offsets where two byte strings differ, and the lengths."""
    offsets = [i for i, (x, y) in enumerate(zip(a, b)) if x != y][:shown]
    return f"lengths {len(a)} and {len(b)}, first differences at {[hex(i) for i in offsets]}"


@pytest.mark.lengthy
def test_two_builds_in_two_folders_give_the_same_programs(tmp_path):
    tree = tmp_path / "second-build" / "somewhere" / "deeper" / "src"
    tree.mkdir(parents=True)
    copy_tree(tree)
    assert len(str(tree)) != len(str(REPO))

    first = shipped(BUILD_DIR)     # linked minutes before the second, at another path
    second = build_shipped(tree)

    assert "Restore.exe" in first and first.keys() == second.keys()
    for name in first:
        a, b = first[name], second[name]
        assert a == b, f"{name}: {differences(a, b)}"
