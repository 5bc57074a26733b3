"""Pictures of windows drawn through Wine's X11 driver under Xvfb: the CJK
font draws Chinese text, and the DPI setting reaches the drawing."""
import pytest

from renderbed import text_bands
from window_probe import WindowProbe

# One worker draws them all: one X server and one drawing prefix (1.3 GB) in all.
pytestmark = [pytest.mark.render, pytest.mark.xdist_group("render")]

NOTEPAD = r"C:\windows\system32\notepad.exe"
# One stroke against many: with real glyphs the second line holds far more
# ink; boxes for missing glyphs, or no text at all, make the lines alike.
SPARSE, DENSE = "一" * 8, "藏" * 8


def notepad_picture(render_bed, png):
    """Notepad showing the two lines -> (its picture, the rects of its
    window, its edit and its status bar, as the probe reads them)."""
    folder = render_bed.drive("d")
    (folder / "字.txt").write_bytes(f"\ufeff{SPARSE}\r\n{DENSE}\r\n".encode("utf-8"))
    probe = WindowProbe(render_bed)
    _, pid = probe.start(NOTEPAD, [r"D:\字.txt"])
    main = probe.main_window(pid)
    rects = [main["rect"], probe.control(main, cls="Edit")["rect"],
             probe.control(main, cls="msctls_statusbar32")["rect"]]
    picture = render_bed.screenshot(main["title"], render_bed.tmp_path / png)
    probe.close(pid)
    return picture, rects


def ink_bands(picture, window_rect, rect, margin):
    """The bands of ink (one per line of text) in a control's rect, less
    `margin` = (left, top, right, bottom) pixels kept clear of its frame."""
    box = [rect[0] - window_rect[0] + margin[0], rect[1] - window_rect[1] + margin[1],
           rect[2] - window_rect[0] - margin[2], rect[3] - window_rect[1] - margin[3]]
    return text_bands(picture.dark_in_rows(*box, below=160))


def test_chinese_text_is_drawn_with_its_glyphs(render_bed):
    picture, (window, edit, _) = notepad_picture(render_bed, "notepad-96.png")
    assert (picture.width, picture.height) == (window[2] - window[0], window[3] - window[1])
    # Columns of the third to the sixth character: neither the edit's frame
    # nor its caret, which blinks.
    left = 30
    bands = ink_bands(picture, window, edit, (left, 3, edit[2] - edit[0] - left - 50, 3))
    assert len(bands) == 2, bands
    (_, _, sparse_ink), (_, _, dense_ink) = bands
    assert 0 < 2 * sparse_ink < dense_ink


def test_144_dpi_draws_the_status_text_half_as_large_again(render_bed):
    picture_96, (window_96, _, status_96) = notepad_picture(render_bed, "notepad-96.png")
    render_bed.use_dpi(144)
    picture_144, (window_144, _, status_144) = notepad_picture(render_bed, "notepad-144.png")
    assert picture_96.grey != picture_144.grey, "the same pixels at both DPIs"
    lines_96 = ink_bands(picture_96, window_96, status_96, (2, 3, 20, 2))
    lines_144 = ink_bands(picture_144, window_144, status_144, (3, 4, 30, 3))
    assert len(lines_96) == len(lines_144) == 1, (lines_96, lines_144)
    assert 1.3 < lines_144[0][1] / lines_96[0][1] < 1.8
