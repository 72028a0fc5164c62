#!/usr/bin/env python3
"""A rehearsal of an evening on the real program.

Starts a private X server (Xvfb, 1920x1080), runs build/bin/belmor-lottery on a fresh program
folder and drives it with real X key events (xdotool), as an operator would: first start and
login, the screen lock, a new project, five formal prizes through the prize wizard, a few hundred
participants pasted from the clipboard into the list window, full screen, every formal prize drawn
with the space bar (one start held down for two seconds, one stop held down, a double press
150 ms apart, a refused action during a roll), a temporary prize, an invalidation, a
supplementary draw, the notice of all winners and the winner list's text export.

Then it checks what the evening left: the database (lumo.mdb, read with sqlite3), one winners
file per recorded draw holding exactly that draw's winners, the notice on screen (not blank, not
striped) and the recorded draws against the presses.

It waits on the program's state (windows by title, the database, files); the only fixed pauses
are the pacing of the presses (a roll of about two seconds, the winners shown for about two).

Every failed check is printed as "FAIL <check>: expected ..., seen ..."; the exit status is 1
when any check failed. Screenshots go to the output folder (and with --copy-shots to another).
"""

import argparse
import os
import re
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, XError  # noqa: E402

PASSWORD = "rehearsal"
PARTICIPANTS = 300
# Formal prizes: (quantity, winners per draw). Drawn from the last to the first (the program's
# default order), 7 draws, 38 winners.
PRIZES = [(1, 1), (2, 2), (5, 5), (10, 5), (20, 10)]
ROLL = 2.0      # seconds a draw rolls before the stop press
SHOWN = 2.0     # seconds the winners stay on screen before the next press

# Window titles, in the Traditional and the Simplified script.
T_LOGIN = r"^(軟件登錄|软件登录)$"
T_MAIN = r"--\d{7}$"
T_LOCK = r"^(屏幕鎖定|屏幕锁定)$"
T_BOX = r"^(系統提示|系统提示|操作確認|操作确认|安全確認|安全确认)$"
T_QUESTION = r"^(操作確認|操作确认|安全確認|安全确认|系統提示|系统提示)$"
T_NEWPROJECT = r"^(項目新建|项目新建)$"
T_WIZARD = r"^(正式獎項設置|正式奖项设置)$"
T_LISTS = r"^(抽獎名單|抽奖名单)$"
T_TEMP = r"^(增加臨時獎項|增加临时奖项)$"
T_SUPPLEMENT = r"^(獎項補抽|奖项补抽)$"
T_WINNERS = r"^(中獎名單查看|中奖名单查看)$"
T_NOTICE = r"^(中獎通告|中奖通告)$"
T_HELP = r"^(抽獎幫助|抽奖帮助)$"
T_SETUP = r"^(參數設置|参数设置)$"


def pattern_of(hits):
    """The title pattern the windows were found by (main window and notice excepted from the
    operator's display)."""
    titles = list(hits.values())
    for pattern in (T_MAIN, T_NOTICE):
        if titles and all(re.search(pattern, t) for t in titles):
            return pattern
    return None


class Checks:
    def __init__(self):
        self.failures = []
        self.passed = 0

    def expect(self, name, ok, expected, seen):
        if ok:
            self.passed += 1
            print("ok   %s" % name, flush=True)
        else:
            self.failures.append(name)
            print("FAIL %s: expected %s, seen %s" % (name, expected, seen), flush=True)
        return ok


