"""Publishing a large folder and using its list in a browser.

Usage: python3 bench/publish_site.py BUILD_DIR [SERVOS]   (10 000 servos by default)
The demo folder (with its photos) is generated once in $KESTROVA_BENCH_DEMO/<servos>-photos when
that variable is set, else in a temporary folder. Prints the real time of kestrova-publish beside
the time to list the photo archive's entries (reference: reading the archive at all), then opens
index.html in headless chromium and prints, measured in the page with performance.now() from
the navigation's start: the list ready with its search box, and each search key answered.
"""
import os
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "publish"))
from devtools import Browser, require_browser  # noqa: E402


def demo(build, servos, parent):
    kept = os.environ.get("KESTROVA_BENCH_DEMO")
    folder = os.path.join(kept, "%d-photos" % servos) if kept else os.path.join(parent, "demo")
    if not os.path.exists(os.path.join(folder, "Tests Servos v31.mdb")):
        subprocess.run([os.path.join(build, "kestrova-demo"), folder, "--servos", str(servos)], check=True)
    return folder


def main():
    build = os.path.abspath(sys.argv[1])
    servos = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    command = require_browser()
    with tempfile.TemporaryDirectory(prefix="kestrova-bench-site-") as parent:
        folder = demo(build, servos, parent)
        start = time.monotonic()
        with zipfile.ZipFile(os.path.join(folder, "Photos.zip")) as archive:
            for info in archive.infolist():
                archive.read(info)
        reference = time.monotonic() - start
        site = os.path.join(parent, "site")
        start = time.monotonic()
        subprocess.run([os.path.join(build, "kestrova-publish"), site], cwd=folder, check=True)
        published = time.monotonic() - start
        print("load average : %s" % open("/proc/loadavg").read().strip())
        print("kestrova-publish, %d servos et leurs photos : %.1f s (but ≤ 30 s) ; "
              "lecture seule de Photos.zip : %.1f s" % (servos, published, reference))
        browser = Browser(command)
        try:
            ready = []
            keys = []
            for _ in range(5):
                browser.navigate("about:blank")
                browser.navigate("file://" + site + "/index.html")
                ready.append(browser.evaluate(
                    "new Promise(r => { const w = () => window.kestrovaMesures.affiche ? r(window.kestrovaMesures.affiche)"
                    " : setTimeout(w, 10); w(); })"))
                browser.evaluate("document.getElementById('recherche').focus()")
                for character in "zeph":
                    browser.type_text(character)
                browser.evaluate("(() => { const s = document.getElementById('recherche'); s.value = 'a';"
                                 " s.dispatchEvent(new Event('input')); })()")
                keys.extend(browser.evaluate("window.kestrovaMesures.recherches"))
        finally:
            browser.close()
        ready.sort()
        keys.sort()
        print("index.html affiché avec sa recherche, depuis le début de la navigation : médiane %.0f ms, "
              "pire %.0f ms (but ≤ 1 000 ms)" % (ready[len(ready) // 2], ready[-1]))
        print("touche de recherche : médiane %.1f ms, pire %.1f ms sur %d touches (but ≤ 50 ms)"
              % (keys[len(keys) // 2], keys[-1], len(keys)))


if __name__ == "__main__":
    main()
