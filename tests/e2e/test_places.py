"""Where a section's shortcut goes: 位置 names the desktop, the Start menu
and Startup, 开始菜单文件夹 a folder below the Start menu's Programs. Every
run is first predicted by `RestoreConfig.exe check --json`, place by place
(see scene.py), and the links it makes must be those."""
import random
import re

import pytest

from hostile import TARGET, tools_scene
from programs import file_held
from scene import entry, read_link
from test_config_run import json_lines, run_tool

ICON = r"E:\Apps\tool.ico"
ARGUMENTS = "-a"
HIT_LOG = ["cIco old : ", f"cIco new : {ICON}", f"tPath: {TARGET} cIco: {ICON}"]
OLD_BYTES = b"an old link the user had"
OFF_SYSTEM = "startup_off_system_drive"


def section(name="Tool", places=None, folder=None):
    keys = entry(name, (TARGET, ICON), arguments=ARGUMENTS)
    if places is not None:
        keys["位置"] = places
    if folder is not None:
        keys["开始菜单文件夹"] = folder
    return keys


@pytest.fixture
def scene(bed):
    scene = tools_scene(bed)
    scene.add_files(ICON)
    return scene


def place_folders(bed):
    return {"desktop": bed.desktop_dir(), "start_menu": bed.programs_dir(),
            "startup": bed.startup_dir()}


def links_by_place(bed):
    """-> {place: [each .lnk below the place's folder, as a path relative
    to it, with backslashes]}; Startup's links are not the Start menu's."""
    found = {}
    for place, folder in place_folders(bed).items():
        paths = [p for p in folder.rglob("*.lnk")
                 if place != "start_menu" or bed.startup_dir() not in p.parents]
        found[place] = sorted(str(p.relative_to(folder)).replace("/", "\\") for p in paths)
    return found


def expected_links(bed, where):
    """{place: relative .lnk path} -> the same as links_by_place gives, and
    each link's Windows path."""
    folders = place_folders(bed)
    found = {place: [where[place]] if place in where else [] for place in folders}
    paths = {place: bed.win_path(folders[place]) + "\\" + rel for place, rel in where.items()}
    return found, paths


def check_same_shortcut(bed, where):
    for place, rel in where.items():
        link = read_link(place_folders(bed)[place].joinpath(*rel.split("\\")))
        assert (link.target, link.working_directory, link.arguments) == \
            (TARGET, "E:\\Apps\\", ARGUMENTS), place


@pytest.mark.parametrize("places, folder, where, warnings", [
    (None, None, {"desktop": "Tool.lnk"}, []),
    ("桌面", None, {"desktop": "Tool.lnk"}, []),
    ("开始菜单", None, {"start_menu": "Tool.lnk"}, []),
    # The target is on E:, not the system's drive: a Startup link is warned of.
    ("启动", None, {"startup": "Tool.lnk"}, [OFF_SYSTEM]),
    ("桌面,开始菜单,启动", r"便携软件\工具",
     {"desktop": "Tool.lnk", "start_menu": r"便携软件\工具\Tool.lnk", "startup": "Tool.lnk"}, [OFF_SYSTEM]),
    ("启动、桌面 启动；开始菜单", "便携软件\\",
     {"desktop": "Tool.lnk", "start_menu": r"便携软件\Tool.lnk", "startup": "Tool.lnk"}, [OFF_SYSTEM]),
    # 开始菜单文件夹 is for the Start menu alone.
    ("启动", "便携软件", {"startup": "Tool.lnk"}, [OFF_SYSTEM]),
    ("开始,启动", None, {"startup": "Tool.lnk"}, ["unknown_place", OFF_SYSTEM]),
    ("任务栏", None, {"desktop": "Tool.lnk"}, ["unknown_place"]),
], ids=["absent", "desktop", "start_menu", "startup", "all_in_a_folder", "any_order_and_separator",
        "folder_unused", "unknown_and_known", "unknown_only"])
def test_the_shortcut_goes_into_each_place_named(bed, scene, places, folder, where, warnings):
    scene.config([("one", section(places=places, folder=folder))])

    check = scene.check()
    run = scene.run_sealed()        # the scene holds the run to the prediction

    found, paths = expected_links(bed, where)
    assert [p["place"] for p in check.sections[0]["places"]] == \
        [p for p in ("desktop", "start_menu", "startup") if p in where]
    assert check.places(0) == {place: (path, "link", None) for place, path in paths.items()}
    assert (check.sections[0]["outcome"], check.sections[0]["warnings"]) == ("link", warnings)
    assert check.summary["links"] == len(where)
    assert check.returncode == (1 if warnings else 0)
    assert links_by_place(bed) == found
    check_same_shortcut(bed, where)
    assert len(run.shortcuts) == len(where)
    # The finding is logged once, however many places get the link.
    assert scene.log_messages() == HIT_LOG


