"""RestoreManager.exe's crash report under Wine: manager_fault_probe goes
through the manager's own start-up, runs a window's message loop and raises
one fault, on the window's thread or on the worker thread the models run on.
The report must come as Restore.exe's does: the box, one record in the error
log beside the exe, exit code -1, no exit routine, and no other log."""
import pytest

from fault_report import (REPORT_CAPTION, box_text, check_stamp, log_records, raise_fault, report,
                          short_header)
from programs import helper, place

PROBE = "manager_fault_probe"


@pytest.mark.parametrize("kind, thread", [
    ("index-low", "ui"),
    ("alloc", "worker"),
    ("bind", "worker"),
])
def test_fault_is_shown_and_logged_from_either_thread(bed, kind, thread):
    apps = bed.drive("D") / "Apps"
    place(helper(f"{PROBE}.exe"), apps)
    place(helper("boxcloser.exe"), apps)
    seen = raise_fault(bed, apps, [kind, thread], REPORT_CAPTION, probe=PROBE)
    expected = report(kind, seen)
    assert seen["box"] == box_text(expected, seen)

    error_log = f"{PROBE}.exe.Error.log"
    [(stamp, rest)] = log_records(apps / error_log)
    check_stamp(stamp, seen)
    assert rest == short_header(seen) + expected + b"\r\n"
    # Logging is on for that file alone: no daily log, no logs folder.
    assert sorted(p.name for p in apps.iterdir()) == sorted(
        [f"{PROBE}.exe", "boxcloser.exe", f"{PROBE}.pid.txt", "box.txt", error_log])
