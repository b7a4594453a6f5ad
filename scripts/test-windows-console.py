#!/usr/bin/env python3
"""The Windows program at a real console: run under Wine on a pseudo-terminal.

Wine gives a program a console when it runs on a terminal, and passes the
terminal's text through the console code pages, so this is the one run in
which the loader's console conversions meet a real console. For each locale
and console code page the check waits for the prompt on the screen and for
the console to read (nothing has been typed yet), types a name outside ASCII
as UTF-8, and then checks the screen, the exit status and the files written.
Locales other than C.UTF-8 are built from Debian's package locales into a
scratch directory.

Then the checker, given the name on its command line beside one of no
file, on the same console: its report and its message on standard error
must show both names as typed, and redirected to files they must hold them
in the ANSI code page, every line ended in CR LF.

Run after the Windows build (scripts/test-windows.sh runs it); needs only
Python's standard library.
"""

import codecs
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build-windows", "halvornbinloader.exe")
CHECKER = os.path.join(ROOT, "build-windows", "halvornobjcheck.exe")
PREFIX = os.environ.get("WINEPREFIX", os.path.join(ROOT, "build-windows", "wine-prefix"))
WINE_RUN = os.path.join(ROOT, "cmake", "wine-run.sh")
EXAMPLES = os.path.join(ROOT, "examples")

PROMPT = "Filename to load> "
ROWS, COLUMNS = 24, 80
# Wine's first start in a new prefix can take a while on a busy machine.
TIMEOUT = 120


