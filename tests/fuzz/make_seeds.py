#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into seeds/<target>/.

Each seed is laid out the way its target reads it: single control bytes, then
fields of one length byte and that many bytes, then the rest. The texts are
the ones that have tripped character-aware code before: two-byte characters,
a lead byte at the very end, a 0x5C trail byte that looks like a backslash,
and empty texts. Run it again after changing a target's input layout.
"""
from pathlib import Path

SEEDS = Path(__file__).resolve().parent / "seeds"

CHINESE = "中文".encode("gbk")          # D6 D0 CE C4
TRAIL_5C = b"\x81\x5c"                  # a GBK character whose trail byte is '\'
LEAD_AT_END = b"abc\x81"
PATH = "D:\\Apps\\工具\\tool.exe".encode("gbk")


def field(data: bytes) -> bytes:
    assert len(data) < 256
    return bytes([len(data)]) + data


def text_seed(rule, start, separator, needle, with_, haystack):
    return bytes([rule, start, ord(separator)]) + field(needle) + field(with_) + haystack


def paths_seed(letter, drive, path):
    return bytes([ord(letter)]) + field(drive) + path


def log_seed(flags, year, month, day, hour, minute, second, pid, folder, exe, tag, sub, message):
    head = bytes([flags]) + year.to_bytes(2, "big") + bytes([month, day, hour, minute, second])
    return (head + pid.to_bytes(2, "big") + field(folder) + field(exe) + field(tag) + field(sub)
            + message)


def fault_seed(code, routine, position, os_code, flags, message, window, exe, os_name, run_dir):
    head = b"".join(v.to_bytes(2, "big", signed=True) for v in (code, routine, position))
    return (head + bytes([os_code & 0xFF, flags]) + field(message) + field(window) + field(exe)
            + field(os_name) + run_dir)


def arguments_seed(configured, found, on_disk, arguments):
    return (bytes([ord(configured) - ord("A"), ord(found) - ord("A"), len(on_disk)])
            + b"".join(field(p) for p in on_disk) + arguments)


def capture_seed(taken, base, name, path, icon, arguments):
    return (bytes([len(taken)]) + b"".join(field(t) for t in taken) + field(base) + field(name)
            + field(path) + field(icon) + arguments)


SEED_SETS = {
    "fuzz_text": {
        "empty": b"",
        "ascii_case": text_seed(1, 0, "\\", b"TOOL", b"x", b"D:\\tool\\Tool.exe"),
        "chinese": text_seed(0, 0, "\\", CHINESE[2:], b"-", CHINESE + b"\\" + CHINESE),
        "trail_5c": text_seed(0, 0, "\\", b"\\", b"/", b"a" + TRAIL_5C + b"\\b" + TRAIL_5C),
        "lead_at_end": text_seed(0, 1, "\x81", b"\x81", b"", LEAD_AT_END),
        "needle_half_char": text_seed(0, 0, "\\", CHINESE[:1], b"?", CHINESE + CHINESE[:1]),
        "from_inside_char": text_seed(0, 1, "\\", CHINESE[2:], b"", CHINESE + CHINESE),
        "separators_only": text_seed(0, 0, "\\", b"\\\\", b"\\", b"\\\\\\"),
        # A separator with a lead byte's value once cut the character it starts.
        "lead_byte_separator": text_seed(0, 0xFF, "\xff", b"\0", b"", b"\0" * 5 + b"\xff\xff\xfd\x5c"),
    },
    "fuzz_paths": {
        "empty": b"",
        "plain": paths_seed("E", b"E:", PATH),
        "lower_icon": paths_seed("C", b"C:", b"d:\\Data\\app.ico"),
        "trail_5c_parent": paths_seed("D", b"D:", b"D:\\" + TRAIL_5C + b"\\x" + TRAIL_5C),
        "trailing_slash": paths_seed("D", b"D:", b"D:\\Apps\\Tool\\"),
        "unc": paths_seed("D", b"D:", b"\\\\server\\share\\tool.exe"),
        "lead_at_end": paths_seed("D", b"", b"D:\\a\\" + LEAD_AT_END),
        "short": paths_seed("Z", b"Z:", b"E:"),
        "chinese_first": paths_seed("D", b"D:", CHINESE + b"\\x"),
        "icon_index": paths_seed("D", b"D:", b"D:\\My,Icons\\tool.dll, -104"),
        "hotkey": paths_seed("D", b"", b"Ctrl + alt+F12"),
    },
    "fuzz_profile_text": {
        "empty": b"",
        "names": "工具\0Tool\0".encode("gbk") + b"\0",
        "cut_last": b"first\0second\0thi",
        "empty_first": b"\0after",
        "blanks": b" \t\x01\x1f\x20 name\0",
        "high_bytes": b"\x81\x5c\0" + CHINESE + b"\0\0",
    },
    "fuzz_log_format": {
        "empty": b"",
        "plain": log_seed(0, 2024, 1, 22, 9, 5, 7, 1234, b"D:\\Tools", b"Restore.exe", b"", b"",
                          "cIco old : ".encode("gbk")),
        "tags": log_seed(3, 2026, 12, 11, 23, 59, 59, 65535, b"D:\\" + CHINESE, b"A.b.exe.exe",
                         b"Job", CHINESE, b"tPath: D:\\x cIco: "),
        "no_exe": log_seed(1, 5, 0, 0, 0, 0, 0, 0, b"", b"Restore.EXE", b"", b"", b""),
        "dot_name": log_seed(2, 1999, 13, 32, 24, 60, 61, 7, b"C:", b".hidden", b"", b"", b"\r\n"),
        "trail_5c_name": log_seed(0, 2024, 6, 1, 0, 0, 0, 1, b"D:", TRAIL_5C + b".exe", b"", b"",
                                  LEAD_AT_END),
    },
    # The fuzz build holds its place words and separators in UTF-8 (clang
    # knows no GBK), so these seeds spell them in UTF-8 to reach them; the
    # GBK ones give two-byte characters around them.
    "fuzz_places": {
        "empty": b"",
        "all": b"\x00" + "桌面,开始菜单，启动".encode("utf-8"),
        "every_separator": b"\x01" + "启动、桌面;开始菜单；启动+桌面|开始菜单 启动\t桌面　启动".encode("utf-8"),
        "unknown": b"\x02" + "开始,startup,任务栏".encode("utf-8"),
        "folder": b"\x00" + "便携软件\\工具\\".encode("utf-8"),
        "bad_folder": b"\x01" + b"..\\a\\\\CON.txt:*",
        "gbk_words": b"\x02" + "便携软件".encode("gbk") + TRAIL_5C + b"\\x|" + LEAD_AT_END,
        "slashes": b"\x00" + "/便携软件/工具/".encode("utf-8"),
        "trailing_blank_and_dots": b"\x01" + "工具 \\图像..\\x.".encode("utf-8"),
        "startup": b"\x02" + b"\\sTaRtUp\\sub",
        "backslash_alone": b"\x00\\",
    },
    "fuzz_arguments": {
        "empty": b"",
        "quoted": arguments_seed("D", "E", [b"E:\\Data"], b'--dir="D:\\Data\\x y" -v'),
        "after_equals": arguments_seed("D", "E", [b"E:\\"], b"--log=d:\\a.log D:\\b"),
        "glued": arguments_seed("D", "E", [b"E:\\a"], b"xD:\\a -o:D:\\a"),
        "still_there": arguments_seed("D", "E", [b"D:\\a", b"E:\\a"], b"D:\\a\\b"),
        "chinese": arguments_seed("D", "E", [b"E:\\" + CHINESE], b'"D:\\' + CHINESE + b'\\' + TRAIL_5C + b'"'),
        "trail_letter": arguments_seed("D", "E", [b"E:\\"], b"\x95D:\\x " + LEAD_AT_END),
        "unclosed": arguments_seed("D", "E", [b"E:\\"], b'"D:\\a b'),
        "same_drive": arguments_seed("D", "D", [b"D:\\"], b"D:\\a"),
    },
    "fuzz_fault_text": {
        "empty": b"",
        "index_fault": fault_seed(1, 17, 291, 9, 1, "数组成员引用下标超出定义范围".encode("gbk"),
                                  "窗口".encode("gbk"), b"D:\\Tools\\Restore.exe", b"Win7",
                                  b"D:\\Tools"),
        "own_text": fault_seed(0, -1, 0, 0, 0, b"line\r\nbreak", b"", b"", "未知".encode("gbk"),
                               b"D:"),
        "negative": fault_seed(-32768, -32768, -32768, -128, 0, LEAD_AT_END, TRAIL_5C,
                               TRAIL_5C, CHINESE, LEAD_AT_END),
    },
    "fuzz_config_encoding": {
        "empty": b"",
        "gbk": "[记事本]\r\n名称=记事本\r\n".encode("gbk"),
        "utf8": "[记事本]\r\n名称=记事本\r\n".encode("utf-8"),
        "utf8_mark": "\ufeff[工具]\r\n".encode("utf-8"),
        "utf16le": "\ufeff[工具]\r\n".encode("utf-16-le"),
        "utf16be": "\ufeff[工具]\r\n".encode("utf-16-be"),
        "four_bytes": "a😀b".encode("utf-8"),
        # The edges of the narrowed second bytes: E0 A0, ED 9F, F0 90, F4 8F.
        "edges": b"\xe0\xa0\x80\xed\x9f\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
        "surrogate": b"ok\xed\xa0\x80",
        "overlong": b"\xc0\xaf\xe0\x80\xaf",
        "cut_at_end": "工具".encode("utf-8")[:-1],
        "mixed": "[一]\r\n名称=工具\r\n".encode("gbk") + "路径=E:\\工具.exe\n".encode("utf-8"),
    },
    "fuzz_capture_text": {
        "empty": b"",
        "plain": capture_seed([b"Tool"], b"Tool", b"Tool", b"E:\\Apps\\tool.exe", b"", b"-x"),
        "quoted": capture_seed([], b"[a]", b"'single'", b'"D:\\a b.md"', b" lead", b"trail\t"),
        "one_quote": capture_seed([b"x", b"X 2"], b" x ", b'"', b"'", b'"a\'', b'"'),
        "chinese": capture_seed([], CHINESE + b"]", CHINESE, b"E:\\" + CHINESE, TRAIL_5C, LEAD_AT_END),
        "controls": capture_seed([], b"\x01", b"\x1fname", b"\x0bpath\x0c", b"", b"\x7f"),
        # Two headers that differ only in a letter that is a second byte.
        "second_byte_case": b"\xf9\x04To\x97L\x04To\x97l",
        # A section to bring up to date: keys (UTF-8 here, as this build
        # holds them) with blanks, a repeat, a note and a header after it.
        "section_edit": capture_seed([], b"s", b"n", b"E:\\new.exe", b"", "名称=n\n 路径 = E:\\old.exe\n; note\n"
                                     "参数=-a\n参数=-dead\n位置=桌面\n\n[next]\n路径=x".encode("utf-8")),
    },
}


def main():
    for target, seeds in SEED_SETS.items():
        folder = SEEDS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