class Evening:
    def __init__(self, args):
        self.args = args
        self.out = os.path.abspath(args.out)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.home = tempfile.mkdtemp(prefix="belmor-rehearsal-")
        self.checks = Checks()
        self.x = None
        self.program = None
        self.password = ""
        self.project = None
        self.presses = []       # (what, draws before, draws after)
        self.stops = 0          # deliberate stop presses that should each record one draw
        self.shots = {}
        self.rolling_cpu = []  # (CPU seconds, wall seconds) of the program during plain rolls
        self.full = None

    # ----------------------------------------------------------------- setup

    def make_program_folder(self):
        """A fresh program folder: the shipped files of build/bin, no database, no settings of a
        previous start, no projects."""
        source = os.path.dirname(os.path.abspath(self.args.program))
        for name in os.listdir(source):
            path = os.path.join(source, name)
            if (name.lower().startswith(("lumo.mdb", "lumotmp", "cntcj.ini")) or re.fullmatch(r"\d{7}", name)
                    or name.lower() in ("backup", "imglogo")):
                continue
            if os.path.isdir(path):
                shutil.copytree(path, os.path.join(self.home, name))
            elif not (os.stat(path).st_mode & stat.S_IXUSR):
                shutil.copy2(path, self.home)

    def start(self):
        self.started = time.monotonic()
        self.make_program_folder()
        self.x = XSession(self.args.display, self.args.screens)
        print("X server %s, program folder %s" % (self.x.display, self.home), flush=True)
        env = dict(self.x.env, BELMOR_HOME=self.home, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8",
                   QT_LOGGING_RULES="qt.multimedia*=false")
        env.pop("QT_SCALE_FACTOR", None)
        self.log = open(os.path.join(self.out, "program.log"), "wb")
        self.program = subprocess.Popen([os.path.abspath(self.args.program)], env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        cwd=self.home)

    def stop(self):
        if self.program and self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(10)
            except subprocess.TimeoutExpired:
                self.program.kill()
        if self.x:
            self.x.close()
        if not self.args.keep:
            shutil.rmtree(self.home, ignore_errors=True)

    def alive(self):
        if self.program.poll() is not None:
            raise XError("the program ended (status %s); see program.log" % self.program.returncode)

    # -------------------------------------------------------------- database

    def db(self):
        path = os.path.join(self.home, "lumo.mdb")
        con = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=10)
        return con

    def query(self, sql, *params):
        con = self.db()
        try:
            return con.execute(sql, params).fetchall()
        finally:
            con.close()

    def draws(self):
        """The draws recorded in the project (distinct draw sequence numbers)."""
        return self.query("select count(distinct jw_idxtime) from win_rut where jw_file=?", self.project)[0][0]

    def wait_draws(self, at_least, timeout=5.0):
        deadline = time.monotonic() + timeout
        while True:
            n = self.draws()
            if n >= at_least or time.monotonic() > deadline:
                return n
            time.sleep(0.1)

    # --------------------------------------------------------------- helpers

    def shot(self, name):
        path = os.path.join(self.out, name + ".png")
        picture = self.x.screenshot(path)
        self.shots[name] = path
        return picture

    def wait(self, pattern, what, timeout=15.0):
        self.alive()
        hits = self.x.wait_window(pattern, timeout)
        if hits is None:
            self.shot("missing-" + re.sub(r"\W+", "-", what).strip("-"))
            raise XError("%s did not appear (windows: %s)" % (what, sorted(self.x.windows().values())))
        self.on_operator_display(hits, what)
        return hits

    def on_operator_display(self, hits, what):
        """With the board full screen on a display of its own, every dialog and box belongs on the
        operator's display (the first)."""
        if self.args.screens < 2 or not self.full or pattern_of(hits) in (T_MAIN, T_NOTICE):
            return
        for wid in hits:
            g = self.x.geometry(wid)
            self.checks.expect("%s shows on the operator's display" % what, g and g[0] + g[2] <= self.x.width,
                               "inside x < %d" % self.x.width, "x, y, width, height = %s" % (g,))

    def wait_gone(self, pattern, timeout=10.0):
        return self.x.wait_window(pattern, timeout, gone=True) is not None

    def answer(self, key, what, pattern=T_QUESTION, timeout=10.0):
        """Answers the box that must come: 'y' for Yes, 'n' for No, 'Return' for OK."""
        self.wait(pattern, what, timeout)
        self.x.key(key)
        if not self.wait_gone(pattern):
            raise XError("the box of %s stayed open" % what)

    def dismiss_boxes(self, note):
        """Closes unexpected boxes (reported by the caller's checks) so the evening can go on."""
        seen = []
        for _ in range(5):
            hits = self.x.find(T_BOX)
            if not hits:
                break
            seen += list(hits.values())
            self.shot("unexpected-box-" + note)
            self.x.key("Return")
            self.wait_gone(T_BOX, 3)
        return seen

    # ----------------------------------------------------------- first start

    def first_start(self):
        c = self.checks
        deadline = time.monotonic() + 60
        asked = False
        while time.monotonic() < deadline:
            self.alive()
            if self.x.find(T_LOGIN):
                break
            if self.set_first_password():
                asked = True
            time.sleep(0.2)
        else:
            raise XError("no login window within 60 s (windows: %s)" % sorted(self.x.windows().values()))
        self.shot("01-login")
        self.x.key(*self.keys_for(self.password), "Return")
        deadline = time.monotonic() + 30
        while not self.x.find(T_MAIN):
            self.alive()
            if self.x.find(T_BOX) and self.password:
                # The password we set was not taken: try the empty one.
                c.expect("first start: login with the password set at the first start", False,
                         "the login accepts %r" % self.password, "a refusal box")
                self.dismiss_boxes("login")
                self.password = ""
                self.x.key("ctrl+a", "BackSpace", "Return")
            elif not asked and self.set_first_password():
                asked = True
            if time.monotonic() > deadline:
                raise XError("the main window did not appear after the login (windows: %s)"
                             % sorted(self.x.windows().values()))
            time.sleep(0.2)
        # The question for ADMIN's password may come once the main window shows.
        t_end = time.monotonic() + 2
        while not asked and time.monotonic() < t_end:
            asked = self.set_first_password()
            time.sleep(0.2)
        c.expect("first start: asks for ADMIN's password", asked, "a window asking for a password",
                 "none (windows: %s)" % sorted(self.x.windows().values()))
        self.shot("02-main")

    @staticmethod
    def keys_for(text):
        return list(text) if text else []

    def set_first_password(self):
        """Answers a first-start window that asks for ADMIN's password: the password, Tab, the
        same again (a confirmation field, or nothing when the focus is on a button), Enter."""
        # At the first start nothing but the login and the main window is due; a window of any
        # other title that takes the keyboard (its caption may be a box caption) is the question.
        focus = self.x.focused_title()
        if not focus or any(re.search(p, focus) for p in (T_LOGIN, T_MAIN, r"Belmor Lottery$")):
            return False
        self.shot("01-first-password")
        self.x.type(PASSWORD)
        self.x.key("Tab")
        self.x.type(PASSWORD)
        self.x.key("Return")
        time.sleep(0.5)
        self.password = PASSWORD
        return True

    # ------------------------------------------------------------------ lock

    def screen_lock(self):
        c = self.checks
        self.x.key("F12")
        self.wait(T_LOCK, "the screen lock (F12)")
        self.x.key("Return", "Return")
        time.sleep(0.5)
        still = bool(self.x.find(T_LOCK))
        c.expect("screen lock: an empty password does not unlock", still, "the lock stays after Enter, Enter",
                 "the lock closed")
        if still:
            self.dismiss_boxes("lock-empty")
            if self.x.find(T_LOCK):
                self.x.key("ctrl+a", *self.keys_for(self.password), "Return")
                gone = self.wait_gone(T_LOCK, 5)
                c.expect("screen lock: Enter in the password box unlocks", gone,
                         "the lock closes after the password and Enter", "the lock still open")
                if not gone:
                    self.x.key("Return")
                    self.wait_gone(T_LOCK, 5)

    # ------------------------------------------------------------ the project

    def new_project(self):
        c = self.checks
        before = {r[0] for r in self.query("select lt_file from cj_item")}
        self.x.key("ctrl+n")
        self.answer("y", "the new-project question (Ctrl+N)")
        self.wait(T_NEWPROJECT, "the new-project panel")
        # Name, title and remark keep their proposals; the copy boxes start cleared, as a new
        # project copies nothing unless asked.
        self.shot("03-new-project")
        self.x.key("alt+a")
        if not self.wait_gone(T_NEWPROJECT):
            raise XError("the new-project panel stayed open")
        after = {r[0] for r in self.query("select lt_file from cj_item")}
        new = sorted(after - before)
        if len(new) != 1:
            raise XError("expected one new project, the database has %s" % new)
        self.project = new[0]
        # The help window may follow a new project (a display setting): close it.
        if self.x.wait_window(T_HELP, 3):
            self.x.key("Escape")
            self.wait_gone(T_HELP)
        copied = self.query("select count(*) from cj_person where pn_file=?", self.project)[0][0]
        c.expect("new project: the copy boxes were cleared", copied == 0, "0 participants copied", copied)
        title_ok = self.x.wait_window(r"--%s$" % self.project, 5)
        c.expect("new project becomes the current one", bool(title_ok),
                 "the main window titled ...--%s" % self.project, sorted(self.x.find(T_MAIN).values()))
        if not title_ok:
            self.open_project()

    def open_project(self):
        """Ctrl+O: the newest project is the first row; open it."""
        self.x.key("ctrl+o")
        self.wait(r"^(項目管理|项目管理)$", "the project manager")
        self.x.key("alt+x")
        self.answer("y", "the open-project question")
        if not self.x.wait_window(r"--%s$" % self.project, 10):
            raise XError("could not make the new project current")

    def prizes(self):
        """The prize wizard (Ctrl+Q): five prizes with their default level names, goods names typed
        into step 2, quantities and per-draw counts into step 4."""
        c = self.checks
        self.x.key("ctrl+q")
        wizard = list(self.wait(T_WIZARD, "the prize wizard"))[0]
        # Step 1: "增加獎項" has no key of its own and the grid keeps Tab to itself: a real mouse
        # click on the button, near the top left of the wizard.
        for _ in PRIZES:
            self.x.click(wizard, 318, 35)
            time.sleep(0.15)
        self.x.run("xdotool", "mousemove", str(self.x.width - 1), str(self.x.height - 1))
        self.shot("04-wizard-step1")
        self.next_page()
        # Step 2: the goods column of the first row.
        for i, _ in enumerate(PRIZES):
            self.x.type("Gift%d" % (i + 1))
            self.x.key("Return", "Down")
        self.shot("05-wizard-step2")
        self.next_page()  # step 3: guests may stay empty
        self.next_page()  # step 4
        for qty, per in PRIZES:
            self.x.type(str(qty))
            self.x.key("Tab")
            self.x.type(str(per))
            self.x.key("Return", "Down", "Left")
        self.shot("06-wizard-step4")
        self.x.key("alt+n")
        self.answer("y", "the wizard's save question")
        self.wait_gone(T_WIZARD)
        rows = self.query("select jx_index, jx_qty, jx_per, jx_caption from cj_jianpin where jx_file=? "
                          "and jx_index like 'A%' order by jx_index", self.project)
        got = [(q, p) for _, q, p, _ in rows]
        goods = [g for _, _, _, g in rows]
        want = ["Gift%d" % (i + 1) for i in range(len(PRIZES))]
        c.expect("prize wizard: the goods as typed", goods == want, want, goods)
        if not c.expect("prize wizard: five formal prizes as typed", got == PRIZES, PRIZES, got):
            raise XError("the prizes could not be prepared through the wizard")

    def next_page(self):
        """下一步 (Alt+N). The page changes without a title of its own to wait for: the operator's
        glance at the new page before typing."""
        self.x.key("alt+n")
        time.sleep(0.6)

    def participants(self):
        """The list window (Ctrl+P): numbers pasted from the clipboard, then saved."""
        c = self.checks
        numbers = ["R%03d" % i for i in range(1, PARTICIPANTS + 1)]
        self.x.set_clipboard("\r\n".join(numbers))
        self.x.key("ctrl+p")
        self.wait(T_LISTS, "the participant lists")
        # The focus is on the find box; "粘貼號碼" is nine fields before it.
        self.x.key(*["shift+Tab"] * 9, "space")
        self.answer("y", "the paste question")
        self.shot("07-list-pasted")
        self.x.key("alt+s")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            n = self.query("select count(*) from cj_person where pn_file=?", self.project)[0][0]
            if n == PARTICIPANTS:
                break
            time.sleep(0.2)
        if not c.expect("participant list: the pasted numbers are saved", n == PARTICIPANTS, PARTICIPANTS, n):
            raise XError("the participants could not be prepared through the list window")
        self.x.key("alt+c")
        asked = self.x.wait_window(T_QUESTION, 1.5)
        c.expect("participant list: closing after a save asks nothing", not asked,
                 "the window closes", "a question %s" % (sorted(asked.values()) if asked else ""))
        if asked:
            self.x.key("n")
        if not self.wait_gone(T_LISTS):
            raise XError("the participant lists stayed open")

    def ini_values(self):
        """cjstp.ini as {(section, key): value}."""
        data = open(os.path.join(self.home, "cjstp.ini"), "rb").read()
        text = data.decode("utf-8") if is_utf8(data) else data.decode(self.codec(), errors="replace")
        values, section = {}, ""
        for line in text.splitlines():
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1].lower()
            elif "=" in line:
                key, value = line.split("=", 1)
                values[(section, key.strip().lower())] = value.strip()
        return values

    def setup_unchanged(self):
        """文件 → 參數設置, then OK without touching anything: the settings in use stay."""
        c = self.checks
        before = self.ini_values()
        self.x.key("alt+f")
        time.sleep(0.4)
        self.x.key("Down", "Down", "Down", "Down", "Down", "Return")
        self.wait(T_SETUP, "the setup dialog (文件 → 參數設置)")
        self.shot("08-setup")
        self.x.key("alt+s")
        if not self.wait_gone(T_SETUP):
            self.dismiss_boxes("setup")
            raise XError("the setup dialog stayed open after OK")
        after = self.ini_values()
        changed = ["[%s] %s: %r -> %r" % (k[0], k[1], v, after.get(k)) for k, v in sorted(before.items())
                   if after.get(k) != v]
        c.expect("setup dialog OK without changes keeps the values cjstp.ini held", not changed, "no value changed",
                 "%d changed: %s" % (len(changed), "; ".join(changed[:8])))

    # ----------------------------------------------------------------- draws

    def choose_second_display(self):
        """Tools menu, 全屏顯示器, the second display: the board goes to the projector."""
        self.x.key("alt+t")
        time.sleep(0.4)
        self.x.key("Down", "Down", "Right")
        time.sleep(0.4)
        self.x.key("Down", "Down", "Return")
        time.sleep(0.4)
        ini = open(os.path.join(self.home, "cjstp.ini"), "rb").read().decode("utf-8", errors="replace")
        m = re.search(r"(?im)^fullscreen_display=(.*)$", ini)
        if not m or not m.group(1).strip().startswith("2:"):
            raise XError("could not choose the second display for full screen (cjstp.ini: %r)"
                         % (m.group(0) if m else None))

    def wait_focus(self, pattern, what, timeout=5.0):
        """Waits until the window with the keyboard focus matches (the operator sees the board
        come back before pressing on)."""
        deadline = time.monotonic() + timeout
        while not re.search(pattern, self.x.focused_title()):
            if time.monotonic() > deadline:
                self.checks.expect("the keyboard focus returns to %s" % what, False, what,
                                   "focus on %r" % self.x.focused_title())
                return False
            time.sleep(0.1)
        return True

    def full_screen(self):
        if self.args.screens > 1:
            self.choose_second_display()
        self.wait_focus(T_MAIN, "the main window")
        before = set(self.x.windows())
        self.x.key("ctrl+Home")
        deadline = time.monotonic() + 5
        full = None
        while time.monotonic() < deadline and not full:
            for w in set(self.x.windows()) - before:
                g = self.x.geometry(w)
                if g and g[2] >= self.x.width and g[3] >= self.x.height:
                    full = w
            time.sleep(0.1)
        self.checks.expect("full screen: Ctrl+Home shows the board on a window of the screen's size", bool(full),
                           "a new %dx%d window" % (self.x.width, self.x.height), "none")
        self.full = full
        if full and self.args.screens > 1:
            g = self.x.geometry(full)
            self.checks.expect("full screen goes to the second display", g[0] >= self.x.width,
                               "x >= %d" % self.x.width, g)
        time.sleep(0.5)
        self.shot("10-board-ready")

    def press(self, what="space"):
        self.alive()
        self.x.key(what)

    def formal_left(self):
        return self.query("select count(*) from cj_jianpin where jx_file=? and jx_index like 'A%' "
                          "and jx_lvlwin < jx_qty", self.project)[0][0]

    def draw(self, start="press", stop="press", label=""):
        """One draw from the ready board: the start (a press, a held key, a double press), a roll of
        ROLL seconds, the stop (a press or a held key), a check that exactly one draw was recorded,
        the winners shown for SHOWN seconds and the press that moves on."""
        c = self.checks
        before = self.draws()
        if start == "held":
            self.x.keydown("space")
            time.sleep(2)
            self.x.keyup("space")
            time.sleep(0.5)
            n = self.draws()
            c.expect("held space bar at the start (%s): records no draw" % label, n == before,
                     "%d draws" % before, "%d draws (%+d)" % (n, n - before))
            self.presses.append(("held start " + label, before, n))
            rolled = 0.0
        elif start == "double":
            self.press()
            time.sleep(0.15)
            self.press()
            time.sleep(0.6)
            n = self.draws()
            c.expect("double press 150 ms apart (%s): records no draw" % label, n == before,
                     "%d draws" % before, "%d draws (%+d)" % (n, n - before))
            self.presses.append(("double press " + label, before, n))
            rolled = 0.75
        else:
            self.press()
            rolled = 0.0
        if "11-rolling" not in self.shots:
            time.sleep(1.0)
            rolled += 1.0
            self.shot("11-rolling")
        cpu_before, wall_before = self.cpu_seconds(), time.monotonic()
        time.sleep(max(0.0, ROLL - rolled))
        cpu_after, wall_after = self.cpu_seconds(), time.monotonic()
        if start == "press" and cpu_before is not None and cpu_after is not None and wall_after - wall_before > 0.5:
            self.rolling_cpu.append((cpu_after - cpu_before, wall_after - wall_before))
        base = self.draws()
        if stop == "held":
            self.x.keydown("space")
            time.sleep(2)
            self.x.keyup("space")
            n = self.wait_draws(base + 1, 3)
            time.sleep(0.5)
            n = self.draws()
            c.expect("held space bar at the stop (%s): records exactly one draw" % label, n == base + 1,
                     "%d draws" % (base + 1), "%d draws" % n)
        else:
            self.press()
            n = self.wait_draws(base + 1, 4)
            c.expect("stop press (%s) records one draw" % label, n == base + 1, "%d draws" % (base + 1),
                     "%d draws" % n)
        self.stops += 1
        self.presses.append(("stop " + label, base, n))
        if n == base:
            # Out of step with the board (the start did not start a roll): one more press.
            time.sleep(ROLL)
            self.press()
            self.wait_draws(base + 1, 4)
        if "12-stopped" not in self.shots:
            time.sleep(0.8)
            self.shot("12-stopped")
        time.sleep(SHOWN)
        self.move_on(label)
        return n - base

    def move_on(self, label):
        """The press after the winners: on to the next draw or prize. It records nothing; when it
        does, a roll had started unseen before it (by presses that ran ahead)."""
        before = self.draws()
        self.press()
        time.sleep(0.6)
        after = self.draws()
        self.checks.expect("the press moving on after %s records nothing" % label, after == before,
                           "%d draws" % before, "%d draws" % after)

    def refused_during_roll(self):
        """Ctrl+Q during a roll is refused (the project has draws): the box shows, and the roll
        must go on, so the next press stops it and records."""
        c = self.checks
        base = self.draws()
        self.press()
        time.sleep(0.8)
        self.x.key("ctrl+q")
        hits = self.x.wait_window(T_BOX, 5)
        self.shot("13-box-during-full-screen")
        if hits:
            self.on_operator_display(hits, "the box of Ctrl+Q during full screen")
        if hits:
            self.x.key("Return")
            self.wait_gone(T_BOX)
        wizard = self.x.find(T_WIZARD)
        if wizard:
            self.x.key("alt+c")
            self.wait_gone(T_WIZARD)
        c.expect("Ctrl+Q during a roll in a drawn project: refused with a box", bool(hits) and not wizard,
                 "a box", "wizard open" if wizard else "no box")
        time.sleep(ROLL)
        self.press()
        n = self.wait_draws(base + 1, 4)
        c.expect("a refused Ctrl+Q leaves the roll rolling: the next press stops and records", n == base + 1,
                 "%d draws" % (base + 1), "%d draws" % n)
        self.stops += 1
        self.presses.append(("stop after refused Ctrl+Q", base, n))
        if n == base:
            time.sleep(ROLL)
            self.press()
            self.wait_draws(base + 1, 4)
        time.sleep(SHOWN)
        self.move_on("the refused Ctrl+Q")

    def temporary_prize(self):
        self.x.key("ctrl+e")
        self.wait(T_TEMP, "the temporary prize dialog (Ctrl+E)")
        # The focus is on the goods; quantity and per-draw count stay 1.
        self.x.type("Bonus")
        self.shot("14-temporary-prize")
        self.x.key("alt+a")
        self.answer("y", "the temporary prize question")
        self.wait_gone(T_TEMP)
        rows = self.query("select jx_index from cj_jianpin where jx_file=? and jx_index like 'B%'", self.project)
        self.checks.expect("temporary prize stored", len(rows) == 1, "one B prize", rows)
        self.draw(label="temporary prize")

    def close_notice(self):
        """A notice left open by presses that ran ahead (reported by the draw checks) is closed."""
        if self.x.find(T_NOTICE):
            self.press()
            if not self.wait_gone(T_NOTICE, 3):
                self.x.key("ctrl+Next")
                self.wait_gone(T_NOTICE, 3)

    def invalidate(self):
        """Ctrl+L: find one winner of the third prize and declare the win invalid."""
        c = self.checks
        num = self.query("select jw_num from win_rut where jw_file=? and jw_lvidx='A03' order by jw_idxsort "
                         "limit 1", self.project)[0][0]
        self.x.key("ctrl+l")
        self.wait(T_WINNERS, "the winner list (Ctrl+L)")
        self.x.type(num)
        self.x.key("Return")
        time.sleep(0.3)
        self.x.key("shift+Tab", "shift+Tab", "space")  # 名額無效
        self.answer("y", "the invalidation question")
        self.shot("15-winner-list-invalid")
        self.x.key("Escape")
        self.wait_gone(T_WINNERS)
        got = self.query("select jw_invalid from win_rut where jw_file=? and jw_num=?", self.project, num)
        c.expect("invalidation of %s stored" % num, got == [("Y",)], [("Y",)], got)
        self.invalid = num

    def supplementary(self):
        """Ctrl+R: one more winner for the first finished prize in the list, started with a double
        press 150 ms apart."""
        self.x.key("ctrl+r")
        self.wait(T_SUPPLEMENT, "the supplementary dialog (Ctrl+R)")
        self.shot("16-supplementary")
        self.x.key("alt+a")
        self.answer("y", "the supplementary question")
        self.wait_gone(T_SUPPLEMENT)
        rows = self.query("select jx_index from cj_jianpin where jx_file=? and jx_index like 'C%'", self.project)
        self.checks.expect("supplementary prize stored", len(rows) == 1, "one C prize", rows)
        self.draw(start="double", label="supplementary")

    def notice(self):
        """The notice of all winners (the space bar once every formal prize is drawn)."""
        c = self.checks
        before = set(self.x.windows())
        self.press()
        deadline = time.monotonic() + 5
        notice = None
        while time.monotonic() < deadline and not notice:
            for w, t in self.x.windows().items():
                if w not in before and re.search(T_NOTICE, t):
                    notice = w
            time.sleep(0.05)
        if not c.expect("space bar after the last prize opens the notice of all winners", bool(notice),
                        "a notice window", sorted(self.x.windows().values())):
            return
        # The sheet below the title band, away from the edges.
        g = self.x.geometry(notice) or (0, 0, self.x.width, self.x.height)
        box = (g[0] + 100, g[1] + 260, g[0] + g[2] - 100, g[1] + g[3] - 60)
        time.sleep(1.0)
        first = self.shot("20-notice-first-second")
        # Text has sharp outlines in many shades; an empty sheet (even with a gradient) has none.
        edges = first.edges(box)
        # For the record only: how soon the sheet shows text is the notice tests' business, and a
        # busy machine may paint late. The checks below judge the sheet once it is there.
        print("notice after 1 s: %d outline pixels in the text area" % edges, flush=True)
        # Then wait (up to 14 s) for a sheet full of winners, to look at them.
        later = first
        deadline = time.monotonic() + 14
        while later.edges(box) < 3000 and time.monotonic() < deadline:
            time.sleep(0.5)
            later = self.shot("21-notice")
        if later is first:
            time.sleep(1.0)
            later = self.shot("21-notice")
        edges = later.edges(box)
        c.expect("notice: shows winners within 14 s", edges >= 300, "at least 300 outline pixels", edges)
        colours = len(later.colours(box))
        c.expect("notice: text in many shades (distinct colours in the text area)", colours >= 48,
                 "at least 48 colours", colours)
        dark = later.dark_share(box)
        c.expect("notice: not black (share of near-black pixels)", dark < 0.35, "below 35 %",
                 "%.0f %%" % (dark * 100))
        stripes = later.stripes(box)
        c.expect("notice: not striped (changes between dark and light rows)", stripes < 20, "fewer than 20",
                 stripes)
        uniform = later.uniform_rows(box)
        c.expect("notice: not blank (rows of one colour)", uniform < 0.9, "below 90 %", "%.0f %%" % (uniform * 100))
        self.press()  # the space bar closes the notice
        closed = self.wait_gone(T_NOTICE, 5)
        c.expect("space bar closes the notice", closed, "no notice window", sorted(self.x.find(T_NOTICE).values()))
        if not closed:
            self.x.key("ctrl+Next")
            self.wait_gone(T_NOTICE, 5)
        # The board comes back full screen: a window of the screen's size (it may be a new one).
        back = None
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not back:
            for w, t in self.x.windows().items():
                g = self.x.geometry(w)
                if (g and g[2] >= self.x.width and g[3] >= self.x.height and not re.search(T_NOTICE, t)
                        and not re.search(T_MAIN, t)):
                    back = w
            time.sleep(0.1)
        c.expect("after the notice the board is full screen again", bool(back), "the full-screen window",
                 sorted(self.x.windows().values()))
        self.shot("22-after-notice")

    def export(self):
        """Ctrl+L, 導出文本: the winner list as text."""
        c = self.checks
        target = os.path.join(self.out, "winners-export.txt")
        self.x.key("ctrl+l")
        self.wait(T_WINNERS, "the winner list (Ctrl+L)")
        self.x.key("shift+Tab", "shift+Tab", "shift+Tab", "space")  # 導出文本
        deadline = time.monotonic() + 8
        dialog = None
        while time.monotonic() < deadline and not dialog:
            focus = self.x.focused_title()
            if focus and not re.search(T_WINNERS, focus) and not re.search(T_MAIN, focus):
                dialog = focus
            time.sleep(0.1)
        if not dialog:
            raise XError("no save dialog for the text export")
        self.shot("23-export-dialog")
        self.x.key("ctrl+a")
        self.x.type(target)
        self.x.key("Return")
        deadline = time.monotonic() + 8
        while time.monotonic() < deadline and not os.path.exists(target):
            if self.x.find(T_QUESTION):
                self.x.key("y")
            time.sleep(0.1)
        self.x.key("Escape")
        self.wait_gone(T_WINNERS)
        if not c.expect("winner list text export written", os.path.exists(target), target, "no file"):
            return
        time.sleep(0.3)
        data = open(target, "rb").read()
        c.expect("text export is UTF-8 (no code page was asked for)", is_utf8(data), "valid UTF-8",
                 "not UTF-8 (first bytes %r)" % data[:12])
        # UTF-8 with a byte-order mark for the spreadsheet programs: the mark is not text.
        lines = data.decode("utf-8-sig") if is_utf8(data) else data.decode(self.codec(), errors="replace")
        lines = lines.splitlines()
        records = self.query("select jw_level, jw_num, jw_invalid from win_rut where jw_file=? "
                             "order by jw_idxtime, jw_idxsort", self.project)
        plain = ["%s  %s" % (level, num) for level, num, _ in records]
        valid = [p for p, (_, _, inv) in zip(plain, records) if inv != "Y"]
        c.expect("text export: every valid winner record, in order", [l for l in lines if l in valid] == valid,
                 "%d lines" % len(valid), "%d matching of %d" % (len([l for l in lines if l in valid]), len(lines)))
        unmarked = [p for p, (_, _, inv) in zip(plain, records) if inv == "Y" and p in lines]
        c.expect("text export: an invalidated win is left out or marked", not unmarked,
                 "no plain line for it", unmarked)

    def codec(self):
        """The code page of the program's language (cntcj.ini), for files not in UTF-8."""
        try:
            ini = open(os.path.join(self.home, "cntcj.ini"), "rb").read().decode("utf-8", errors="replace")
        except OSError:
            return "big5"
        m = re.search(r"(?im)^\s*Language\s*=\s*(\w+)", ini)
        return "gb18030" if m and m.group(1).lower() == "gb" else "big5"

    # ----------------------------------------------------------------- checks

    def check_database(self):
        c = self.checks
        p = self.project
        winners = self.query("select jw_num, jw_lvidx, jw_idxtime from win_rut where jw_file=?", p)
        nums = [w[0] for w in winners]
        c.expect("database: nobody won twice", len(nums) == len(set(nums)), "distinct numbers",
                 sorted({n for n in nums if nums.count(n) > 1}))
        locked = {r[0] for r in self.query("select pn_num from cj_person where pn_file=? and pn_lock='Y'", p)}
        c.expect("database: every winner is locked and only winners", locked == set(nums),
                 "%d locked" % len(set(nums)), "%d locked, %d not winners, %d winners not locked"
                 % (len(locked), len(locked - set(nums)), len(set(nums) - locked)))
        for index, qty, lvlwin, lock in self.query(
                "select jx_index, jx_qty, jx_lvlwin, jx_lock from cj_jianpin where jx_file=? order by jx_index", p):
            won = sum(1 for w in winners if w[1] == index)
            c.expect("database: prize %s drawn count matches its winners" % index, lvlwin == won,
                     "jx_lvlwin %d" % won, lvlwin)
            c.expect("database: prize %s fully drawn and locked" % index, won == qty and lock == "Y",
                     "%d winners, locked" % qty, "%d winners, lock %r" % (won, lock))
        item = self.query("select lt_run_count, lt_sumwin from cj_item where lt_file=?", p)[0]
        draws = len({w[2] for w in winners})
        c.expect("database: the project's draw count matches the recorded draws", item[0] == draws,
                 draws, item[0])
        c.expect("database: the project's winner count matches the records", item[1] == len(winners),
                 len(winners), item[1])
        c.expect("recorded draws against the stop presses", draws == self.stops,
                 "%d draws (one per stop press)" % self.stops, "%d draws" % draws)
        expected_formal = sum(-(-q // per) for q, per in PRIZES)
        formal = len({w[2] for w in winners if w[1].startswith("A")})
        c.expect("recorded formal draws", formal == expected_formal, expected_formal, formal)

    def check_winners_files(self):
        c = self.checks
        folder = os.path.join(self.home, self.project, "win")
        files = {}
        not_utf8 = []
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                data = open(os.path.join(folder, name), "rb").read()
                if not is_utf8(data):
                    not_utf8.append(name)
                text = data.decode("utf-8") if is_utf8(data) else data.decode(self.codec(), errors="replace")
                # The last line may carry the audit log's head ("#audit 27:3fa0…"): not a winner.
                files[name] = [l.split()[-1] for l in text.splitlines()
                               if l.strip() and not l.startswith("#audit")]
        draws = {}
        for seq, num in self.query("select jw_idxtime, jw_num from win_rut where jw_file=? "
                                   "order by jw_idxtime, jw_idxsort", self.project):
            draws.setdefault(seq, []).append(num)
        for seq, nums in sorted(draws.items()):
            holding = [n for n, lines in files.items() if sorted(lines) == sorted(nums)]
            c.expect("winners file of draw %d (%d winners)" % (seq, len(nums)), len(holding) == 1,
                     "one file in win/ holding exactly its winners",
                     "%d such files (win/ has %s)" % (len(holding), sorted(files)))
        c.expect("winners files are UTF-8", not not_utf8, "all", "not: %s" % not_utf8)
        strays = [n for n, lines in files.items() if sorted(lines) not in [sorted(v) for v in draws.values()]]
        c.expect("winners files: none holds anything but one recorded draw", not strays, "none", strays)

    # ------------------------------------------------------------------ run

    def evening(self):
        self.start()
        self.first_start()
        self.screen_lock()
        self.new_project()
        self.prizes()
        self.participants()
        self.setup_unchanged()
        self.full_screen()
        # The formal prizes, from the last to the first, with the odd presses among them.
        plan = [dict(label="first draw"), "refused", "temporary", dict(start="held", label="held start"),
                dict(stop="held", label="held stop")]
        guard = 0
        while self.formal_left() and guard < 20:
            guard += 1
            step = plan.pop(0) if plan else dict(label="draw %d" % (self.draws() + 1))
            if step == "refused":
                self.refused_during_roll()
            elif step == "temporary":
                self.temporary_prize()
            else:
                self.draw(**step)
            self.dismiss_boxes("draw")
        self.checks.expect("every planned press of the evening was made before the formal prizes ran out", not plan,
                           "none left", [p if isinstance(p, str) else p.get("label") for p in plan])
        self.close_notice()
        self.x.key("ctrl+End")  # the dialogs below on the operator's screen
        time.sleep(0.5)
        self.invalidate()
        self.supplementary()
        self.x.key("ctrl+Home")
        time.sleep(0.8)
        self.notice()
        self.x.key("ctrl+End")
        time.sleep(0.5)
        self.export()

    def cpu_seconds(self):
        """The program's CPU time so far (user + system), from /proc."""
        try:
            fields = open("/proc/%d/stat" % self.program.pid).read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return None

    def report(self):
        cpu = self.cpu_seconds() if self.program else None
        if cpu is not None:
            # For the record only: a figure of the machine, not a check.
            print("program CPU time %.1f s over %.1f s of evening" % (cpu, time.monotonic() - self.started))
        if self.rolling_cpu:
            used = sum(c for c, _ in self.rolling_cpu)
            wall = sum(w for _, w in self.rolling_cpu)
            print("program CPU while rolling full screen: %.1f %% of one core (%d rolls, %.1f s)"
                  % (100.0 * used / wall, len(self.rolling_cpu), wall))
        for what, before, after in self.presses:
            print("  presses: %-34s draws %d -> %d" % (what, before, after))
        if self.args.copy_shots:
            os.makedirs(self.args.copy_shots, exist_ok=True)
            for path in self.shots.values():
                shutil.copy2(path, self.args.copy_shots)
        print("%d checks passed, %d failed%s" % (self.checks.passed, len(self.checks.failures),
                                                 ": " + "; ".join(self.checks.failures) if self.checks.failures
                                                 else ""))


def is_utf8(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the belmor-lottery executable (its folder is copied)")
    parser.add_argument("--out", required=True, help="folder for screenshots, the program's log and exports")
    parser.add_argument("--display", help="X display to use (default: a free one)")
    parser.add_argument("--screens", type=int, default=1, choices=(1, 2),
                        help="two displays side by side: the board goes full screen on the second")
    parser.add_argument("--copy-shots", help="also copy the screenshots here")
    parser.add_argument("--keep", action="store_true", help="keep the temporary program folder")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xclip", "import", "convert", "xdpyinfo"):
        if not shutil.which(tool):
            print("FAIL set-up: expected the tool %s (scripts/setup.sh installs it), seen none" % tool)
            return 1
    evening = Evening(args)
    status = 0
    try:
        evening.evening()
    except (XError, sqlite3.Error, OSError, IndexError) as e:
        evening.checks.expect("the evening runs to its end", False, "no interruption", e)
        traceback.print_exc()
        try:
            evening.shot("99-interrupted")
        except Exception:
            pass
    if evening.program:
        evening.checks.expect("the program still runs at the end of the evening", evening.program.poll() is None,
                              "running", "ended with status %s (see program.log)" % evening.program.poll())
    try:
        if evening.project and evening.presses:
            evening.check_database()
            evening.check_winners_files()
    except Exception as e:
        evening.checks.expect("the checks run", False, "no error", e)
        traceback.print_exc()
    finally:
        evening.report()
        evening.stop()
    if evening.checks.failures:
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
