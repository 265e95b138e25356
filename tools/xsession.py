"""The real program under its own Xvfb display, driven with X events (xdotool).

Shared by tools/screenshots and tools/package-trial. A Display is one Xvfb
server; a Session is one run of the program in it, with a home folder of its
own, optionally as another user and with a Qt scale factor.
"""

import os
import subprocess
import time

MAIN_TITLE = "ミクタ問題"
DIALOG_TITLE = "ユーザ名"


class Display:
    """An Xvfb server of the given size in device pixels; any local user may connect."""

    def __init__(self, width=1280, height=1024):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      f"{width}x{height}x24", "-nolisten", "tcp", "-ac"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number.isdigit():
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError("no display server could be started")
        self.number = int(number)

    def close(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


class Session:
    def __init__(self, program, home, display, scale=None, user=None, lang="ja_JP.UTF-8"):
        self.program = program
        self.home = home
        self.user = user
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "DISPLAY": f":{display.number}",
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "QT_QPA_PLATFORM": "xcb",
            "LANG": lang,
        }
        if scale:
            self.env["QT_SCALE_FACTOR"] = str(scale)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.proc = None

    def xdo(self, *args):
        # xdotool reads the text it types in its own locale, which must exist.
        env = dict(self.env, LC_ALL="C.UTF-8")
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout

    def start(self, args=()):
        command = [self.program, *args]
        if self.user:
            command = ["runuser", "-u", self.user, "--", "env", *[f"{k}={v}" for k, v in self.env.items()],
                       self.program, *args]
        self.proc = subprocess.Popen(command, cwd=self.home, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def windows(self):
        """Visible top-level windows: (id, title)."""
        found = []
        for wid in self.xdo("search", "--onlyvisible", "--name", ".").split():
            found.append((wid, self.xdo("getwindowname", wid).strip()))
        return found

    def window(self, title, timeout=10.0, exclude=()):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                return None
            # Titles are matched here, not by xdotool's pattern, which depends
            # on the locale for characters beyond ASCII.
            for wid, name in self.windows():
                if title in name and wid not in exclude:
                    return wid
            time.sleep(0.05)
        return None

    def geometry(self, wid):
        x = y = w = h = 0
        for line in self.xdo("getwindowgeometry", wid).splitlines():
            if "Position:" in line:
                x, y = (int(v) for v in line.split()[1].split(","))
            if "Geometry:" in line:
                w, h = (int(v) for v in line.split()[1].split("x"))
        return x, y, w, h

    def click(self, x, y, double=False):
        self.xdo("mousemove", str(int(x)), str(int(y)))
        time.sleep(0.05)
        self.xdo("click", *(["--repeat", "2", "--delay", "80"] if double else []), "1")

    def keys(self, *keys, delay=0.05):
        for key in keys:
            self.xdo("key", key)
            time.sleep(delay)

    def type(self, text):
        self.xdo("type", "--delay", "40", text)

    def sign_in(self, number):
        """Answers the student-number dialog; True once the main window is up."""
        if not self.window(DIALOG_TITLE):
            return False
        time.sleep(0.2)
        self.type(number)
        self.keys("Return")
        if not self.window(MAIN_TITLE):
            return False
        time.sleep(2.0)  # the splash's second and the first restore
        return self.proc.poll() is None

    def wait(self, timeout=15):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None
