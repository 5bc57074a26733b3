"""The release zip (scripts/package.py): what it holds and in which encodings,
the same bytes on every run, and the programs working from it unpacked."""
import configparser
import hashlib
import json
import shutil
import struct
import subprocess
import time
import zipfile
import zlib
from pathlib import Path, PureWindowsPath

import pytest

from conftest import BUILD_DIR, REPO
from programs import helper, place, release
from scene import CANDIDATE_KEYS, parse_trace, read_link, run_check, samples_in_use, TRACE

GUIDE, BAT, RUN_BAT, SUMS = "说明.txt", "备份桌面快捷方式.bat", "恢复桌面快捷方式.bat", "SHA256SUMS"


def package(build_dir, out_dir):
    """Runs the packager -> the zip's path."""
    done = subprocess.run(["/usr/bin/python3", str(REPO / "scripts" / "package.py"),
                           str(build_dir), str(out_dir)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    zips = list(Path(out_dir).glob("*.zip"))
    assert len(zips) == 1, zips
    assert str(zips[0]) in done.stdout        # it says what it wrote
    return zips[0]


def crlf_only(data):
    return data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r")


def check_zip(path, programs, build_dir):
    """Every promise about the zip's contents -> {name: bytes}."""
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        files = {info.filename: archive.read(info) for info in infos}
    expected = list(programs) + ["config.ini", GUIDE]
    expected += [BAT, RUN_BAT] if "RestoreConfig.exe" in programs else []
    assert [info.filename for info in infos] == expected + [SUMS]

    for name in programs:
        assert files[name] == (build_dir / name).read_bytes(), name
    assert files["config.ini"] == (REPO / "examples" / "config.ini").read_bytes()
    files["config.ini"].decode("gbk")
    # Its examples are commented out: a first backup appends to it, and a
    # first restore must not open with the examples' programs not found.
    assert sample_sections(files["config.ini"]) == []
    assert len(sample_sections(samples_in_use(files["config.ini"]))) >= 3
    guide = files[GUIDE]
    assert guide.startswith(b"\xef\xbb\xbf") and crlf_only(guide)
    text = guide.decode("utf-8-sig")
    # The guide names every file the zip holds, and no file it does not.
    assert all(name in text for name in expected + [SUMS])
    assert ("RestoreConfig.exe" in text) == ("RestoreConfig.exe" in programs)
    assert ("RestoreConfig.exe run" in text) == ("RestoreConfig.exe" in programs)
    # Notepad's default encoding is UTF-8, and Restore.exe reads it: the
    # guide must not send people to ANSI as if it were the only way.
    assert "默认的“UTF-8”" in text

    # Windows attributes, one date, and UTF-8 names flagged as such.
    assert len({info.date_time for info in infos}) == 1
    for info in infos:
        assert info.create_system == 0 and info.external_attr == 0x20, info
        assert bool(info.flag_bits & 0x800) == (not info.filename.isascii()), info
        # Beside the flag, the Unicode path field: version 1, the CRC-32 of
        # the header's name bytes, the name in UTF-8.
        utf8 = info.filename.encode("utf-8")
        unicode_path = struct.pack("<HHBI", 0x7075, 5 + len(utf8), 1, zlib.crc32(utf8)) + utf8
        assert info.extra == (b"" if info.filename.isascii() else unicode_path), info

    sums = files[SUMS]
    assert crlf_only(sums)
    listed = [line.split("  ", 1) for line in sums.decode("utf-8").splitlines()]
    assert listed == [[hashlib.sha256(files[name]).hexdigest(), name] for name in expected]
    return files


def test_zip_holds_the_release_with_the_same_bytes_every_time(tmp_path):
    shipped = release()
    first = package(BUILD_DIR, tmp_path / "one")
    time.sleep(2.1)         # past the 2 s a zip date can tell apart
    second = package(BUILD_DIR, tmp_path / "two")
    assert first.name == f"Restore-{shipped['version']}.zip"
    assert first.read_bytes() == second.read_bytes()
    check_zip(first, shipped["programs"], BUILD_DIR)


def build_with_config_tool(folder):
    """A build folder as one with RestoreConfig.exe looks: the real
    Restore.exe, and the RunDll32 recorder (which notes its command line
    beside itself) standing in for the config tool."""
    folder.mkdir()
    shutil.copy(BUILD_DIR / "Restore.exe", folder)
    shutil.copy(helper("RunDll32.exe"), folder / "RestoreConfig.exe")
    programs = ["Restore.exe", "RestoreConfig.exe"]
    version = release()["version"]
    (folder / "release.json").write_text(json.dumps({"version": version, "programs": programs}))
    return folder, programs


def test_unzip_unpacks_every_name_right_and_the_sums_pass(tmp_path):
    """Info-ZIP's unzip reads a name outside ASCII from the Unicode path
    field, not from the UTF-8 flag: without the field it garbles them."""
    build, programs = build_with_config_tool(tmp_path / "build")
    zip_path = package(build, tmp_path / "dist")
    out = tmp_path / "unpacked"
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
    done = subprocess.run(["unzip", "-q", str(zip_path), "-d", str(out)], env=env,
                          capture_output=True)
    assert done.returncode == 0, done.stderr
    assert sorted(p.name for p in out.iterdir()) == \
        sorted(programs + ["config.ini", GUIDE, BAT, RUN_BAT, SUMS])
    sums = subprocess.run(["sha256sum", "-c", SUMS], cwd=out, env=env, capture_output=True)
    assert sums.returncode == 0, sums.stdout + sums.stderr


# The closing line for each exit code of the command: what really happened.
@pytest.mark.parametrize("bat, command, said", [
    (BAT, "capture --start-menu", {0: "做完了：要备份的快捷方式都已在 config.ini 里",
                                   1: "做完了，有需要注意的地方，见上面的说明。",
                                   2: "没能写入 config.ini，原因见上。"}),
    (RUN_BAT, "run", {0: "快捷方式都已恢复。",
                      1: "有的快捷方式没有恢复，或者没有放在 config.ini 写的位置",
                      2: "没能恢复快捷方式，原因见上。"}),
], ids=["capture", "run"])
def test_with_the_config_tool_its_bats_work_from_their_own_folder(bed, tmp_path, bat, command,
                                                                  said):
    build, programs = build_with_config_tool(tmp_path / "build")
    files = check_zip(package(build, tmp_path / "dist"), programs, build)
    assert crlf_only(files[bat])
    assert f"RestoreConfig.exe {command}" in files[bat].decode("gbk")

    # Double-clicked or started from elsewhere: it runs in its own folder,
    # and with no key to press (stdin at its end) the pause lets it end.
    folder = bed.drive("D") / "下载" / "Restore"
    folder.mkdir(parents=True)
    with zipfile.ZipFile(tmp_path / "dist" / f"Restore-{release()['version']}.zip") as archive:
        archive.extractall(folder)
    # The stand-in ends with the exit code it is given.
    for code, line in said.items():
        result = bed.run("cmd.exe", ["/c", bed.win_path(folder / bat)], cwd_win="C:\\",
                         extra_env={"RUNDLL32_EXIT": str(code)})
        assert result.returncode == code, result.stderr[-2000:]
        out = result.stdout.decode("gbk")      # cmd reads it as 936
        assert line in out, out
        assert [text for text in said.values() if text in out] == [line], out
    calls = (folder / "RunDll32.calls.txt").read_bytes().split(b"\r\n")[:-1]
    assert len(calls) == len(said) and all(
        call.split(b"\t")[0].endswith(f"RestoreConfig.exe {command}".encode()) for call in calls)


def sample_sections(config_bytes):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read_string(config_bytes.decode("gbk"))
    return [dict(parser[name]) for name in parser.sections()]


def test_restore_runs_from_the_unpacked_zip_on_its_own_sample(bed, tmp_path):
    zip_path = package(BUILD_DIR, tmp_path / "dist")
    folder = bed.drive("D") / "Restore"
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(folder)
    config = folder / "config.ini"
    config.write_bytes(samples_in_use(config.read_bytes()))
    bed.stand_in_rundll32(helper("RunDll32.exe"))
    record = folder / "RunDll32.calls.txt"

    # Each section's program lies at the last place it names (so sections
    # with more than one place fall back), with its icon where it says.
    expected = {}
    for keys in sample_sections((folder / "config.ini").read_bytes()):
        path_key, icon_key = [pair for pair in CANDIDATE_KEYS if pair[0] in keys][-1]
        for win in (keys[path_key], keys.get(icon_key)):
            if win:
                letter = PureWindowsPath(win).drive[:1]
                if bed.drive_path(letter) is None:
                    bed.drive(letter)
                path = bed.unix_path(win)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(b"MZ")
        expected[keys["名称"] + ".lnk"] = (keys[path_key], keys.get(icon_key, ""),
                                          keys.get("参数", ""))
    assert len(expected) >= 3

    result = bed.run(bed.win_path(folder / "Restore.exe"),
                     extra_env={"WINEDEBUG": TRACE, "RUNDLL32_RECORD": bed.win_path(record)})
    assert result.returncode == 0, result.stderr[-2000:]
    made = sorted(p.name for p in bed.desktop_dir().glob("*.lnk"))
    assert made == sorted(expected)
    icons = {PureWindowsPath(c.link).name: c.value("IconLocation")
             for c in parse_trace(result.stderr)}
    for name, (target, icon, arguments) in expected.items():
        link = read_link(bed.desktop_dir() / name)
        assert (link.target, link.arguments or "") == (target, arguments), name
        assert icons[name] == icon, name
    logs = list(folder.glob("Restore_*.log"))
    assert len(logs) == 1 and logs[0].read_bytes().count(b"\r\n") == 3 * len(expected)
    # The refresh is started, not waited for: its record may come later.
    deadline = time.monotonic() + 20
    while not record.exists():
        assert time.monotonic() < deadline, "no refresh started"
        time.sleep(0.05)


def test_a_first_backup_into_the_shipped_config_holds_only_the_users_sections(bed, tmp_path):
    """The backup .bat appends to the shipped config.ini: with the examples
    live, the first restore after it opened with a 没找到 for each of them."""
    build = tmp_path / "build"
    build.mkdir()
    for name in ("Restore.exe", "RestoreConfig.exe"):
        shutil.copy(BUILD_DIR / name, build)
    version = release()["version"]
    (build / "release.json").write_text(json.dumps(
        {"version": version, "programs": ["Restore.exe", "RestoreConfig.exe"]}))
    folder = bed.drive("D") / "Restore"
    with zipfile.ZipFile(package(build, tmp_path / "dist")) as archive:
        archive.extractall(folder)
    app = bed.drive("E") / "Apps" / "tool.exe"
    app.parent.mkdir()
    app.write_bytes(b"MZ")
    maker = bed.win_path(place(helper("link_maker.exe"), bed.drive("F")))
    listing = bed.drive("F") / "links.txt"
    listing.write_text(f"{bed.win_path(bed.desktop_dir())}\\工具.lnk\tE:\\Apps\\tool.exe\t\tE:\\Apps\t\t0\n",
                       encoding="utf-8")
    assert bed.run(maker, [bed.win_path(listing)]).returncode == 0
    checker = bed.win_path(folder / "RestoreConfig.exe")

    assert bed.run(checker, ["capture"]).returncode == 0
    check = run_check(bed, checker)

    assert [s["name"] for s in check.sections] == ["工具"]
    assert check.returncode == 0, check.stdout.decode("utf-8")
