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
    assert "跳过 Panel.lnk" in report and "用的是文件里的第 3 个图标（序号 2）" in report
    assert again.returncode == 1                   # the same two skipped
    assert "已经有了 工具.lnk（桌面）：节 [工具] 会建它" in again.stdout.decode("gbk")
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
    if not readable:
        assert (result.returncode, data, program_files(scene)) == (2, old, names)
        return
    assert result.returncode == 0, result.stdout.decode("gbk", "replace")
    assert program_files(scene) == sorted(names + ["config.ini.bak"])
    assert (scene.folder / "config.ini.bak").read_bytes() == old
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

    without = capture(scene)
    assert without.returncode == 0
    assert not (scene.folder / "config.ini").exists()      # nothing to add, nothing made
    report = without.stdout.decode("gbk")
    assert "没有要添加的，所以没有建立它" in report and "新文件" not in report, report
    assert "公共桌面上还有 1 个快捷方式没有读：加 --public" in report, report
    with_public = capture(scene, "--public")
    assert with_public.returncode == 0
    assert "--public" not in with_public.stdout.decode("gbk")

    assert (scene.folder / "config.ini").read_bytes() == \
        gbk("[Shared]\r\n名称=Shared\r\n路径=E:\\Apps\\tool.exe\r\n")


def test_internet_shortcuts_are_counted_as_skipped(scene):
    make_links(scene, [("Tool.lnk", TOOL, "", r"E:\Apps", "", 0)])
    for name in ("网站.url", "Other.url"):
        (scene.desktop() / name).write_bytes(b"[InternetShortcut]\r\nURL=https://example.com/\r\n")

    result = capture(scene)

    report = result.stdout.decode("gbk")
    assert result.returncode == 1, report
    assert "跳过 2 个网址快捷方式（.url 文件）" in report, report
    assert "合计：添加 1 节，更新 0 节，已有 0 个，跳过 2 个" in report, report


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


def test_a_start_menu_link_of_a_desktop_section_is_named_in_its_places(scene):
    programs = scene.bed.programs_dir()
    config = scene.folder / "config.ini"
    old = gbk("[Tool]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n; mine\r\n")
    config.write_bytes(old)
    make_links_at(scene, [
        (f"{scene.desktop_win()}\\Tool.lnk", TOOL, "", r"E:\Apps", "", 0),
        (f"{scene.bed.win_path(programs)}\\Tool.lnk", TOOL, "", r"E:\Apps", "", 0),
    ])

    result = capture(scene, "--start-menu")

    report = result.stdout.decode("gbk")
    assert result.returncode == 0, report
    assert "更新 [Tool]" in report and "位置：（无） → 桌面,开始菜单" in report, report
    assert config.read_bytes() == gbk(
        "[Tool]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n位置=桌面,开始菜单\r\n; mine\r\n")
    assert (scene.folder / "config.ini.bak").read_bytes() == old
    again = capture(scene, "--start-menu").stdout.decode("gbk")
    assert again.count("已经有了 Tool.lnk") == 1 and "已经有了 Tool.lnk（桌面、开始菜单）：节 [Tool]" in again


