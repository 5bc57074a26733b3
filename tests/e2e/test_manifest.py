"""Every shipped program carries its application manifest: run with the
user's rights (so Windows never redirects a write it refuses into a hidden
copy), the systems it was made for, system DPI awareness and Common
Controls 6. Read back from the built exe's resources, and as Wine's loader
reads it when it starts the program."""
import re
import struct
import xml.etree.ElementTree as ET
from pathlib import PureWindowsPath

import pytest

from conftest import BUILD_DIR
from programs import release

RT_MANIFEST = 24
# The manifest the loader reads for a program it starts.
PROCESS_MANIFEST_ID = 1

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",   # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",   # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",   # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",   # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",   # 10 and 11
}
COMMON_CONTROLS_6 = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                     "version": "6.0.0.0", "publicKeyToken": "6595b64144ccf1df"}


def pe_resources(data):
    """{(type, id, language): bytes} of a PE file's resource tree (named
    entries as ("name", offset))."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], \
        struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    directories = optional + (96 if struct.unpack_from("<H", data, optional)[0] == 0x10B else 112)
    resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    table = []
    for i in range(sections):
        virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", data,
                                                              optional + optional_size + 40 * i + 8)
        table.append((rva, max(virtual_size, raw_size), raw))

    def offset(rva):
        return next(raw + rva - start for start, size, raw in table if start <= rva < start + size)

    base = offset(resource_rva)
    found = {}

    def walk(at, path):
        named, ids = struct.unpack_from("<HH", data, base + at + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
            key = ("name", name & 0x7FFFFFFF) if name & 0x80000000 else name
            if target & 0x80000000:
                walk(target & 0x7FFFFFFF, path + (key,))
            else:
                rva, size = struct.unpack_from("<II", data, base + target)
                found[path + (key,)] = data[offset(rva):offset(rva) + size]

    walk(0, ())
    return found


def program_manifest(name):
    resources = pe_resources((BUILD_DIR / name).read_bytes())
    manifests = {key: data for key, data in resources.items() if key[0] == RT_MANIFEST}
    assert [key[1] for key in manifests] == [PROCESS_MANIFEST_ID], manifests.keys()
    return ET.fromstring(next(iter(manifests.values())))


@pytest.mark.parametrize("name", release()["programs"])
def test_each_program_carries_its_manifest(name):
    root = program_manifest(name)
    assert root.tag == ASM_V1 + "assembly" and root.get("manifestVersion") == "1.0"

    identity = root.find(ASM_V1 + "assemblyIdentity")
    assert identity.get("name").endswith(PureWindowsPath(name).stem)
    assert identity.get("version") == release()["version"]
    assert identity.get("processorArchitecture") == "x86"

    [level] = root.iter(ASM_V3 + "requestedExecutionLevel")
    assert (level.get("level"), level.get("uiAccess")) == ("asInvoker", "false")

    supported = [e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")]
    assert sorted(supported) == sorted(SUPPORTED_OS)

    # System-aware, and nothing that would ask for more.
    [aware] = root.iter(SETTINGS_2005 + "dpiAware")
    assert aware.text.strip().lower() == "true"
    assert list(root.iter(SETTINGS_2016 + "dpiAwareness")) == []

    dependencies = [e.find(ASM_V1 + "assemblyIdentity")
                    for e in root.iter(ASM_V1 + "dependentAssembly")]
    assert [{k: d.get(k) for k in COMMON_CONTROLS_6} for d in dependencies] == [COMMON_CONTROLS_6]
    assert dependencies[0].get("processorArchitecture") in ("x86", "*")


# Wine's loader, tracing the activation context it makes from the manifest.
_DEPENDENCY = re.compile(r'trace:actctx:parse_dependent_assembly_elem adding '
                         r'name=L"Microsoft\.Windows\.Common-Controls" version=6\.0\.0\.0')
_DPI = re.compile(r'trace:actctx:parse_settings_elem got L"dpiAware" L"true"')


@pytest.mark.parametrize("name, args", [("Restore.exe", []), ("RestoreConfig.exe", ["--help"])])
def test_wines_loader_reads_the_manifest_when_it_starts_the_program(bed, name, args):
    bed.drive("D")
    exe = bed.put(BUILD_DIR / name, "D:\\")
    done = bed.run(exe, args, extra_env={"WINEDEBUG": "+pid,trace+actctx"})
    assert done.returncode == 0, done.stderr[-2000:]
    trace = done.stderr.decode("utf-8", errors="replace")
    # Only the started program's own lines: the first process to trace it.
    pid = re.search(r"^([0-9a-f]+):[0-9a-f]+:trace:actctx:", trace, re.M).group(1)
    own = "\n".join(line for line in trace.splitlines() if line.startswith(pid + ":"))
    assert _DEPENDENCY.search(own) and _DPI.search(own), own[-3000:]
    assert "err:actctx" not in trace
