"""The real program in a real window, driven as a user drives it.

A virtual X server with a window manager, WebKitWebDriver, and the program
started by it with its automation flag. Each test class gets a fresh
program; the display lives for the whole module.

Environment:
  TESSOR_PROGRAM        the program to drive (required)
  TESSOR_E2E_ARTIFACTS  folder for the screenshots (default: ./e2e-artifacts)
  TESSOR_E2E_DISPLAY    X display number to use (default: the server picks one)
"""

import atexit
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.remote_connection import RemoteConnection
from selenium.webdriver.webkitgtk.options import Options

PRODUCT = "Tessor Cabrel"
WAIT = 60  # seconds: generous, the machine is shared
# A WebDriver request that gets no answer fails the test instead of holding
# it until the test runner's own time limit (requests wait for scripts up to WAIT).
RemoteConnection.set_timeout(WAIT + 30)
HERE = os.path.dirname(os.path.abspath(__file__))


def wait_until(predicate, what, timeout=WAIT, interval=0.1):
    """Polls `predicate` until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except WebDriverException as error:  # a page in transition
            last_error = error
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout}s waiting for {what}"
                                 + (f" (last error: {last_error})" if last_error else ""))
        time.sleep(interval)


def format_size(size):
    """The page's size format: bytes below 1 KiB, else KiB with two decimals."""
    return f"{size} B" if size < 1024 else f"{size / 1024:.2f} KiB"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def artifacts_folder():
    folder = os.environ.get("TESSOR_E2E_ARTIFACTS", os.path.join(os.getcwd(), "e2e-artifacts"))
    os.makedirs(folder, exist_ok=True)
    return folder