# A section that config.ini has and the link it makes now: (section lines,
# link's target, arguments, icon, the section's lines afterwards, a line the
# report must hold). None afterwards: it still makes the link, left alone.
OLD_N, OLD_ICON = r"E:\Old\n.exe", r"E:\Old\n.ico"
STALE = {
    "moved": (
        f"路径={OLD_N}\r\n路径图标={OLD_ICON}\r\n参数=-old\r\n; 我的注释\r\n",
        TOOL, "-x", r"E:\Apps\tool.ico",
        f"路径={TOOL}\r\n路径图标=E:\\Apps\\tool.ico\r\n路径备用2={OLD_N}\r\n路径备用2图标={OLD_ICON}\r\n"
        "参数=-x\r\n; 我的注释\r\n",
        f"目标：{OLD_N}（这台电脑上找不到） → {TOOL}"),
    "arguments only": (
        f"路径={TOOL}\r\n参数=-old\r\n", TOOL, "-x", "",
        f"路径={TOOL}\r\n参数=-x\r\n", "参数：-old → -x"),
    "icon dropped, blank value kept out": (
        f"路径={TOOL}\r\n路径图标=E:\\Apps\\tool.ico\r\n", TOOL, "", "",
        f"路径={TOOL}\r\n", r"图标：E:\Apps\tool.ico → （无）"),
    "three candidates, the last goes": (
        "路径=E:\\A\\a.exe\r\n路径备用2=E:\\B\\b.exe\r\n路径备用3=E:\\C\\c.exe\r\n", TOOL, "", "",
        f"路径={TOOL}\r\n路径备用2=E:\\A\\a.exe\r\n路径备用3=E:\\B\\b.exe\r\n",
        r"去掉 E:\C\c.exe：三个路径放不下"),
    "the new target was a fallback": (
        f"路径={OLD_N}\r\n路径备用2=E:\\Apps\\中文\\程序.exe\r\n路径备用3={TOOL}\r\n", TOOL, "", "",
        f"路径={TOOL}\r\n路径备用2={OLD_N}\r\n路径备用3=E:\\Apps\\中文\\程序.exe\r\n", None),
    "a found fallback still makes it": (
        f"路径={OLD_N}\r\n路径备用2={TOOL}\r\n参数=-x\r\n", TOOL, "-x", "", None, None),
    "target on no drive here, named first": (
        "路径=E:\\Gone\\g.exe\r\n", r"E:\Gone\g.exe", "", "", None, None),
}
BEFORE = "; 我的快捷方式\r\n[甲]\r\n名称=甲\r\n路径=E:\\A\\a.exe\r\n\r\n"
AFTER = "\r\n[乙]\r\n名称=乙\r\n路径=E:\\B\\b.exe"     # no break at the very end


def leftovers(scene):
    """Files capture may leave beside config.ini or in the temporary folder."""
    return [p.name for p in scene.folder.iterdir() if ".capture-" in p.name or p.name.endswith(".bak")] + \
        [p.name for p in scene.bed.temp_dir().iterdir() if p.name.startswith("Restore-config-")]


# Every case in GBK; the two that edit most lines in the other encodings too.
ENCODINGS = [("gbk", b""), ("utf-8", b"\xef\xbb\xbf"), ("utf-16-le", b"\xff\xfe")]
STALE_RUNS = [(case, codec, mark) for case in STALE for codec, mark in ENCODINGS
              if codec == "gbk" or case in ("moved", "icon dropped, blank value kept out")]


@pytest.mark.parametrize("case, codec, mark", STALE_RUNS)
def test_a_stale_section_is_brought_up_to_date(scene, case, codec, mark):
    lines, target, arguments, icon, after, said = STALE[case]
    section = "[记事本]\r\n名称=记事本\r\n"
    old = mark + (BEFORE + section + lines + AFTER).encode(codec)
    config, backup = scene.folder / "config.ini", scene.folder / "config.ini.bak"
    config.write_bytes(old)
    make_links(scene, [("记事本.lnk", target, arguments, r"E:\Apps", icon, 0)])

    dry = capture(scene, "--dry-run")
    assert (config.read_bytes(), leftovers(scene)) == (old, [])
    first = capture(scene)
    now = config.read_bytes()
    again = capture(scene)

    report, dry_report = first.stdout.decode("gbk"), dry.stdout.decode("gbk")
    assert (first.returncode, again.returncode, dry.returncode) == (0, 0, 0), report
    assert "已经有了 记事本.lnk（桌面）：节 [记事本]" in again.stdout.decode("gbk")
    assert config.read_bytes() == now                      # a second capture changes nothing
    if after is None:
        assert (now, leftovers(scene)) == (old, []), report
        assert "已经有了 记事本.lnk" in report and "会更新 0 节" in dry_report
        return
    assert now == mark + (BEFORE + section + after + AFTER).encode(codec), report
    assert backup.read_bytes() == old and leftovers(scene) == ["config.ini.bak"]
    assert "更新 [记事本]" in report and "会更新 [记事本]" in dry_report, report
    assert "合计：会添加 0 节，会更新 1 节" in dry_report, dry_report
    if said:
        assert f"  {said}" in report and f"  {said}" in dry_report, report


