"""RestoreConfig.exe check: one scene with every outcome and every warning,
predicted and then run by Restore.exe (the scene compares the prediction
with the links Restore.exe begins, and that the check changed no file),
the text report, the encodings, and the exit codes."""
import json
import re
import shutil
import stat

import pytest

from programs import checker, gbk, place
from scene import Scene, entry
from test_link_names import TRAIL_5C

TOOL, ICON, OTHER = r"E:\Apps\tool.exe", r"E:\Apps\tool.ico", r"E:\Other\other.exe"


@pytest.fixture
def scene(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    scene.add_files(TOOL, ICON, OTHER, r"E:\tool.exe")
    return scene


def lines_of(*sections):
    """config.ini text from (header, [key=value lines]) pairs."""
    return "".join(f"[{header}]\r\n" + "".join(f"{line}\r\n" for line in lines)
                   for header, lines in sections)


# header, lines, outcome, reason (for no_link), warning codes
SECTIONS = [
    ("link", ["名称=Tool", f"路径={TOOL}", f"路径图标={ICON}", "参数=-a"], "link", None, []),
    ("second", ["名称=Alt", r"路径=E:\Missing\x.exe", f"路径备用2={OTHER}",
                r"路径备用2图标=D:\Other\other.ico"], "link", None, []),
    ("none", ["名称=None", r"路径=E:\Nowhere\n.exe"], "not_found", None, []),
    ("no folder", ["名称=NoFolder", "路径=X:tool.exe"], "no_link", "no_folder", ["relative_path"]),
    ("device", ["名称=CON", f"路径={OTHER}"], "no_link", "device_name", []),
    ("wildcard", ["名称=a*b", f"路径={OTHER}"], "no_link", "invalid_name", []),
    ("long", ["名称=" + "N" * 240, f"路径={OTHER}"], "no_link", "link_path_too_long", []),
    ("read-only", ["名称=RO", f"路径={OTHER}"], "no_link", "old_link_read_only", []),
    ("folder", ["名称=Dir", f"路径={OTHER}"], "no_link", "folder_in_the_way", []),
    ("unknown", ["名称=Unknown", f"路径={TOOL}", r"路径备用1=E:\x.exe", "参数＝-x"], "link", None,
     ["unknown_key", "fullwidth_equals"]),
    ("no name", [f"路径={TOOL}"], "no_link", "invalid_name", ["missing_name"]),
    ("same name", ["名称=Tool", f"路径={OTHER}"], "link", None, ["duplicate_name"]),
    ("link", ["名称=Ignored", f"路径={OTHER}"], "link", None, ["duplicate_section"]),
    ("dots", ["名称=Foo 2.0", f"路径={TOOL}"], "link", None, ["name_changed"]),
    ("kept dots", ["名称=Foo 2.0.lnk", f"路径={TOOL}"], "link", None, []),
    ("slash", ["名称=a/b", f"路径={TOOL}"], "link", None, ["name_changed"]),
    ("trail 5c", [f"名称=工具{TRAIL_5C}", f"路径={TOOL}"], "link", None, []),
    ("index", ["名称=Idx", f"路径={TOOL}", f"路径图标={TOOL},0"], "link", None, ["icon_index"]),
    ("relative", ["名称=Rel", f"路径={TOOL}", r"路径图标=icons\tool.ico"], "link", None,
     ["relative_path"]),
    ("cut", ["名称=Cut", f"路径={TOOL}", "参数=-" + "参" * 6000], "link", None, ["value_cut"]),
    ("twice", ["名称=Twice", f"路径={TOOL}", f"路径={OTHER}"], "link", None, ["duplicate_key"]),
    # Names that leave no file name: a link called ".lnk", one in the
    # profile folder, a stream of a file called "n12".
    ("dot dot", ["名称=..", f"路径={TOOL}"], "no_link", "invalid_name", ["no_file_name"]),
    ("escape", ["名称=..\\/", f"路径={TOOL}"], "no_link", "invalid_name", ["no_file_name"]),
    ("stream", ["名称=n12:", f"路径={TOOL}"], "no_link", "invalid_name", ["no_file_name"]),
]


def test_every_outcome_and_warning_is_predicted_and_then_made(scene):
    ro = scene.desktop() / "RO.lnk"
    ro.write_bytes(b"old")
    ro.chmod(stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
    (scene.desktop() / "Dir.lnk").mkdir()
    scene.config(lines_of(*[(h, lines) for h, lines, *_ in SECTIONS]))

    check = scene.check()
    run = scene.run()       # the scene holds Restore.exe's links to the prediction

    assert run.returncode == 0 and check.returncode == 1
    got = [(s["section"], s["outcome"], s.get("reason"), s["warnings"]) for s in check.sections]
    assert got == [(h, o, r, w) for h, _, o, r, w in SECTIONS]
    desktop = scene.desktop_win() + "\\"
    first, second, none = check.sections[:3]
    assert (first["link"], first["candidate"], first["target"], first["workdir"], first["icon"],
            first["arguments"]) == (desktop + "Tool.lnk", 1, TOOL, "E:\\Apps\\", ICON, "-a")
    # The icon moved onto the target's drive is no file either: none.
    assert (second["candidate"], second["target"], second["icon"]) == (2, OTHER, "")
    assert second["tried"] == [r"C:\Missing\x.exe", r"D:\Missing\x.exe", r"E:\Missing\x.exe",
                               r"C:\Other\other.exe", r"D:\Other\other.exe", OTHER]
    assert (none["link"], none["target"], none["tried"]) == \
        (None, None, [r"C:\Nowhere\n.exe", r"D:\Nowhere\n.exe", r"E:\Nowhere\n.exe"])
    by_header = {s["section"]: s for s in check.sections[13:]}
    assert by_header["kept dots"]["link"] == desktop + "Foo 2.0.lnk"
    assert by_header["trail 5c"]["link"] == desktop + f"工具{TRAIL_5C}.lnk"
    assert check.sections[12]["name"] == "Tool"      # the first [link] read again
    # Tool.lnk is written three times: the second [link] is the one that stays.
    tool_link = (desktop + "Tool.lnk", "replaced")
    assert [(p["link"], p["outcome"], p.get("replaced_by")) for p in first["places"]] == \
        [(*tool_link, "link")]
    assert check.places(11) == {"desktop": (*tool_link, None)}
    assert check.sections[11]["places"][0]["replaced_by"] == "link"
    assert check.places(12)["desktop"] == (desktop + "Tool.lnk", "link", None)
    assert check.summary == {"sections": 24, "links": 11, "replaced": 2, "not_found": 1, "no_link": 10,
                             "warnings": sum(len(w) for *_, w in SECTIONS), "config": r"D:\Tools\config.ini",
                             "encoding": "gbk", "file_warnings": [], "writer": "shell_object"}


def test_the_text_report_names_each_decision(scene):
    scene.config(lines_of(("link", ["名称=Tool", f"路径={TOOL}", f"路径图标={ICON}"]),
                          ("none", ["名称=None", r"路径=E:\Nowhere\n.exe"]),
                          ("dots", ["名称=Foo 2.0", f"路径={TOOL}"])))

    result = scene.bed.run(scene.checker_win)

    assert result.returncode == 1
    text = result.stdout.decode("gbk")
    desktop = scene.desktop_win()
    for line in [f"  桌面：将建立快捷方式：{desktop}\\Tool.lnk", "  找到：路径（第 1 个路径），在 E: 盘",
                 f"目标：{TOOL}", "起始位置：E:\\Apps\\",
                 f"图标：{ICON}", "找不到目标", r"      E:\Nowhere\n.exe",
                 "快捷方式文件叫“Foo 2.lnk”",
                 "合计：3 节，将建 2 个快捷方式，1 节找不到目标，0 节找到目标但不建快捷方式，1 条警告。",
                 "写快捷方式用：脚本宿主的 WshShell 对象（wshom.ocx）"]:
        assert line in text, line
    assert "警告：这台电脑上建不了" not in text


UNICODE_TEXT = f"[一]\r\n名称=工具\r\n路径={TOOL}\r\n"


@pytest.mark.parametrize("data, encoding, file_warnings, links", [
    (gbk(UNICODE_TEXT), "gbk", [], 1),
    (b"\xff\xfe" + UNICODE_TEXT.encode("utf-16-le"), "utf-16le", [], 1),
    (b"\xef\xbb\xbf" + UNICODE_TEXT.encode("utf-8"), "utf-8-bom", [], 1),
    # Wine's profile reader decodes it, Windows' does not: the warning is
    # for Windows.
    (b"\xfe\xff" + UNICODE_TEXT.encode("utf-16-be"), "utf-16be", ["encoding_unread"], 1),
    (b"", "gbk", ["no_sections"], 0),
])
def test_the_encoding_is_told_and_read_as_the_program_reads_it(scene, data, encoding,
                                                               file_warnings, links):
    (scene.folder / "config.ini").write_bytes(data)

    check = scene.check()
    scene.run()

    assert (check.summary["encoding"], check.summary["file_warnings"], check.summary["links"]) \
        == (encoding, file_warnings, links)
    assert check.returncode == (1 if file_warnings else 0)


@pytest.mark.parametrize("args, config, code", [
    ([], "clean", 0),
    (["check"], "missing", 2),
    (["check", "--json"], "missing", 2),
    (["--config", r"D:\Elsewhere\config.ini"], "clean", 2),
    (["--bogus"], "clean", 2),
    (["capture", "--json"], "clean", 2),
    (["check", "capture"], "clean", 2),
    (["--help"], "missing", 0),
])
def test_exit_codes(scene, args, config, code):
    if config == "clean":
        scene.config([("one", entry("Tool", (TOOL, ICON)))])
    before = scene.files_a_check_could_touch()

    result = scene.bed.run(scene.checker_win, args)

    assert result.returncode == code, result.stderr[-500:]
    assert scene.files_a_check_could_touch() == before
    if "--json" in args and code == 2 and config == "missing":
        assert json.loads(result.stdout) == {"error": "config_missing",
                                             "config": r"D:\Tools\config.ini", "similar": []}
    if args == ["--help"]:
        assert "capture" in result.stdout.decode("gbk")


def test_config_elsewhere_is_read_as_if_restore_stood_beside_it(scene, bed):
    # A relative icon is looked up in the named config's folder.
    scene.add_files(r"E:\Conf\icons\tool.ico")
    conf = bed.unix_path(r"E:\Conf\config.ini")
    conf.write_bytes(gbk(lines_of(("rel", ["名称=Rel", f"路径={TOOL}",
                                           r"路径图标=icons\tool.ico"]))))

    check = scene.check("--config", r"E:\Conf\config.ini")

    [section] = check.sections
    assert (section["icon"], section["warnings"]) == (r"icons\tool.ico", ["relative_path"])


@pytest.mark.parametrize("read_only, args, warned", [
    (r"D:\Tools", [], True),
    (r"D:\Elsewhere", ["--config", r"D:\Elsewhere\config.ini"], True),
    ("D:\\", ["--config", r"D:\config.ini"], True),
    # The checker's own folder is not Restore.exe's when another config is named.
    (r"D:\Tools", ["--config", r"D:\Elsewhere\config.ini"], False),
], ids=["own-folder", "named-config", "drive-root", "only-the-checkers-folder"])
def test_a_folder_restore_could_not_log_in_is_warned_of(scene, bed, read_only, args, warned):
    # Wine gives a folder the access rights of its Unix mode, for root too:
    # without the owner's write bit, making a file there is refused to the
    # user. (Root's own writes still succeed, so Restore.exe under Wine as
    # root would log there all the same; Windows refuses them.)
    clean = [("one", entry("Tool", (TOOL, ICON)))]
    scene.config(clean)
    elsewhere = bed.unix_path("D:\\") / "Elsewhere"
    elsewhere.mkdir()
    for folder in (elsewhere, bed.unix_path("D:\\")):
        (folder / "config.ini").write_bytes(gbk(lines_of(("one", ["名称=Tool", f"路径={TOOL}"]))))
    folder = bed.unix_path(read_only)
    folder.chmod(0o555)
    try:
        check = scene.check(*args)
        text = bed.run(scene.checker_win, args).stdout.decode("gbk")
    finally:
        folder.chmod(0o755)

    assert check.summary["file_warnings"] == (["folder_not_writable"] if warned else [])
    assert (check.returncode, check.summary["warnings"]) == ((1, 1) if warned else (0, 0))
    line = f"警告：Restore.exe 所在的文件夹 {read_only} 写不进去"
    assert (line in text) == warned, text


def utf8(text):
    return text.encode("utf-8")


def sections_past_the_list():
    """Sections whose names alone pass the 204,800-byte list: the last ones
    are never read."""
    names = [f"{i:04d}" + "s" * 250 for i in range(830)]
    return gbk("".join(f"[{name}]\r\n" for name in names)), names


# Each name takes 255 bytes of the list with its NUL; the list ends in one
# more NUL, and a list that fills the buffer to its last two bytes was cut.
TAKEN = (204800 - 3) // 255


# id, config.ini bytes, what --json says (a section's field or the summary's),
# a line of the text report
HINTS = [
    ("near-keys", gbk(f"[a]\r\n名字=T\r\n路径={TOOL}\r\n路径备用1=E:\\x.exe\r\nfoo=1\r\n"),
     ("unknown_keys", {"名字": "名称", "路径备用1": "路径备用2", "foo": None}),
     "键“名字”不是 Restore.exe 认识的键，它不看这个键；是不是想写“名称”？"),
    ("wildcard-name", gbk("[a]\r\n名称=T\r\n路径=E:\\Apps\\*.exe\r\n"), ("warnings", ["wildcard"]),
     "目标就是“E:\\Apps\\*.exe”本身的快捷方式"),
    ("wildcard-folder", gbk("[a]\r\n名称=T\r\n路径=E:\\A*\\tool.exe\r\n"), ("warnings", ["wildcard"]),
     "路径=E:\\A*\\tool.exe 的文件夹部分有通配符（* 或 ?）：Restore.exe 查找时文件夹不能是通配符，什么也找不到"),
    ("fullwidth-brackets", gbk(f"[a]\r\n名称=T\r\n路径={TOOL}\r\n【b】\r\n参数=-b\r\n"),
     ("file_warnings", ["fullwidth_brackets"]),
     "第 4 行“【b】”用的是全角方括号，不是节名（节名要用半角“[ ]”）：它下面的键都算在前面的节 [a] 里"),
    ("mixed-gbk-utf8", gbk(f"[工具]\r\n名称=工具\r\n") + utf8(f"路径={TOOL}\r\n参数=中文\r\n"),
     ("file_warnings", ["mixed_encoding"]), "第 3、4 行是 UTF-8，其余有中文的行是 GBK"),
    ("mixed-utf8-gbk", utf8(f"[工具]\r\n名称=工具\r\n路径={TOOL}\r\n") + gbk("参数=中文\r\n"),
     ("file_warnings", ["mixed_encoding"]), "第 4 行是 GBK"),
    ("outside-936", utf8(f"[a]\r\n名称=T\r\n路径=E:\\Apps\\t\uac00ol.exe\r\n"),
     ("outside_code_page", [{"key": "路径", "line": 3, "code_point": "U+AC00", "character": "\uac00"}]),
     "“路径”（第 3 行）里的字符 U+AC00 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”，"
     "路径里的“?”会匹配任意一个字符"),
    ("sections-cut", sections_past_the_list()[0], ("file_warnings", ["sections_cut"]),
     f"从 [{sections_past_the_list()[1][TAKEN]}] 起的 {830 - TAKEN} 节 Restore.exe 看不到"),
]


@pytest.mark.parametrize("data, field, line", [h[1:] for h in HINTS], ids=[h[0] for h in HINTS])
def test_hints_for_the_mistakes_people_make(scene, data, field, line):
    (scene.folder / "config.ini").write_bytes(data)

    check = scene.check()
    if field[0] != "file_warnings":
        scene.run()     # and Restore.exe does what was predicted
    # A file that mixes encodings shows some of its text garbled.
    text = scene.bed.run(scene.checker_win).stdout.decode("gbk", errors="replace")

    key, expected = field
    got = check.summary[key] if key == "file_warnings" else \
        [w for w in check.sections[0][key] if w == "wildcard"] if key == "warnings" else \
        check.sections[0][key]
    assert got == expected
    assert line in text, text[-3000:]
    assert check.returncode == 1


def test_every_section_says_which_keys_it_does_not_know(scene):
    scene.config([("one", entry("Tool", (TOOL, ICON)))])

    [section] = scene.check().sections

    assert section["unknown_keys"] == {}


@pytest.mark.parametrize("beside, similar", [
    (["config.ini.txt"], ["config.ini.txt"]),
    (["config.txt", "config.ini.ini"], ["config.txt", "config.ini.ini"]),
    ([], []),
])
def test_a_config_ini_saved_under_another_name_is_named(scene, beside, similar):
    for name in beside:
        (scene.folder / name).write_bytes(gbk(f"[a]\r\n名称=T\r\n路径={TOOL}\r\n"))

    result = scene.bed.run(scene.checker_win, ["--json"])
    text = scene.bed.run(scene.checker_win).stderr.decode("gbk")

    assert result.returncode == 2
    assert json.loads(result.stdout) == {"error": "config_missing", "config": r"D:\Tools\config.ini",
                                         "similar": similar}
    assert ("请把它改名为 config.ini" in text) == bool(similar)
    for name in similar:
        assert name in text


def text_report(scene, *args):
    result = scene.bed.run(scene.checker_win, list(args))
    return result.returncode, result.stdout.decode("gbk"), result.stderr.decode("gbk")


def test_a_config_path_past_259_characters_is_told_too_long(scene, bed):
    deep = "D:\\" + "\\".join(["F" * 60] * 5)
    config = deep + "\\config.ini"
    assert len(config) == 318
    folder = bed.unix_path(deep)
    folder.mkdir(parents=True)
    (folder / "config.ini").write_bytes(gbk(f"[a]\r\n名称=T\r\n路径={TOOL}\r\n"))
    place(checker(), folder)

    named = bed.run(scene.checker_win, ["--json", "--config", config])
    beside = bed.run(deep + "\\RestoreConfig.exe", ["--json"])
    code, _, text = text_report(scene, "--config", config)

    for result in (named, beside):
        assert result.returncode == 2
        assert json.loads(result.stdout) == {"error": "config_path_too_long", "config": config}
    assert code == 2
    assert f"路径太长：{config} 有 318 个字符，超过 259" in text


def test_control_bytes_of_a_binary_config_are_shown_escaped(scene):
    scene.config(f"[a\x1bb]\r\n名称=T\x07\x1b[31m\r\n路径={TOOL}\r\n")

    _, text, _ = text_report(scene)

    assert "[a\\x1Bb]  名称：T\\x07\\x1B[31m" in text
    assert "\x1b" not in text and "\x07" not in text


def test_a_utf16be_file_is_told_to_make_nothing_on_windows(scene):
    (scene.folder / "config.ini").write_bytes(b"\xfe\xff" + UNICODE_TEXT.encode("utf-16-be"))

    _, text, _ = text_report(scene)

    assert "在 Windows 上，Restore.exe 读不了这个文件，一个快捷方式也不会建。" in text
    assert "将建" not in text
    assert "合计：在 Windows 上不建任何快捷方式（Restore.exe 读不了这种编码）。" in text


def test_a_name_with_a_character_gbk_lacks_is_told_for_what_it_is(scene):
    (scene.folder / "config.ini").write_bytes(utf8(f"[a]\r\n名称=T\U0001F600\r\n路径={TOOL}\r\n"))

    check = scene.check()
    scene.run()
    _, text, _ = text_report(scene)

    [section] = check.sections
    assert (section["reason"], section["warnings"]) == ("invalid_name", ["outside_code_page"])
    assert "名称里的字符 U+1F600 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”，而文件名里不能有“?”" in text
    assert "* ? < > |" not in text


@pytest.mark.parametrize("characters, name_character, reason", [
    (259, "N", None),
    (260, "N", "link_path_too_long"),
    (262, "名", "link_path_too_long"),    # 502 bytes in GBK
])
def test_a_link_path_is_measured_in_characters(scene, characters, name_character, reason):
    name = name_character * (characters - len(scene.desktop_win()) - 1 - len(".lnk"))
    scene.config([("a", entry(name, TOOL))])

    # Wine's trace cuts so long a path in the middle of a character's
    # escape: the links made are compared with the prediction below.
    scene.predict = False
    check = scene.check()
    scene.run()
    _, text, _ = text_report(scene)

    [place] = check.sections[0]["places"]
    assert place.get("reason") == reason
    assert len(place["link"]) == characters
    assert (f"快捷方式的完整路径有 {characters} 个字符，超过 259" in text) == (reason is not None)
    assert scene.links() == ([] if reason else [f"{name}.lnk"])


def test_a_startup_link_off_the_system_drive_is_warned_of(scene):
    """At the next logon another drive may have another letter, or be gone:
    a Startup link to it then starts nothing, Restore.exe's own included."""
    on_c = r"C:\StartupDriveTest\tool.exe"
    [made] = scene.add_files(on_c)
    restore = scene.exe_win
    try:
        scene.config([
            ("e drive", {**entry("E", TOOL), "位置": "启动"}),
            ("c drive", {**entry("C", on_c), "位置": "启动"}),
            ("desktop only", entry("Desk", TOOL)),
            ("restore", {**entry("恢复快捷方式", restore), "位置": "桌面,启动"}),
            ("not found", {**entry("None", r"E:\Nowhere\n.exe"), "位置": "启动"}),
        ])
        check = scene.check()
        code, text, _ = text_report(scene)
    finally:
        shutil.rmtree(made.parent)

    warned = ["startup_off_system_drive"]
    assert [s["warnings"] for s in check.sections] == [warned, [], [], warned, []]
    assert check.returncode == 1 and code == 1
    assert f"警告：启动文件夹里的快捷方式指向 {TOOL}，它不在系统盘 C: 上" in text
    # Only Restore.exe itself is told where it belongs.
    advice = "请把 Restore.exe 和 config.ini 放在系统盘上自己的用户文件夹里（例如 %USERPROFILE%\\Restore）"
    assert text.count(advice) == 1
    assert f"指向 {restore}，它不在系统盘 C: 上" in text


def config_opens(stderr):
    """The opens of D:\\Tools\\config.ini in Wine's file trace (which doubles
    each backslash of a name)."""
    name = 'name=L"\\??\\D:\\Tools\\config.ini"'.replace("\\", "\\\\").lower()
    return [line for line in stderr.decode("latin-1").splitlines()
            if ":NtCreateFile " in line and name in line.lower()]


@pytest.mark.parametrize("encoding", ["gbk", "utf-8-sig"])
def test_check_opens_config_ini_once(scene, encoding):
    """Read once, a file saved anew meanwhile cannot give the encoding from
    one state and the lines from another."""
    text = lines_of(("one", ["名称=工具", f"路径={TOOL}"]), ("two", ["名称=Other", f"路径={OTHER}"]))
    (scene.folder / "config.ini").write_bytes(text.encode(encoding))

    result = scene.bed.run(scene.checker_win, ["--json"], extra_env={"WINEDEBUG": "trace+file"})

    assert result.returncode == 0, result.stderr[-2000:]
    assert len(config_opens(result.stderr)) == 1, config_opens(result.stderr)
    objects = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
    assert [(o["section"], o["name"], o["outcome"]) for o in objects[:-1]] == \
        [("one", "工具", "link"), ("two", "Other", "link")]


def progress_counts(stderr, word, total):
    """The counts of one kind of progress line in the error stream, in order."""
    pattern = re.compile(f"{word} (\\d+)/{total} 节")
    return [int(m.group(1)) for m in pattern.finditer(stderr.decode("gbk"))]


def test_a_long_check_tells_its_progress_on_the_error_stream(scene):
    scene.config([("quick", entry("Tool", TOOL))])
    quick = scene.bed.run(scene.checker_win, ["--json"])
    assert (quick.returncode, quick.stderr) == (0, b"")     # a quick check adds nothing

    total = 400
    scene.config([(f"s{i}", entry(f"T{i}", rf"E:\Nowhere{i}\n.exe")) for i in range(total)])
    result = scene.bed.run(scene.checker_win, ["--json"], timeout=300)

    counts = progress_counts(result.stderr, "已检查", total)
    # A line per count (stderr is a file here), nothing else.
    assert result.stderr.decode("gbk") == "".join(f"已检查 {n}/{total} 节\r\n" for n in counts)
    assert len(counts) >= 2 and counts == sorted(counts) and counts[-1] == total, counts
    objects = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
    assert len(objects) == total + 1 and objects[-1]["summary"]["not_found"] == total
