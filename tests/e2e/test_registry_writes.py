"""Restore.exe writes nothing into the registry of its own: above all, the
shell object's type library is loaded, never registered. Registering it
would write machine-wide keys for every link, which a standard user may not
write, and costs far more than the load.

Wine's registry channel traces every key a process opens or creates and
every value it sets, at the lowest level, whatever routine asked; the test
follows the key handles to name the key each write went to. (Wine itself
writes a few values in any process: the time zone, the shell folders.)"""
import re
from collections import namedtuple

from scene import Scene, entry

_LINE = re.compile(r"^([0-9a-f]+):([0-9a-f]+):trace:reg:(\w+) (.*)$")
_OPEN = re.compile(r'^\(([^,]+),L"((?:[^"\\]|\\.)*)",')
_RETURN = re.compile(r"^<- (0x[0-9a-f]+)$")
_ROOT = re.compile(r'^(?:L"((?:[^"\\]|\\.)*)"|(\w+)) -> ([0-9A-F]+)$')
_HANDLE_ARG = re.compile(r"^\((0x[0-9a-f]+)")
# Access bits that allow a change: set value, create subkey, delete, write
# owner or DAC, generic write or all.
_WRITE_ACCESS = 0x0002 | 0x0004 | 0x00010000 | 0x00040000 | 0x00080000 | 0x40000000 | 0x10000000

Write = namedtuple("Write", "pid call key name")


def registry_writes(stderr):
    """-> [Write] from a run traced with +reg: keys opened or created with
    a right to change them, values set, keys and values deleted, each with
    the full path of its key as far as the trace tells."""
    keys = {}            # (pid, handle) -> key path
    pending = {}         # (pid, tid) -> key path being opened
    writes = []
    for line in stderr.decode("utf-8", errors="replace").splitlines():
        m = _LINE.match(line)
        if not m:
            continue
        pid, tid, call, rest = m.groups()
        thread = (pid, tid)
        if call in ("NtCreateKey", "NtOpenKeyEx", "NtOpenKey"):
            if r := _RETURN.match(rest):
                if thread in pending:
                    keys[(pid, int(r.group(1), 16))] = pending.pop(thread)
                continue
            if o := _OPEN.match(rest):
                root, name = o.groups()
                name = name.replace("\\\\", "\\")
                path = name if root == "(nil)" else \
                    keys.get((pid, int(root, 16)), f"<{root}>") + "\\" + name
                pending[thread] = path
                # NtCreateKey (root, name, class, options, access, result)
                if call == "NtCreateKey" and \
                        int(rest[o.end():].split(",")[2], 16) & _WRITE_ACCESS:
                    writes.append(Write(pid, call, path, None))
        elif call == "create_special_root_hkey":
            if r := _ROOT.match(rest):
                keys[(pid, int(r.group(3), 16))] = (r.group(1) or r.group(2)).replace("\\\\", "\\")
        elif call in ("NtSetValueKey", "NtDeleteValueKey", "NtDeleteKey"):
            if h := _HANDLE_ARG.match(rest):
                key = keys.get((pid, int(h.group(1), 16)), f"<{h.group(1)}>")
                name = rest[h.end():].split(",")[1] if call != "NtDeleteKey" else None
                writes.append(Write(pid, call, key, name))
    return writes


def is_registration(key):
    """A key of a type library's or an interface's registration."""
    return re.search(r"(^|\\)(typelib|interface)\\\{", key, re.I) is not None


def test_links_are_made_without_registering_the_type_library(bed):
    bed.drive("D")
    scene = Scene(bed, r"D:\Tools")
    scene.add_files(r"E:\Apps\one.exe", r"E:\Apps\two.exe")
    scene.config([("one", entry("One", r"D:\Apps\one.exe")),
                  ("two", entry("Two", r"E:\Apps\two.exe"))])

    run = scene.run(debug=("+reg",))

    assert run.returncode == 0, run.stderr[-2000:]
    assert scene.links() == ["One.lnk", "Two.lnk"]
    assert [c.saved for c in run.shortcuts] == [True, True]
    writes = registry_writes(run.stderr)
    # The trace was read: Wine's own writes in every process show up.
    assert any(w.call == "NtSetValueKey" for w in writes), run.stderr[-2000:]
    assert [w for w in writes if is_registration(w.key)] == []
