"""RestoreManager.exe, read and driven from outside through the window
probe: the list agrees with check, 恢复 restores and says so, 备份 and the
section edits write config.ini as capture does, and the window answers
while the models run."""
import json
import time

import pytest

from programs import built, gbk
from scene import Scene, entry
from window_probe import WindowProbe

TOOL, ICON, OTHER = r"E:\Apps\tool.exe", r"E:\Apps\tool.ico", r"E:\Other\other.exe"

# The control IDs of src/manager/control_ids.h.
RESTORE, BACKUP, REFRESH, EDIT_CONFIG, ADD, PLACES, DELETE = range(1001, 1008)
LIST, MESSAGE, NOTES, DETAILS, STATUS = 1010, 1011, 1013, 1015, 1017
PREVIEW_TEXT = 2001
DESKTOP, START_MENU, STARTUP, FOLDER = 2101, 2102, 2103, 2105
COLUMNS = ["名称", "位置", "状态", "程序", "快捷方式"]
TITLE = "Restore 快捷方式管理"
OK, CANCEL = 1, 2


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

    def __init__(self, probe, scene):
        self.probe, self.scene = probe, scene
        self.job, self.pid = probe.start(scene.manager_win, cwd_win="C:\\")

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

    def close(self):
        self.probe.close(self.pid)
        return self.job.wait(30)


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
            expected.append([section["name"], "没找到"])
            continue
        for place in section["places"]:
            expected.append([section["name"], place["link"]])
    assert [[r[0], r[2] if r[2] == "没找到" else r[4]] for r in rows] == expected
    assert [r[2] for r in rows] == ["会建立", "会建立", "会建立", "没找到"]
    assert rows[0][1] == "桌面" and rows[1][1] == "开始菜单"
    assert rows[0][3] == TOOL and rows[3][3] == ""
    status = manager.control(id=STATUS)["parts"][0]
    assert scene.folder_win + r"\config.ini" in status and "3 节" in status
    assert manager.close().returncode == 0
