#!/usr/bin/python3
"""Writes the release zip a Windows user downloads, from a win32 build.

    scripts/package.py BUILD_DIR OUT_DIR

OUT_DIR/Restore-<version>.zip holds, in this order: the shipped programs
(BUILD_DIR/release.json), the sample config.ini (examples/config.ini, GBK
with CR LF), the Chinese guide 说明.txt, the capture shortcut
备份桌面快捷方式.bat and the restore-and-report shortcut 恢复桌面快捷方式.bat
when RestoreConfig.exe is shipped, and SHA256SUMS.

The same inputs give the same zip bytes: fixed order, every member dated
with the last commit's time (SOURCE_DATE_EPOCH when set), the same
attributes. Member names are UTF-8 with the zip's UTF-8 flag and, for a
name outside ASCII, the Unicode path extra field too: an unzip that ignores
the flag (Info-ZIP's) reads the name from that field. The guide is
UTF-8 with a byte-order mark and CR LF, which Notepad shows right on any
Windows, whatever its code page; the .bat files are code page 936, the code
page they switch their window to. scripts/package builds first and then calls this.
"""
import hashlib
import json
import os
import struct
import subprocess
import sys
import time
import zipfile
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
PACKAGING = REPO / "packaging"
CONFIG_TOOL = "RestoreConfig.exe"
GUIDE = "说明.txt"
CAPTURE_BAT = "备份桌面快捷方式.bat"
RUN_BAT = "恢复桌面快捷方式.bat"
SUMS = "SHA256SUMS"
FAT_ARCHIVE = 0x20          # the attribute Windows gives a file it unpacks
UNICODE_PATH = 0x7075       # Info-ZIP's Unicode path extra field


def source_time():
    """Seconds since 1970: SOURCE_DATE_EPOCH, else the last commit's time,
    else the first time a zip can hold."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    log = subprocess.run(["git", "-C", str(REPO), "log", "-1", "--format=%ct"],
                         capture_output=True, text=True)
    if log.returncode == 0 and log.stdout.strip():
        return int(log.stdout)
    return 315532800        # 1980-01-01


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def guide(version, programs):
    """The guide's text with the version in, and the blocks about a program
    kept only when it is shipped ("@if NAME" ... "@end")."""
    lines, keep = [], [True]
    for line in (PACKAGING / "guide.zh.txt").read_text(encoding="utf-8").splitlines():
        if line.startswith("@if "):
            keep.append(keep[-1] and line[4:].strip() in programs)
        elif line == "@end":
            keep.pop()
        elif keep[-1]:
            lines.append(line.replace("@VERSION@", version))
    return "\ufeff" + crlf("\n".join(lines) + "\n")


def sample_config():
    """examples/config.ini as it is, once checked to be GBK with CR LF."""
    data = (REPO / "examples" / "config.ini").read_bytes()
    data.decode("gbk")
    if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
        sys.exit("examples/config.ini: every line must end with CR LF")
    return data


def members(build_dir):
    """-> version, [(name, bytes)] in the zip's order."""
    release = json.loads((build_dir / "release.json").read_text())
    programs = release["programs"]
    out = [(name, (build_dir / name).read_bytes()) for name in programs]
    out.append(("config.ini", sample_config()))
    out.append((GUIDE, guide(release["version"], programs).encode("utf-8")))
    if CONFIG_TOOL in programs:
        for name, source in ((CAPTURE_BAT, "backup-shortcuts.bat"), (RUN_BAT, "restore-shortcuts.bat")):
            bat = (PACKAGING / source).read_text(encoding="utf-8")
            out.append((name, crlf(bat).encode("gbk")))
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\r\n" for name, data in out)
    out.append((SUMS, sums.encode("utf-8")))
    return release["version"], out


def unicode_path_field(name):
    """The Unicode path extra field of a member name outside ASCII: version
    1, the CRC-32 of the name as the header holds it (UTF-8, as the UTF-8
    flag says), then the name in UTF-8. b"" for an ASCII name."""
    if name.isascii():
        return b""
    utf8 = name.encode("utf-8")
    data = struct.pack("<BI", 1, zlib.crc32(utf8)) + utf8
    return struct.pack("<HH", UNICODE_PATH, len(data)) + data


def write_zip(path, entries, when):
    stamp = time.gmtime(max(when, 315532800))[:6]
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 0              # MS-DOS attributes, not Unix modes
            info.external_attr = FAT_ARCHIVE
            info.compress_type = zipfile.ZIP_DEFLATED
            info.extra = unicode_path_field(name)
            archive.writestr(info, data, compresslevel=9)


def main(build_dir, out_dir):
    build_dir, out_dir = Path(build_dir), Path(out_dir)
    version, entries = members(build_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    path = out_dir / f"Restore-{version}.zip"
    partial = path.with_name(path.name + ".partial")
    write_zip(partial, entries, source_time())
    partial.replace(path)

    data = path.read_bytes()
    print(f"{path} ({len(data)} bytes)")
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            digest = hashlib.sha256(archive.read(info)).hexdigest()
            print(f"  {digest}  {info.file_size:>9}  {info.filename}")
    print(f"SHA-256 of the zip: {hashlib.sha256(data).hexdigest()}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
