"""RestoreManager.exe, read and driven from outside through the window
probe: the list agrees with check, 恢复 restores and says so, 备份 and the
section edits write config.ini as capture does, and the window answers
while the models run."""
import json
import time

import pytest

from programs import built, file_held, gbk
from test_config_capture import make_links_at
from scene import Scene, entry
from window_probe import WindowProbe

TOOL, ICON, OTHER = r"E:\Apps\tool.exe", r"E:\Apps\tool.ico", r"E:\Other\other.exe"

# The control IDs of src/manager/control_ids.h.
RESTORE, BACKUP, REFRESH, EDIT_CONFIG, ADD, PLACES, DELETE = range(1001, 1008)
LIST, MESSAGE, NOTES, DETAILS, STATUS = 1010, 1011, 1013, 1015, 1017
PREVIEW_TEXT = 2001
DESKTOP, START_MENU, STARTUP, FOLDER = 2101, 2102, 2103, 2105
COLUMNS = ["名称", "位置", "状态", "程序", "快捷方式"]
PLACE_WORDS = {"desktop": "桌面", "start_menu": "开始菜单", "startup": "启动文件夹"}
TITLE = "Restore 快捷方式管理"
FILE_NAME = 1148            # the open-file dialog's file name box


@pytest.fixture
def probe(window_bed):
    return WindowProbe(window_bed)


@pytest.fixture
def scene(window_bed):
    window_bed.drive("D")
    scene = Scene(window_bed, r"D:\Tools")
    scene.add_files(TOOL, ICON, OTHER)
    scene.manager_win = window_bed.put(built("RestoreManager.exe"), scene.folder_win)
    return scene


class Manager:
    """The window of one RestoreManager.exe."""

    def __init__(self, probe, scene, wait=True):
        self.probe, self.scene = probe, scene
        before = set(probe.pids("RestoreManager.exe"))
        self.job = scene.bed.start(scene.manager_win, [], "C:\\")
        self._find = lambda: (set(probe.pids("RestoreManager.exe")) - before or {None}).pop()
        if wait:
            self.find()

    def find(self):
        """Waits for the process and its window."""
        self.pid = wait_for(self._find, 20)
        self.probe.wait(self.pid, 20000)

    def main(self):
        return self.probe.main_window(self.pid)

    def control(self, **how):
        return self.probe.control(self.main(), **how)

    def idle(self, timeout=60):
        """Waits until the worker is done (刷新 is enabled again) -> the main window."""
        deadline = time.monotonic() + timeout
        while True:
            main = self.main()
            if self.probe.control(main, id=REFRESH)["enabled"]:
                return main
            assert time.monotonic() < deadline, "the window stayed busy"
            time.sleep(0.2)

    def rows(self):
        listing = self.probe.control(self.idle(), id=LIST)
        assert listing["columns"] == COLUMNS
        return listing["rows"]

    def click(self, id_or_text):
        self.probe.click(self.pid, id_or_text)

    def dialog(self, title_start):
        found = [w for w in self.probe.windows(self.pid) if w["title"].startswith(title_start)]
        assert len(found) == 1, [w["title"] for w in self.probe.windows(self.pid)]
        return found[0]

    def dialog_control(self, title_start, id):
        """A control of the dialog once it shows (a dialog is shown only
        when its controls are made)."""
        return wait_for(lambda: self.probe.control(self.dialog(title_start), id=id))

    def close(self):
        self.probe.close(self.pid)
        return self.job.wait(30)


