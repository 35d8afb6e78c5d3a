"""The end-to-end harness: a private X server with a window manager, a copy of the program
directory, and the program started on them, driven by XTest input and read back through other X clients.

Everything a scenario starts dies with it: the children get SIGKILL when the test process
goes (also when CTest kills it on its time-out), and each scenario has an alarm of its own.
"""

import collections
import contextlib
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BIN_DIR = os.environ.get("ZUP_BIN_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build", "bin"))
PROGRAM_FILES = ("zupgraf", "zupgraf.rcc", "vk_e7", "summenh.pif")
SCENARIO_SECONDS = float(os.environ.get("ZUP_E2E_TIMEOUT", "60"))

_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # PR_SET_PDEATHSIG: the child is killed when this process ends, however it ends.
    _libc.prctl(1, signal.SIGKILL)
    os.setpgrp()


class Timeout(AssertionError):
    pass


def wait_for(what, probe, timeout=10.0, step=0.05):
    """Polls probe() until it answers something true; fails the scenario after timeout."""
    end = time.monotonic() + timeout
    while True:
        got = probe()
        if got:
            return got
        if time.monotonic() > end:
            raise Timeout("timed out waiting for " + what)
        time.sleep(step)


class XServer:
    """Xvfb on the first free display number (the server picks it and tells us), managed by a
    window manager as every user's display is: openbox with the configuration Debian installs,
    so focus and activation go as they go for users."""

    def __init__(self, width=1280, height=1024):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset", "+extension", "XTEST"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        os.close(w)
        data = b""
        end = time.monotonic() + 15
        while not data.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(r, 64)
            if not chunk:
                break
            data += chunk
        os.close(r)
        if not data.strip().isdigit():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + data.strip().decode()
        self.wm = None
        self.wm = subprocess.Popen(
            ["openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"],
            env=dict(os.environ, DISPLAY=self.display), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        try:
            wait_for("the window manager", lambda: self.wm.poll() is not None or _window_manager_runs(self.display),
                     timeout=15)
        except Timeout:
            self.close()
            raise
        if self.wm.poll() is not None:
            self.close()
            raise RuntimeError("openbox did not start")

    def close(self):
        _kill(self.wm)
        _kill(self.proc)


def _window_manager_runs(display):
    """A window manager owns the selection WM_S0 of screen 0 once it manages the screen."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        return False
    try:
        sel = x11.XInternAtom(ctypes.c_void_p(dpy), b"WM_S0", 0)
        return x11.XGetSelectionOwner(ctypes.c_void_p(dpy), ctypes.c_ulong(sel)) != 0
    finally:
        x11.XCloseDisplay(ctypes.c_void_p(dpy))


def _kill(proc, grace=0.0):
    if proc is None or proc.poll() is not None:
        return
    if grace:
        proc.terminate()
        try:
            proc.wait(grace)
            return
        except subprocess.TimeoutExpired:
            pass
    with contextlib.suppress(ProcessLookupError):
        os.killpg(proc.pid, signal.SIGKILL)
    with contextlib.suppress(ProcessLookupError):
        proc.kill()
    proc.wait()


# Keysyms that the suite types and the US keymap of Xvfb lacks, as (lower, upper) pairs.
_EXTRA_KEYSYMS = [(0xE4, 0xC4), (0xF6, 0xD6), (0xFC, 0xDC), (0xDF, 0xDF), (0xB0, 0xB5)]


def _bind_umlauts(display):
    """Puts umlauts and ß on spare keys of the X server before the program starts, as a German
    keyboard has them. Else xdotool remaps a key for each such character, and every remap makes
    the program reload its keymap and drop the modifier state: keys typed then get lost."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open " + display)
    try:
        lo, hi = ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(ctypes.c_void_p(dpy), ctypes.byref(lo), ctypes.byref(hi))
        per = ctypes.c_int()
        count = hi.value - lo.value + 1
        syms = x11.XGetKeyboardMapping(ctypes.c_void_p(dpy), ctypes.c_ubyte(lo.value), count, ctypes.byref(per))
        free = [lo.value + k for k in range(count)
                if all(syms[k * per.value + j] == 0 for j in range(per.value))]
        x11.XFree(syms)
        for code, (lower, upper) in zip(reversed(free), _EXTRA_KEYSYMS):
            row = (ctypes.c_ulong * 2)(lower, upper)
            x11.XChangeKeyboardMapping(ctypes.c_void_p(dpy), code, 2, row, 1)
        x11.XSync(ctypes.c_void_p(dpy), 0)
    finally:
        x11.XCloseDisplay(ctypes.c_void_p(dpy))