def test_dry_run_of_a_new_config_writes_nothing(scene):
    make_links(scene, [("记事本.lnk", TOOL, "", r"E:\Apps", "", 0)])

    result = capture(scene, "--dry-run")

    report = result.stdout.decode("gbk")
    assert result.returncode == 0, report
    assert "会添加 [记事本]：记事本.lnk → E:\\Apps\\tool.exe" in report, report
    assert "还没有这个文件，会新建" in report
    assert not (scene.folder / "config.ini").exists() and leftovers(scene) == []


def test_a_backup_that_cannot_be_replaced_stops_the_change(scene):
    old = gbk("[Tool]\r\n名称=Tool\r\n路径=E:\\Old\\n.exe\r\n")
    config, backup = scene.folder / "config.ini", scene.folder / "config.ini.bak"
    config.write_bytes(old)
    backup.mkdir()                                        # a folder where the backup goes
    make_links(scene, [("Tool.lnk", TOOL, "", r"E:\Apps", "", 0)])

    result = capture(scene)

    assert result.returncode == 2
    assert "config.ini.bak" in result.stderr.decode("gbk")
    assert config.read_bytes() == old and backup.is_dir()
    assert [p.name for p in scene.folder.iterdir() if ".capture-" in p.name] == []


def test_two_links_of_one_name_that_differ_leave_their_section_to_the_first(scene):
    """The desktop's Tool.lnk is what the section makes; the Start menu's
    points elsewhere. Both cannot be what it makes: the first read (the
    desktop's) keeps it, and the other is told, not written."""
    programs = scene.bed.programs_dir()
    config = scene.folder / "config.ini"
    old = gbk("[Tool]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n位置=桌面,开始菜单\r\n")
    config.write_bytes(old)
    make_links_at(scene, [
        (f"{scene.desktop_win()}\\Tool.lnk", TOOL, "", r"E:\Apps", "", 0),
        (f"{scene.bed.win_path(programs)}\\Tool.lnk", r"E:\Apps\中文\程序.exe", "", r"E:\Apps\中文", "", 0),
    ])

    result = capture(scene, "--start-menu")

    report = result.stdout.decode("gbk")
    assert result.returncode == 1, report
    assert "节 [Tool] 已经照另一个 Tool.lnk 核对过，这一个和它不一样，没有再改" in report, report
    assert "合计：添加 0 节，更新 0 节" in report, report
    assert config.read_bytes() == old and not (scene.folder / "config.ini.bak").exists()


def test_the_link_whose_target_is_here_brings_its_section_up_to_date(scene):
    """The program was renamed, and only its Start-menu link set right: the
    desktop's link, read first, still names the old file. The working link
    is the one the section takes; the other is told, by its place."""
    programs = scene.bed.programs_dir()
    scene.add_files(r"E:\Apps\新截图.exe")
    config = scene.folder / "config.ini"
    old = gbk("[截图]\r\n名称=截图\r\n路径=E:\\Apps\\截图.exe\r\n位置=桌面,开始菜单\r\n")
    config.write_bytes(old)
    make_links_at(scene, [
        (f"{scene.desktop_win()}\\截图.lnk", r"E:\Apps\截图.exe", "", r"E:\Apps", "", 0),
        (f"{scene.bed.win_path(programs)}\\截图.lnk", r"E:\Apps\新截图.exe", "", r"E:\Apps", "", 0),
    ])

    result = capture(scene, "--start-menu")

    report = result.stdout.decode("gbk")
    assert result.returncode == 1, report           # the desktop's link is told
    assert "  目标：E:\\Apps\\截图.exe（这台电脑上找不到） → E:\\Apps\\新截图.exe" in report, report
    assert "已经有了 截图.lnk（桌面）：节 [截图] 会建它" in report, report
    assert "节 [截图] 已经照另一个 截图.lnk 核对过" in report, report
    assert config.read_bytes() == gbk(
        "[截图]\r\n名称=截图\r\n路径=E:\\Apps\\新截图.exe\r\n路径备用2=E:\\Apps\\截图.exe\r\n"
        "位置=桌面,开始菜单\r\n")

    made = [scene.desktop() / "截图.lnk", programs / "截图.lnk"]
    for p in made:
        p.unlink()
    scene.run()                                     # predicted by check as well
    assert [read_link(p).target for p in made] == [r"E:\Apps\新截图.exe"] * 2


