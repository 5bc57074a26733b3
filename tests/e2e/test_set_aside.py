"""An old link set aside while its replacement is made: the set-aside name
fits wherever the link fits, a fault puts the old link back, and one that
cannot be deleted at once after the save goes at the end of the run."""
import re
import time

import pytest

from hostile import OTHER, TARGET, tools_scene
from programs import helper, place
from scene import _wine_text, entry

OLD_BYTES = b"an old link the user had"
TIMEOUT = 60
_MOVE = re.compile(r'MoveFileWithProgressW \((L".*?"),(L".*?"|NULL)')


def moves(stderr):
    """(from, to) of every file move, from Wine's trace+file output."""
    return [(_wine_text(m.group(1)), _wine_text(m.group(2)))
            for m in _MOVE.finditer(stderr.decode("utf-8", errors="replace"))]


def records(scene):
    """How many records the daily log has so far (read while it is written)."""
    log = scene.log_path()
    return log.read_bytes().count(b"\r\n") if log.exists() else 0


def test_a_link_path_at_the_limit_replaces_its_old_link(bed):
    scene = tools_scene(bed)
    name = "N" * (259 - len(scene.desktop_win()) - 1 - len(".lnk"))
    link_win = f"{scene.desktop_win()}\\{name}.lnk"
    assert len(link_win) == 259
    (scene.desktop() / f"{name}.lnk").write_bytes(OLD_BYTES)
    scene.config([("one", entry(name, TARGET))])

    refreshes = scene.refresh_count()
    run = bed.run(scene.exe_win, timeout=TIMEOUT,
                  extra_env={"WINEDEBUG": "trace+file", **scene.refresh_record_env()})
    scene.await_refreshes(refreshes)

    assert run.returncode == 0
    assert scene.link(name).target == TARGET
    assert scene.links() == [f"{name}.lnk"]
    # Windows refuses an ANSI path longer than this; Wine does not, so the
    # set-aside name is checked where the program asked for it.
    [(moved, aside)] = moves(run.stderr)
    assert moved == link_win
    assert aside.rsplit("\\", 1)[0] == scene.desktop_win()
    assert len(aside.encode("gbk")) <= 259


def test_a_fault_puts_the_set_aside_link_back(bed):
    folder = bed.drive("D") / "Apps"
    place(helper("report_probe.exe"), folder)
    place(helper("boxcloser.exe"), folder)
    link = bed.desktop_dir() / "Tool.lnk"
    link.write_bytes(OLD_BYTES)

    job = bed.start(bed.win_path(folder / "report_probe.exe"), ["set-aside"])
    closed = bed.run(bed.win_path(folder / "boxcloser.exe"),
                     ["程序出现了故障，请联系技术支持", bed.win_path(folder / "box.txt")],
                     timeout=TIMEOUT)
    assert closed.returncode == 0
    assert job.wait(TIMEOUT).returncode == 255

    # It had really been moved before the fault.
    aside = (folder / "set-aside.txt").read_text()
    folder_win, name = aside.rsplit("\\", 1)
    assert folder_win == bed.win_path(bed.desktop_dir()) and name.startswith("To") and "~" in name
    assert link.read_bytes() == OLD_BYTES
    assert sorted(p.name for p in bed.desktop_dir().iterdir()) == ["Tool.lnk"]


def hold_the_set_aside_link(bed, scene, attempts=5):
    """Runs Restore.exe while another program opens the old link's set-aside
    file as soon as it appears, so that it cannot be deleted right after the
    save, and lets go while the later sections run. The holder has to be
    quicker than the save; a run where it was not is tried again.
    -> (set-aside links seen while held, the run's exit code)."""
    # The run's own set-aside name carries its process id: any will do.
    aside = f"{scene.desktop_win()}\\Tool*~*"
    holder = place(helper("file_holder.exe"), scene.folder)
    ready, stop = scene.folder / "file_holder.ready", scene.folder / "file_holder.stop"
    for _ in range(attempts):
        (scene.desktop() / "Tool.lnk").write_bytes(OLD_BYTES)
        scene.log_path().unlink(missing_ok=True)
        for path in (ready, stop):
            path.unlink(missing_ok=True)
        hold = bed.start(bed.win_path(holder),
                         [aside, bed.win_path(ready), f"{scene.folder_win}\\{stop.name}",
                          str(TIMEOUT * 1000), "when-made"])
        deadline = time.monotonic() + TIMEOUT
        while not ready.exists() or ready.read_bytes() != b"waiting\r\n":
            assert hold.popen.poll() is None and time.monotonic() < deadline
            time.sleep(0.01)

        refreshes = scene.refresh_count()
        job = bed.start(scene.exe_win,
                        extra_env={"WINEDEBUG": "-all", **scene.refresh_record_env()})
        # Past the first section's save (its delete has been tried) once
        # the second section's first record is there.
        while records(scene) < 4 and job.popen.poll() is None:
            assert time.monotonic() < deadline
            time.sleep(0.01)
        held = ready.read_bytes() == b"held\r\n"
        left = scene.set_aside_links()
        stop.write_bytes(b"")
        hold.wait(TIMEOUT)
        if held:
            assert job.popen.poll() is None, "the run ended before the holder let go"
            returncode = job.wait(TIMEOUT).returncode
            scene.await_refreshes(refreshes)
            return left, returncode
        job.wait(TIMEOUT)
        scene.await_refreshes(refreshes)
    pytest.fail(f"the holder never got the set-aside link in {attempts} runs")


def test_an_old_link_that_cannot_be_deleted_at_once_goes_at_the_end(bed):
    scene = tools_scene(bed)
    later = [(f"s{i}", entry(f"Two{i}", OTHER)) for i in range(40)]
    scene.config([("one", entry("Tool", TARGET))] + later)

    left, returncode = hold_the_set_aside_link(bed, scene)

    assert returncode == 0
    # The save went through while the old link was held. (A later section's
    # link may be caught between its own set-aside and delete just then.)
    assert len([name for name in left if not name.startswith("Two")]) == 1
    assert scene.link("Tool").target == TARGET
    assert scene.set_aside_links() == []
    assert len(scene.links()) == 41