def test_check_text_lists_every_place_and_the_unknown_word(bed, scene):
    scene.config([("one", section(places="桌面,开始菜单,启动,开始", folder=r"便携软件\工具"))])

    result = bed.run(scene.checker_win)

    text = result.stdout.decode("gbk")
    programs = bed.win_path(bed.programs_dir())
    for line in [f"  桌面：将建立快捷方式：{scene.desktop_win()}\\Tool.lnk",
                 f"  开始菜单：将建立快捷方式：{programs}\\便携软件\\工具\\Tool.lnk",
                 f"  启动文件夹：将建立快捷方式：{programs}\\StartUp\\Tool.lnk",
                 "  找到：路径（第 1 个路径），在 E: 盘",
                 "是不是想写“开始菜单”",
                 f"警告：启动文件夹里的快捷方式指向 {TARGET}，它不在系统盘 C: 上",
                 "合计：1 节，将建 3 个快捷方式，0 节找不到目标，0 节找到目标但不建快捷方式，2 条警告。"]:
        assert line in text, line
    assert not (bed.programs_dir() / "便携软件").exists()


@pytest.mark.parametrize("value, link", [
    ("便携软件", r"便携软件\Tool.lnk"),
    (r"便携软件\图像\小工具", r"便携软件\图像\小工具\Tool.lnk"),
    # A slash parts folders too, and one leading backslash is dropped.
    ("便携软件/图像/", r"便携软件\图像\Tool.lnk"),
    (r"\便携软件\图像", r"便携软件\图像\Tool.lnk"),
    ("/便携软件", r"便携软件\Tool.lnk"),
    ("\\", "Tool.lnk"),
], ids=["one", "nested", "slashes", "leading_backslash", "leading_slash", "backslash_alone"])
def test_the_start_menu_folder_is_made_below_programs(bed, scene, value, link):
    # A folder already there keeps what it holds.
    kept = bed.programs_dir() / "便携软件" / "Other.lnk"
    kept.parent.mkdir()
    kept.write_bytes(OLD_BYTES)
    scene.config([("one", section(places="开始菜单", folder=value))])

    check = scene.check()
    scene.run_sealed()

    assert check.sections[0]["warnings"] == []
    assert links_by_place(bed)["start_menu"] == sorted([link, r"便携软件\Other.lnk"])
    assert kept.read_bytes() == OLD_BYTES


@pytest.mark.parametrize("value", [
    r"..\外面", r"D:\便携软件", r"\\便携软件", r"便携软件\\工具", r"便携软件\.\工具", "便携/\\软件",
    # Each part fits a file name, the whole does not fit a folder path.
    "工具*", "CON", "长" * 60 + "\\" + "长" * 60,
    # Windows would make these folders without their last blanks and dots,
    # and the link would then find no folder of the name it was given.
    r"工具 \图像", r"工具..\图像", "图像.",
], ids=["dot_dot", "drive", "two_leading_backslashes", "doubled_backslash", "dot", "doubled_slash",
        "wildcard", "device", "too_long", "trailing_blank", "trailing_dots", "trailing_dot"])
def test_a_start_menu_folder_that_is_not_plain_gives_programs_itself(bed, scene, value):
    scene.config([("one", section(places="开始菜单", folder=value))])

    check = scene.check()
    scene.run_sealed()      # nothing made outside the Start menu's Programs either

    assert check.sections[0]["warnings"] == ["start_menu_folder"]
    assert check.returncode == 1
    assert links_by_place(bed)["start_menu"] == ["Tool.lnk"]
    assert sorted(p.name for p in bed.programs_dir().iterdir() if p.is_dir()) == \
        ["Administrative Tools", "StartUp"]


@pytest.mark.parametrize("value", ["StartUp", "startup", r"STARTUP\便携软件", "StartUp/"])
def test_the_startup_folder_as_start_menu_folder_gives_programs_itself(bed, scene, value):
    # A link there would start the program at every logon.
    scene.config([("one", section(places="开始菜单", folder=value))])

    check = scene.check()
    scene.run_sealed()

    assert check.sections[0]["warnings"] == ["start_menu_folder_startup"]
    assert links_by_place(bed) == expected_links(bed, {"start_menu": "Tool.lnk"})[0]
    assert list(bed.startup_dir().iterdir()) == []
    text = bed.run(scene.checker_win).stdout.decode("gbk")
    assert f"开始菜单文件夹={value} 是“启动”文件夹" in text and "请写“位置=启动”" in text


