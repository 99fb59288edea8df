"""A small client of chromium's DevTools protocol: a headless browser, one page, and the few
commands the site checks use (navigate, evaluate, type, screenshot)."""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from missing_tools import stop_if_missing  # noqa: E402


def require_browser():
    """The chromium command; exits skipped without it or python3-websocket, failed under
    KESTROVA_REQUIRE_FIXTURES=1."""
    missing = []
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if browser is None:
        missing.append("chromium")
    try:
        import websocket  # noqa: F401
    except ImportError:
        missing.append("python3-websocket")
    stop_if_missing(missing)
    return browser


class Browser:
    def __init__(self, command, width=1280, height=900):
        import websocket
        self.profile = tempfile.mkdtemp(prefix="kestrova-chromium-")
        arguments = [command, "--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                     "--remote-debugging-port=0", "--remote-allow-origins=*", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % (width, height), "--allow-file-access-from-files", "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = None
        end = time.monotonic() + 30
        while port is None and time.monotonic() < end:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                break
            found = re.search(r"ws://127\.0\.0\.1:(\d+)/", line)
            if found:
                port = int(found.group(1))
        if port is None:
            self.close()
            raise RuntimeError("chromium n'a pas ouvert son port DevTools")
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json" % port, timeout=10))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.events = []
        self.send("Page.enable")
        self.send("Runtime.enable")

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s : %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def wait_event(self, method, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[: i + 1]
                    return event
            self.socket.settimeout(max(0.1, end - time.monotonic()))
            self.events.append(json.loads(self.socket.recv()))
        raise RuntimeError("pas d'événement " + method)

    def navigate(self, url):
        self.events.clear()
        self.send("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("JavaScript : %s\n%s" % (result["exceptionDetails"], expression))
        return result["result"].get("value")

    def type_text(self, text):
        for character in text:
            self.send("Input.insertText", text=character)

    def key(self, key, code, keycode):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=keycode)

    def set_width(self, width, height=None):
        height = height or (812 if width < 600 else 900)
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=width < 600)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)
