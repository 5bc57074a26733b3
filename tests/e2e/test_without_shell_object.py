"""Where the script host's shell object cannot be created, Restore.exe writes
the same links through the shell's own link object, and RestoreConfig.exe
says so beforehand.

The object is taken away in two ways:
- its class unregistered for 32-bit programs (the key deleted and put back);
- the system's wshom.ocx, its type library, moved out of the system folder.

A wshom.ocx beside the program, or beside the config.ini check is pointed
at, is no way to take it away: the programs load the system's own.
"""
import contextlib
import errno
import os
import subprocess
import time

import pytest

from programs import helper, place
from scene import Scene, TRACE, entry, parse_trace, read_link

SHELL_CLASS = r"HKLM\Software\Classes\CLSID\{72C24DD5-D70A-438B-8A42-98424B88AFB8}"
OLD_BYTES = b"an old link the user had"
WAYS = ["class_unregistered", "type_library_missing"]


@pytest.fixture(params=WAYS)
def shell_object(request, bed):
    """-> a function that takes the shell object away from the programs in a
    folder (a Unix path), in the way the parameter names ("available": not at
    all)."""
    way = request.param
    with contextlib.ExitStack() as stack:
        if way == "class_unregistered":
            stack.enter_context(bed.machine_key_removed(SHELL_CLASS))
        if way == "type_library_missing":
            stack.enter_context(bed.system_file_aside("wshom.ocx"))

        def take_away(folder):
            # A file beside the programs that is no type library: it must
            # change nothing.
            (folder / "wshom.ocx").write_bytes(b"no type library")
        take_away.way = way
        yield take_away


def tools_scene(bed, take_away):
    bed.drive("D")
    # Prediction compares the shell object's calls, which are none here.
    scene = Scene(bed, r"D:\Tools", predict=False)
    take_away(scene.folder)
    scene.add_files(r"E:\软件\工具\tool.exe", r"E:\软件\工具\tool.ico", r"F:\Apps\view.exe")
    scene.config([
        ("one", entry("工具", (r"E:\软件\工具\tool.exe", r"E:\软件\工具\tool.ico"),
                      arguments='-a "D:\\My Docs\\x y.txt" --n="1"')),
        # Found as the second candidate; its icon is nowhere.
        ("two", entry("Viewer", r"E:\Nowhere\view.exe", (r"F:\Apps\view.exe", r"F:\Apps\v.ico"))),
        ("none", entry("None", r"E:\Nowhere\none.exe")),
    ])
    return scene


def test_links_are_made_with_every_field_and_check_said_so(bed, shell_object):
    scene = tools_scene(bed, shell_object)

    check = scene.check()
    text = bed.run(scene.checker_win).stdout.decode("gbk")
    run = scene.run_sealed()

    assert check.summary["writer"] == "shell_link"
    assert "写快捷方式用：系统自己的快捷方式对象（IShellLinkW）" in text
    assert "警告：这台电脑上建不了脚本宿主的 WshShell 对象" in text
    # Told, but the links are still made: the exit code is the config's own.
    assert check.returncode == 1 and check.summary["warnings"] == 0
    # Not one call reached a shell object.
    assert run.shortcuts == [] and b"wshom:WshShell" not in run.stderr
    assert scene.links() == ["Viewer.lnk", "工具.lnk"]
    predicted = {s["link"]: s for s in check.sections if s["outcome"] == "link"}
    assert len(predicted) == 2
    for link_win, s in predicted.items():
        link = read_link(bed.unix_path(link_win))
        # A plain icon path is stored as it is, index 0; none gives none.
        assert (link.target, link.working_directory, link.arguments, link.icon,
                link.icon_index, link.show, link.description, link.hotkey) == \
            (s["target"], s["workdir"], s["arguments"], s["icon"] or None, 0, 0, "", 0), \
            link_win
    # The log is the one the shell object's runs write, its version included:
    # the file-system object that reads it is still there.
    assert scene.log_messages() == [
        "cIco old : ", r"cIco new : E:\软件\工具\tool.ico",
        r"tPath: E:\软件\工具\tool.exe cIco: E:\软件\工具\tool.ico",
        "cIco old : ", r"cIco new : F:\Apps\v.ico", r"tPath: F:\Apps\view.exe cIco: F:\Apps\v.ico"]
    assert all(b" [V] 1.0.0.4 [M] " in line for line in scene.log_lines())


