"""RestoreManager's window as drawn through X11: Common Controls 6, its
list's rows drawn one under the other, and a window and texts that grow
with the DPI."""
import pytest

from programs import built
from renderbed import text_bands
from scene import Scene, entry
from window_probe import WindowProbe

# One worker draws them all: one X server and one drawing prefix (1.3 GB) in all.
pytestmark = [pytest.mark.render, pytest.mark.xdist_group("render")]

LIST, REFRESH = 1010, 1003      # src/manager/control_ids.h
FOUND = [("一", entry("编辑器", r"E:\Apps\编辑器.exe")),
         ("二", entry("Tool", r"E:\Apps\tool.exe"))]
MISSING = [("三", entry("没有的程序", r"E:\Apps\missing.exe"))]


def manager_picture(render_bed, png):
    """The manager on a scene of three sections, two of them found ->
    (its picture, its main window and its list as the probe reads them,
    the modules it loaded)."""
    render_bed.drive("D")
    scene = Scene(render_bed, r"D:\Tools")
    scene.add_files(r"E:\Apps\编辑器.exe", r"E:\Apps\tool.exe")
    scene.config(FOUND + MISSING)
    manager = render_bed.put(built("RestoreManager.exe"), scene.folder_win)
    probe = WindowProbe(render_bed)
    _, pid = probe.start(manager, cwd_win="C:\\")
    # 刷新 is grey while config.ini is read.
    main = probe.main_window_once(pid, lambda w: probe.control(w, id=REFRESH)["enabled"])
    probe.ping(pid, 1)          # what it was asked to paint is painted once it answers
    picture = render_bed.screenshot(main["title"], render_bed.tmp_path / png)
    modules = probe.modules(pid)
    probe.close(pid)
    return picture, main, probe.control(main, id=LIST), modules


def row_bands(picture, main, listing):
    """Ink bands in the list's second column (no icons there), from its
    top: the header and then one per row."""
    left = listing["rect"][0] - main["rect"][0] + listing["widths"][0] + 4
    top = listing["rect"][1] - main["rect"][1] + 2
    bottom = listing["rect"][3] - main["rect"][1] - 2
    return text_bands(picture.dark_in_rows(left, top, left + listing["widths"][1] - 8, bottom,
                                           below=160))


def test_the_list_is_drawn_row_by_row_with_common_controls_6(render_bed):
    picture, main, listing, modules = manager_picture(render_bed, "manager-96.png")
    comctl32 = [m for m in modules if m.lower().endswith("\\comctl32.dll")]
    assert len(comctl32) == 1
    assert "\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6." in comctl32[0]
    rect = main["rect"]
    assert (picture.width, picture.height) == (rect[2] - rect[0], rect[3] - rect[1])
    assert len(listing["rows"]) == 3
    # The header's text, then each row's place.
    assert len(row_bands(picture, main, listing)) == 1 + 3


def test_at_144_dpi_the_window_and_its_texts_grow_half_as_large_again(render_bed):
    picture_96, main_96, list_96, _ = manager_picture(render_bed, "manager-96.png")
    render_bed.use_dpi(144)
    picture_144, main_144, list_144, _ = manager_picture(render_bed, "manager-144.png")
    assert 1.3 < picture_144.width / picture_96.width < 1.7
    assert 1.3 < picture_144.height / picture_96.height < 1.7
    bands_96, bands_144 = row_bands(picture_96, main_96, list_96), row_bands(picture_144, main_144, list_144)
    assert len(bands_96) == len(bands_144) == 4
    # Row pitch: from the second row's text to the third's (the first row is
    # selected, a block of colour).
    pitch_96, pitch_144 = bands_96[3][0] - bands_96[2][0], bands_144[3][0] - bands_144[2][0]
    assert 1.3 < pitch_144 / pitch_96 < 1.7