class Session:
    """One X server and one running zupgraf on a private copy of the program directory.

    dirs: root (temporary), prog (ZUPGRAF_HOME, the program's copy), win (ZUPGRAF_WINDIR),
    run (XDG_RUNTIME_DIR) and work (for the scenario's own files).
    """

    def __init__(self, ini=None, start=True, dismiss_info=True):
        self.root = tempfile.mkdtemp(prefix="zup-e2e-")
        self.prog = self._dir("prog")
        self.win = self._dir("win")
        self.run = self._dir("run")
        self.work = self._dir("work")
        for f in PROGRAM_FILES:
            shutil.copy2(os.path.join(BIN_DIR, f), os.path.join(self.prog, f))
        if ini is not None:
            with open(os.path.join(self.win, "zupgraf.ini"), "w", encoding="latin-1") as f:
                f.write(ini)
        self.x = XServer()
        self.env = dict(os.environ)
        self.env.update(DISPLAY=self.x.display, QT_QPA_PLATFORM="xcb", ZUPGRAF_HOME=self.prog,
                        ZUPGRAF_WINDIR=self.win, XDG_RUNTIME_DIR=self.run, LANG="C.UTF-8",
                        LC_ALL="C.UTF-8", QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1")
        self.env.pop("XAUTHORITY", None)
        _bind_umlauts(self.x.display)
        self.proc = None
        self.helpers = []
        self.returncode = None
        if start:
            self.start(dismiss_info)

    def _dir(self, name):
        d = os.path.join(self.root, name)
        os.mkdir(d, 0o700)
        return d

    # ---- the program -------------------------------------------------------------------------

    def start(self, dismiss_info=True):
        if getattr(self, "out", None):
            self.out.close()
        self.out = open(os.path.join(self.root, "zupgraf.log"), "w+b")
        self.proc = subprocess.Popen([os.path.join(self.prog, "zupgraf")], cwd=self.prog, env=self.env,
                                     stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.STDOUT,
                                     preexec_fn=_die_with_parent)
        self.frame = self.wait_window("zup - Grafik.*", timeout=30)
        if dismiss_info:
            info = self.wait_window("Info")
            self.key("Return", window=info)
            self.wait_gone(info)
        return self.frame

    def log(self):
        if not getattr(self, "out", None):
            return ""
        self.out.flush()
        with open(self.out.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=15):
        """Waits for the program to end and answers its exit code; a sanitizer report fails."""
        try:
            self.returncode = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout("the program did not end")
        log = self.log()
        if "Sanitizer" in log or "runtime error:" in log:
            raise AssertionError("sanitizer report at exit:\n" + log[-6000:])
        return self.returncode

    def quit(self):
        """Ends the program as a user does: Alt+X, and "Nein" if it asks about saving."""
        if not self.alive():
            return
        self.key("Escape")
        self.focus(self.frame)
        self.key("alt+x")
        end = time.monotonic() + 10
        while self.alive() and time.monotonic() < end:
            if self.find_window("Achtung!"):
                self.answer("Achtung!", 1)
            time.sleep(0.1)
        code = self.wait_exit()
        if code != 0:
            raise AssertionError(f"the program ended with {code}:\n" + self.log()[-4000:])

    def close(self):
        for h in self.helpers:
            _kill(h)
        if self.proc is not None:
            _kill(self.proc)
        self.x.close()
        if getattr(self, "out", None):
            self.out.close()
        if os.environ.get("ZUP_E2E_KEEP"):
            print("kept", self.root, file=sys.stderr)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    # ---- X clients ---------------------------------------------------------------------------

    def tool(self, *args, input=None, check=True, timeout=10):
        r = subprocess.run(list(args), env=self.env, input=input, capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            raise AssertionError(f"{args[0]} failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
        return r.stdout

    def xdotool(self, *args, check=True):
        return self.tool("xdotool", *args, check=check).decode("utf-8", "replace")

    def find_window(self, title):
        """Visible top-level windows whose whole title matches the regular expression."""
        out = self.xdotool("search", "--onlyvisible", "--name", "^(" + title + ")$", check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, title, timeout=10):
        return wait_for(f'window "{title}"', lambda: self.find_window(title), timeout)[0]

    def wait_gone(self, window, timeout=10):
        def gone():
            r = subprocess.run(["xdotool", "getwindowname", str(window)], env=self.env, capture_output=True)
            if r.returncode != 0:
                return True
            vis = self.xdotool("search", "--onlyvisible", "--name", ".*", check=False).split()
            return str(window) not in vis
        wait_for(f"window {window} to close", gone, timeout)

    def title(self, window):
        return self.xdotool("getwindowname", str(window)).rstrip("\n")

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self.xdotool("getwindowgeometry", "--shell", str(window))
        v = dict(line.split("=", 1) for line in out.split())
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    def focus(self, window):
        """Activates the window through the window manager, as a click on it does."""
        self.xdotool("windowactivate", "--sync", str(window), check=False)

    def key(self, *keys, window=None, delay=30):
        """Key presses through XTest, to the window that has the focus (or is given it)."""
        if window is not None:
            self.focus(window)
        self.xdotool("key", "--delay", str(delay), *keys)

    def type(self, text, delay=12):
        self.xdotool("type", "--delay", str(delay), "--", text)

    def answer(self, title, button=0, timeout=10):
        """Waits for the dialog and presses its button number `button` (0: the one that has the
        focus when it opens) by Tab and space, as a keyboard user does."""
        box = self.wait_window(title, timeout)
        self.focus(box)
        self.key(*(["Tab"] * button), "space")
        self.wait_gone(box)

    def wait_file(self, path, timeout=10):
        """Waits until the file exists and its size holds still."""
        def done():
            try:
                size = os.path.getsize(path)
            except OSError:
                return False
            time.sleep(0.1)
            return os.path.getsize(path) == size
        wait_for(path, done, timeout)

    def file_dialog(self, title, path, timeout=10):
        """Answers the file dialog by typing the whole path into its name field and Return."""
        box = self.wait_window(title, timeout)
        self.focus(box)
        self.key("ctrl+a")
        self.type(path)
        self.key("Return")
        self.wait_gone(box)
        self.settle()

    def menu(self, *keys):
        """Chooses a menu item by mnemonics from the sheet: menu("d", "u") is Alt+D, U. The
        item keys go only into an open menu."""
        self.focus_sheet()
        self.key("alt+" + keys[0])
        wait_for("the menu to open", self.others, timeout=3)
        if keys[1:]:
            self.key(*keys[1:])

    def others(self):
        """The program's visible top-level windows besides the frame (dialogs, open menus); the
        window manager's frames around them are not the program's."""
        if not self.alive():
            return set()
        ids = self.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid), check=False).split()
        return {int(w) for w in ids} - {self.frame}

    def wait_idle(self, timeout=20):
        """Waits until no dialog (a progress box, say) is open."""
        wait_for("the dialogs to close", lambda: not self.others(), timeout)

    def settle(self, appear=0.8, timeout=30):
        """After a command that may show a progress box (a paste, an import): waits a moment
        for the box to come, then for it to go. Keys pressed meanwhile would run inside it."""
        with contextlib.suppress(Timeout):
            wait_for("a progress box", self.others, timeout=appear)
        self.wait_idle(timeout)

    def focus_sheet(self):
        """Keyboard focus to the frame and, by its accelerator Alt+1, to the sheet, once no
        dialog is open."""
        self.wait_idle()
        self.focus(self.frame)
        self.key("alt+1")

    def copy_cells(self, keys=("ctrl+c",), attempts=3):
        """Presses the copy keys and answers the clipboard text that the program then owns.
        Keys that a closing progress box swallowed are pressed again (they are idempotent)."""
        sentinel = b"e2e-sentinel"
        self.set_clipboard(sentinel)
        for attempt in range(attempts):
            self.wait_idle()
            self.key(*keys)
            try:
                got = wait_for("the program to own the clipboard",
                               lambda: (lambda c: (c,) if c != sentinel else None)(self.clipboard()), timeout=4)
                return got[0]
            except Timeout:
                if attempt == attempts - 1:
                    raise

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", str(button))

    def drag(self, x0, y0, x1, y1, steps=10):
        """Presses at (x0, y0), moves in steps to (x1, y1) and releases, as a hand does: with
        steps=1 the mouse jumps there in one move."""
        self.xdotool("mousemove", "--sync", str(x0), str(y0), "mousedown", "1")
        time.sleep(0.1)
        for i in range(1, steps + 1):
            self.xdotool("mousemove", "--sync", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps))
            time.sleep(0.02)
        self.xdotool("mouseup", "1")

    # ---- the clipboard, as another X client sees it --------------------------------------------

    def clipboard(self, timeout=5):
        """The clipboard's text as bytes (UTF-8), read by xclip."""
        def read():
            r = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"], env=self.env,
                               capture_output=True, timeout=5)
            return (r.stdout,) if r.returncode == 0 else None
        return wait_for("clipboard text", read, timeout)[0]

    def set_clipboard(self, data: bytes):
        """Another client owns the clipboard with this text (until someone else takes it)."""
        p = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet", "-t", "UTF8_STRING"], env=self.env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=_die_with_parent)
        p.stdin.write(data)
        p.stdin.close()
        self.helpers.append(p)
        wait_for("xclip to own the clipboard", lambda: self.clipboard() == data)

    # ---- pixels --------------------------------------------------------------------------------

    def pixels(self, x, y, w, h):
        """The screen's region as a list of (r, g, b) tuples, row by row."""
        raw = self.tool("import", "-silent", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                        "-depth", "8", "rgb:-", timeout=20)
        return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]

    def settled_colours(self, region, timeout=10):
        """Colour counts of a region once two screenshots in a row agree (the paint is over)."""
        last = None
        end = time.monotonic() + timeout
        while True:
            now = collections.Counter(self.pixels(*region))
            if now == last or time.monotonic() > end:
                return now
            last = now
            time.sleep(0.1)

    def count_colour(self, region, colour, tol=0):
        px = self.pixels(*region)
        return sum(1 for p in px if all(abs(a - b) <= tol for a, b in zip(p, colour)))