class Display:
    """Xvfb and openbox; `env` is the environment for programs on it."""

    def __init__(self):
        self.processes = []
        wanted = os.environ.get("TESSOR_E2E_DISPLAY")
        args = ["Xvfb", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"]
        if wanted:
            number = wanted.lstrip(":")
            self.processes.append(subprocess.Popen(args[:1] + [":" + number] + args[1:],
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        else:
            read, write = os.pipe()
            self.processes.append(subprocess.Popen(args + ["-displayfd", str(write)], pass_fds=(write,),
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            os.close(write)
            with os.fdopen(read) as pipe:
                number = pipe.readline().strip()
            if not number:
                raise unittest.SkipTest("no X server could be started")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name, GDK_BACKEND="x11", NO_AT_BRIDGE="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0,
                   "the X server")
        self.processes.append(subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        wait_until(lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True).stdout,
            "the window manager")

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, check=check)

    def xdotool(self, *args):
        return self.run("xdotool", *args).stdout.strip()

    def screenshot(self, name):
        """The whole screen, native dialogs and menus included."""
        path = os.path.join(artifacts_folder(), f"{name}.png")
        self.run("import", "-window", "root", path, check=False)
        return path

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()


class Clipboard:
    """Owns the display's clipboard with a text until closed, as another program would."""

    def __init__(self, display, text):
        self.process = subprocess.Popen([sys.executable, os.path.join(HERE, "clipboard_owner.py")],
                                        env=display.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.process.stdin.write(text.encode("utf-8"))
        self.process.stdin.close()
        if self.process.stdout.readline().strip() != b"owned":
            raise AssertionError("the clipboard could not be taken")

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        self.process.stdout.close()


class Program:
    """The program started through WebKitWebDriver with its automation flag."""

    def __init__(self, display, program, name):
        self.display = display
        self.name = name
        self.shots = 0
        port = free_port()
        self.log_path = os.path.join(artifacts_folder(), f"{name}.log")
        self.log = open(self.log_path, "w")
        self.driver_process = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=display.env,
                                               stdout=self.log, stderr=subprocess.STDOUT)
        options = Options()
        options.binary_location = program
        options.add_argument("--automation")
        options.set_capability("browserName", PRODUCT)
        self.driver = None
        try:
            wait_until(lambda: self._listening(port), "WebKitWebDriver to listen")
            self.driver = webdriver.Remote(command_executor=f"http://127.0.0.1:{port}", options=options)
            self.driver.set_script_timeout(WAIT)
            wait_until(lambda: self.driver.find_elements(By.CSS_SELECTOR, ".cabrel-shell"), "the page")
        except BaseException:
            self.quit()
            raise

    def _listening(self, port):
        if self.driver_process.poll() is not None:
            raise AssertionError(f"WebKitWebDriver ended; see {self.log_path}")
        with socket.socket() as probe:
            return probe.connect_ex(("127.0.0.1", port)) == 0

    # --- reading the page
    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def text(self, selector="body"):
        return self.js("const e = document.querySelector(arguments[0]); return e ? e.innerText : null;", selector)

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def button(self, name):
        """The enabled or disabled button whose accessible name or text is `name`."""
        return self.js("""
            for (const b of document.querySelectorAll('button'))
              if (b.getAttribute('aria-label') === arguments[0] || b.innerText.trim().split('\\n')[0].trim() === arguments[0]) return b;
            return null;""", name)

    def press(self, name):
        """Clicks the button `name` once it can take the click."""
        wait_until(lambda: self._click(name), f"the button {name!r} to take a click")

    def _click(self, name):
        button = self.button(name)
        if button is None or not button.is_enabled():
            return False
        button.click()
        return True

    def wait_text(self, expected, selector="body", timeout=WAIT):
        return wait_until(lambda: expected in (self.text(selector) or ""), f"{expected!r} in {selector}",
                          timeout)

    def shot(self, label):
        """The program's window as the X server shows it, kept as an artifact.

        Taken through the X server, not through WebDriver: the web view's own
        snapshot waits for a drawing pass that does not always come once a
        file chooser has closed, and then never answers."""
        self.shots += 1
        path = os.path.join(artifacts_folder(), f"{self.name}-{self.shots:02d}-{label}.png")
        self.display.run("import", "-window", self.window_id(), path, check=False)
        return path

    # --- the window on the screen
    def window_id(self):
        return wait_until(lambda: self.display.run("xdotool", "search", "--onlyvisible", "--name", PRODUCT,
                                                   check=False).stdout.split(), "the window")[0]

    def click_at(self, element, button=1):
        """A real pointer click (through the X server) at the middle of `element`."""
        box = self.js("""const r = arguments[0].getBoundingClientRect();
                         return [r.left + r.width / 2, r.top + r.height / 2];""", element)
        window = self.window_id()
        self.display.xdotool("windowactivate", "--sync", window)
        self.display.xdotool("mousemove", "--window", window, str(int(box[0])), str(int(box[1])))
        self.display.xdotool("click", str(button))

    def keys(self, *keys):
        """Real key presses through the X server to the focused window."""
        self.display.xdotool("key", "--clearmodifiers", *keys)

    def chooser(self):
        """The file chooser that the program has opened over its window."""
        main = self.window_id()
        def other_window():
            found = self.display.run("xdotool", "search", "--onlyvisible", "--class", "tessor-cabrel",
                                     check=False).stdout.split()
            others = [window for window in found if window != main]
            return others[-1] if others else None
        return wait_until(other_window, "the file chooser")

    def choose_file(self, path):
        """Types `path` into the open file chooser and accepts it, as a user would."""
        dialog = self.chooser()
        self.display.xdotool("windowactivate", "--sync", dialog)
        self.display.xdotool("key", "--clearmodifiers", "ctrl+l")
        self.display.xdotool("key", "--clearmodifiers", "ctrl+a")
        self.display.xdotool("type", "--delay", "20", path)
        return dialog

    def accept_chooser(self, dialog):
        """Presses Return until the chooser closes: the first press may only take the completion."""
        open_windows = lambda: self.display.run("xdotool", "search", "--onlyvisible", "--class",  # noqa: E731
                                                "tessor-cabrel", check=False).stdout.split()
        for _ in range(4):
            self.display.xdotool("windowactivate", "--sync", dialog)
            self.display.xdotool("key", "--clearmodifiers", "Return")
            try:
                wait_until(lambda: dialog not in open_windows(), "the file chooser to close", timeout=8)
                return
            except AssertionError:
                continue
        raise AssertionError("the file chooser did not close")

    # --- what a user does
    def editor_lines(self, index):
        """The text area of editor `index`, where a user clicks."""
        return self.driver.find_elements(By.CSS_SELECTOR, ".source-card .monaco-editor .view-lines")[index]

    def focus_editor(self, index):
        wait_until(lambda: self.editor_lines(index).click() or True, f"editor {'AB'[index]} to take a click")
        wait_until(lambda: self.js("return document.activeElement.closest('.source-card') === "
                                   "document.querySelectorAll('.source-card')[arguments[0]];", index),
                   f"editor {'AB'[index]} to take focus")

    def wait_ready(self):
        """The engine is verified and both editors are mounted."""
        self.wait_text("VERIFIED LOCAL", ".app-header")
        wait_until(lambda: len(self.driver.find_elements(By.CSS_SELECTOR, ".source-card .monaco-editor")) == 2,
                   "both editors")

    def byte_counters(self):
        return self.js("return [...document.querySelectorAll('.editor-foot')].map(e => e.innerText);")

    def paste_source(self, index, text):
        """Replaces the text of editor `index` with `text`, pasted from the clipboard."""
        clipboard = Clipboard(self.display, text)
        try:
            self.focus_editor(index)
            typing = self.driver.switch_to.active_element
            typing.send_keys(Keys.CONTROL, "a")
            typing.send_keys(Keys.CONTROL, "v")
            shown = format_size(len(text.encode("utf-8")))
            wait_until(lambda: self.counter(index) == shown, f"source {'AB'[index]} to hold {shown}")
        finally:
            clipboard.close()

    def counter(self, index):
        """The size shown under editor `index`: "12 B", "1.50 KiB"."""
        counter = self.byte_counters()[index].strip().split("\n")[-1]
        return counter.replace("LIMIT EXCEEDED / ", "").split(" / ")[0].strip()

    def run_analysis(self):
        button = wait_until(lambda: self._enabled_button("Run analysis"), "an enabled Run analysis")
        before = self.js("return document.querySelector('.result-grid strong')?.innerText ?? null;")
        button.click()
        return before

    def _enabled_button(self, name):
        button = self.button(name)
        return button if button is not None and button.is_enabled() else None

    def scores(self):
        """The two result cards' values."""
        return self.js("return [...document.querySelectorAll('.result-grid .result-link strong')].map(e => e.innerText);")

    def quit(self):
        try:
            if self.driver is not None:
                self.driver.quit()
        except WebDriverException:
            pass  # closing the window ends the program, which the driver may report
        self.driver_process.terminate()
        try:
            self.driver_process.wait(10)
        except subprocess.TimeoutExpired:
            self.driver_process.kill()
        self.log.close()


def copy_program(program, folder, models="intact"):
    """A copy of the program in `folder` with its model files intact, missing or damaged."""
    target = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, target)
    source = os.path.join(os.path.dirname(program), "resources", "models")
    if models != "missing":
        shutil.copytree(source, os.path.join(folder, "resources", "models"))
    if models == "damaged":
        artifact = os.path.join(folder, "resources", "models", "E10.bin")
        with open(artifact, "r+b") as file:
            file.seek(200)
            byte = file.read(1)
            file.seek(200)
            file.write(bytes([byte[0] ^ 0xFF]))
    return target


_display = None


def display():
    """The one display of this process, closed when the process ends."""
    global _display
    if _display is None:
        _display = Display()
        atexit.register(_display.close)
    return _display


class WindowTest(unittest.TestCase):
    """One program per test class, on the module's display."""

    program_path = None  # a program other than TESSOR_PROGRAM
    models = "intact"  # or "missing", "damaged": the model files beside a copy of the program

    @classmethod
    def setUpClass(cls):
        program = os.environ.get("TESSOR_PROGRAM")
        if not program:
            raise unittest.SkipTest("TESSOR_PROGRAM is not set")
        cls.display = display()
        cls.folder = tempfile.mkdtemp(prefix="tessor-e2e-")
        if cls.models != "intact":
            program = copy_program(program, cls.folder, cls.models)
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.app = Program(cls.display, program, cls.__name__)
        cls.addClassCleanup(cls.app.quit)
        if cls.models == "intact":
            cls.app.wait_ready()

    def setUp(self):
        self.started = time.monotonic()

    def tearDown(self):
        # Durations help to tell a slow machine from a wait that nearly timed out.
        print(f"  [{time.monotonic() - self.started:.1f} s]", file=sys.stderr, end=" ")

    def shot(self, label):
        return self.app.shot(f"{self._testMethodName}-{label}")