def test_a_folder_that_is_a_symbolic_link_is_never_followed(bed, scene):
    # Wine shows a Unix symbolic link to a folder as a folder that is a
    # reparse point, as Windows shows a symbolic link or a junction.
    outside = bed.tmp_path / "outside"
    outside.mkdir()
    (bed.programs_dir() / "lnkdir").symlink_to(outside, target_is_directory=True)
    try:
        scene.config([("one", section(places="桌面,开始菜单", folder=r"lnkdir\f8"))])
        check = scene.check()
        scene.run_sealed()
        programs = bed.win_path(bed.programs_dir())
        assert check.places(0)["start_menu"] == \
            (programs + r"\lnkdir\f8\Tool.lnk", "no_link", "folder_is_link")
        assert list(outside.iterdir()) == []
        assert links_by_place(bed)["desktop"] == ["Tool.lnk"]
    finally:
        (bed.programs_dir() / "lnkdir").unlink()


def test_folders_made_for_a_link_not_written_are_removed(bed, scene):
    # The link path passes 259 characters, the folders' do not: the writer
    # refuses the link after the folders were made.
    kept = bed.programs_dir() / "已有"
    kept.mkdir()
    name = "N" * (260 - len(bed.win_path(bed.programs_dir())) - len(r"\已有\新建\子\.lnk") + 1)
    scene.config([("one", section(name=name, places="桌面,开始菜单", folder=r"已有\新建\子"))])

    check = scene.check()
    scene.run_sealed()

    assert check.places(0)["start_menu"][1:] == ("no_link", "link_path_too_long")
    assert list(kept.iterdir()) == []
    assert links_by_place(bed)["desktop"] == [name + ".lnk"]


def test_a_file_where_the_start_menu_folder_goes_stops_that_place_only(bed, scene):
    (bed.programs_dir() / "便携软件").write_bytes(OLD_BYTES)
    scene.config([("one", section(places="桌面,开始菜单", folder=r"便携软件\工具"))])

    check = scene.check()
    scene.run_sealed()

    programs = bed.win_path(bed.programs_dir())
    assert check.places(0)["start_menu"] == \
        (programs + r"\便携软件\工具\Tool.lnk", "no_link", "start_menu_folder_blocked")
    assert check.sections[0]["outcome"] == "link"
    assert links_by_place(bed) == expected_links(bed, {"desktop": "Tool.lnk"})[0]
    assert (bed.programs_dir() / "便携软件").read_bytes() == OLD_BYTES


@pytest.mark.parametrize("places, made, outcome", [
    # Before, the link went into the program's own folder.
    (None, {}, "no_link"),
    ("桌面,启动", {"startup": "Tool.lnk"}, "link"),
])
def test_a_place_whose_folder_is_missing_gets_no_link(bed, scene, places, made, outcome):
    away = bed.desktop_dir().with_name("Desktop.away")
    bed.desktop_dir().rename(away)
    try:
        scene.config([("one", section(places=places))])
        check = scene.check()
        scene.run_sealed()
    finally:
        away.rename(bed.desktop_dir())

    assert check.places(0)["desktop"] == (None, "no_link", "no_folder_for_place")
    first = check.sections[0]
    assert (first["outcome"], first["link"], first["reason"]) == \
        (outcome, None, "no_folder_for_place")
    assert check.summary["links"] == len(made)
    assert links_by_place(bed) == expected_links(bed, made)[0]
    # Nothing in the program's folder, nor in the desktop folder while it was away.
    assert list(scene.folder.glob("*.lnk")) == [] and list(bed.desktop_dir().iterdir()) == []
    assert scene.log_messages() == HIT_LOG


def test_a_held_old_link_keeps_its_place_and_the_others_are_made(bed, scene):
    scene.predict = False   # no look can see that another program holds it
    held = bed.startup_dir() / "Tool.lnk"
    held.write_bytes(OLD_BYTES)
    scene.config([("one", section(places="桌面,开始菜单,启动"))])
    check = scene.check()

    with file_held(bed, bed.win_path(held)):
        run = scene.run()

    assert run.returncode == 0
    assert check.sections[0]["outcome"] == "link" and check.summary["links"] == 3
    assert held.read_bytes() == OLD_BYTES
    where = {"desktop": "Tool.lnk", "start_menu": "Tool.lnk"}
    assert links_by_place(bed) == {**expected_links(bed, where)[0], "startup": ["Tool.lnk"]}
    check_same_shortcut(bed, where)
    assert [c.link for c in run.shortcuts] == list(expected_links(bed, where)[1].values())
    assert [p.name for p in bed.startup_dir().iterdir()] == ["Tool.lnk"]
    assert scene.log_messages() == HIT_LOG


