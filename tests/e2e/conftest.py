"""Fixtures for the end-to-end tests, which run the Windows build under Wine.

`prefix` is one Wine prefix for the whole session (made on first use, its
server kept up), one per worker when the tests run in parallel; `bed`
resets it before each test and maps drive letters to folders under the
test's tmp_path.
"""
import os
import sys
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tests"))
import renderbed  # noqa: E402
import winebed  # noqa: E402

BUILD_DIR = Path(os.environ.get("RESTORE_BUILD_DIR", REPO / "build" / "win32"))
PREFIX_DIR = Path(os.environ.get("RESTORE_WINEPREFIX",
                                 REPO / "build" / "win32" / "wineprefix"))
# Under pytest-xdist (-n N) each worker (gw0, gw1...) has a prefix and a
# server of its own, copied from PREFIX_DIR: tests change the prefix's
# drives, desktop, registry and system files, so no two may share one.
WORKER = os.environ.get("PYTEST_XDIST_WORKER")


def pytest_configure(config):
    config.addinivalue_line("markers", "lengthy: among the longest tests, so it is started first")
    config.addinivalue_line("markers", "render: draws through X11 under Xvfb and reads screenshots")
    config.addinivalue_line("markers", "alone: measures speed, so scripts/test runs it after the parallel "
                                       "workers, with the cores to itself")


def pytest_collection_modifyitems(items):
    # Parallel workers take the tests in this order: a lengthy one taken
    # last would keep one worker busy long after the others ran out.
    items.sort(key=lambda item: item.get_closest_marker("lengthy") is None)


class Bed:
    """The session's prefix, fresh for one test. Everything Prefix has
    (run, start, desktop_dir, set_version, win_path, ...) is reachable here;
    programs still running at the end of the test are killed."""

    def __init__(self, prefix, tmp_path):
        self.prefix = prefix
        self.tmp_path = tmp_path
        self.jobs = []

    def __getattr__(self, name):
        return getattr(self.prefix, name)

    def drive(self, letter):
        """Maps `letter` to tmp_path/drive_<letter> -> that folder."""
        folder = self.tmp_path / f"drive_{letter.lower()}"
        folder.mkdir(exist_ok=True)
        self.prefix.map_drive(letter, folder)
        return folder

    def put(self, src, win_dir, name=None):
        """Copies a Unix file into a folder on a mapped drive (made if
        missing), renamed when `name` is given -> the copy's Windows path."""
        from programs import place
        return self.prefix.win_path(place(src, self.prefix.unix_path(win_dir), name))

    def start(self, *args, **kwargs):
        job = self.prefix.start(*args, **kwargs)
        self.jobs.append(job)
        return job

    def run(self, win_path, args=(), cwd_win=None, timeout=60, extra_env=None):
        return self.start(win_path, args, cwd_win, extra_env).wait(timeout)

    def close(self):
        for job in self.jobs:
            if job.popen.poll() is None:
                job.popen.kill()
                job.popen.wait()


def served(p):
    """Keeps the prefix's server up for the session (a fixture's body)."""
    p.stop_server()     # one left by scripts/wine-run would time out mid-run
    p.keep_server()
    yield p
    p.stop_server()


def worker_copy(shared):
    """The bed's prefix, or a variant of it (see winebed.Variant), for this
    worker: under pytest-xdist a copy of its own of the shared one."""
    if WORKER:
        return winebed.Prefix(shared.path.with_name(f"{shared.path.name}-{WORKER}"),
                              shared.variant).ensure(template=shared.path)
    return shared.ensure()


@pytest.fixture(scope="session")
def prefix():
    yield from served(worker_copy(winebed.Prefix(PREFIX_DIR)))


def fresh(b):
    """A test's bed on a reset prefix, its programs ended after the test (a
    fixture's body)."""
    b.prefix.reset()
    yield b
    b.close()


@pytest.fixture
def bed(prefix, tmp_path):
    yield from fresh(Bed(prefix, tmp_path))


@pytest.fixture(scope="session")
def window_prefix():
    """The bed's prefix with the fonts windows are laid out with; still no
    X server. Its own, so that no other test's program sees those fonts."""
    yield from served(worker_copy(winebed.window_prefix(PREFIX_DIR)))


@pytest.fixture
def window_bed(window_prefix, tmp_path):
    """A bed for a window program, read and driven by tests.window_probe."""
    yield from fresh(Bed(window_prefix, tmp_path))


@pytest.fixture(scope="session")
def xvfb():
    missing = renderbed.missing_tools()
    if missing:
        pytest.skip(f"not installed: {' '.join(missing)} (scripts/install-deps installs them)")
    x = renderbed.Xvfb()
    yield x
    x.stop()


@pytest.fixture(scope="session")
def render_prefix(xvfb):
    """The window prefix drawing on this worker's X server."""
    p = worker_copy(winebed.render_prefix(PREFIX_DIR))
    p.extra_env["DISPLAY"] = xvfb.display
    p.stop_server()
    renderbed.set_dpi(p, 96)
    p.dpi = 96
    yield from served(p)


class RenderBed(Bed):
    """A bed whose programs draw: `screenshot` takes a window's picture."""

    def __init__(self, prefix, tmp_path, xvfb):
        super().__init__(prefix, tmp_path)
        self.xvfb = xvfb

    def use_dpi(self, dpi):
        """Every program started from now on sees `dpi` (96 or 144); the
        programs still running are ended, with the server."""
        if dpi != self.prefix.dpi:
            self.close()
            renderbed.set_dpi(self.prefix, dpi)
            self.prefix.dpi = dpi
            self.prefix.keep_server()

    def screenshot(self, title, png):
        renderbed.screenshot(self.xvfb, title, png)
        return renderbed.Picture(png)


@pytest.fixture
def render_bed(render_prefix, xvfb, tmp_path):
    b = RenderBed(render_prefix, tmp_path, xvfb)
    b.use_dpi(96)       # another test may have left 144
    yield from fresh(b)