@contextlib.contextmanager
def full_desktop(bed, old_links):
    """The desktop on a small file system of its own with these old links,
    filled up: they can still be renamed, but no new link can be written."""
    desktop = bed.desktop_dir()
    mounted = subprocess.run(
        ["mount", "-t", "tmpfs", "-o", "size=64k", "restore-full", str(desktop)],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if mounted.returncode != 0:
        pytest.skip(f"a file system cannot be mounted here (root with CAP_SYS_ADMIN): "
                    f"{mounted.stderr.decode(errors='replace').strip()}")
    try:
        for name in old_links:
            (desktop / name).write_bytes(OLD_BYTES)
        filler = os.open(desktop / "filler", os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, b"\0" * 4096):
                pass
        except OSError as e:
            assert e.errno == errno.ENOSPC
        finally:
            os.close(filler)
        yield desktop
    finally:
        for _ in range(50):
            if subprocess.run(["umount", str(desktop)], stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.1)
        else:
            subprocess.run(["umount", "-l", str(desktop)], check=True)


@pytest.mark.parametrize("shell_object", ["available"] + WAYS, indirect=True)
def test_an_old_link_survives_a_failed_save(bed, shell_object):
    scene = tools_scene(bed, shell_object)
    with full_desktop(bed, ["工具.lnk", "Viewer.lnk"]) as desktop:
        run = scene.run()

        assert run.returncode == 0
        assert sorted(p.name for p in desktop.iterdir()) == ["Viewer.lnk", "filler", "工具.lnk"]
        assert all((desktop / name).read_bytes() == OLD_BYTES
                   for name in ("工具.lnk", "Viewer.lnk"))
    # It was a save that failed, through the shell object where it was there.
    saves = [c.saved for c in run.shortcuts]
    assert saves == ([True, True] if shell_object.way == "available" else [])


def test_a_wshom_ocx_beside_the_programs_or_the_config_decides_nothing(bed):
    """A bare library name is looked for beside the program and in the
    current folder first: a file left there once took the shell object away
    (or named another class to create). The system's own is used."""
    scene = tools_scene(bed, lambda folder: None)
    (scene.folder / "wshom.ocx").write_bytes(b"no type library")
    elsewhere = bed.drive("G") / "Other"
    elsewhere.mkdir()
    (elsewhere / "wshom.ocx").write_bytes(b"no type library")
    (elsewhere / "config.ini").write_bytes((scene.folder / "config.ini").read_bytes())

    check = scene.check()
    pointed = bed.run(scene.checker_win, ["--config", r"G:\Other\config.ini"])
    run = scene.run_sealed()

    assert check.summary["writer"] == "shell_object"
    assert "写快捷方式用：脚本宿主的 WshShell 对象（wshom.ocx）" in pointed.stdout.decode("gbk")
    assert [c.saved for c in run.shortcuts] == [True, True]
    assert scene.links() == ["Viewer.lnk", "工具.lnk"]


# The same link through both writers (writer_probe, once with the system's
# shell object, once with its type library moved aside).
TARGET = r"D:\Apps\tool.exe"
QUOTED = '-a "D:\\My Docs\\x y.txt" --n="1" ""'


@pytest.fixture
def probes(bed):
    drive = bed.drive("D")
    (drive / "Apps").mkdir()
    (drive / "Apps" / "tool.exe").write_bytes(b"MZ")
    probe = bed.win_path(place(helper("writer_probe.exe"), drive / "Tools"))
    return probe, probe


def write_both(bed, probes, name, options, icon):
    """-> (link through the shell object, link through the link object)."""
    links = []
    for probe, suffix in zip(probes, ("shell", "link")):
        with contextlib.ExitStack() as stack:
            if suffix == "link":
                stack.enter_context(bed.system_file_aside("wshom.ocx"))
            result = bed.run(probe, [*options, f"{name}-{suffix}", TARGET, icon],
                             extra_env={"WINEDEBUG": TRACE})
        assert result.stdout == b"true\r\n", result.stderr[-2000:]
        # Only the first went through the shell object.
        assert len(parse_trace(result.stderr)) == (1 if suffix == "shell" else 0)
        links.append(read_link(bed.desktop_dir() / f"{name}-{suffix}.lnk"))
    return links


@pytest.mark.parametrize("icon, style, description, hotkey, arguments, stored_icon, hotkey_code", [
    (r"D:\Apps\tool.exe,2", 1, "", "", "", (r"D:\Apps\tool.exe", 2), 0),
    (r"D:\Apps\tool.ico", 3, "工具说明", "Ctrl+Alt+T", QUOTED, (r"D:\Apps\tool.ico", 0), 0x0654),
    # An ideographic space (what a Chinese input method types) before the index.
    ("D:\\Apps\\tool.dll,\u3000-104", 7, "a \"quoted\" one", "shift+F5", "/x",
     (r"D:\Apps\tool.dll", -104), 0x0174),
    ("", 0, "", "Alt+Enter", "参数 \"带 空格\"", (None, 0), 0),
])
def test_both_writers_store_the_same_link(bed, probes, icon, style, description, hotkey,
                                          arguments, stored_icon, hotkey_code):
    options = ["--window-style", str(style), "--description", description,
               "--hotkey", hotkey, "--arguments", arguments]

    by_shell, by_link = write_both(bed, probes, "Tool", options, icon)

    def fields(link):
        return (link.target, link.arguments, link.working_directory, link.show, link.description)
    assert fields(by_link) == fields(by_shell) == \
        (TARGET, arguments, "D:\\Apps\\", style, description)
    assert (by_link.icon, by_link.icon_index) == stored_icon
    assert by_link.hotkey == hotkey_code
    # Where Wine's shell object differs: it keeps no icon without an index,
    # and it keeps no hotkey at all (its Hotkey put is a stub).
    assert (by_shell.icon, by_shell.icon_index) == (stored_icon if "," in icon else (None, 0))
    assert by_shell.hotkey == 0
