"""RestoreConfig.exe run: Restore.exe beside it started and waited for, then
every predicted link read back through the shell's link object: a mixed
scene with an old link another program holds, Restore.exe faulting, and the
cases where it cannot run at all."""
import json
import os
import shutil
import time

import pytest

from programs import built, checker, file_held, gbk, helper, place
from scene import Scene, entry
from test_config_check import config_opens, progress_counts
from test_program_fault import DLL_OVERRIDE, REPORT_CAPTION

TOOL, ICON, OTHER = r"E:\Apps\tool.exe", r"E:\Apps\tool.ico", r"E:\Other\other.exe"


def run_tool(bed, scene, *args, timeout=120):
    """`RestoreConfig.exe run args` on the scene, Restore.exe's refresh
    waited for -> (exit code, stdout, stderr)."""
    before = scene.refresh_count()
    result = bed.run(scene.checker_win, ["run", *args], timeout=timeout,
                     extra_env=scene.refresh_record_env())
    if result.returncode in (0, 1):
        scene.await_refreshes(before)
    return result.returncode, result.stdout, result.stderr


def json_lines(stdout):
    objects = [json.loads(line) for line in stdout.decode("utf-8").splitlines()]
    return objects[:-1], objects[-1]["summary"]


@pytest.fixture
def scene(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    scene.add_files(TOOL, ICON, OTHER)
    return scene


def test_mixed_scene_tells_made_held_and_not_found_per_place(bed, scene):
    scene.config([("tool", {**entry("Tool", (TOOL, ICON), arguments="-a"), "位置": "桌面,开始菜单"}),
                  ("held", entry("Held", OTHER)),
                  ("none", entry("None", r"E:\Nowhere\n.exe"))])
    held = scene.desktop() / "Held.lnk"
    held.write_bytes(b"old")
    desktop, programs = scene.desktop_win() + "\\", bed.win_path(bed.programs_dir()) + "\\"

    with file_held(bed, scene.desktop_win() + r"\Held.lnk"):
        code, out, err = run_tool(bed, scene, "--json")
        sections, summary = json_lines(out)
        assert code == 1, err[-2000:]
        tool, held_section, none = sections
        assert [(p["place"], p["link"], p["made"]) for p in tool["places"]] == [
            ("desktop", desktop + "Tool.lnk", True), ("start_menu", programs + "Tool.lnk", True)]
        for place_ in tool["places"]:
            assert place_["read_back"]["target"].lower() == TOOL.lower()
            assert place_["read_back"]["arguments"] == "-a"
            assert place_["read_back"]["workdir"].rstrip("\\").lower() == r"e:\apps"
            # The icon is told as the link holds it: Wine's shell object
            # stores none for a plain path (the target decides "made").
            assert place_["read_back"]["icon"] == (scene.link("Tool").icon or "")
        [held_place] = held_section["places"]
        # Check's own fields are all there, then what came back.
        assert (held_section["outcome"], held_section["target"]) == ("link", OTHER)
        assert (held_place["outcome"], held_place["made"], held_place["not_made_reason"]) == \
            ("link", False, "held")
        assert held_place.get("read_back", None) is None   # the holder shares no reading
        assert none["outcome"] == "not_found" and none["tried"][-1] == r"E:\Nowhere\n.exe"
        assert [p["made"] for p in none["places"]] == [False]
        assert (summary["sections"], summary["made"], summary["not_made"],
                summary["restore_exit"], summary["not_found"]) == (3, 2, 1, 0, 1)

        code, out, err = run_tool(bed, scene)
        text = out.decode("gbk")
        assert code == 1, err[-2000:]
        assert f"桌面：已恢复 {desktop}Tool.lnk" in text
        assert f"开始菜单：已恢复 {programs}Tool.lnk" in text
        assert f"桌面：没能建立 {desktop}Held.lnk：原来的快捷方式被别的程序占用着" in text
        assert "没找到目标" in text and r"E:\Nowhere\n.exe" in text
        assert "已恢复 2 个快捷方式，没能建立 1 个，1 节没找到目标" in text
    assert held.read_bytes() == b"old"


def test_every_link_made_ends_clean(bed, scene):
    # Arguments past the shell's 1024-unit tip size read back whole.
    scene.config([("tool", entry("Tool", (TOOL, ICON), arguments="-a " + "参" * 3000))])
    # A link left from an earlier day is replaced, and only the new one counts.
    scene.desktop().joinpath("Tool.lnk").write_bytes(b"old")
    code, out, err = run_tool(bed, scene, "--json")
    sections, summary = json_lines(out)
    assert code == 0, err[-2000:]
    assert (summary["made"], summary["not_made"], summary["restore_exit"]) == (1, 0, 0)
    assert scene.link("Tool").target == TOOL
    # Progress goes beside the JSON, never into it.
    assert "正在运行 Restore.exe".encode("gbk") in err


def test_a_link_written_again_by_a_later_section_is_replaced_not_missing(bed, scene):
    """[截图] twice (the second reads the first's values) writes both its
    links twice; Tool.lnk and TOOL.lnk are one file."""
    shot = {**entry("截图", TOOL), "位置": "桌面,开始菜单"}
    scene.config([("截图", shot), ("截图", entry("Other", OTHER)),
                  ("tool", entry("Tool", OTHER)), ("caps", entry("TOOL", TOOL))])
    desktop, programs = scene.desktop_win() + "\\", bed.win_path(bed.programs_dir()) + "\\"

    code, out, err = run_tool(bed, scene, "--json")
    sections, summary = json_lines(out)
    assert code == 0, err[-2000:]
    earlier = [[(p["link"], p["outcome"], p.get("replaced_by"), p["made"], "not_made_reason" in p)
                for p in section["places"]] for section in sections]
    assert earlier == [
        [(desktop + "截图.lnk", "replaced", "截图", False, False),
         (programs + "截图.lnk", "replaced", "截图", False, False)],
        [(desktop + "截图.lnk", "link", None, True, False),
         (programs + "截图.lnk", "link", None, True, False)],
        [(desktop + "Tool.lnk", "replaced", "caps", False, False)],
        [(desktop + "TOOL.lnk", "link", None, True, False)]]
    # What reads back at a replaced place is the later section's link.
    assert sections[2]["places"][0]["read_back"]["target"].lower() == TOOL.lower()
    # Counts of link files, which are what the folders hold.
    links = list(bed.desktop_dir().glob("*.lnk")) + list(bed.programs_dir().glob("*.lnk"))
    assert len(links) == summary["links"] == summary["made"] == 3
    assert (summary["replaced"], summary["not_made"]) == (3, 0)

    code, out, err = run_tool(bed, scene)
    text = out.decode("gbk")
    assert code == 0, err[-2000:]
    assert f"  桌面：{desktop}截图.lnk 被后面的 [截图] 替换" in text
    assert f"  桌面：{desktop}Tool.lnk 被后面的 [caps] 替换" in text
    assert "已恢复 3 个快捷方式（另有 3 个被后面的替换），没能建立 0 个，" in text
    check = bed.run(scene.checker_win, timeout=60).stdout.decode("gbk")
    assert f"  开始菜单：将建立快捷方式：{programs}截图.lnk，但会被后面的 [截图] 替换" in check
    assert "将建 3 个快捷方式（另有 3 个会被后面的替换），" in check


# A warning that means the link goes elsewhere than written: the key and
# value, the warning's code, and the folder the link lands in.
@pytest.mark.parametrize("keys, code, lands_in", [
    ({"位置": "启动项"}, "unknown_place", "desktop"),
    ({"位置": "开始菜单", "开始菜单文件夹": r"..\外面"}, "start_menu_folder", "programs"),
], ids=["unknown-place-word", "refused-start-menu-folder"])
def test_a_link_sent_elsewhere_by_a_warning_fails_the_run(bed, scene, keys, code, lands_in):
    scene.config([("tool", {**entry("Tool", TOOL), **keys}), ("other", entry("Other", OTHER))])
    folder = bed.desktop_dir() if lands_in == "desktop" else bed.programs_dir()

    status, out, err = run_tool(bed, scene, "--json")
    (tool, other), summary = json_lines(out)
    assert status == 1, err[-2000:]
    assert (folder / "Tool.lnk").exists()
    assert tool["placed_elsewhere_by"] == [code] and "placed_elsewhere_by" not in other
    assert [p["made"] for p in tool["places"]] == [True]
    assert (summary["made"], summary["not_made"], summary["placed_elsewhere"]) == (2, 0, 1)

    status, out, err = run_tool(bed, scene)
    text = out.decode("gbk")
    assert status == 1, err[-2000:]
    assert "  因为上面的警告，这一节的快捷方式没有放在 config.ini 写的位置。\r\n\r\n[other]" in text
    assert "0 节一个快捷方式也没有，1 节的快捷方式没有放在 config.ini 写的位置。" in text


def test_a_right_link_not_written_this_run_is_not_made(bed, scene):
    """The link on the desktop reads back exactly as predicted, but this run
    did not write it: Restore.exe here is a stand-in that ends at once with
    0, as a Restore.exe that skipped the section would."""
    scene.config([("tool", entry("Tool", TOOL))])
    assert scene.run().returncode == 0          # the real one makes Tool.lnk
    link = scene.desktop() / "Tool.lnk"
    hour_ago = link.stat().st_mtime - 3600
    os.utime(link, (hour_ago, hour_ago))
    place(helper("RunDll32.exe"), scene.folder, "Restore.exe")

    code, out, err = run_tool(bed, scene, "--json")
    [tool], summary = json_lines(out)
    assert code == 1, err[-2000:]
    [desktop] = tool["places"]
    assert (desktop["made"], desktop["not_made_reason"]) == (False, "unknown")
    assert desktop["read_back"]["target"].lower() == TOOL.lower()
    assert (summary["made"], summary["not_made"], summary["restore_exit"]) == (0, 1, 0)


@pytest.fixture
def faulting(bed):
    """Restore.exe beside RestoreConfig.exe faulting at its first shell call
    (the stand-in shell32.dll in the system folder, loaded for Restore.exe
    alone), with the box closer to answer its box."""
    bed.drive("D")
    scene = Scene(bed, r"D:\FaultingRun")
    place(helper("boxcloser.exe"), scene.folder)
    scene.add_files(TOOL)
    # The settings first: Wine's reg tool needs the real shell32.dll.
    with bed.prefix.user_settings({DLL_OVERRIDE: "native,builtin"}), \
            bed.system_file_aside("shell32.dll") as system_shell32:
        shutil.copyfile(built("tests/helpers/stand_in/shell32.dll"), system_shell32)
        yield scene


def test_restore_faulting_exits_2_and_names_its_error_log(bed, faulting):
    faulting.config([("tool", entry("Tool", TOOL))])
    job = bed.start(faulting.checker_win, ["run", "--json"])
    box = faulting.folder / "box.txt"
    closed = bed.run(bed.win_path(faulting.folder / "boxcloser.exe"),
                     [REPORT_CAPTION, bed.win_path(box), "30000"], timeout=60)
    result = job.wait(120)
    assert closed.returncode == 0, "Restore.exe showed no fault box"
    assert result.returncode == 2, result.stderr[-2000:]
    sections, summary = json_lines(result.stdout)
    assert summary["restore_exit"] == -1 and summary["made"] == 0
    assert sections[0]["places"][0]["made"] is False
    log = r"D:\FaultingRun\Restore.exe.Error.log"
    assert gbk(log) in result.stderr
    assert (faulting.folder / "Restore.exe.Error.log").exists()


def test_past_its_wait_run_reports_and_leaves_restore_running(bed):
    """run_probe is run with a wait of 2 s; the Restore.exe beside it is a
    stand-in that notes its start, stays up 10 s, then notes "ended"."""
    bed.drive("D")
    folder = bed.unix_path(r"D:\Slow")
    probe = bed.put(helper("run_probe.exe"), r"D:\Slow")
    bed.put(helper("RunDll32Lingering.exe"), r"D:\Slow", "Restore.exe")
    (folder / "config.ini").write_bytes(gbk(f"[tool]\r\n名称=Tool\r\n路径={TOOL}\r\n"))
    record = folder / "calls.txt"
    result = bed.run(probe, [r"D:\Slow\Restore.exe", r"D:\Slow\config.ini", "2"], timeout=60,
                     extra_env={"RUNDLL32_RECORD": r"D:\Slow\calls.txt"})
    assert result.returncode == 2
    assert "运行了 2 秒还没有结束".encode("gbk") in result.stderr
    assert "正在运行 Restore.exe，请稍候..".encode("gbk") in result.stdout
    assert b"ended" not in (record.read_bytes() if record.exists() else b"")
    deadline = time.monotonic() + 30
    while not (record.exists() and b"ended" in record.read_bytes()):
        assert time.monotonic() < deadline, "the stand-in did not run on to its end"
        time.sleep(0.2)


@pytest.mark.parametrize("setup, args, words", [
    ("alone", [], "旁边没有 Restore.exe"),
    ("beside", ["--config", r"D:\Tools\config.ini"], "不能和 --config 一起用"),
], ids=["no-restore-beside", "with-config"])
def test_cannot_run_exits_2_and_says_why(bed, setup, args, words):
    bed.drive("D")
    if setup == "alone":
        folder = bed.unix_path(r"D:\Alone")
        tool = bed.put(checker(), r"D:\Alone")
        (folder / "config.ini").write_bytes(gbk(f"[tool]\r\n名称=Tool\r\n路径={TOOL}\r\n"))
    else:
        tool = Scene(bed, r"D:\Tools").checker_win
    result = bed.run(tool, ["run", *args], timeout=60)
    assert result.returncode == 2
    assert words.encode("gbk") in result.stderr
    assert list(bed.desktop_dir().glob("*.lnk")) == []


def test_run_opens_config_ini_once(bed, scene):
    """Restore.exe here is a stand-in that opens no config.ini: every open
    in the trace is run's own prediction."""
    scene.config([("tool", entry("Tool", TOOL)), ("other", entry("Other", OTHER))])
    place(helper("RunDll32.exe"), scene.folder, "Restore.exe")

    before = scene.refresh_count()
    result = bed.run(scene.checker_win, ["run", "--json"], timeout=120,
                     extra_env={**scene.refresh_record_env(), "WINEDEBUG": "trace+file"})
    scene.await_refreshes(before)

    assert result.returncode == 1, result.stderr[-2000:]
    assert len(config_opens(result.stderr)) == 1, config_opens(result.stderr)
    sections, _ = json_lines(result.stdout)
    assert [s["section"] for s in sections] == ["tool", "other"]


@pytest.mark.parametrize("json_report", [True, False], ids=["json", "text"])
def test_a_long_prediction_tells_its_progress_on_the_error_stream(bed, scene, json_report):
    total = 400
    scene.config([(f"s{i}", entry(f"T{i}", rf"E:\Nowhere{i}\n.exe")) for i in range(total)])
    place(helper("RunDll32.exe"), scene.folder, "Restore.exe")

    code, out, err = run_tool(bed, scene, *(["--json"] if json_report else []), timeout=300)

    assert code == 1, err[-2000:]
    counts = progress_counts(err, "已检查", total)
    assert len(counts) >= 2 and counts == sorted(counts) and counts[-1] == total, counts
    checked = "".join(f"已检查 {n}/{total} 节\r\n" for n in counts).encode("gbk")
    # The counts come first, each on a line of its own; the run's dots go
    # to the error stream only beside JSON.
    assert err.startswith(checked)
    assert (err[len(checked):].startswith(gbk("正在运行 Restore.exe"))) == json_report
    assert gbk("已检查") not in out
    if json_report:
        assert len(json_lines(out)[0]) == total
    else:
        assert f"合计：{total} 节，已恢复 0 个快捷方式".encode("gbk") in out
