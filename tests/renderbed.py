#!/usr/bin/python3
"""Pictures of the programs' windows: an X server of its own (Xvfb), a Wine
prefix that draws on it (winebed.render_variant) and ImageMagick to take and
read the screenshots.

No window manager runs there: the prefix's Wine desktop holds the windows,
and each top-level window of a program is an X window inside the desktop's,
named by its title, which `import -window` takes whole. Two windows on one
display would overlap (an obscured part is captured black): one display per
test worker.
"""
import os
import re
import shutil
import subprocess
from pathlib import Path


TOOLS = ("Xvfb", "import", "convert", "identify", "xwininfo")
SCREEN = "2048x1536x24"     # room for the largest desktop below
DESKTOP_AT_DPI = {96: "1024x768", 144: "1600x1200"}


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


class Xvfb:
    """An X server on a display number it chooses itself (the first free
    one), so that parallel workers and other users of the machine never
    meet. Stopped by its own pid."""

    def __init__(self):
        read, write = os.pipe()
        try:
            self.popen = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        finally:
            os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number.isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            try:
                self.popen.wait(10)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()


def set_dpi(prefix, dpi):
    """The DPI the prefix's programs see, and a desktop that holds a window
    scaled to it. Its server is stopped: both are read when it starts."""
    prefix.import_registry(rf"""REGEDIT4

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:{dpi:08x}

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="{DESKTOP_AT_DPI[dpi]}"
""")
    prefix.stop_server()


def x_window(xvfb, title):
    """The X window id of a program's top-level window, by its title."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=xvfb.env(), capture_output=True,
                          check=True).stdout.decode("utf-8", "replace")
    pattern = re.compile(r"^\s*(0x[0-9a-f]+) " + re.escape(f'"{title}"'), re.M)
    found = pattern.findall(tree)
    if len(found) != 1:
        raise RuntimeError(f"{len(found)} X windows titled {title!r}")
    return found[0]


def screenshot(xvfb, title, png):
    """Takes the window titled `title` into the PNG file `png`."""
    Path(png).parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", x_window(xvfb, title), str(png)], env=xvfb.env(),
                   check=True, stdin=subprocess.DEVNULL, capture_output=True)


class Picture:
    """A PNG's pixels as 8-bit grey, row by row."""

    def __init__(self, png):
        size = subprocess.run(["identify", "-format", "%w %h", str(png)], capture_output=True,
                              check=True, text=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.grey = subprocess.run(["convert", str(png), "-colorspace", "gray", "-depth", "8",
                                    "gray:-"], capture_output=True, check=True).stdout
        if len(self.grey) != self.width * self.height:
            raise RuntimeError(f"{png}: {len(self.grey)} grey bytes for {self.width}x{self.height}")

    def row(self, y, left=0, right=None):
        start = y * self.width
        return self.grey[start + left:start + (self.width if right is None else right)]

    def dark_in_rows(self, left, top, right, bottom, below=128):
        """How many pixels darker than `below` each row of the box holds."""
        return [sum(1 for v in self.row(y, left, right) if v < below) for y in range(top, bottom)]

    def shades(self):
        return len(set(self.grey))


def text_bands(dark_rows):
    """The runs of rows with ink in them -> [(first row, rows, ink)]: one
    run per line of text."""
    bands, start = [], None
    for y, ink in enumerate(dark_rows + [0]):
        if ink and start is None:
            start = y
        elif not ink and start is not None:
            bands.append((start, y - start, sum(dark_rows[start:y])))
            start = None
    return bands