class Scenario(unittest.TestCase):
    """A test method under an alarm; on failure the program's output is shown."""

    def setUp(self):
        def on_alarm(signum, frame):
            raise Timeout(f"scenario took longer than {SCENARIO_SECONDS} s")
        signal.signal(signal.SIGALRM, on_alarm)
        signal.setitimer(signal.ITIMER_REAL, SCENARIO_SECONDS)

    def tearDown(self):
        signal.setitimer(signal.ITIMER_REAL, 0)
        result = self._outcome.result
        failed = any(t is self for t, _ in result.errors + result.failures)
        s = getattr(self, "s", None)
        if failed and s is not None:
            sys.stderr.write("---- program output ----\n" + s.log()[-4000:] + "\n")
            with contextlib.suppress(Exception):
                shot = os.path.join(os.getcwd(), f"e2e-{self.id()}.png")
                s.tool("import", "-silent", "-window", "root", shot, timeout=20)
                sys.stderr.write("screen: " + shot + "\n")


class ProgramTest(Scenario):
    """A scenario class: one program for all its test methods (started in setUpClass).
    Methods run in name order; each one leaves the program idle with no dialog open."""

    INI = None

    @classmethod
    def setUpClass(cls):
        cls.s = Session(ini=cls.INI)

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.s.alive():
                cls.s.quit()
        finally:
            cls.s.close()


def main():
    unittest.main(verbosity=2)
