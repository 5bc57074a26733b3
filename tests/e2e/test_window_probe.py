"""The window probe, proved on window programs Wine itself ships: what it
reads must be what the program shows, and what it presses must reach the
program as a user's press does."""
from window_probe import WindowProbe

import pytest

NOTEPAD = r"C:\windows\system32\notepad.exe"
TASKMGR = r"C:\windows\system32\taskmgr.exe"
TASKS_LIST = 1016           # taskmgr's list of the desktop's windows
RUN_COMMAND = 12298         # the command box of its new task dialog
FIND_TEXT, MATCH_CASE = 1152, 1041   # the find dialog's edit and check box


@pytest.fixture
def probe(window_bed):
    return WindowProbe(window_bed)


@pytest.fixture
def notepad(window_bed, probe):
    """Notepad showing a Chinese file -> (job, pid, the file's title)."""
    folder = window_bed.drive("d")
    (folder / "名单.txt").write_bytes("\ufeff第一行 名称\r\n".encode("utf-8"))
    job, pid = probe.start(NOTEPAD, [r"D:\名单.txt"])
    return job, pid, probe.main_window(pid)["title"]


@pytest.mark.parametrize("bad", [
    ["click", "{pid}", "没有这个按钮"],         # no such control
    ["select", "{pid}", 999, 0],                # no such list
    ["wait", 999999, 100],                      # no such process
    ["key", "{pid}", "NoSuchKey"],
])
def test_probe_refuses_what_is_not_there(probe, notepad, bad):
    pid = notepad[1]
    code, _, err = probe.run(*[str(a).format(pid=pid) for a in bad], expect_ok=False)
    assert code == 1 and err.startswith("window_probe: ")


def test_task_list_is_read_cell_by_cell_and_a_selection_reaches_the_program(probe, notepad):
    notepad_job, notepad_pid, notepad_title = notepad
    assert notepad_title == "名单.txt - 记事本"
    _, pid = probe.start(TASKMGR)
    # Its manifest asks for Common Controls 6, which Wine keeps in winsxs
    # (and reports as 5.81 all the same).
    comctl32 = [m for m in probe.modules(pid) if m.lower().endswith("\\comctl32.dll")]
    assert len(comctl32) == 1
    assert "\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6." in comctl32[0]
    main = probe.main_window(pid)
    tasks = probe.control(main, id=TASKS_LIST)
    assert tasks["class"] == "SysListView32"
    assert tasks["columns"] == ["任务", "状态"]
    assert [notepad_title, "正在运行"] in tasks["rows"]
    assert tasks["selected"] == []
    assert not probe.control(main, text="结束任务")["enabled"]
    code, _, err = probe.run("click", pid, "结束任务", expect_ok=False)
    assert code == 1 and "disabled" in err

    row = tasks["rows"].index([notepad_title, "正在运行"])
    probe.select(pid, TASKS_LIST, row)
    main = probe.main_window(pid)
    assert probe.control(main, id=TASKS_LIST)["selected"] == [row]
    # taskmgr enables its buttons when it hears of the selection.
    assert probe.control(main, text="结束任务")["enabled"]
    assert probe.control(main, text="转到")["enabled"]

    # A click that opens a modal dialog returns once the dialog shows.
    probe.click(pid, "新任务...")
    run = probe.window_titled(pid, "创建新任务")
    assert run["owner"] == main["hwnd"]
    assert probe.control(run, id=RUN_COMMAND)["class"] == "ComboBox"
    probe.set_text(pid, RUN_COMMAND, r"D:\没有.exe")
    assert probe.control(probe.window_titled(pid, "创建新任务"), id=RUN_COMMAND)["text"] == r"D:\没有.exe"
    probe.click(pid, "取消")
    assert [w["title"] for w in probe.windows(pid)] == ["任务管理器"]

    probe.close(pid)
    assert probe.pids("taskmgr.exe") == []
    assert notepad_job.popen.poll() is None


def test_a_dialog_is_filled_ticked_and_dismissed_by_key(probe, notepad):
    _, pid, title = notepad
    main = probe.main_window(pid)
    assert probe.control(main, cls="Edit")["text"] == "第一行 名称\r\n"
    assert probe.control(main, cls="msctls_statusbar32")["parts"][0].startswith("1 行")

    probe.key(pid, "F3")        # find next, with nothing to find: the find dialog
    find = probe.window_titled(pid, "查找")
    assert find["owner"] == main["hwnd"]
    assert probe.control(find, id=MATCH_CASE)["checked"] == 0
    assert not probe.control(find, text="查找下一个")["enabled"]

    probe.check(pid, MATCH_CASE, True)
    probe.set_text(pid, FIND_TEXT, "名称")
    find = probe.window_titled(pid, "查找")
    assert probe.control(find, id=MATCH_CASE)["checked"] == 1
    assert probe.control(find, id=FIND_TEXT)["text"] == "名称"
    # The dialog enables its button when its edit tells of the change.
    assert probe.control(find, text="查找下一个")["enabled"]

    probe.key(pid, "Escape")    # through notepad's own dialog handling
    assert [w["title"] for w in probe.windows(pid)] == [title]

    times = probe.ping(pid, 5)
    assert len(times) == 5 and max(times) < 1000
    probe.close(pid)
    assert probe.pids("notepad.exe") == []