def test_a_utf8_config_names_its_places_too(bed, scene):
    # Notepad's default: read through the UTF-16 copy, like the other keys.
    text = (f"[one]\r\n名称=Tool\r\n路径={TARGET}\r\n路径图标={ICON}\r\n参数={ARGUMENTS}\r\n"
            "位置=开始菜单，启动\r\n开始菜单文件夹=便携软件\r\n")
    (scene.folder / "config.ini").write_bytes(text.encode("utf-8"))
    scene.uses_places = True

    check = scene.check()
    scene.run_sealed()

    where = {"start_menu": r"便携软件\Tool.lnk", "startup": "Tool.lnk"}
    assert check.summary["encoding"] == "utf-8"
    assert check.places(0) == {place: (path, "link", None)
                               for place, path in expected_links(bed, where)[1].items()}
    assert links_by_place(bed) == expected_links(bed, where)[0]
    check_same_shortcut(bed, where)
    assert scene.log_messages() == HIT_LOG


# The shell's folder lookups, narrowed by Wine's relay trace to the two.
RELAY_ONLY = (r"Software\Wine\Debug", "RelayInclude")
FOLDER_CALL = re.compile(rb"Call shell32\.SHGetSpecialFolderPath([AW])\(\w+,\w+,(\w+),(\w+)\)")
CSIDL = {0x10: "desktop", 0x02: "start_menu", 0x07: "startup"}


def test_link_folders_come_from_the_wide_lookup_alone(bed, scene):
    # The name rule then cannot depend on whether the ANSI lookup would
    # work: "Tool 1.5" loses its ".5" in every place alike.
    scene.config([("one", section(name="Tool 1.5", places="桌面,开始菜单,启动"))])

    with bed.prefix.user_settings({RELAY_ONLY: "shell32.SHGetSpecialFolderPathA;"
                                                "shell32.SHGetSpecialFolderPathW"}):
        run = scene.run(debug=("+relay",))

    calls = [(kind, int(csidl, 16), int(create, 16))
             for kind, csidl, create in FOLDER_CALL.findall(run.stderr)]
    assert {kind for kind, *_ in calls} == {b"W"}
    assert {CSIDL.get(csidl) for _, csidl, _ in calls} == set(CSIDL.values())
    assert {create for *_, create in calls} == {0}
    where = {"desktop": "Tool 1.lnk", "start_menu": "Tool 1.lnk", "startup": "Tool 1.lnk"}
    assert links_by_place(bed) == expected_links(bed, where)[0]


SEPARATORS = ["，", "、", "；", "　", ",", ";", "+", "|", " ", "\t"]
MIX_FOLDERS = ["", "便携软件", "便携软件/工具", r"\图像", "\\", r"工具 \图像", "工具..", "StartUp",
               r"startup\子", r"..\外面", "工具*", r"D:\x", r"便携软件\\工具"]
MIX_NAMES = ["", ".", "..", r"..\/", "n12:", "Sub\\", "a/b", "Tool 1.5", "记事本", "Foo.lnk"]


def mixed_sections(seed):
    """Sections with every name of MIX_NAMES and more, each once (a repeated
    name would have a later section replace an earlier one's link), 位置
    written with every separator, and Start-menu folders that are taken
    or refused."""
    rng = random.Random(seed)
    names = MIX_NAMES + [f"工具{i}" for i in range(6)]
    rng.shuffle(names)
    sections = []
    for i, name in enumerate(names):
        words = rng.sample(["桌面", "开始菜单", "启动", "开始"], rng.randint(1, 4))
        places = words[0] + "".join(rng.choice(SEPARATORS) + w for w in words[1:])
        keys = {**entry(name, (TARGET, ICON), arguments=ARGUMENTS), "位置": places,
                "开始菜单文件夹": rng.choice(MIX_FOLDERS)}
        sections.append((f"s{i}", keys))
    return sections


@pytest.mark.parametrize("seed", [1, 2])
def test_a_mixed_config_makes_exactly_the_links_check_predicted(bed, scene, seed):
    scene.config(mixed_sections(seed))
    before = scene.snapshot()

    code, out, err = run_tool(bed, scene, "--json")
    sections, summary = json_lines(out)

    assert code in (0, 1), err[-2000:]
    predicted = [p for s in sections for p in s["places"] if p["outcome"] == "link"]
    assert predicted
    assert all(p["made"] for p in predicted), [p for p in predicted if not p["made"]]
    assert summary["not_made"] == 0
    on_disk = {place: {bed.win_path(folder) + "\\" + rel for rel in rels}
               for (place, rels), folder in zip(links_by_place(bed).items(),
                                                place_folders(bed).values())}
    assert on_disk == {place: {p["link"] for p in predicted if p["place"] == place}
                       for place in place_folders(bed)}
    # Nothing else in the profile: outside the place folders nothing
    # changed, and below Programs only the folders of predicted links.
    assert scene.changes_outside(before) == []
    programs = bed.programs_dir()
    folders = {p for p in programs.rglob("*") if p.is_dir()} - {bed.startup_dir()}
    wanted = {parent for p in predicted if p["place"] == "start_menu"
              for parent in bed.unix_path(p["link"]).parents if programs in parent.parents}
    assert {f for f in folders if f.name != "Administrative Tools"} == wanted