def test_a_new_target_that_is_nowhere_is_flagged(scene):
    make_links(scene, [("Gone.lnk", r"E:\Gone\gone.exe", "", r"E:\Gone", "", 0),
                       ("Tool.lnk", TOOL, "", r"E:\Apps", "", 0)])

    report = capture(scene, "--dry-run").stdout.decode("gbk")

    assert "会添加 [Gone]：Gone.lnk → E:\\Gone\\gone.exe（这台电脑上找不到）" in report, report
    assert "Tool.lnk → E:\\Apps\\tool.exe（" not in report, report


# 10239 bytes of arguments come back through config.ini whole, one more
# would be cut.
LONGEST_ARGUMENTS = "-" + "x" * 10238


def test_a_link_config_ini_cannot_carry_is_skipped_and_the_rest_captured(scene):
    make_links(scene, [
        ("Icon.lnk", TOOL, "", r"E:\Apps", "E:\\Apps\\a\u240d\u240ab.ico", 0),
        ("Target.lnk", "E:\\Apps\\a\u240ab.exe", "", r"E:\Apps", "", 0),
        ("Long.lnk", TOOL, LONGEST_ARGUMENTS + "x", r"E:\Apps", "", 0),
        ("Longest.lnk", TOOL, LONGEST_ARGUMENTS, r"E:\Apps", "", 0),
    ])

    result = capture(scene)

    report = result.stdout.decode("gbk")
    assert result.returncode == 1, report + result.stderr.decode("gbk", "replace")
    for name in ("Icon", "Target"):
        assert f"跳过 {name}.lnk：目标或图标的路径里有换行，config.ini 的一行写不下" in report, report
    assert "跳过 Long.lnk：参数有 10240 字节，config.ini 的一个值 Restore.exe 最多读出 10239 字节" in report
    assert "合计：添加 1 节，更新 0 节，已有 0 个，跳过 3 个，0 条警告。" in report, report
    assert (scene.folder / "config.ini").read_bytes() == gbk(
        f"[Longest]\r\n名称=Longest\r\n路径={TOOL}\r\n参数={LONGEST_ARGUMENTS}\r\n")
    assert [s["arguments"] for s in scene.check().sections] == [LONGEST_ARGUMENTS]


@pytest.mark.parametrize("kind", ["a device that never ends", "a sparse file past 16 MiB"])
def test_a_config_ini_past_16_mib_is_refused_unread(scene, kind):
    config = scene.folder / "config.ini"
    if kind == "a device that never ends":
        config.symlink_to("/dev/zero")
    else:
        with open(config, "wb") as file:
            file.truncate(16 * 1024 * 1024 + 1)
    make_links(scene, [("New.lnk", TOOL, "", r"E:\Apps", "", 0)])
    names = program_files(scene)

    result = capture(scene)

    assert result.returncode == 2
    assert "它超过 16 MiB" in result.stderr.decode("gbk"), result.stderr.decode("gbk", "replace")
    assert program_files(scene) == names and leftovers(scene) == []
