"""A private X server with a window manager, and the real kestrova driven through it.

Starts Xvfb on a display number of its own and openbox on it, runs kestrova with its state report
(KESTROVA_STATE_REPORT) and gives input with xdotool. Every wait polls a condition with a bound:
nothing here sleeps for a fixed time to let the program catch up.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from missing_tools import stop_if_missing  # noqa: E402
TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo")


def require_tools():
    """Returns when the tools are there; else exits skipped, or failed under KESTROVA_REQUIRE_FIXTURES=1."""
    stop_if_missing([tool for tool in TOOLS if shutil.which(tool) is None])


def wait_for(condition, what, timeout=30.0):
    """Polls condition until it returns a true value, which is returned; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("attendu en vain : " + what)
        time.sleep(0.05)


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    @staticmethod
    def parse(text):
        return Rect(*[int(v) for v in text.split(",")])

    @property
    def right(self):
        return self.x + self.w

    @property
    def bottom(self):
        return self.y + self.h

    def center(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def contains(self, other):
        return (other.x >= self.x and other.y >= self.y and other.right <= self.right
                and other.bottom <= self.bottom)

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.x, self.y, self.w, self.h)


class State:
    """One state report of the program: named widgets, table columns, popups, screen, focus."""

    def __init__(self, text):
        self.widgets = {}   # name -> (class, Rect, text); the last shown one of a name
        self.every = {}     # name -> [Rect] of every shown widget of that name
        self.columns = {}   # table name -> list of (title, Rect, first row's text), shown columns in order
        self.values = {}    # table name.key -> value
        self.popups = []    # (class, name, Rect)
        self.windows = []   # (class, name, Rect, title) of shown windows
        self.screen = None
        self.focus = ""
        for line in text.splitlines():
            parts = line.split("\t")
            if parts[0] == "@popup":
                self.popups.append((parts[1], parts[2], Rect.parse(parts[3])))
            elif parts[0] == "@fenetre":
                self.windows.append((parts[1], parts[2], Rect.parse(parts[3]), parts[4]))
            elif parts[0] == "@ecran":
                self.screen = Rect.parse(parts[1])
            elif parts[0] == "@focus":
                self.focus = parts[1] if len(parts) > 1 else ""
            elif ".colonne" in parts[0]:
                table = parts[0].split(".colonne")[0]
                self.columns.setdefault(table, []).append((parts[1], Rect.parse(parts[2]), parts[3]))
            elif "." in parts[0] and len(parts) == 2:
                self.values[parts[0]] = parts[1]
            elif len(parts) >= 4:
                self.widgets[parts[0]] = (parts[1], Rect.parse(parts[2]), parts[3])
                self.every.setdefault(parts[0], []).append(self.widgets[parts[0]][1])

    def rect(self, name):
        return self.widgets[name][1] if name in self.widgets else None

    def text(self, name):
        return self.widgets[name][2] if name in self.widgets else None

    def column(self, table, title):
        for shown_title, rect, first in self.columns.get(table, []):
            if shown_title == title:
                return rect
        return None


