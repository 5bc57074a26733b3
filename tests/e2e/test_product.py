"""The shipped executables themselves: Restore.exe, a 32-bit GUI program,
and RestoreConfig.exe, its console companion, both needing only DLLs every
Windows has, with one version resource."""
import re
import struct
import subprocess
import zlib

import pytest

from conftest import REPO
from programs import built, checker, product, release

SHIPPED = [pytest.param(product, 2, "Windows GUI", id="Restore"),
           pytest.param(checker, 3, "Windows CUI", id="RestoreConfig")]

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
               "shlwapi.dll", "ole32.dll", "oleaut32.dll", "msvcrt.dll", "comctl32.dll"}


def objdump(program, *args):
    return subprocess.run(["i686-w64-mingw32-objdump", *args, str(program())],
                          capture_output=True, text=True, check=True).stdout


def ico_images(data):
    """An .ico file's images -> [(size, bits per pixel, image bytes)]."""
    _, _, count = struct.unpack_from("<HHH", data)
    images = []
    for i in range(count):
        w, _, _, _, _, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((w or 256, bpp, data[offset:offset + length]))
    return images


def resource_icons(exe, tmp_path):
    """The first icon group among an exe's resources, in the same form."""
    res = tmp_path / (exe.name + ".res")
    subprocess.run(["i686-w64-mingw32-windres", "-i", str(exe), "-O", "res", "-o", str(res)],
                   check=True)
    data, pos, icons, groups = res.read_bytes(), 0, {}, []
    while pos < len(data):
        size, header = struct.unpack_from("<II", data, pos)
        marker, kind, marker2, name = struct.unpack_from("<HHHH", data, pos + 8)
        body = data[pos + header:pos + header + size]
        if marker == 0xFFFF and marker2 == 0xFFFF:        # numbered type and name
            if kind == 3:
                icons[name] = body
            elif kind == 14:
                groups.append(body)
        pos += header + (size + 3) // 4 * 4
    assert groups, f"{exe.name} has no icon"
    _, _, count = struct.unpack_from("<HHH", groups[0])
    out = []
    for i in range(count):
        w, _, _, _, _, bpp, _, ident = struct.unpack_from("<BBBBHHIH", groups[0], 6 + 14 * i)
        out.append((w or 256, bpp, icons[ident]))
    return out


@pytest.mark.parametrize("program, subsystem, kind", SHIPPED)
def test_pe32_with_system_imports_only(program, subsystem, kind):
    headers = objdump(program, "-p")
    assert "file format pei-i386" in headers
    assert re.search(r"^Magic\s+010b\s+\(PE32\)", headers, re.M)
    assert re.search(rf"^Subsystem\s+0000000{subsystem}\s+\({kind}\)", headers, re.M)
    imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", headers)}
    assert imports, "no import table found"
    assert imports <= SYSTEM_DLLS, imports - SYSTEM_DLLS


@pytest.mark.parametrize("program, subsystem, kind", SHIPPED)
def test_version_resource(program, subsystem, kind):
    rc = subprocess.run(["i686-w64-mingw32-windres", "-i", str(program()), "-O", "rc"],
                        capture_output=True, text=True, check=True).stdout
    assert re.search(r"FILEVERSION 1, 0, 0, 4\b", rc)
    assert re.search(r"PRODUCTVERSION 1, 0, 0, 4\b", rc)
    assert "FILEOS 0x4\n" in rc and "FILETYPE 0x1\n" in rc  # Win32, application
    # One string table, Chinese (PRC) in UTF-16.
    assert re.findall(r'BLOCK "([0-9a-f]{8})"', rc) == ["080404b0"]
    assert re.search(r'VALUE "FileVersion", "1,0,0,4"', rc)
    assert re.search(r'VALUE "ProductVersion", "1,0,0,4"', rc)
    assert re.search(r'VALUE "Translation", 0x804, 1200', rc)


@pytest.mark.parametrize("program, subsystem, kind", SHIPPED)
def test_stripped_with_its_symbols_beside(program, subsystem, kind):
    """No debug sections and no symbol table in the shipped exe; the symbols
    file beside it is the one the exe's debug link names (by CRC)."""
    headers = objdump(program, "-h")
    assert ".debug_" not in headers
    assert "symbols stripped" in objdump(program, "-p")
    # objdump's hex dump: address, up to four groups of hex, two spaces, text.
    dump = objdump(program, "-s", "-j", ".gnu_debuglink")
    raw = bytes.fromhex("".join("".join(line.strip().split("  ")[0].split()[1:])
                                for line in dump.splitlines() if line.startswith(" ")))
    name, crc = raw[:raw.index(b"\0")].decode(), int.from_bytes(raw[-4:], "little")
    symbols = program().with_name(name)
    assert name == program().name + ".debug" and symbols.is_file()
    symbols_crc = zlib.crc32(symbols.read_bytes())
    assert symbols_crc == crc, "the symbols file is not the exe's"
    assert "symbols stripped" not in subprocess.run(
        ["i686-w64-mingw32-objdump", "-p", str(symbols)],
        capture_output=True, text=True, check=True).stdout


def test_each_shipped_program_carries_its_own_drawn_icon(tmp_path):
    """The icon group in each shipped program's resources holds exactly the
    images of src/icons/<program>.ico, which scripts/draw-icons draws: the
    committed files are what the script gives today, one per program, each
    different, with the sizes Explorer shows."""
    subprocess.run([str(REPO / "scripts" / "draw-icons"), str(tmp_path)],
                   capture_output=True, check=True)
    drawn = {p.name: p.read_bytes() for p in tmp_path.glob("*.ico")}
    committed = {p.name: p.read_bytes() for p in (REPO / "src" / "icons").glob("*.ico")}
    assert drawn == committed, "src/icons is stale: run scripts/draw-icons"
    assert len(set(drawn.values())) == len(drawn)

    for program in release()["programs"]:
        icon_file = REPO / "src" / "icons" / (program[:-len(".exe")] + ".ico")
        expected = ico_images(icon_file.read_bytes())
        assert {size for size, *_ in expected} >= {16, 32, 48, 256}
        assert resource_icons(built(program), tmp_path) == expected, program
