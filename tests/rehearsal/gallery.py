#!/usr/bin/env python3
"""Screenshots of the board as the hall sees it, for the README and for a look before an event.

Runs the real program full screen under a private X server (Xvfb, 1920x1080 unless --size says
otherwise, e.g. 3840x2160) with real key events, as the rehearsal does, and photographs:

  gallery-ready.png       the board ready for its first prize
  gallery-rolling.png     the numbers rolling (100 cells)
  gallery-100.png, gallery-25.png, gallery-5.png, gallery-1.png
                          the winners of draws of 100, 25, 5 and 1
  gallery-photos.png      the winners of a photo draw of 10 (a second evening: the project set to
                          show photos, each participant with a portrait)
  gallery-notice.png      the notice of all winners of the first evening

It checks only that each draw was recorded; the rehearsal is the test of the evening itself.
"""

import argparse
import functools
import os
import shutil
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rehearsal  # noqa: E402
from xsession import XError  # noqa: E402


class Gallery(rehearsal.Evening):
    def shoot(self, name):
        return self.shot("gallery-" + name)

    def draw_and_shoot(self, name, rolling=None):
        before = self.draws()
        self.press()
        time.sleep(1.2)
        if rolling:
            self.shoot(rolling)
        time.sleep(0.8)
        self.press()
        if self.wait_draws(before + 1, 5) != before + 1:
            raise XError("the draw for %s was not recorded" % name)
        time.sleep(1.2)  # the winners settle into their cells
        self.shoot(name)
        time.sleep(0.3)
        self.press()  # on to the next prize
        time.sleep(0.8)

    def numbers(self):
        self.start()
        self.first_start()
        self.new_project()
        self.prizes()
        self.participants()
        self.full_screen()
        self.shoot("ready")
        # Drawn from the last prize to the first.
        self.draw_and_shoot("100", rolling="rolling")
        self.draw_and_shoot("25")
        self.draw_and_shoot("5")
        self.draw_and_shoot("1")
        time.sleep(1.0)
        self.shoot("notice")

    def make_portraits(self, folder, count):
        """Portraits of a few kinds: a coloured backdrop, a head and shoulders."""
        os.makedirs(folder, exist_ok=True)
        colours = [("#3b6ea5", "#9cc3e6"), ("#6a4c93", "#c9b6e4"), ("#2d6a4f", "#95d5b2"),
                   ("#9d4edd", "#e0aaff"), ("#b5651d", "#f4d35e"), ("#1d3557", "#a8dadc")]
        skins = ["#f1c27d", "#e0ac69", "#c68642", "#ffdbac"]
        names = []
        for i in range(count):
            top, bottom = colours[i % len(colours)]
            skin = skins[i % len(skins)]
            name = "p%03d.jpg" % i
            subprocess.run(["convert", "-size", "300x400", "gradient:%s-%s" % (top, bottom),
                            "-fill", "#20202a", "-draw", "ellipse 150,400 120,110 180,360",
                            "-fill", skin, "-draw", "ellipse 150,170 70,88 0,360",
                            "-fill", "#3a2a20", "-draw", "ellipse 150,110 74,40 180,360",
                            os.path.join(folder, name)], check=True)
            names.append(name)
        return names

    def photos(self):
        self.start()
        self.first_start()
        self.new_project()
        self.prizes()
        self.participants()
        # The project shows photos; each participant has one (as the list window's photo column
        # would have it).
        self.program.terminate()
        self.program.wait(10)
        folder = os.path.join(self.home, "portraits")
        names = self.make_portraits(folder, 12)
        con = sqlite3.connect(os.path.join(self.home, "lumo.mdb"))
        try:
            con.execute("update cj_item set lt_mode='2' where lt_file=?", (self.project,))
            rows = con.execute("select rowid from cj_person where pn_file=? order by pn_num", (self.project,)).fetchall()
            for i, (rowid,) in enumerate(rows):
                con.execute("update cj_person set pn_photopath=?, pn_photoname=? where rowid=?",
                            (folder + "/", names[i % len(names)], rowid))
            con.commit()
        finally:
            con.close()
        self.start_again()
        self.full_screen()
        self.draw_and_shoot("photos")

    def start_again(self):
        """The program again, on the same folder and X server."""
        env = dict(self.x.env, BELMOR_HOME=self.home, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8",
                   QT_LOGGING_RULES="qt.multimedia*=false")
        env.pop("QT_SCALE_FACTOR", None)
        self.program = subprocess.Popen([os.path.abspath(self.args.program)], env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, cwd=self.home)
        self.first_start_login()

    def first_start_login(self):
        deadline = time.monotonic() + 60
        while not self.x.find(rehearsal.T_LOGIN):
            self.alive()
            if time.monotonic() > deadline:
                raise XError("no login window after the restart")
            time.sleep(0.2)
        self.x.key(*self.keys_for(self.password), "Return")
        if not self.x.wait_window(rehearsal.T_MAIN, 30):
            raise XError("the main window did not come back after the restart")
        self.dismiss_boxes("restart")
        time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the belmor-lottery executable (its folder is copied)")
    parser.add_argument("--out", required=True, help="folder for the screenshots")
    parser.add_argument("--display", help="X display to use (default: a free one)")
    parser.add_argument("--size", default="1920x1080", help="the screen, WIDTHxHEIGHT (e.g. 3840x2160)")
    parser.add_argument("--only", choices=("numbers", "photos"), help="one of the two evenings")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.lower().split("x"))
    rehearsal.XSession = functools.partial(rehearsal.XSession, width=width, height=height)
    args.screens = 1
    args.copy_shots = None
    args.keep = False
    status = 0
    for part, prizes in (("numbers", [(1, 1), (5, 5), (25, 25), (100, 100)]), ("photos", [(10, 10)])):
        if args.only and part != args.only:
            continue
        rehearsal.PRIZES[:] = prizes
        folder = os.path.join(args.out, part)
        evening = Gallery(argparse.Namespace(**dict(vars(args), out=folder)))
        try:
            getattr(evening, part)()
        except (XError, sqlite3.Error, OSError, subprocess.CalledProcessError) as e:
            print("FAIL %s: %s" % (part, e))
            status = 1
        finally:
            evening.stop()
        for name in os.listdir(folder):
            if name.startswith("gallery-"):
                shutil.copy2(os.path.join(folder, name), args.out)
    print("screenshots in %s" % args.out)
    return status


if __name__ == "__main__":
    sys.exit(main())