class Session:
    """Xvfb at width x height with openbox, and at most one kestrova at a time."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.temp = tempfile.mkdtemp(prefix="kestrova-x11-")
        self.processes = []
        self.program = None
        self.window = None
        self.display = self._start_server()
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        for key in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                    "QT_ENABLE_HIGHDPI_SCALING", "XAUTHORITY"):
            self.env.pop(key, None)
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(self._window_manager_ready, "openbox prêt")

    def _start_server(self):
        # A display number of its own: from the pid, the next free one when taken.
        for attempt in range(200):
            number = 200 + (os.getpid() * 7 + attempt) % 3000
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            server = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % (self.width, self.height),
                 "-nolisten", "tcp", "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: server.poll() is not None or os.path.exists("/tmp/.X11-unix/X%d" % number),
                         "Xvfb :%d" % number, 20)
            except AssertionError:
                server.kill()
                continue
            if server.poll() is None:
                self.processes.append(server)
                return ":%d" % number
        raise AssertionError("aucun numéro d'affichage libre pour Xvfb")

    def _window_manager_ready(self):
        result = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in result

    def run(self, command, check=True):
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=60)
        if check and done.returncode != 0:
            raise AssertionError("%s : %s" % (" ".join(command), done.stderr))
        return done.stdout

    def xdo(self, *args):
        return self.run(["xdotool"] + [str(a) for a in args])

    # The program

    def start(self, kestrova, folder, *args):
        self.report = os.path.join(self.temp, "etat.txt")
        if os.path.exists(self.report):
            os.remove(self.report)
        env = dict(self.env, KESTROVA_STATE_REPORT=self.report)
        self.log = open(os.path.join(self.temp, "kestrova.log"), "w")
        # Every check starts as specified: nothing remembered from another run, nothing kept.
        self.program = subprocess.Popen([kestrova] + list(args) + ["--sans-reglages"], cwd=folder, env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        # Start-up on a loaded machine may take a while.
        self.window = wait_for(self._main_window, "la fenêtre de kestrova", 120)
        # Placed by the window manager: the report and the X server agree on where the window is.
        wait_for(self._settled, "la fenêtre placée", 60)
        return self.window

    def _settled(self):
        state = self.state()
        client, _ = self.frame(self.window)
        return state.screen and any(repr(rect) == repr(client) for _, _, rect, _ in state.windows)

    def _main_window(self):
        if self.program.poll() is not None:
            raise AssertionError("kestrova s'est arrêté (%d) : %s" % (self.program.returncode, self.logged()))
        found = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid)], check=False)
        windows = found.split()
        return windows[0] if windows else None

    def logged(self):
        with open(os.path.join(self.temp, "kestrova.log")) as log:
            return log.read()

    def diagnosis(self):
        """What a failed wait leaves to look at: the program's threads, its windows, the report."""
        lines = []
        if self.program is not None and self.program.poll() is None:
            pid = self.program.pid
            for task in sorted(os.listdir("/proc/%d/task" % pid)):
                try:
                    with open("/proc/%d/task/%s/stat" % (pid, task)) as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                    with open("/proc/%d/task/%s/comm" % (pid, task)) as comm:
                        name = comm.read().strip()
                    with open("/proc/%d/task/%s/wchan" % (pid, task)) as wchan:
                        waits = wchan.read().strip()
                    lines.append("fil %s %s : état %s, attente %s, temps %s+%s" % (
                        task, name, fields[0], waits, fields[11], fields[12]))
                except OSError:
                    pass
        lines.append(self.run(["xwininfo", "-root", "-tree"], check=False)[:4000])
        if self.window:
            lines.append(self.run(["xprop", "-id", self.window, "WM_STATE", "_NET_WM_STATE", "_NET_FRAME_EXTENTS",
                                   "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS"], check=False))
        lines.append(self.run(["xprop", "-root", "_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"], check=False))
        lines.append("rapport d'état : " + ("présent" if os.path.exists(self.report) else "absent"))
        processes = [p.poll() is None for p in self.processes]
        lines.append("Xvfb et openbox en marche : %s" % processes)
        return "\n".join(lines)

    def state(self):
        try:
            with open(self.report, encoding="utf-8") as report:
                return State(report.read())
        except FileNotFoundError:
            return State("")

    def wait_state(self, condition, what, timeout=30.0):
        """Waits for a state report for which condition(state) is true, and returns it."""
        found = []

        def holds():
            if self.program is not None and self.program.poll() is not None:
                raise AssertionError("kestrova s'est arrêté (%d) pendant : %s\n%s"
                                     % (self.program.returncode, what, self.logged()))
            state = self.state()
            if condition(state):
                found.append(state)
                return True
            return False

        wait_for(holds, what, timeout)
        return found[0]

    def wait_stable(self, name, timeout=30.0):
        """The rectangle of a shown widget once it stays the same for half a second."""
        seen = []

        def stable():
            rect = self.state().rect(name)
            now = time.monotonic()
            if rect is None or not seen or repr(seen[0]) != repr(rect):
                seen[:] = [rect, now]
                return None
            return rect if now - seen[1] >= 0.5 else None

        return wait_for(stable, "%s immobile" % name, timeout)

    def frame(self, window):
        """The window's frame on the screen (client geometry and the window manager's extents)."""
        info = self.run(["xwininfo", "-id", window])
        values = {}
        for line in info.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"):
                if line.startswith(key):
                    values[key] = int(line.split(":")[1])
        extents = self.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"])
        left, right, top, bottom = [int(v) for v in extents.split("=")[1].split(",")]
        client = Rect(values["Absolute upper-left X:"], values["Absolute upper-left Y:"],
                      values["Width:"], values["Height:"])
        return client, Rect(client.x - left, client.y - top, client.w + left + right, client.h + top + bottom)

    def click(self, x, y, button=1, modifiers=None, repeat=1):
        self.xdo("mousemove", "--sync", x, y)
        if modifiers:
            self.xdo("keydown", modifiers)
        self.xdo("click", "--repeat", repeat, "--delay", 80, button)
        if modifiers:
            self.xdo("keyup", modifiers)

    def drag(self, x0, y0, x1, y1):
        self.xdo("mousemove", "--sync", x0, y0)
        self.xdo("mousedown", 1)
        steps = 8
        for i in range(1, steps + 1):
            self.xdo("mousemove", "--sync", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        self.xdo("mouseup", 1)

    def close(self):
        if self.program is not None and self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(10)
            except subprocess.TimeoutExpired:
                self.program.kill()
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.temp, ignore_errors=True)


def demo_folder(kestrova_demo, parent):
    folder = os.path.join(parent, "demo")
    subprocess.run([kestrova_demo, folder, "--servos", "40"], check=True, capture_output=True, timeout=120)
    return folder
