"""The crash reporter under Wine, end to end: report_probe goes through the
product's start-up and raises one fault; the report must land in the error
log beside the exe, byte for byte, and in the report box, and the process
must end with -1 without running its exit routines."""
import hashlib

import pytest

from fault_report import (FAULTS, MECHANISM_CAPTION, REPORT_CAPTION, box_text, check_stamp,
                          location, log_records, raise_fault, report, short_header)
from programs import gbk, helper, place

ERROR_LOG_NAME = "report_probe.exe.Error.log"


def with_probe(folder):
    place(helper("report_probe.exe"), folder)
    place(helper("boxcloser.exe"), folder)
    return folder


@pytest.fixture
def apps(bed):
    """D:\\Apps with the probe and the box closer in it."""
    return with_probe(bed.drive("D") / "Apps")


def extended_header(folder, seen):
    md5 = hashlib.md5((folder / "report_probe.exe").read_bytes()).hexdigest().upper()[:10]
    return gbk(f" [F] {seen['exe']} [V] 1.0.0.4 [M] {md5} [P] {seen['pid']} : ")


@pytest.mark.parametrize("phase", ["startup", "job"])
@pytest.mark.parametrize("kind", list(FAULTS))
def test_fault_is_logged_beside_the_exe_and_shown(bed, apps, kind, phase):
    args = [kind] + (["job"] if phase == "job" else [])
    seen = raise_fault(bed, apps, args, REPORT_CAPTION)
    expected = report(kind, seen)
    assert seen["box"] == box_text(expected, seen)

    [(stamp, rest)] = log_records(apps / ERROR_LOG_NAME)
    check_stamp(stamp, seen)
    header = extended_header(apps, seen) if phase == "job" else short_header(seen)
    assert rest == header + expected + b"\r\n"
    # The start-up options put daily logs in logs\; the error log has its
    # own path and stays beside the exe.
    assert not (apps / "logs" / ERROR_LOG_NAME).exists()


@pytest.mark.parametrize("phase", ["startup", "job"])
def test_program_in_a_drives_root(bed, phase):
    # The run directory is the bare drive "D:"; the paths still get one
    # backslash.
    root = with_probe(bed.drive("D"))
    args = ["bind"] + (["job"] if phase == "job" else [])
    seen = raise_fault(bed, root, args, REPORT_CAPTION)
    assert seen["exe"] == r"D:\report_probe.exe"
    expected = report("bind", seen)
    assert seen["box"] == box_text(expected, seen)
    [(_, rest)] = log_records(root / ERROR_LOG_NAME)
    header = extended_header(root, seen) if phase == "job" else short_header(seen)
    assert rest == header + expected + b"\r\n"


@pytest.mark.parametrize("version, os_line", [
    ("win7", "Win7 , 9"),
    ("vista", "Vista , 8"),
])
def test_os_line_follows_the_windows_version(bed, apps, version, os_line):
    bed.prefix.set_version(version)
    seen = raise_fault(bed, apps, ["bind", "job"], REPORT_CAPTION)
    expected = report("bind", seen, os_line)
    assert seen["box"] == box_text(expected, seen)
    [(_, rest)] = log_records(apps / ERROR_LOG_NAME)
    assert rest == extended_header(apps, seen) + expected + b"\r\n"


def test_two_faults_append_two_records_in_order(bed, apps):
    first = raise_fault(bed, apps, ["index-high"], REPORT_CAPTION)
    second = raise_fault(bed, apps, ["bind", "job"], REPORT_CAPTION)
    records = log_records(apps / ERROR_LOG_NAME)
    assert [rest for _, rest in records] == [
        short_header(first) + report("index-high", first) + b"\r\n",
        extended_header(apps, second) + report("bind", second) + b"\r\n",
    ]
    check_stamp(records[0][0], first)
    check_stamp(records[1][0], second)


def test_fault_before_the_handler_gets_the_mechanisms_box_and_no_log(bed, apps):
    seen = raise_fault(bed, apps, ["before-handler"], MECHANISM_CAPTION)
    assert seen["box"] == (gbk("运行时错误，错误代码：4\r\n数组成员引用下标必须大于等于1\r\n") +
                           location("index-low") + gbk("\r\n程序将退出。"))
    assert not (apps / ERROR_LOG_NAME).exists()
    assert not (apps / "logs").exists()


def test_memory_running_out_is_reported_on_the_reserve(bed, apps):
    # Address space and heap used up: the report's texts, its record and its
    # box get by on the reserve given back when memory first ran out.
    seen = raise_fault(bed, apps, ["out-of-memory"], REPORT_CAPTION)
    expected = gbk(f"ErrorCode:  0\r\nErrorNote:  分配 4096 字节内存失败!\r\n0, 0\r\n\r\n"
                   f"Path:  {seen['exe']}\r\nOS: 未知 , 0 , X64\r\n\r\n")
    assert seen["box"] == box_text(expected, seen)
    [(_, rest)] = log_records(apps / ERROR_LOG_NAME)
    assert rest == short_header(seen) + expected + b"\r\n"


@pytest.mark.parametrize("args", [["in-handler"], ["out-of-memory", "job"]])
def test_fault_inside_the_reporter_gets_the_mechanisms_box(bed, apps, args):
    # The probe leaves no room for a block the size of the exe, which the
    # report's log header reads whole for its digest: the report's own
    # allocation fails while the handler runs. With "out-of-memory" the first
    # fault is memory running out too: the report gets that far on the
    # reserve given back, and the mechanism's box needs no memory at all.
    seen = raise_fault(bed, apps, args, MECHANISM_CAPTION)
    size = (apps / "report_probe.exe").stat().st_size
    assert seen["box"] == gbk(f"运行时错误，错误代码：0\r\n分配 {size} 字节内存失败!\r\n0, 0\r\n"
                              "程序将退出。")
    # The record was still being made when the second fault came.
    assert not (apps / ERROR_LOG_NAME).exists()
