"""What a probe's run-time fault leaves, for the crash reporter's tests: the
probe is run with the box closer waiting, and the box's text and the error
log's records are composed here to be compared byte for byte."""
import datetime
import re

from conftest import REPO
from programs import gbk

REPORT_CAPTION = "程序出现了故障，请联系技术支持"
MECHANISM_CAPTION = "运行时错误"
STAMP = rb"\d\d-\d\d-\d\d \d\d:\d\d:\d\d"

FAULTS = {
    "index-low": (4, "数组成员引用下标必须大于等于1"),
    "index-high": (1, "数组成员引用下标超出定义范围"),
    "alloc": (0, "分配 2147483632 字节内存失败!"),
    "bind": (0, "无法找到指定DLL库文件“shell32.dll”中的输出命令“NoSuchRoutine”"),
}


def now():
    return datetime.datetime.now().replace(microsecond=0)


def raise_fault(bed, folder, args, caption, probe="report_probe"):
    """Runs the probe (`probe`.exe in `folder`, which leaves its pid in
    `probe`.pid.txt) with the closer waiting for a box of `caption` -> dict
    of what the run left: box text, pid, start and end times, and the
    probe's Windows path."""
    box_text = folder / "box.txt"
    box_text.unlink(missing_ok=True)
    exe = bed.prefix.win_path(folder / f"{probe}.exe")
    started = now()
    job = bed.start(exe, args)
    closed = bed.run(bed.prefix.win_path(folder / "boxcloser.exe"),
                     [caption, bed.prefix.win_path(box_text), "20000"], timeout=60)
    result = job.wait(timeout=60)
    assert closed.returncode == 0, (f"box captioned {caption}: none came (1) or it did "
                                    f"not answer (3): {closed.returncode}")
    assert result.returncode == 255, result.stderr
    assert not (folder / "exit-routine.txt").exists(), "an exit routine ran after the fault"
    return {
        "box": box_text.read_bytes(),
        "pid": (folder / f"{probe}.pid.txt").read_text(),
        "started": started,
        "ended": now(),
        "exe": exe,
    }


def probe_line(call):
    """The probe's source line that makes `call`."""
    lines = (REPO / "tests" / "helpers" / "probe_faults.h").read_text("utf-8").splitlines()
    [number] = [n for n, line in enumerate(lines, 1) if call in line]
    return number


def location(kind):
    """The fault text's location line: "0, 0" for faults with their own
    text; for index faults the probe's routine number and the line it asked
    from."""
    if FAULTS[kind][0] == 0:
        return b"0, 0"
    index = {"index-low": 0, "index-high": 2}[kind]
    return b"90, %d" % probe_line(f"names.At({index}, kRoutineTestHelper)")


def report(kind, seen, os_line="未知 , 0"):
    code, message = FAULTS[kind]
    return (gbk(f"ErrorCode:  {code}\r\nErrorNote:  {message}\r\n") + location(kind) +
            gbk(f"\r\n\r\nPath:  {seen['exe']}\r\nOS: {os_line} , X64\r\n\r\n"))


def box_text(report_bytes, seen):
    return report_bytes + gbk(f"错误日志已经保存在：[ {seen['exe']}.Error.log ]"
                              "请发给开发者排查问题。")


def log_records(path):
    """The error log split into (time stamp, rest) records; each record is
    a report (ending in an empty line) and the log writer's CR LF."""
    data = path.read_bytes()
    records = re.findall(rb"(%s)(.*?\r\n\r\n\r\n)" % STAMP, data, re.S)
    assert b"".join(s + r for s, r in records) == data, data
    return records


def check_stamp(stamp, seen):
    at = datetime.datetime.strptime(stamp.decode(), "%y-%m-%d %H:%M:%S")
    assert seen["started"] <= at <= seen["ended"], stamp


def short_header(seen):
    return gbk(f" [PID] {seen['pid']} ")
