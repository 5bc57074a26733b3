"""RestoreConfig.exe capture: shortcuts made through the shell's link
object are written into config.ini, the desktop is emptied, Restore.exe
makes them again, and they match; config.ini keeps its old bytes, its
encoding, and stays whole when it cannot be written."""
import os
import stat

import pytest

from programs import file_held, gbk, helper
from scene import Scene, read_link
from test_link_names import TRAIL_5C

TOOL = r"E:\Apps\tool.exe"


@pytest.fixture
def scene(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    scene.add_files(TOOL, r"E:\Apps\tool.ico", r"E:\Apps\中文\程序.exe", r"E:\Apps\lib.dll")
    (bed.unix_path("E:\\") / "Folder").mkdir()
    return scene


def make_links(scene, links):
    """Links on the desktop through IShellLinkW: each (file name, target,
    arguments, working folder, icon, icon index); no target: a shell item."""
    maker = scene.bed.put(helper("link_maker.exe"), r"D:\Maker")
    listing = scene.bed.unix_path(r"D:\Maker\links.txt")
    desktop = scene.desktop_win()
    listing.write_text("".join("\t".join([f"{desktop}\\{name}", *map(str, rest)]) + "\n"
                               for name, *rest in links), encoding="utf-8")
    assert scene.bed.run(maker, [r"D:\Maker\links.txt"]).returncode == 0


def program_files(scene):
    """Names in the program's folder (a late RunDll32 recorder of an earlier
    test may still drop its file there)."""
    return sorted(p.name for p in scene.folder.iterdir() if p.name != "RunDll32.calls.txt")


def capture(scene, *args):
    return scene.bed.run(scene.checker_win, ["capture", *args])


# name, target, arguments, working folder, icon, index
ROUND_TRIP = [
    ("工具.lnk", r"E:\Apps\中文\程序.exe", "-x 文件", r"E:\Apps\中文", r"E:\Apps\tool.ico", 0),
    ("Foo 2.0.lnk", TOOL, r'"D:\My Docs\a b.md"', r"E:\Apps", "", 0),
    ("Folder.lnk", r"E:\Folder", "", "E:\\", "", 0),
    (f"工具{TRAIL_5C}.lnk", TOOL, " -lead", r"E:\Apps", "", 0),
    ("Quoted.lnk", TOOL, "'single'", r"E:\Apps", "", 0),
    ("Indexed.lnk", TOOL, "", r"E:\Apps", r"E:\Apps\lib.dll", 2),
]
SKIPPED = [("Panel.lnk", "", "", "", "", 0), ("Smile😀.lnk", TOOL, "", r"E:\Apps", "", 0)]


def test_captured_links_come_back_the_same(scene):
    make_links(scene, ROUND_TRIP + SKIPPED)
    originals = {name: read_link(scene.desktop() / name) for name, *_ in ROUND_TRIP}

    first = capture(scene)
    config = (scene.folder / "config.ini").read_bytes()
    again = capture(scene)

    assert first.returncode == 1, first.stdout.decode("gbk", "replace")
    report = first.stdout.decode("gbk")
    assert "跳过 Panel.lnk" in report and "用的是第 2 个图标" in report
    assert again.returncode == 1                   # the same two skipped
    assert "已经有了 工具.lnk：节 [工具]" in again.stdout.decode("gbk")
    assert (scene.folder / "config.ini").read_bytes() == config
    assert gbk("[工具]\r\n名称=工具\r\n") in config
    assert gbk('名称=Foo 2.0.lnk\r\n') in config
    assert gbk('参数=""D:\\My Docs\\a b.md""\r\n') in config

    for p in list(scene.desktop().iterdir()):
        p.unlink()
    run = scene.run()                               # predicted by check as well

    assert sorted(scene.links()) == sorted(name for name, *_ in ROUND_TRIP)
    calls = {c.link.rsplit("\\", 1)[1]: c for c in run.shortcuts}
    for name, target, arguments, workdir, icon, _ in ROUND_TRIP:
        made, original = read_link(scene.desktop() / name), originals[name]
        assert (made.target, made.arguments) == (original.target, original.arguments), name
        assert made.working_directory.rstrip("\\") == original.working_directory.rstrip("\\")
        assert (calls[name].value("TargetPath"), calls[name].value("Arguments"),
                calls[name].value("IconLocation")) == (target, arguments, icon), name


ORIGINAL = "; 我的快捷方式\r\n[旧]\r\n名称=旧的\r\n路径=E:\\Old\\old.exe"
ADDED = "\r\n[New]\r\n名称=New\r\n路径=E:\\Apps\\tool.exe\r\n"


@pytest.mark.parametrize("codec, mark, ending", [
    ("gbk", b"", "\r\n"),
    ("gbk", b"", ""),                   # no line break at the end
    ("utf-16-le", b"\xff\xfe", "\r\n"),
    ("utf-8", b"\xef\xbb\xbf", "\r\n"),
    ("utf-8", b"", "\r\n"),
])
def test_new_sections_are_appended_in_the_files_own_encoding(scene, codec, mark, ending):
    old = mark + (ORIGINAL + ending).encode(codec)
    (scene.folder / "config.ini").write_bytes(old)
    make_links(scene, [("New.lnk", TOOL, "", r"E:\Apps", "", 0)])
    names = program_files(scene)
    # Capture reads every new value back through the program's own reading
    # before it swaps the file in: a file the program cannot read yet (UTF-8
    # without a mark, before that reading lands) is left as it was.
    readable = [s["name"] for s in scene.check().sections] == ["旧的"]

    result = capture(scene)

    data = (scene.folder / "config.ini").read_bytes()
    assert program_files(scene) == names
    if not readable:
        assert (result.returncode, data) == (2, old)
        return
    assert result.returncode == 0, result.stdout.decode("gbk", "replace")
    assert data[:len(old)] == old
    assert data[len(old):].decode(codec) == ("\r\n" if not ending else "") + ADDED


def test_a_new_config_is_gbk_and_restore_serves_it(scene):
    make_links(scene, [("记事本.lnk", TOOL, "-n", r"E:\Apps", r"E:\Apps\tool.ico", 0)])

    assert capture(scene).returncode == 0

    assert (scene.folder / "config.ini").read_bytes() == gbk(
        "[记事本]\r\n名称=记事本\r\n路径=E:\\Apps\\tool.exe\r\n"
        "路径图标=E:\\Apps\\tool.ico\r\n参数=-n\r\n")
    check = scene.check()
    assert [(s["outcome"], s["target"], s["icon"]) for s in check.sections] == \
        [("link", TOOL, r"E:\Apps\tool.ico")]


@pytest.mark.parametrize("kind", ["read-only", "held", "folder-read-only", "new-in-read-only-folder"])
def test_a_config_that_cannot_be_written_stays_whole(bed, scene, kind):
    config = scene.folder / "config.ini"
    if kind != "new-in-read-only-folder":
        config.write_bytes(gbk(ORIGINAL + "\r\n"))
    make_links(scene, [("New.lnk", TOOL, "", r"E:\Apps", "", 0)])
    names = program_files(scene)

    if kind == "read-only":
        config.chmod(stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        result = capture(scene)
    elif kind == "held":
        with file_held(bed, bed.win_path(config)):
            result = capture(scene)
    else:
        # Refused by the folder's rights, which Wine takes from its Unix
        # mode even for root (whose own writes would still succeed).
        scene.folder.chmod(0o555)
        try:
            result = capture(scene)
        finally:
            scene.folder.chmod(0o755)
        assert f"它所在的文件夹 {scene.folder_win} 写不进去" in result.stderr.decode("gbk")

    assert result.returncode == 2
    if kind == "new-in-read-only-folder":
        assert not config.exists()
    else:
        assert config.read_bytes() == gbk(ORIGINAL + "\r\n")
    assert program_files(scene) == names
    if kind == "read-only":
        assert stat.S_IMODE(os.stat(config).st_mode) == 0o444


def test_the_all_users_desktop_only_with_public(scene):
    public = scene.bed.win_path(scene.bed.public_desktop_dir())
    maker = scene.bed.put(helper("link_maker.exe"), r"D:\Maker")
    listing = scene.bed.unix_path(r"D:\Maker\links.txt")
    listing.write_text(f"{public}\\Shared.lnk\t{TOOL}\t\tE:\\Apps\t\t0\n", encoding="utf-8")
    assert scene.bed.run(maker, [r"D:\Maker\links.txt"]).returncode == 0

    assert capture(scene).returncode == 0
    assert not (scene.folder / "config.ini").exists()      # nothing to add, nothing made
    assert capture(scene, "--public").returncode == 0

    assert (scene.folder / "config.ini").read_bytes() == \
        gbk("[Shared]\r\n名称=Shared\r\n路径=E:\\Apps\\tool.exe\r\n")


def make_links_at(scene, links):
    """Links through IShellLinkW at full paths: (path, target, arguments,
    working folder, icon, icon index)."""
    maker = scene.bed.put(helper("link_maker.exe"), r"D:\Maker")
    listing = scene.bed.unix_path(r"D:\Maker\links.txt")
    listing.write_text("".join("\t".join(map(str, link)) + "\n" for link in links), encoding="utf-8")
    assert scene.bed.run(maker, [r"D:\Maker\links.txt"]).returncode == 0


def test_start_menu_and_logon_links_come_back_in_their_places(scene):
    programs, startup = scene.bed.programs_dir(), scene.bed.startup_dir()
    (programs / "便携软件").mkdir(exist_ok=True)
    win = scene.bed.win_path
    same = (TOOL, "-x", r"E:\Apps", r"E:\Apps\tool.ico", 0)
    make_links_at(scene, [
        (f"{scene.desktop_win()}\\工具.lnk", *same),
        (f"{win(programs)}\\便携软件\\工具.lnk", *same),
        (f"{win(startup)}\\工具.lnk", *same),
        (f"{win(programs)}\\Other.lnk", TOOL, "-other", r"E:\Apps", "", 0),
        (f"{win(programs)}\\Wine Editor.lnk", r"C:\windows\notepad.exe", "", r"C:\windows", "", 0),
        (f"{win(startup)}\\Wine Editor.lnk", r"C:\windows\notepad.exe", "", r"C:\windows", "", 0),
    ])

    only_desktop = capture(scene)
    assert (scene.folder / "config.ini").read_bytes() == gbk(
        "[工具]\r\n名称=工具\r\n路径=E:\\Apps\\tool.exe\r\n路径图标=E:\\Apps\\tool.ico\r\n参数=-x\r\n")
    (scene.folder / "config.ini").unlink()
    first = capture(scene, "--start-menu")
    config = (scene.folder / "config.ini").read_bytes()
    again = capture(scene, "--start-menu")

    assert only_desktop.returncode == 0
    report = first.stdout.decode("gbk")
    assert first.returncode == 0, report          # installed programs are no cause for alarm
    assert "跳过 2 个已安装程序" in report, report
    assert config == gbk(
        "[工具]\r\n名称=工具\r\n路径=E:\\Apps\\tool.exe\r\n路径图标=E:\\Apps\\tool.ico\r\n参数=-x\r\n"
        "位置=桌面,开始菜单,启动\r\n开始菜单文件夹=便携软件\r\n"
        "\r\n[Other]\r\n名称=Other\r\n路径=E:\\Apps\\tool.exe\r\n参数=-other\r\n位置=开始菜单\r\n")
    assert again.returncode == 0 and (scene.folder / "config.ini").read_bytes() == config

    made = [programs / "便携软件" / "工具.lnk", startup / "工具.lnk", programs / "Other.lnk",
            scene.desktop() / "工具.lnk"]
    for p in made:
        p.unlink()
    scene.run()                                     # predicted by check as well

    for p in made:
        link = read_link(p)
        assert (link.target, link.working_directory.rstrip("\\")) == (TOOL, r"E:\Apps"), p
        assert link.arguments == ("-other" if p.name == "Other.lnk" else "-x"), p
    assert (programs / "Wine Editor.lnk").exists()  # never touched


def test_a_start_menu_link_already_made_by_a_desktop_section_is_added_for_its_place(scene):
    programs = scene.bed.programs_dir()
    (scene.folder / "config.ini").write_bytes(gbk("[Tool]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n"))
    make_links_at(scene, [
        (f"{scene.desktop_win()}\\Tool.lnk", TOOL, "", r"E:\Apps", "", 0),
        (f"{scene.bed.win_path(programs)}\\Tool.lnk", TOOL, "", r"E:\Apps", "", 0),
    ])

    result = capture(scene, "--start-menu")

    report = result.stdout.decode("gbk")
    assert result.returncode == 0, report
    assert "添加 [Tool 2]：Tool.lnk → E:\\Apps\\tool.exe（开始菜单）" in report
    assert (scene.folder / "config.ini").read_bytes().endswith(
        gbk("\r\n[Tool 2]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n位置=开始菜单\r\n"))
    assert capture(scene, "--start-menu").stdout.decode("gbk").count("已经有了 Tool.lnk") == 1