class Screen:
    """The terminal's screen, from the bytes Wine's console writes to it:
    text, line ends, and the few control sequences that it uses."""

    def __init__(self):
        self.lines = [[]]
        self.row = 0
        self.column = 0
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.pending = ""  # an escape sequence not yet complete

    def feed(self, data):
        text = self.pending + self.decoder.decode(data)
        self.pending = ""
        i = 0
        while i < len(text):
            c = text[i]
            if c == "\x1b":
                end = self._sequence_end(text, i)
                if end is None:
                    self.pending = text[i:]
                    return
                self._escape(text[i:end])
                i = end
                continue
            if c == "\r":
                self.column = 0
            elif c == "\n":
                self._move(self.row + 1, self.column)
            elif c == "\b":
                self.column = max(0, self.column - 1)
            elif c == "\t":
                self.column = min(COLUMNS - 1, (self.column // 8 + 1) * 8)
            elif c == "\a":
                pass
            elif ord(c) >= 32:
                if self.column >= COLUMNS:
                    self._move(self.row + 1, 0)
                line = self.lines[self.row]
                line.extend(" " * (self.column + 1 - len(line)))
                line[self.column] = c
                self.column += 1
            i += 1

    @staticmethod
    def _sequence_end(text, start):
        if start + 1 >= len(text):
            return None
        kind = text[start + 1]
        if kind == "[":
            for j in range(start + 2, len(text)):
                if "\x40" <= text[j] <= "\x7e":
                    return j + 1
            return None
        if kind == "]":  # a window title, ended by BEL or ESC \
            for j in range(start + 2, len(text)):
                if text[j] == "\a":
                    return j + 1
                if text[j] == "\x1b" and text[j + 1 : j + 2] == "\\":
                    return j + 2
            return None
        return start + 2

    def _move(self, row, column):
        self.row = max(0, row)
        self.column = max(0, min(COLUMNS, column))
        while len(self.lines) <= self.row:
            self.lines.append([])

    def _escape(self, sequence):
        if not sequence.startswith("\x1b["):
            return
        final = sequence[-1]
        body = sequence[2:-1]
        if body.startswith("?") or final == "m":
            return  # cursor shown or hidden, colours: nothing on the screen
        numbers = [int(n) if n else 0 for n in body.split(";")] if body else []
        first = numbers[0] if numbers else 0
        line = self.lines[self.row]
        if final == "K":
            if first == 0:
                del line[self.column :]
            elif first == 1:
                line[: self.column] = " " * min(self.column, len(line))
            else:
                line.clear()
        elif final == "C":
            self._move(self.row, self.column + max(first, 1))
        elif final == "D":
            self._move(self.row, self.column - max(first, 1))
        elif final == "A":
            self._move(self.row - max(first, 1), self.column)
        elif final == "B":
            self._move(self.row + max(first, 1), self.column)
        elif final == "G":
            self._move(self.row, max(first, 1) - 1)
        elif final in "Hf":
            row = numbers[0] if len(numbers) > 0 and numbers[0] else 1
            column = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            self._move(row - 1, column - 1)
        elif final == "J":
            if first in (2, 3):
                self.lines = [[] for _ in self.lines]
            else:
                del line[self.column :]
                del self.lines[self.row + 1 :]
        elif final == "X":
            for j in range(self.column, min(len(line), self.column + max(first, 1))):
                line[j] = " "
        else:
            raise Failure("the screen model does not know %r" % sequence)

    def text(self):
        rows = ["".join(line).rstrip() for line in self.lines]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def before_cursor(self):
        """The cursor's line up to the cursor: the blanks that it has moved
        over count, as on a real screen."""
        return "".join(self.lines[self.row][: self.column]).ljust(self.column)


class Failure(Exception):
    pass


class NothingShown(Failure):
    """The program's console stayed blank and it ended: Wine, now and then
    on a busy machine, ends a console program it never started (status 1,
    nothing shown). The case is run once more; a program that really shows
    nothing fails again."""


class Console:
    """The program run by Wine with a pseudo-terminal as its terminal."""

    def __init__(self, command, directory, settings):
        environment = dict(os.environ, TERM="xterm", **settings)
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                os.chdir(directory)
                os.execve(command[0], command, environment)
            finally:
                os._exit(127)
        self.screen = Screen()
        self.status = None

    def _pump(self, seconds):
        """Reads what the terminal shows within `seconds`; False at its end."""
        ready, _, _ = select.select([self.master], [], [], seconds)
        if not ready:
            return True
        try:
            data = os.read(self.master, 4096)
        except OSError:  # every process of the terminal has closed it
            return False
        if not data:
            return False
        self.screen.feed(data)
        return True

    def _exited(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status is not None

    def failure(self, message):
        """The failure to raise, `message` followed by the screen."""
        kind = Failure if self.screen.text() else NothingShown
        return kind("%s; screen:\n%s" % (message, self.show()))

    def wait_for(self, what, condition):
        deadline = time.monotonic() + TIMEOUT
        while not condition():
            if self._exited():
                raise self.failure("the program ended before %s" % what)
            if time.monotonic() > deadline:
                raise Failure("no %s within %d s; screen:\n%s" % (what, TIMEOUT, self.show()))
            self._pump(0.1)

    def reading_keys(self):
        return not termios.tcgetattr(self.master)[3] & termios.ICANON

    def type(self, text):
        os.write(self.master, text.encode("utf-8"))

    def finish(self):
        """Waits for the program's end and for the last of its output."""
        deadline = time.monotonic() + TIMEOUT
        while not self._exited():
            if time.monotonic() > deadline:
                raise Failure("the program did not end within %d s; screen:\n%s" % (TIMEOUT, self.show()))
            self._pump(0.1)
        # Output written just before the end may still be on its way.
        quiet_until = time.monotonic() + 0.5
        while time.monotonic() < quiet_until and self._pump(0.1):
            pass
        return self.status

    def stop(self):
        if not self._exited():
            os.killpg(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)

    def show(self):
        return "\n".join("  | " + line for line in self.screen.text())


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def expected_files():
    with open(os.path.join(EXAMPLES, "prog.obj"), "rb") as f:
        object_file = f.read()
    with open(os.path.join(EXAMPLES, "prog.expected-bin")) as f:
        image = bytes.fromhex(f.read())
    with open(os.path.join(EXAMPLES, "prog.expected-proc")) as f:
        table = bytes.fromhex(f.read())
    return object_file, image, table


def expected_screen(name):
    with open(os.path.join(EXAMPLES, "prog.expected-stdout"), "rb") as f:
        lines = [line.decode("ascii").rstrip() for line in f.read().split(b"\r\n")]
    banner, loaded = lines[0], lines[1]
    return [
        banner,
        PROMPT + name,
        loaded,
        "Program binary and Procedure address table created for %s at $2FA3" % name,
    ]


class Case:
    """One run: the Unix locale Wine starts in (which sets the ANSI code page
    and the console's), the console code page a shell sets first (None: the
    locale's), the name typed, and the base name of the files written."""

    def __init__(self, locale, code_page, name, base):
        self.locale, self.code_page, self.name, self.base = locale, code_page, name, base

    def __str__(self):
        console = "the locale's console code page" if self.code_page is None else "console code page %d" % self.code_page
        return "%s, %s, typed %s" % (self.locale, console, self.name)


CASES = [
    # ANSI code page 1252, console code page 437.
    Case("C.UTF-8", None, "café.obj", "café"),
    Case("C.UTF-8", 850, "café.obj", "café"),
    Case("C.UTF-8", 65001, "café.obj", "café"),
    # ANSI and console code page 932, where 表 is $95 $5C, the second byte
    # that of a backslash: no separator, so the name's first "." still ends
    # the base name.
    Case("ja_JP.UTF-8", None, "a.表.obj", "a"),
    Case("ja_JP.UTF-8", 65001, "a.表.obj", "a"),
]


def run(case, locales):
    object_file, image, table = expected_files()
    directory = tempfile.mkdtemp(prefix="halvorn-console-")
    try:
        folder = directory.encode()
        with open(os.path.join(folder, case.name.encode("utf-8")), "wb") as f:
            f.write(object_file)
        if case.code_page is None:
            command = [WINE_RUN, PREFIX, PROGRAM]
        else:
            # The program itself changes nothing in the console: a shell of
            # the same console sets its code pages first.
            line = "chcp %d >nul & %s" % (case.code_page, windows_path(PROGRAM))
            command = [WINE_RUN, PREFIX, "cmd", "/c", line]
        settings = dict(LANG=case.locale, LC_ALL=case.locale)
        if case.locale != "C.UTF-8":
            settings["LOCPATH"] = locales
        console = Console(command, directory, settings)
        try:
            console.wait_for("prompt", lambda: console.screen.before_cursor() == PROMPT)
            # Wine's console takes the terminal out of line mode when the
            # program reads; keys typed before that would be the terminal's.
            console.wait_for("read from the console", console.reading_keys)
            console.type(case.name + "\r")
            status = console.finish()
        finally:
            console.stop()
        expected = expected_screen(case.name)
        if console.screen.text() != expected:
            raise Failure("the screen differs; expected:\n%s\nshown:\n%s" % (
                "\n".join("  | " + line for line in expected), console.show()))
        if status != 0:
            raise Failure("exit status %s" % status)
        base = case.base.encode("utf-8")
        files = {case.name.encode("utf-8"): object_file, base + b".bin": image, base + b".proc": table}
        written = sorted(os.listdir(folder))
        if written != sorted(files):
            raise Failure("files %r, expected %r" % (written, sorted(files)))
        for name, content in files.items():
            with open(os.path.join(folder, name), "rb") as f:
                if f.read() != content:
                    raise Failure("%s holds other bytes" % name.decode("utf-8"))
    finally:
        shutil.rmtree(directory)


def run_look_alike(code_page):
    """A name typed with a character that the ANSI code page (1252) lacks:
    refused as no file's, never taken as its best-fit look-alike, which
    lies beside it."""
    object_file, _, _ = expected_files()
    typed, look_alike = "Ωmega.obj", "Omega.obj"
    directory = tempfile.mkdtemp(prefix="halvorn-console-")
    try:
        folder = directory.encode()
        for name in (typed, look_alike):
            with open(os.path.join(folder, name.encode("utf-8")), "wb") as f:
                f.write(object_file)
        line = "chcp %d >nul & %s" % (code_page, windows_path(PROGRAM))
        console = Console([WINE_RUN, PREFIX, "cmd", "/c", line], directory, dict(LANG="C.UTF-8", LC_ALL="C.UTF-8"))
        try:
            console.wait_for("prompt", lambda: console.screen.before_cursor() == PROMPT)
            console.wait_for("read from the console", console.reading_keys)
            console.type(typed + "\r")
            status = console.finish()
        finally:
            console.stop()
        banner = expected_screen(typed)[0]
        expected = [banner, PROMPT + typed, "No such file"]
        if console.screen.text() != expected or status != 1:
            raise Failure("exit status %s, expected 1; screen expected:\n%s\nshown:\n%s" % (
                status, "\n".join("  | " + line for line in expected), console.show()))
        written = sorted(os.listdir(folder))
        if written != sorted(name.encode("utf-8") for name in (typed, look_alike)):
            raise Failure("files %r after a refused name" % written)
    finally:
        shutil.rmtree(directory)


def ansi_code_page(locale):
    """The ANSI code page that Wine gives the locale."""
    return "cp932" if locale.startswith("ja_JP") else "cp1252"


def checker_lines(name, missing):
    return [
        "%s: loads: image $2FA3..$2FA6 (4 bytes), 1 procedure entry" % name,
        "halvornobjcheck: %s: File not found" % missing,
    ]


def run_checker(case, locales):
    """The checker on `case.name` and on a name of no file, first on the
    console, then redirected to files from the same console."""
    object_file, _, _ = expected_files()
    missing = "absent-" + case.name
    directory = tempfile.mkdtemp(prefix="halvorn-console-")
    try:
        folder = directory.encode()
        with open(os.path.join(folder, case.name.encode("utf-8")), "wb") as f:
            f.write(object_file)
        settings = dict(LANG=case.locale, LC_ALL=case.locale)
        if case.locale != "C.UTF-8":
            settings["LOCPATH"] = locales
        chcp = "" if case.code_page is None else "chcp %d >nul & " % case.code_page
        arguments = "%s %s" % (case.name, missing)
        for redirected in (False, True):
            line = chcp + windows_path(CHECKER) + " " + arguments
            if redirected:
                line += " >out.txt 2>err.txt"
            console = Console([WINE_RUN, PREFIX, "cmd", "/c", line], directory, settings)
            try:
                status = console.finish()
            finally:
                console.stop()
            if status != 2:
                raise console.failure("the checker's exit status %s, not 2" % status)
            expected = checker_lines(case.name, missing)
            if not redirected:
                if console.screen.text() != expected:
                    raise Failure("the checker's screen differs; expected:\n%s\nshown:\n%s" % (
                        "\n".join("  | " + line for line in expected), console.show()))
                continue
            ansi = ansi_code_page(case.locale)
            for file, text in (("out.txt", expected[0]), ("err.txt", expected[1])):
                with open(os.path.join(directory, file), "rb") as f:
                    written = f.read()
                wanted = (text + "\r\n").encode(ansi)
                if written != wanted:
                    raise Failure("redirected, %s holds %r, not %r" % (file, written, wanted))
    finally:
        shutil.rmtree(directory)


def attempt(check, *arguments):
    """Runs one case, once more if Wine ended it before it showed anything."""
    try:
        check(*arguments)
    except NothingShown as failure:
        print("  (run again: %s)" % str(failure).split("; screen:")[0])
        check(*arguments)


def build_locales(directory):
    """Locales beyond C.UTF-8 (the one a fresh Debian has), built from the
    sources of Debian's package locales into `directory`."""
    for case in CASES:
        if case.locale == "C.UTF-8" or os.path.isdir(os.path.join(directory, case.locale)):
            continue
        language, charset = case.locale.split(".")
        built = subprocess.run(["localedef", "-i", language, "-f", charset, os.path.join(directory, case.locale)],
                               stdout=subprocess.DEVNULL)
        if built.returncode != 0:
            raise Failure("localedef could not build %s (Debian package locales)" % case.locale)


def main():
    for program in (PROGRAM, CHECKER):
        if not os.path.exists(program):
            print("no %s: build the Windows programs first" % program, file=sys.stderr)
            return 1
    locales = tempfile.mkdtemp(prefix="halvorn-locales-")
    failed = 0
    try:
        try:
            build_locales(locales)
        except Failure as failure:
            print("FAILED: %s" % failure)
            return 1
        for case in CASES:
            for program, check in (("loader", run), ("checker", run_checker)):
                try:
                    attempt(check, case, locales)
                    print("%s, the %s: passed" % (case, program))
                except Failure as failure:
                    failed += 1
                    print("%s, the %s: FAILED: %s" % (case, program, failure))
        for code_page in (437, 65001):
            try:
                attempt(run_look_alike, code_page)
                print("C.UTF-8, console code page %d, typed a name with an omega: passed" % code_page)
            except Failure as failure:
                failed += 1
                print("C.UTF-8, console code page %d, typed a name with an omega: FAILED: %s" % (code_page, failure))
    finally:
        shutil.rmtree(locales)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
