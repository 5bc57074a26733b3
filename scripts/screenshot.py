#!/usr/bin/python3
"""Pictures of RestoreManager's window on the demo's scene, its first
section selected, at 96 and at 144 DPI.

    scripts/screenshot.py BUILD_DIR WORK_DIR OUT_DIR

writes OUT_DIR/window.png and OUT_DIR/window-144dpi.png. scripts/screenshot
installs, builds and then calls this.
"""
import os
import sys
from pathlib import Path, PureWindowsPath

REPO = Path(__file__).resolve().parents[1]
# The window's list of sections and its 刷新 button (src/manager/control_ids.h).
LIST_ID, REFRESH_ID = 1010, 1003


def pictures(build_dir, work_dir, out_dir):
    import demo
    import renderbed
    import winebed
    from window_probe import WindowProbe

    prefix = winebed.render_prefix(work_dir / "wineprefix")
    if not (prefix.path / winebed.MARKER).is_file():
        print(f"Making the screenshots' Wine prefix {demo.shown(prefix.path)} (once, about a minute)...")
    prefix.ensure()
    xvfb = renderbed.Xvfb()
    prefix.extra_env["DISPLAY"] = xvfb.display
    try:
        for dpi, name in ((96, "window.png"), (144, "window-144dpi.png")):
            prefix.stop_server()
            renderbed.set_dpi(prefix, dpi)
            prefix.keep_server()
            demo.lay_out_scene(prefix, work_dir / "scene", build_dir)
            folder = prefix.unix_path(demo.EXE).parent
            (folder / "RestoreManager.exe").write_bytes((build_dir / "RestoreManager.exe").read_bytes())
            probe = WindowProbe(prefix)
            job, pid = probe.start(str(PureWindowsPath(demo.EXE).with_name("RestoreManager.exe")))
            # Once config.ini is read (刷新 is grey until then), with the
            # first section selected, so that its details show too.
            main = probe.main_window_once(
                pid, lambda w: probe.control(w, id=REFRESH_ID)["enabled"])
            probe.select(pid, LIST_ID, 0)
            probe.ping(pid, 1)      # it has painted what it was asked when it answers
            out = out_dir / name
            renderbed.screenshot(xvfb, main["title"], out)
            picture = renderbed.Picture(out)
            print(f"{demo.shown(out)}: {picture.width}x{picture.height} at {dpi} DPI")
            probe.close(pid)
            job.wait(30)
    finally:
        prefix.stop_server()
        xvfb.stop()


def main(build_dir, work_dir, out_dir):
    build_dir, work_dir, out_dir = (Path(p).absolute() for p in (build_dir, work_dir, out_dir))
    # The test helpers' programs come from this build.
    os.environ["RESTORE_BUILD_DIR"] = str(build_dir)
    sys.path[:0] = [str(REPO / "scripts"), str(REPO / "tests"), str(REPO / "tests" / "e2e")]
    missing = __import__("renderbed").missing_tools()
    if missing:
        print(f"scripts/screenshot: not installed: {' '.join(missing)} (scripts/install-deps)",
              file=sys.stderr)
        return 1
    pictures(build_dir, work_dir, out_dir)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