def wait_for(find, timeout=60):
    """Polls `find` until it returns something true (or stops raising)."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = find()
            if found:
                return found
        except AssertionError:
            if time.monotonic() > deadline:
                raise
        assert time.monotonic() < deadline, "not there in time"
        time.sleep(0.2)


def rows_with(manager, name):
    rows = manager.rows()
    return rows if any(r[0] == name for r in rows) else None


def check_json(window_bed, scene):
    done = window_bed.run(scene.checker_win, ["check", "--json"], timeout=120)
    lines = [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]
    return lines[:-1], lines[-1]["summary"]


def test_the_list_agrees_with_check_row_by_row_and_closing_exits_0(window_bed, probe, scene):
    scene.config([("tool", {**entry("Tool", (TOOL, ICON)), "位置": "桌面,开始菜单"}),
                  ("other", entry("Other", OTHER)),
                  ("none", entry("None", r"E:\Nowhere\n.exe"))])
    manager = Manager(probe, scene)
    rows = manager.rows()
    sections, summary = check_json(window_bed, scene)
    expected = []
    for section in sections:
        if section["outcome"] == "not_found":
            links = "、".join(p["link"] for p in section["places"])
            expected.append([section["name"], "桌面", "没找到", "", links])
            continue
        for place in section["places"]:
            expected.append([section["name"], PLACE_WORDS[place["place"]],
                             "会建立" if place["outcome"] == "link" else place["outcome"],
                             section["target"], place["link"]])
    assert rows == expected
    assert [r[2] for r in rows] == ["会建立", "会建立", "会建立", "没找到"]
    status = manager.control(id=STATUS)["parts"][0]
    assert scene.folder_win + r"\config.ini" in status and "3 节" in status
    # Tab goes round every control that takes the keyboard, through the
    # read-only texts too, starting on the list.
    focused = []
    for _ in range(4):
        focused.append(next(c["id"] for c in manager.main()["controls"] if c["focused"]))
        probe.key(manager.pid, "Tab")
    assert focused == [LIST, NOTES, DETAILS, RESTORE]

    # Common Controls 6 from its side-by-side folder (Wine reports 5.81 all the same).
    comctl32 = [m for m in probe.modules(manager.pid) if m.lower().endswith("\\comctl32.dll")]
    assert len(comctl32) == 1
    assert "\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6." in comctl32[0]
    assert manager.close().returncode == 0


def test_restore_makes_the_links_and_the_rows_say_what_came_back(window_bed, probe, scene):
    scene.config([("tool", entry("Tool", (TOOL, ICON))),
                  ("held", entry("Held", OTHER)),
                  ("none", entry("None", r"E:\Nowhere\n.exe"))])
    (scene.desktop() / "Held.lnk").write_bytes(b"old")
    manager = Manager(probe, scene)
    assert [r[2] for r in manager.rows()] == ["会建立", "会建立", "没找到"]
    with file_held(window_bed, scene.desktop_win() + r"\Held.lnk"):
        manager.click(RESTORE)
        rows = manager.rows()
    assert [r[2] for r in rows] == [
        "已恢复", "没能建立：原来的快捷方式被别的程序占用着，替换不了", "没找到"]
    assert scene.link("Tool").target.lower() == TOOL.lower()
    assert "已恢复 1 个快捷方式" in manager.control(id=STATUS)["parts"][0]
    # The selected row's section is told in check's and run's own words.
    probe.select(manager.pid, LIST, 1)
    details = manager.control(id=DETAILS)["text"]
    assert details.startswith("[held]  名称：Held\r\n  桌面：没能建立 ")
    assert manager.close().returncode == 0


def test_backup_previews_what_it_would_write_then_writes_it(window_bed, probe, scene):
    scene.config([("tool", entry("Tool", TOOL))])
    before = (scene.folder / "config.ini").read_bytes()
    make_links_at(scene, [(scene.desktop_win() + r"\Other.lnk", OTHER, "", r"E:\Other", "", 0)])
    manager = Manager(probe, scene)
    manager.idle()
    manager.click(BACKUP)
    text = manager.dialog_control("备份", PREVIEW_TEXT)["text"]
    assert "Other" in text and (scene.folder / "config.ini").read_bytes() == before
    probe.click(manager.pid, "写入")
    rows = wait_for(lambda: rows_with(manager, "Other"))
    assert [r[2] for r in rows if r[0] == "Other"] == ["会建立"]
    assert (scene.folder / "config.ini.bak").read_bytes() == before
    assert manager.close().returncode == 0


def test_a_program_added_then_its_places_changed_then_deleted(window_bed, probe, scene):
    scene.config([("tool", entry("Tool", TOOL))])
    original = (scene.folder / "config.ini").read_bytes()
    manager = Manager(probe, scene)
    manager.idle()
    manager.click(ADD)
    opened = wait_for(lambda: manager.dialog("添加一个程序"))
    probe.set_text(manager.pid, FILE_NAME, OTHER)
    probe.click(manager.pid, "打开")
    assert "[other]" in manager.dialog_control("添加", PREVIEW_TEXT)["text"]
    probe.click(manager.pid, "写入")
    rows = wait_for(lambda: rows_with(manager, "other"))
    assert [r[:4] for r in rows] == [["Tool", "桌面", "会建立", TOOL], ["other", "桌面", "会建立", OTHER]]
    assert (scene.folder / "config.ini.bak").read_bytes() == original
    assert opened["owner"] == manager.main()["hwnd"]

    # Enter on the list opens the selected section's places.
    probe.select(manager.pid, LIST, 1)
    probe.key(manager.pid, "Return")
    assert manager.dialog_control("位置", DESKTOP)["checked"] == 1
    probe.check(manager.pid, START_MENU, True)
    probe.set_text(manager.pid, FOLDER, "便携软件")
    probe.click(manager.pid, "确定")
    rows = wait_for(lambda: len(manager.rows()) == 3 and manager.rows())
    assert [r[:3] for r in rows[1:]] == [["other", "桌面", "会建立"], ["other", "开始菜单（便携软件）", "会建立"]]
    text = (scene.folder / "config.ini").read_bytes().decode("gbk")
    assert "位置=桌面,开始菜单\r\n开始菜单文件夹=便携软件\r\n" in text
    assert text.startswith(original.decode("gbk"))

    probe.select(manager.pid, LIST, 0)
    probe.key(manager.pid, "Delete")
    wait_for(lambda: manager.dialog("删除"))
    probe.click(manager.pid, "是")
    rows = wait_for(lambda: len(manager.rows()) == 2 and manager.rows())
    assert [r[0] for r in rows] == ["other", "other"]
    assert "[tool]" not in (scene.folder / "config.ini").read_bytes().decode("gbk")
    assert manager.close().returncode == 0


def test_hints_f5_and_missing_files_are_told_in_the_window(window_bed, probe, scene):
    later = r"E:\Later\later.exe"
    scene.config([("tool", {**entry("Tool", TOOL), "名字": "x"}), ("later", entry("Later", later))])
    manager = Manager(probe, scene)
    assert [r[2] for r in manager.rows()] == ["会建立", "没找到"]
    notes = manager.control(id=NOTES)["text"]
    assert "[tool] 警告：键“名字”不是 Restore.exe 认识的键" in notes and "是不是想写“名称”？" in notes

    # A program that turns up is seen on F5 (nothing in config.ini's folder changed).
    scene.add_files(later)
    probe.key(manager.pid, "F5")
    wait_for(lambda: [r[2] for r in manager.rows()] == ["会建立", "会建立"])

    (scene.folder / "Restore.exe").unlink()
    manager.click(RESTORE)
    manager.idle()
    assert manager.control(id=MESSAGE)["text"] == (
        f"RestoreManager.exe 旁边没有 Restore.exe（找的是 {scene.folder_win}\\Restore.exe）："
        "RestoreManager.exe 要和 Restore.exe、config.ini 放在同一个文件夹里。")

    # config.ini gone: the folder watch refreshes, and the window says so.
    (scene.folder / "config.ini").unlink()
    wait_for(lambda: manager.control(id=MESSAGE)["text"].startswith(
        "找不到 " + scene.folder_win + r"\config.ini"))
    assert manager.control(id=LIST)["rows"] == []
    assert manager.close().returncode == 0


def test_edit_opens_notepad_and_a_saved_change_refreshes_the_list(window_bed, probe, scene):
    scene.config([("tool", entry("Tool", TOOL))])
    manager = Manager(probe, scene)
    assert len(manager.rows()) == 1
    manager.click(EDIT_CONFIG)
    notepad = wait_for(lambda: probe.pids("notepad.exe"))
    scene.config([("tool", entry("Tool", TOOL)), ("other", entry("Other", OTHER))])
    wait_for(lambda: rows_with(manager, "Other"), timeout=20)
    for pid in notepad:
        probe.close(pid)
    assert manager.close().returncode == 0


def large_config(count, found_every):
    return [(f"s{i:03}", entry(f"Tool {i:03}", TOOL if i % found_every == 0 else rf"E:\Nowhere\n{i}.exe"))
            for i in range(count)]


def check_seconds(window_bed, probe, scene):
    """check of config.ini, alone -> its own seconds."""
    cli, seconds = probe.own_seconds(
        "RestoreConfig.exe", lambda: window_bed.start(scene.checker_win, ["check", "--json"]))
    checked = cli.wait(10)
    assert checked.returncode == 1 and len(checked.stdout.splitlines()) == 301   # 270 not found
    return seconds


def list_seconds(probe, scene):
    """The window, alone, until its list is there -> (the window, its own seconds)."""
    manager, seconds = probe.own_seconds(
        "RestoreManager.exe", lambda: Manager(probe, scene, wait=False), control_id=REFRESH)
    manager.find()
    return manager, seconds


@pytest.mark.alone
def test_a_large_config_lists_in_checks_time_and_the_window_answers_while_models_run(window_bed, probe, scene):
    scene.config(large_config(300, 10))
    # Each program alone, each timed by the system from its own start: run
    # together, the two would share the cores and the wineserver, and which
    # got more would be the scheduler's choice. The window does more work in
    # the wineserver than check (it draws), so on cores shared with other
    # tests' programs it falls behind by more than the half second it is
    # allowed: the test runs alone (the `alone` mark), and the best of up to
    # three rounds counts for each program against a stray hold-up.
    checks, lists = [], []
    for _ in range(3):
        checks.append(check_seconds(window_bed, probe, scene))
        manager, seconds = list_seconds(probe, scene)
        lists.append(seconds)
        if min(lists) <= min(checks) + 0.5:
            break
        manager.close()
    tries = f"check {checks} s, list {lists} s"
    assert min(lists) <= min(checks) + 0.5, tries
    print(tries)
    main = manager.main()
    assert len(probe.control(main, id=LIST)["rows"]) == 300

    # While check runs again (F5): every WM_NULL answered within 200 ms.
    probe.key(manager.pid, "F5")
    pings = probe.ping(manager.pid, 20)
    assert not manager.control(id=REFRESH)["enabled"], "the check was over before the pings"
    assert max(pings) < 200, pings
    manager.idle()
    print(f"pings while checking {max(pings):.1f} ms max")

    manager.click(RESTORE)
    run_pings = probe.ping(manager.pid, 20)
    assert not manager.control(id=REFRESH)["enabled"], "the restore was over before the pings"
    rows = manager.rows()
    assert max(run_pings) < 200, run_pings
    assert [r[2] for r in rows].count("已恢复") == 30
    print(f"during the restore: pings {max(run_pings):.1f} ms max")


def test_closing_during_a_restore_asks_then_stops_waiting_and_restore_runs_on(window_bed, probe, scene):
    # Every section found: Restore.exe writes 300 links, so it is still at
    # work while the question is answered twice.
    scene.config(large_config(300, 1))
    manager = Manager(probe, scene)
    manager.idle()
    manager.click(RESTORE)
    wait_for(lambda: probe.pids("Restore.exe"))
    probe.run("close", manager.pid, 500, expect_ok=False)
    wait_for(lambda: manager.dialog("关闭窗口"))
    probe.click(manager.pid, "否")
    assert [w["title"] for w in probe.windows(manager.pid)] == [TITLE]
    probe.run("close", manager.pid, 500, expect_ok=False)
    wait_for(lambda: manager.dialog("关闭窗口"))
    assert probe.pids("Restore.exe"), "Restore.exe was done before the question was answered"
    probe.click(manager.pid, "是")
    assert manager.job.wait(60).returncode == 0
    wait_for(lambda: len(list(scene.desktop().glob("Tool *.lnk"))) == 300, timeout=180)


def test_a_link_added_keeps_its_arguments_and_a_refused_write_is_told(window_bed, probe, scene):
    scene.config([("tool", entry("Tool", TOOL))])
    (window_bed.unix_path("D:\\") / "Links").mkdir()
    make_links_at(scene, [(r"D:\Links\Other Tool.lnk", OTHER, "-x", r"E:\Other", "", 0)])
    manager = Manager(probe, scene)
    manager.idle()
    manager.click(ADD)
    wait_for(lambda: manager.dialog("添加一个程序"))
    probe.set_text(manager.pid, FILE_NAME, r"D:\Links\Other Tool.lnk")
    probe.click(manager.pid, "打开")
    # The link itself is read, not the program it points at.
    assert "会添加 [Other Tool]：Other Tool.lnk → E:\\Other\\other.exe" in \
        manager.dialog_control("添加", PREVIEW_TEXT)["text"]
    probe.click(manager.pid, "写入")
    wait_for(lambda: rows_with(manager, "Other Tool"))
    assert "参数=-x\r\n" in (scene.folder / "config.ini").read_bytes().decode("gbk")

    config = scene.folder / "config.ini"
    before = config.read_bytes()
    config.chmod(0o444)
    try:
        probe.select(manager.pid, LIST, 0)
        manager.click(DELETE)
        wait_for(lambda: manager.dialog("删除"))
        probe.click(manager.pid, "是")
        box = wait_for(lambda: manager.dialog("config.ini 没有改"))
        told = [c["text"] for c in box["controls"] if c["class"] == "Static" and c["text"]]
        assert any(scene.folder_win + r"\config.ini" in text for text in told), told
        probe.click(manager.pid, "确定")
    finally:
        config.chmod(0o644)
    assert config.read_bytes() == before
    assert manager.control(id=MESSAGE)["text"] == told[-1]
    assert manager.close().returncode == 0


def test_a_program_and_a_shortcut_dropped_on_the_window_are_offered_for_adding(window_bed, probe, scene):
    later = r"E:\Later\later.exe"
    scene.add_files(later)
    scene.config([("tool", entry("Tool", TOOL))])
    (window_bed.unix_path("D:\\") / "Links").mkdir()
    make_links_at(scene, [(r"D:\Links\Later Tool.lnk", later, "-y", r"E:\Later", "", 0)])
    manager = Manager(probe, scene)
    manager.idle()
    # config.ini itself is neither a program nor a shortcut: left out.
    probe.drop(manager.pid, OTHER, r"D:\Links\Later Tool.lnk", scene.folder_win + r"\config.ini")
    wait_for(lambda: manager.dialog("添加"))
    preview = manager.dialog_control("添加", PREVIEW_TEXT)["text"]
    assert "会添加 [other]：other.lnk → E:\\Other\\other.exe" in preview
    assert "会添加 [Later Tool]：Later Tool.lnk → E:\\Later\\later.exe" in preview
    assert "合计：会添加 2 节" in preview
    probe.click(manager.pid, "写入")
    rows = wait_for(lambda: rows_with(manager, "Later Tool") and manager.rows())
    assert [r[:4] for r in rows] == [["Tool", "桌面", "会建立", TOOL], ["other", "桌面", "会建立", OTHER],
                                     ["Later Tool", "桌面", "会建立", later]]
    assert "参数=-y\r\n" in (scene.folder / "config.ini").read_bytes().decode("gbk")
    assert manager.close().returncode == 0


def test_a_file_changed_while_the_preview_is_open_is_not_overwritten(window_bed, probe, scene):
    scene.config([("tool", entry("Tool", TOOL))])
    make_links_at(scene, [(scene.desktop_win() + r"\Other.lnk", OTHER, "", r"E:\Other", "", 0)])
    manager = Manager(probe, scene)
    manager.idle()
    manager.click(BACKUP)
    manager.dialog_control("备份", PREVIEW_TEXT)
    # Edited in Notepad meanwhile.
    scene.config([("tool", entry("Tool", TOOL)), ("mine", entry("Mine", OTHER))])
    edited = (scene.folder / "config.ini").read_bytes()
    probe.click(manager.pid, "写入")
    box = wait_for(lambda: manager.dialog("config.ini 没有改"))
    told = " ".join(c["text"] for c in box["controls"] if c["class"] == "Static")
    assert "读过之后它又被改过" in told, told
    probe.click(manager.pid, "确定")
    assert (scene.folder / "config.ini").read_bytes() == edited
    assert not (scene.folder / "config.ini.bak").exists()
    # The folder watch brings the edit in once the box is gone.
    wait_for(lambda: rows_with(manager, "Mine"), timeout=20)
    assert manager.close().returncode == 0
