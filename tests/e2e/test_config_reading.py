"""How Restore.exe reads config.ini: sections in file order, the size limit
of a value, the key names as users write them, and the encodings an editor
saves them in."""
import pytest

from programs import helper, place
from scene import Scene, read_link


def found_tool(bed, drive="E", name="tool.exe"):
    folder = bed.drive(drive) / "Apps"
    folder.mkdir(exist_ok=True)
    (folder / name).write_bytes(b"MZ")
    return rf"{drive}:\Apps\{name}"


def test_sections_are_served_in_file_order(bed):
    bed.drive("D")
    target = found_tool(bed)
    scene = Scene(bed, r"D:\Tools")
    names = ["第三", "First", "二"]
    scene.config([(f"s{i}", {"名称": n, "路径": target}) for i, n in enumerate(names)])
    run = scene.run()
    assert run.returncode == 0
    assert [c.link.rsplit("\\", 1)[1] for c in run.shortcuts] == [f"{n}.lnk" for n in names]


@pytest.mark.parametrize("encoding", ["gbk", "utf-8"])
def test_a_long_value_arrives_cut_to_10239_bytes(bed, encoding):
    # The limit counts the bytes the program gets, in code page 936,
    # whatever the file's own encoding.
    bed.drive("D")
    target = found_tool(bed)
    scene = Scene(bed, r"D:\Tools")
    arguments = "-" + "参" * 6000           # 12001 bytes in code page 936
    text = f"[one]\r\n名称=Tool\r\n路径={target}\r\n参数={arguments}\r\n"
    (scene.folder / "config.ini").write_bytes(ENCODINGS[encoding](text))
    run = scene.run()
    assert run.returncode == 0
    # 1 + 2 * 5119 bytes: the cut falls between two characters.
    assert scene.link("Tool").arguments == "-" + "参" * 5119


def test_comments_blanks_and_absent_keys(bed):
    bed.drive("D")
    target = found_tool(bed)
    scene = Scene(bed, r"D:\Tools")
    scene.config("; 用户的说明\r\n"
                 "[one]\r\n"
                 "  名称 = Tool  \r\n"
                 f"路径={target}\r\n"
                 "[empty]\r\n")
    run = scene.run()
    assert run.returncode == 0
    assert scene.links() == ["Tool.lnk"]
    assert scene.link("Tool").arguments == ""


# One configuration as a user writes it: a comment, blanks around a key, a
# second candidate, an icon that moved with its program, quoted arguments and
# a section that finds nothing.
CONFIGURATION = ("; 恢复桌面快捷方式\r\n"
                 "[记事本]\r\n"
                 "名称=记事本\r\n"
                 "路径=E:\\便携软件\\Notepad2\\Notepad2.exe\r\n"
                 "路径图标=E:\\便携软件\\Notepad2\\Notepad2.ico\r\n"
                 "[火狐浏览器]\r\n"
                 "名称 = 火狐浏览器\r\n"
                 "路径=E:\\缺少\\firefox.exe\r\n"
                 "路径备用2=F:\\工具\\火狐\\firefox.exe\r\n"
                 "路径备用2图标=G:\\工具\\火狐\\firefox.ico\r\n"
                 "参数=-profile \"F:\\配置 文件\"\r\n"
                 "[无处]\r\n"
                 "名称=无处\r\n"
                 "路径=E:\\没有\\none.exe\r\n")
CONFIGURATION_FILES = (r"E:\便携软件\Notepad2\Notepad2.exe", r"E:\便携软件\Notepad2\Notepad2.ico",
                       r"F:\工具\火狐\firefox.exe", r"F:\工具\火狐\firefox.ico")

# What a Windows editor saves: GBK ("ANSI"), UTF-16LE ("Unicode"), UTF-8
# with its mark and UTF-8 without one (Notepad's default).
ENCODINGS = {
    "gbk": lambda text: text.encode("gbk"),
    "utf-16le": lambda text: b"\xff\xfe" + text.encode("utf-16-le"),
    "utf-8 with mark": lambda text: text.encode("utf-8-sig"),
    "utf-8": lambda text: text.encode("utf-8"),
}


def run_config(bed, scene, data):
    """Runs the program on config.ini bytes from a clean desktop and log ->
    (links read back, the shell object's calls, log messages); the
    temporary folder must hold after the run what it held before."""
    for link in scene.desktop().iterdir():
        link.unlink()
    scene.log_path().unlink(missing_ok=True)
    (scene.folder / "config.ini").write_bytes(data)
    temp_before = sorted(bed.temp_dir().iterdir())

    run = scene.run_sealed()

    assert sorted(bed.temp_dir().iterdir()) == temp_before
    links = {name: read_link(scene.desktop() / name) for name in scene.links()}
    return links, run.shortcuts, scene.log_messages()


def test_one_configuration_in_four_encodings_gives_one_result(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    scene.add_files(*CONFIGURATION_FILES)

    results = {name: run_config(bed, scene, encode(CONFIGURATION))
               for name, encode in ENCODINGS.items()}

    links, shortcuts, messages = results["gbk"]
    assert sorted(links) == ["火狐浏览器.lnk", "记事本.lnk"]
    firefox = links["火狐浏览器.lnk"]
    assert (firefox.target, firefox.arguments) == (r"F:\工具\火狐\firefox.exe",
                                                    '-profile "F:\\配置 文件"')
    assert [c.value("IconLocation") for c in shortcuts] == [
        r"E:\便携软件\Notepad2\Notepad2.ico", r"F:\工具\火狐\firefox.ico"]
    assert messages[2::3] == [
        r"tPath: E:\便携软件\Notepad2\Notepad2.exe cIco: E:\便携软件\Notepad2\Notepad2.ico",
        r"tPath: F:\工具\火狐\firefox.exe cIco: F:\工具\火狐\firefox.ico"]
    for name, result in results.items():
        assert result == results["gbk"], name


def test_a_character_code_page_936_cannot_hold_arrives_as_a_question_mark(bed):
    # Hangul has no GBK form: the UTF-8 file gives what the UTF-16 one does.
    bed.drive("D")
    target = found_tool(bed)
    scene = Scene(bed, r"D:\Tools")
    text = f"[一]\r\n名称=工具\r\n路径={target}\r\n参数=-名 한글\r\n"

    for encode in (ENCODINGS["utf-16le"], ENCODINGS["utf-8"]):
        links, shortcuts, _ = run_config(bed, scene, encode(text))
        assert links["工具.lnk"].arguments == "-名 ??"
        assert shortcuts[0].value("Arguments") == "-名 ??"


def test_the_copy_of_a_utf8_config_goes_when_a_fault_ends_the_program(bed):
    folder = bed.drive("D")
    probe = place(helper("config_copy_probe.exe"), folder)
    (folder / "config.ini").write_bytes("[一]\r\n名称=工具\r\n".encode("utf-8"))
    temp_before = sorted(bed.temp_dir().iterdir())

    result = bed.run(bed.win_path(probe), [r"D:\config.ini", r"D:\report.txt"])

    assert result.returncode == 255
    copy, state = (folder / "report.txt").read_bytes().decode("gbk").split("\r\n")
    assert state == "there"
    assert bed.unix_path(copy).parent == bed.temp_dir()
    assert not bed.unix_path(copy).exists()
    assert sorted(bed.temp_dir().iterdir()) == temp_before
