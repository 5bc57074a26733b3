#!/usr/bin/python3
"""A Wine prefix to run the Windows build in, sealed off from the host.

The prefix has a Chinese (936) ANSI code page, the null display driver,
Wine's own fonts only, no crash debugger, no z: drive and real folders in place of the links Wine makes
from the user's shell folders to $HOME, so a program under test sees only the
drives a test maps and writes nothing outside the prefix.

    python3 tests/winebed.py ensure PREFIX [TEMPLATE]
    python3 tests/winebed.py ensure-render PREFIX
    python3 tests/winebed.py run PREFIX EXE [ARGS...]

`ensure` with a TEMPLATE makes the prefix as a copy of that one.
`ensure-render` makes the prefix's window and render variants beside it
(PREFIX-window, PREFIX-render; see window_variant, render_variant). `run`
maps the exe's folder to a drive letter, runs the exe from there and exits
with its exit status; CTest uses it as the cross-compiling emulator.
"""
import contextlib
import fcntl
import hashlib
import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path, PureWindowsPath

OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"
LOCALE = "zh_CN.UTF-8"           # Wine's ACP 936; Unix names stay UTF-8
DEFAULT_VERSION = "win10"
MARKER = ".winebed-ready"        # Wine version and SETUP the prefix was made with
SETUP = 3                        # raise when _create changes: remakes prefixes
VERSION_FILE = ".winebed-version"  # Windows version last set through us
SETTINGS_FILE = ".winebed-settings"  # user settings a test made and has not undone
REMOVED_KEY_FILE = "winebed-removed-key.reg"  # in drive_c: a machine key a test took away
DEVNULL = subprocess.DEVNULL
# Wine's own fonts only, whatever fonts the machine has: see the file.
FONTS_CONF = Path(__file__).with_name("winebed-fonts.conf")
# A 32-bit program's system folder (C:\windows\system32) is this one.
SYSTEM_RUNDLL32 = ("windows", "syswow64", "rundll32.exe")
SYSTEM_FOLDER = ("windows", "syswow64")
ASIDE = ".winebed-aside"       # a system file a test moved out of the way
WINES_RUNDLL32 = "rundll32.wine.exe"   # Wine's own, kept beside a stand-in

SETTINGS_REG = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Auto"="1"
"Debugger"="false"

[HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Auto"="1"
"Debugger"="false"
"""


class WineError(RuntimeError):
    pass


def wine_version():
    return subprocess.run(["wine", "--version"], capture_output=True,
                          text=True, check=True).stdout.strip()


# With RESTORE_RECORD_REPORTS=<folder>, every companion run a test waits for
# is appended to <folder>/<test>.txt: arguments, exit code, both streams.
# Two such folders, one made before a change and one after, show whether a
# change that should keep every report kept it byte for byte
# (scripts/compare-reports).
RECORDED_PROGRAMS = ("RestoreConfig.exe", "run_probe.exe")


def report_file_name(current):
    """The file name for the test pytest names in PYTEST_CURRENT_TEST
    (`current`: "<id> (<phase>)", the id may hold blanks): the id made a
    file name. Where that loses what tells two tests apart (parameters
    "a?b" and "a*b", blanks, Chinese ones, or a cut), a few digits of the
    id's hash follow: parallel workers append to the files in any order, so
    each test needs one of its own."""
    test = current.rsplit(" (", 1)[0]
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", test)
    parameters = test.partition("[")[2].removesuffix("]")
    if len(name) > 180 or re.search(r"[^A-Za-z0-9_.-]", parameters):
        name = name[:180] + "-" + hashlib.sha1(test.encode("utf-8")).hexdigest()[:8]
    return name + ".txt"


def record_report(done):
    folder = os.environ.get("RESTORE_RECORD_REPORTS")
    if not folder or not str(done.args[1]).endswith(RECORDED_PROGRAMS):
        return
    test = os.environ.get("PYTEST_CURRENT_TEST", "outside-a-test")
    Path(folder).mkdir(parents=True, exist_ok=True)
    with open(Path(folder) / report_file_name(test), "ab") as f:
        f.write(b"=== " + " ".join(map(str, done.args[1:])).encode("utf-8", "replace")
                + b"\n--- exit %d\n--- stdout\n" % done.returncode)
        f.write(done.stdout + b"\n--- stderr\n" + done.stderr + b"\n")


class Job:
    """A started Windows program. Its output goes to files, not pipes: the
    first program of a server session starts Wine's system processes and the
    desktop, which inherit its stdout/stderr and would hold a pipe open for
    as long as the server lives."""

    def __init__(self, argv, cwd, env):
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        self.args = argv
        self.popen = subprocess.Popen(argv, cwd=cwd, env=env, stdin=DEVNULL,
                                      stdout=self._out, stderr=self._err)

    def wait(self, timeout=60):
        """-> CompletedProcess with returncode, stdout and stderr bytes.
        On timeout the program is killed and TimeoutExpired raised with what
        it had printed."""
        try:
            self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            self.popen.wait()
            raise subprocess.TimeoutExpired(self.args, timeout, *self._read())
        done = subprocess.CompletedProcess(self.args, self.popen.returncode,
                                           *self._read())
        record_report(done)
        return done

    def _read(self):
        out = []
        for f in (self._out, self._err):
            f.seek(0)
            out.append(f.read())
            f.close()
        return out


class Variant:
    """A prefix made from another one (`base`) by a few more steps
    (`finish(prefix)`), which the plain setup lacks: `name` and `setup` go
    into the marker, so a change of either remakes it."""

    def __init__(self, name, setup, base, finish):
        self.name, self.setup, self.base, self.finish = name, setup, base, finish


class Prefix:
    def __init__(self, path, variant=None):
        self.path = Path(path).absolute()
        self.user = pwd.getpwuid(os.getuid()).pw_name
        self.variant = variant
        # Variables every Wine process of this prefix gets beyond the bed's
        # own (the X display of a prefix that draws).
        self.extra_env = {}

    # --- environment and plain commands -----------------------------------

    def env(self, extra=None):
        env = {k: os.environ[k] for k in ("PATH", "HOME") if k in os.environ}
        env.update(WINEPREFIX=str(self.path), USER=self.user, LC_ALL=LOCALE,
                   LOCPATH=str(self._locale_dir()), WINEDEBUG="-all",
                   WINEDLLOVERRIDES=OVERRIDES, FONTCONFIG_FILE=str(FONTS_CONF))
        env.update(self.extra_env)
        env.update(extra or {})
        return env

    def _tool(self, *argv, check=True, timeout=120):
        """Runs wine/wineserver for the bed's own needs, output discarded,
        from inside drive_c so Wine has a current directory it can map."""
        cwd = self.drive_c() if self.drive_c().is_dir() else None
        with tempfile.TemporaryFile() as err:   # a pipe: see Job
            rc = subprocess.run(argv, cwd=cwd, env=self.env(), stdin=DEVNULL,
                                stdout=DEVNULL, stderr=err,
                                timeout=timeout).returncode
            if check and rc != 0:
                err.seek(0)
                raise WineError(f"{' '.join(argv)} failed ({rc}): "
                                f"{err.read().decode(errors='replace')}")
        return rc

    @contextlib.contextmanager
    def lock(self):
        """Serialises whole-prefix changes between processes. The lock file
        sits beside the prefix, since a broken prefix is removed whole."""
        self.path.parent.mkdir(parents=True, exist_ok=True)
        with open(self.path.with_name(self.path.name + ".lock"), "w") as f:
            fcntl.flock(f, fcntl.LOCK_EX)
            yield

    # --- creation ---------------------------------------------------------

    def ensure(self, template=None):
        """Makes the prefix unless it is ready for this Wine and setup.
        With `template` (another prefix's path) it is made as a copy of
        that one, itself made first if need be: a copy takes seconds where
        Wine's setup takes half a minute of both cores."""
        with self.lock():
            marker = self.path / MARKER
            version = self._marker_text()
            if marker.is_file() and marker.read_text() == version:
                return self
            if self.path.exists():
                self.stop_server()
                shutil.rmtree(self.path)
            if template is not None:
                Prefix(template, self.variant).ensure()._copy_to(self.path)
            elif self.variant is not None:
                self.variant.base.ensure()._copy_to(self.path)
                self.variant.finish(self)
                self.stop_server()
            else:
                self._create()
            marker.write_text(version)
        return self

    def _marker_text(self):
        if self.variant is None:
            return f"{wine_version()}\nsetup {SETUP}\n"
        return self.variant.base._marker_text() + f"{self.variant.name} {self.variant.setup}\n"

    def _copy_to(self, path):
        """Copies the whole prefix to `path`, its registry as written at
        the last server's end. Its own server is stopped first, so that what
        it holds in memory reaches the disk: nothing else may be running
        in it then."""
        with self.lock():
            self.stop_server()
            shutil.copytree(self.path, path, symlinks=True, copy_function=self._copy_file)

    # Wine's own modules, about 1.2 GB of the prefix's 1.3: every copy shares
    # them with the prefix it comes from, as hard links. The bed and the tests
    # only ever rename them or put a new file in their place (os.replace),
    # never write into one, so no copy can change another's.
    SHARED_FOLDERS = ("system32", "syswow64", "winsxs")

    def _copy_file(self, source, target):
        parts = Path(source).relative_to(self.path).parts
        if parts[:2] == ("drive_c", "windows") and len(parts) > 3 and parts[2] in self.SHARED_FOLDERS:
            try:
                os.link(source, target)
                return target
            except OSError:
                pass
        return shutil.copy2(source, target)

    def import_registry(self, text):
        """Imports a .reg file's text, 64-bit view (`wine` starts 32-bit
        tools, whose HKLM\\Software is Wow6432Node)."""
        reg = self.drive_c() / "winebed-import.reg"
        reg.write_text(text)
        try:
            self._tool("wine", "reg", "import", r"C:\winebed-import.reg", "/reg:64")
        finally:
            reg.unlink()

    def _locale_dir(self):
        return self.path / "locale"

    def _make_locale(self):
        """Wine takes the code page from the locale's name, but converts
        file names and arguments with the C library's charset: a locale
        glibc lacks leaves that ASCII, and every non-ASCII name breaks. So
        the prefix carries its own compiled locale, found through LOCPATH."""
        out = self._locale_dir() / LOCALE
        lang, charset = LOCALE.split(".")
        self._locale_dir().mkdir(parents=True)
        r = subprocess.run(["localedef", "-i", lang, "-f", charset, str(out)],
                           capture_output=True, text=True)
        if not (out / "LC_CTYPE").is_file():
            raise WineError(f"localedef {LOCALE} failed (is the 'locales' "
                            f"package installed?): {r.stderr}")

    def _create(self):
        self._make_locale()
        self._tool("wineboot", "-i", timeout=300)
        self._tool("wineserver", "-p", check=False)
        self.import_registry(SETTINGS_REG)
        self._tool("wine", "winecfg", "-v", DEFAULT_VERSION)
        (self.path / VERSION_FILE).write_text(DEFAULT_VERSION)
        # The registry reaches the disk when the server ends.
        self.stop_server()
        # Shell folders (Desktop, Documents, Templates...) are links to $HOME.
        for dirpath, dirnames, filenames in os.walk(self.user_dir()):
            for name in dirnames + filenames:
                p = Path(dirpath, name)
                if p.is_symlink():
                    p.unlink()
                    p.mkdir()
        for link in self._drive_links():
            if link.name != "c:":
                link.unlink()
        # A newer wine.inf would make the next run "update" the prefix (~8 s,
        # wine.inf defaults applied over ours); a changed Wine version makes
        # a new prefix instead.
        (self.path / ".update-timestamp").write_text("disable\n")

    # --- places -----------------------------------------------------------

    def drive_c(self):
        return self.path / "drive_c"

    def user_dir(self):
        return self.drive_c() / "users" / self.user

    def desktop_dir(self):
        return self.user_dir() / "Desktop"

    def temp_dir(self):
        """The user's temporary folder, as the user's registry sets it."""
        registry = (self.path / "user.reg").read_text(errors="replace")
        temp = re.search(r'^"TEMP"="(.+)"$', registry, re.M).group(1).replace("\\\\", "\\")
        return self.unix_path(temp)

    def programs_dir(self):
        """The user's Start menu Programs folder."""
        return self.user_dir() / "AppData" / "Roaming" / "Microsoft" / "Windows" / \
            "Start Menu" / "Programs"

    def startup_dir(self):
        """The user's Startup folder (inside Programs)."""
        return self.programs_dir() / "StartUp"

    def system_rundll32(self):
        """The file a 32-bit program starts as its system's rundll32.exe."""
        return self.drive_c().joinpath(*SYSTEM_RUNDLL32)

    def stand_in_rundll32(self, program):
        """Puts `program` in place of the system's rundll32.exe for 32-bit
        programs, until the next reset. It comes as a new file, so a stand-in
        still running from an earlier test keeps its own; Wine's own waits
        beside it."""
        system = self.system_rundll32()
        kept = system.with_name(WINES_RUNDLL32)
        if not kept.exists():
            os.replace(system, kept)
        new = system.with_name(f"rundll32.exe.new{os.getpid()}")
        shutil.copyfile(program, new)
        os.replace(new, system)

    def _put_back_rundll32(self):
        kept = self.system_rundll32().with_name(WINES_RUNDLL32)
        if kept.exists():
            os.replace(kept, self.system_rundll32())

    def public_desktop_dir(self):
        return self.drive_c() / "users" / "Public" / "Desktop"

    def _drive_links(self):
        dev = self.path / "dosdevices"
        # "d::" entries name raw devices; they go too, except c:.
        return [p for p in dev.iterdir()
                if p.is_symlink() and p.name[1:2] == ":" and p.name[0].isalpha()]

    def drive_path(self, letter):
        """Unix folder a drive letter maps to, or None."""
        link = self.path / "dosdevices" / f"{letter.lower()}:"
        if not link.is_symlink():
            return None
        return (link.parent / os.readlink(link)).resolve()

    def map_drive(self, letter, unix_folder):
        letter = letter.lower()
        if letter == "c" or not (len(letter) == 1 and letter.isalpha()):
            raise ValueError(f"cannot map drive {letter!r}")
        target = Path(unix_folder).resolve()
        if not target.is_dir():
            raise FileNotFoundError(target)
        link = self.path / "dosdevices" / f"{letter}:"
        tmp = link.with_name(f"{letter}:.new{os.getpid()}")
        tmp.unlink(missing_ok=True)
        tmp.symlink_to(target)
        os.replace(tmp, link)       # no moment without the drive
        return f"{letter.upper()}:\\"

    def unmap_drive(self, letter):
        (self.path / "dosdevices" / f"{letter.lower()}:").unlink(missing_ok=True)

    def unix_path(self, win_path):
        """Unix path of an absolute Windows path on a mapped drive. Each
        existing part is matched without regard to case, as Wine does."""
        p = PureWindowsPath(win_path)
        root = self.drive_path(p.drive[:1]) if p.drive else None
        if root is None or not p.root:
            raise ValueError(f"not on a mapped drive: {win_path}")
        out = root
        for part in p.parts[1:]:
            if not (out / part).exists() and out.is_dir():
                part = next((c.name for c in out.iterdir()
                             if c.name.lower() == part.lower()), part)
            out = out / part
        return out

    def win_path(self, unix_path):
        """Windows path of a Unix path that lies on a mapped drive."""
        p = Path(unix_path).resolve()
        for link in sorted(self._drive_links()):
            root = self.drive_path(link.name[0])
            if p == root or root in p.parents:
                rel = p.relative_to(root)
                return str(PureWindowsPath(f"{link.name[0].upper()}:\\", *rel.parts))
        raise ValueError(f"not on a mapped drive: {unix_path}")

    # --- state between tests ----------------------------------------------

    def current_version(self):
        try:
            return (self.path / VERSION_FILE).read_text().strip()
        except FileNotFoundError:
            return None

    def set_version(self, name):
        """Windows version by winecfg's name: win10, win7, vista, winxp64...
        Free when it is already the one set."""
        if name == self.current_version():
            return
        self._tool("wine", "winecfg", "-v", name)
        (self.path / VERSION_FILE).write_text(name)

    @contextlib.contextmanager
    def user_settings(self, values):
        """Sets registry values of the current user for the length of the
        block: `values` maps (key below HKCU, value name) to a text. They are
        deleted when the block ends, or by the next reset should it never
        end (a run killed halfway)."""
        mark = self.path / SETTINGS_FILE
        self._undo_user_settings()
        mark.write_text(json.dumps([list(k) for k in values]))
        try:
            for (key, name), data in values.items():
                self._tool("wine", "reg", "add", rf"HKCU\{key}", "/v", name, "/d", data, "/f")
            yield
        finally:
            self._undo_user_settings()

    def _undo_user_settings(self):
        mark = self.path / SETTINGS_FILE
        if not mark.exists():
            return
        for key, name in json.loads(mark.read_text()):
            self._tool("wine", "reg", "delete", rf"HKCU\{key}", "/v", name, "/f", check=False)
        mark.unlink()

    @contextlib.contextmanager
    def machine_key_removed(self, key):
        """Deletes a key of HKLM, as 32-bit programs see it, for the length of
        the block, and puts it back from an export made first;
        the next reset puts it back should the block never end."""
        self._put_removed_key_back()
        self._tool("wine", "reg", "export", key, rf"C:\{REMOVED_KEY_FILE}", "/reg:32", "/y")
        try:
            self._tool("wine", "reg", "delete", key, "/reg:32", "/f")
            yield
        finally:
            self._put_removed_key_back()

    def _put_removed_key_back(self):
        export = self.drive_c() / REMOVED_KEY_FILE
        if export.exists():
            self._tool("wine", "reg", "import", rf"C:\{REMOVED_KEY_FILE}", "/reg:32")
            export.unlink()

    @contextlib.contextmanager
    def system_file_aside(self, name):
        """Moves `name` out of a 32-bit program's system folder for the
        length of the block -> its path there, where a test may put a file
        of its own; the next reset puts the system's back should the block
        never end."""
        self._put_system_files_back()
        path = self.drive_c().joinpath(*SYSTEM_FOLDER, name)
        os.replace(path, path.with_name(name + ASIDE))
        try:
            yield path
        finally:
            self._put_system_files_back()

    def _put_system_files_back(self):
        folder = self.drive_c().joinpath(*SYSTEM_FOLDER)
        for aside in folder.glob("*" + ASIDE):
            os.replace(aside, folder / aside.name[:-len(ASIDE)])

    def reset(self):
        """Back to a new test's state: drive c: only, empty desktops, an
        empty Startup folder and nothing in the Start menu's Programs but
        what a new prefix has there, win10, no user settings left by a
        test, no machine key taken away, no system file moved aside, Wine's own
        rundll32.exe. (The rest
        of the registry and of drive_c is left as it is.)"""
        # System files first: Wine's reg tool, which undoes settings, needs
        # them.
        self._put_system_files_back()
        self._undo_user_settings()
        self._put_removed_key_back()
        self._put_back_rundll32()
        for link in self._drive_links():
            if link.name != "c:":
                link.unlink()
        kept = {self.startup_dir(), self.programs_dir() / "Administrative Tools"}
        for folder in (self.desktop_dir(), self.public_desktop_dir(), self.programs_dir(),
                       self.startup_dir()):
            if folder.is_symlink():     # emptying it would empty $HOME
                raise WineError(f"{folder} is a link out of the prefix")
            folder.mkdir(parents=True, exist_ok=True)
            for p in folder.iterdir():
                if p in kept:
                    continue
                if p.is_dir() and not p.is_symlink():
                    shutil.rmtree(p)
                else:
                    p.unlink()
        self.set_version(DEFAULT_VERSION)

    # --- the server -------------------------------------------------------

    def keep_server(self, seconds=None):
        """Keeps the wineserver (and so Wine's system processes) up, for
        ever or until `seconds` after the last program ends, so each run
        costs ~0.1 s instead of ~1.5 s. A new server is warmed up by a
        program with no output of its own: rundll32 starts the services and
        the desktop, which then hold /dev/null instead of a test's output."""
        opt = "-p" if seconds is None else f"-p{int(seconds)}"
        if self._tool("wineserver", opt, check=False) == 0:
            self._tool("wine", "rundll32.exe", check=False)

    def stop_server(self):
        self._tool("wineserver", "-k", check=False)
        self._tool("wineserver", "-w", check=False)

    # --- running programs -------------------------------------------------

    def start(self, win_path, args=(), cwd_win=None, extra_env=None):
        """Starts `wine win_path args...` -> Job.

        The Windows current directory is cwd_win, else the exe's folder. Wine
        takes it from the Unix current directory, mapped through the drive
        letters; a Unix directory on no drive gives a broken relative one,
        so the Unix cwd is always set to the folder behind cwd_win."""
        if cwd_win is None:
            exe = PureWindowsPath(win_path)
            cwd_win = str(exe.parent) if exe.drive else "C:\\"
        cwd = self.unix_path(cwd_win)
        argv = ["wine", str(win_path), *map(str, args)]
        return Job(argv, cwd, self.env(extra_env))

    def run(self, win_path, args=(), cwd_win=None, timeout=60, extra_env=None):
        """-> CompletedProcess(returncode, stdout bytes, stderr bytes)."""
        return self.start(win_path, args, cwd_win, extra_env).wait(timeout)


# --- prefixes that show windows ----------------------------------------------

# Without a font for the Chinese code page, Wine measures the dialog font as
# nothing: dialogs and their controls are laid out a few pixels wide, and a
# button then ignores BM_CLICK (its click lands outside it). Marlett draws
# the title bar's buttons. Both are copied into the prefix, so the bed's
# empty font list stays and the prefix sees no other font of the machine.
WINDOW_FONTS = (Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"),
                Path("/usr/share/wine/fonts/marlett.ttf"))
WINDOW_SETUP = 2
# Wine's setup, made without those fonts, stores a menu bar height measured
# on no font at all (two thousand million pixels): every window with a menu
# then has its client area below the screen. The height Windows has, in
# twips (negative), so that it follows the DPI.
WINDOW_REG = r"""REGEDIT4

[HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics]
"MenuHeight"="-270"
"""


def _add_window_fonts(prefix):
    fonts = prefix.drive_c() / "windows" / "Fonts"
    for font in WINDOW_FONTS:
        if not font.is_file():
            raise WineError(f"{font} is missing: run scripts/install-deps")
        shutil.copyfile(font, fonts / font.name)
    prefix.import_registry(WINDOW_REG)


def window_variant(plain):
    """The plain prefix (a Prefix) with the fonts windows need: still the
    null display driver, so no X server."""
    return Variant("window", WINDOW_SETUP, plain, _add_window_fonts)


# There is no window manager under Xvfb: a Wine desktop of its own holds the
# windows. Set in the registry, not by `explorer /desktop=`, which puts the
# program on a desktop another process does not see.
RENDER_REG = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="x11"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"
"""
RENDER_SETUP = 1


def _draw_on_x11(prefix):
    prefix.import_registry(RENDER_REG)


def render_variant(window):
    """The window prefix (a Prefix) drawing through X11 on a Wine desktop:
    its programs need DISPLAY in `extra_env`."""
    return Variant("render", RENDER_SETUP, window, _draw_on_x11)


def window_prefix(base):
    """The window variant of the plain prefix at `base`, beside it (not
    made yet: `ensure` makes it)."""
    base = Path(base)
    return Prefix(base.with_name(f"{base.name}-window"), window_variant(Prefix(base)))


def render_prefix(base):
    """The render variant of the plain prefix at `base`, beside it, made
    from its window variant."""
    base = Path(base)
    return Prefix(base.with_name(f"{base.name}-render"), render_variant(window_prefix(base)))


# --- command line -----------------------------------------------------------

RUN_LETTERS = "tuvwxy"


def cli_run(prefix, exe, args):
    """Runs a Unix-side exe with output passed straight through. Its folder
    gets drive T: (or the next free letter if T: is another folder's), left
    mapped so later runs of the same folder need no change."""
    exe = Path(exe).resolve()
    with prefix.lock():
        letter = next((l for l in RUN_LETTERS
                       if prefix.drive_path(l) in (None, exe.parent)), None)
        if letter is None:
            raise WineError(f"drives {RUN_LETTERS.upper()} all in use")
        prefix.map_drive(letter, exe.parent)
        # CTest reads our output until every holder closes it: the system
        # processes must not be started by the program itself.
        prefix.keep_server(seconds=30)
    # The caller's variables (GTEST_*, CTest's ENVIRONMENT) reach the
    # program; the display and the locale are the bed's.
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DISPLAY", "WAYLAND", "LANG", "LC_"))}
    env.update(prefix.env())
    argv = ["wine", f"{letter.upper()}:\\{exe.name}", *args]
    return subprocess.run(argv, cwd=exe.parent, env=env).returncode


def main(argv):
    if len(argv) in (2, 3) and argv[0] == "ensure":
        Prefix(argv[1]).ensure(*argv[2:])
        return 0
    if len(argv) == 2 and argv[0] == "ensure-render":
        render_prefix(argv[1]).ensure()
        return 0
    if len(argv) >= 3 and argv[0] == "run":
        return cli_run(Prefix(argv[1]).ensure(), argv[2], argv[3:])
    print(__doc__.split("\n\n")[2], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
