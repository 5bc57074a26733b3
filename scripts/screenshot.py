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
LIST_ID = 1010      # the window's list of sections (src/manager/control_ids.h)


def pictures(build_dir, work_dir, out_dir):
    import demo
    import renderbed
    import winebed
    from window_probe import WindowProbe

    plain = winebed.Prefix(work_dir / "wineprefix")
    window = winebed.Prefix(work_dir / "wineprefix-window", winebed.window_variant(plain))
    prefix = winebed.Prefix(work_dir / "wineprefix-render", winebed.render_variant(window))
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
            # The first section selected, so that its details show too.
            probe.select(pid, LIST_ID, 0)
            main = probe.main_window(pid)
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
