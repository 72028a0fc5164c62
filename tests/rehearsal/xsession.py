"""The X side of the rehearsal: a private Xvfb, key presses through xdotool, windows by title,
screenshots read as PPM (P6) pictures."""

import os
import re
import subprocess
import time


class XError(RuntimeError):
    pass


class XSession:
    """One Xvfb server at 1920x1080 and the tools that act on it."""

    def __init__(self, display=None, screens=1, width=1920, height=1080):
        self.width, self.height, self.screens = width, height, screens
        self.helpers = []
        self.host = None
        args = []
        for i in range(screens):
            # Displays as separate X screens, which Qt offers as separate displays.
            args += ["-screen", str(i), "%dx%dx24" % (width, height)]
        self.server, self.display = self.launch(["Xvfb"], display, args)
        self.env = dict(os.environ, DISPLAY=self.display)
        deadline = time.monotonic() + 20
        while subprocess.call(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL) != 0:
            if self.server.poll() is not None or time.monotonic() > deadline:
                raise XError("the X server on %s did not come up" % self.display)
            time.sleep(0.1)

    @staticmethod
    def launch(command, display, args, env=None):
        """Starts an X server; without a display number it picks a free one and reports it."""
        args = command + ([display] if display else []) + args + ["-nolisten", "tcp", "-noreset"]
        if display:
            return subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL), display
        read_fd, write_fd = os.pipe()
        server = subprocess.Popen(args + ["-displayfd", str(write_fd)], env=env, pass_fds=(write_fd,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            raise XError("%s did not start (no display number reported)" % command[0])
        return server, ":" + number.decode().strip()

    def close(self):
        for p in self.helpers:
            if p.poll() is None:
                p.terminate()
        for server in (self.server, self.host):
            if server and server.poll() is None:
                server.terminate()
                try:
                    server.wait(5)
                except subprocess.TimeoutExpired:
                    server.kill()

    # ------------------------------------------------------------------ tools

    def run(self, *args, check=True):
        out = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if check and out.returncode != 0:
            raise XError("%s failed: %s" % (" ".join(args), out.stderr.decode(errors="replace").strip()))
        return out.stdout.decode(errors="replace")

    def key(self, *keys):
        """Real key presses (press and release each) sent to the window that has the focus."""
        self.run("xdotool", "key", "--delay", "60", *keys)

    def keydown(self, key):
        self.run("xdotool", "keydown", key)

    def keyup(self, key):
        self.run("xdotool", "keyup", key)

    def click(self, wid, dx, dy):
        """A real left click at (dx, dy) inside the window."""
        self.run("xdotool", "mousemove", "--window", wid, str(dx), str(dy), "click", "1")

    def type(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    def set_clipboard(self, text):
        """Own the clipboard with xclip (it serves the text until another owner takes over)."""
        p = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "0", "-quiet"], env=self.env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.stdin.write(text.encode("utf-8"))
        p.stdin.close()
        self.helpers.append(p)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            got = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
            if got.decode("utf-8", errors="replace") == text:
                return
            time.sleep(0.1)
        raise XError("the clipboard does not hold the pasted text")

    # ---------------------------------------------------------------- windows

    def windows(self):
        """The visible top-level windows as {id: title}."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", ".*", check=False)
        found = {}
        for wid in out.split():
            name = self.run("xdotool", "getwindowname", wid, check=False).strip()
            # Qt appends " — <application name>" to a title that does not hold it.
            found[wid] = name.split(" \u2014 ")[0]
        return found

    def find(self, pattern):
        """The visible windows whose title matches the regular expression."""
        rx = re.compile(pattern)
        return {w: t for w, t in self.windows().items() if rx.search(t)}

    def wait_window(self, pattern, timeout=15.0, gone=False):
        """Waits until a visible window's title matches (or, with gone, until none does).
        Returns the matching {id: title} (empty when gone)."""
        deadline = time.monotonic() + timeout
        while True:
            hits = self.find(pattern)
            if bool(hits) != gone:
                return hits
            if time.monotonic() > deadline:
                return None
            time.sleep(0.1)

    def geometry(self, wid):
        out = self.run("xdotool", "getwindowgeometry", "--shell", wid, check=False)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        try:
            x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except KeyError:
            return None
        # Screens side by side: the second one's windows to the right of the first.
        return (x + int(values.get("SCREEN", 0)) * self.width, y, w, h)

    def focused_title(self):
        wid = self.run("xdotool", "getwindowfocus", check=False).strip()
        if not wid:
            return ""
        return self.run("xdotool", "getwindowname", wid, check=False).strip().split(" \u2014 ")[0]

    # ------------------------------------------------------------ screenshots

    def screenshot(self, png_path):
        """Grabs every screen (side by side); saves a PNG and returns the picture for analysis."""
        pictures = []
        for i in range(self.screens):
            env = dict(self.env, DISPLAY="%s.%d" % (self.display, i))
            raw = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if raw.returncode != 0 or not raw.stdout:
                raise XError("screenshot failed: " + raw.stderr.decode(errors="replace"))
            pictures.append(Picture.from_ppm(raw.stdout))
        picture = Picture.side_by_side(pictures)
        ppm = b"P6\n%d %d\n255\n" % (picture.width, picture.height) + picture.pixels
        subprocess.run(["convert", "ppm:-", png_path], input=ppm, env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return picture


class Picture:
    """An 8-bit RGB picture from a binary PPM."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def from_ppm(data):
        fields = []
        at = 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at) + 1
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise XError("unexpected picture format %r" % fields[:1])
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, data[at + 1:at + 1 + width * height * 3])

    @staticmethod
    def side_by_side(pictures):
        if len(pictures) == 1:
            return pictures[0]
        height = pictures[0].height
        rows = []
        for y in range(height):
            rows.extend(p.row(y) for p in pictures)
        return Picture(sum(p.width for p in pictures), height, b"".join(rows))

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        start = (y * self.width + x0) * 3
        return self.pixels[start:start + (x1 - x0) * 3]

    def colours(self, box):
        """The distinct colours in box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = box
        seen = set()
        for y in range(y0, y1):
            row = self.row(y, x0, x1)
            seen.update(row[i:i + 3] for i in range(0, len(row), 3))
        return seen

    def edges(self, box, step=40):
        """The pixels of box (every other row) that differ sharply from their right neighbour
        (channel differences adding up to more than step): the outlines of text and pictures,
        where a smooth gradient or a plain sheet has none."""
        x0, y0, x1, y1 = box
        count = 0
        for y in range(y0, y1, 2):
            row = self.row(y, x0, x1)
            for i in range(0, len(row) - 3, 3):
                if abs(row[i] - row[i + 3]) + abs(row[i + 1] - row[i + 4]) + abs(row[i + 2] - row[i + 5]) > step:
                    count += 1
        return count

    def dark_share(self, box, limit=40):
        """The share of pixels in box whose channels are all below limit (near black)."""
        x0, y0, x1, y1 = box
        dark = total = 0
        for y in range(y0, y1, 2):
            row = self.row(y, x0, x1)
            for i in range(0, len(row), 6):
                total += 1
                if row[i] < limit and row[i + 1] < limit and row[i + 2] < limit:
                    dark += 1
        return dark / total if total else 0.0

    def stripes(self, box, limit=40):
        """How often, from top to bottom of box, a mostly dark row follows a mostly light one or
        the other way round: thin dark bands across the area give many changes."""
        x0, y0, x1, y1 = box
        changes = 0
        previous = None
        for y in range(y0, y1):
            row = self.row(y, x0, x1)
            dark = total = 0
            for i in range(0, len(row), 24):
                total += 1
                if row[i] < limit and row[i + 1] < limit and row[i + 2] < limit:
                    dark += 1
            state = dark * 2 > total
            if previous is not None and state != previous:
                changes += 1
            previous = state
        return changes

    def uniform_rows(self, box):
        """The share of rows of box made of one colour from edge to edge."""
        x0, y0, x1, y1 = box
        uniform = 0
        for y in range(y0, y1):
            row = self.row(y, x0, x1)
            if row == row[:3] * (len(row) // 3):
                uniform += 1
        return uniform / max(1, y1 - y0)
