"""The published site in headless chromium.

Usage: browser_checks.py KESTROVA_PUBLISH KESTROVA_DEMO PROGRAM_CURVES SCREENSHOT_DIR
Publishes a demo folder (one servo named with markup, one with accents), then opens the site from
the disk: the list's count, search, sort and pages; a servo page's figures and curves; the
comparison of three servos against the program's own points; both widths, with screenshots
written to SCREENSHOT_DIR. Exit status 77: chromium or python3-websocket is missing.
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

from devtools import Browser, require_browser

MARKUP = '<b>Gras</b><script>window.piege = 1</script>'
ACCENTED = 'Zéphyrin Écureuil'


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def prepare(demo, parent):
    folder = os.path.join(parent, "demo")
    subprocess.run([demo, folder, "--servos", "60"], check=True, capture_output=True, timeout=300)
    with sqlite3.connect(os.path.join(folder, "Tests Servos v31.mdb")) as db:
        ids = [row[0] for row in db.execute('SELECT "Id" FROM "Donnees_Servos" WHERE "Voir" ORDER BY "Id" LIMIT 2')]
        db.execute('UPDATE "Donnees_Servos" SET "Servo" = ? WHERE "Id" = ?', (MARKUP, ids[0]))
        db.execute('UPDATE "Donnees_Servos" SET "Servo" = ? WHERE "Id" = ?', (ACCENTED, ids[1]))
    return folder


def list_state(browser):
    return browser.evaluate("""({
        count: document.getElementById('compte').textContent,
        rows: document.querySelectorAll('#liste tbody tr').length,
        total: JSON.parse(document.getElementById('donnees').textContent).servos.length,
        names: [...document.querySelectorAll('#liste tbody tr td:nth-child(3)')].map(td => td.textContent),
        page: document.getElementById('page').textContent,
    })""")


def type_search(browser, text):
    browser.evaluate("(() => { const s = document.getElementById('recherche'); s.value = ''; s.focus(); })()")
    browser.type_text(text)


def check_list(browser, site):
    browser.navigate("file://" + site + "/index.html")
    state = list_state(browser)
    check(state["count"] == "%d servos" % state["total"], "compte : %r pour %d servos" % (state["count"], state["total"]))
    check(state["rows"] == min(50, state["total"]), "%d lignes affichées" % state["rows"])

    type_search(browser, "gras")
    state = list_state(browser)
    check(state["count"] == "1 servo", "recherche « gras » : %r" % state["count"])
    check(state["names"] == [MARKUP], "le nom balisé se lit comme texte : %r" % state["names"])
    check(browser.evaluate("window.piege === undefined && !document.querySelector('#liste b')"),
          "le balisage d'un nom a été interprété")

    type_search(browser, "zephyrin ecu")
    state = list_state(browser)
    check(state["names"] == [ACCENTED], "recherche sans accents : %r" % state["names"])

    type_search(browser, "")
    browser.evaluate("(() => { const s = document.getElementById('recherche'); s.value = '';"
                     " s.dispatchEvent(new Event('input')); })()")
    weights = """[...document.querySelectorAll('#liste tbody tr td:nth-child(5)')]
                 .map(td => parseFloat(td.textContent.replace(/\\s/g, '').replace(',', '.')))"""
    browser.evaluate("[...document.querySelectorAll('#liste th button')].find(b => b.textContent === 'Poids').click()")
    ascending = browser.evaluate(weights)
    check(ascending == sorted(ascending) and len(ascending) > 1, "tri croissant par poids : %r" % ascending)
    check(browser.evaluate("document.querySelector('#liste th[aria-sort]').textContent") == "Poids",
          "l'en-tête trié le dit")
    browser.evaluate("[...document.querySelectorAll('#liste th button')].find(b => b.textContent === 'Poids').click()")
    descending = browser.evaluate(weights)
    check(descending == sorted(descending, reverse=True), "tri décroissant par poids : %r" % descending)

    browser.evaluate("document.getElementById('suivante').click()")
    check(list_state(browser)["page"].startswith("Page 2 sur"), "page suivante")
    return browser.evaluate("window.kestrovaMesures")


def check_servo_page(browser, site):
    browser.navigate("file://" + site + "/index.html")
    href = browser.evaluate("document.querySelector('#liste tbody tr td:nth-child(3) a').getAttribute('href')")
    browser.navigate("file://" + site + "/" + href)
    page = browser.evaluate("""({
        title: document.querySelector('h1').textContent,
        torques: [...document.querySelectorAll('.chiffres tr')].find(r => r.cells[0].textContent === 'Couple max')
                 ? [...[...document.querySelectorAll('.chiffres tr')].find(r => r.cells[0].textContent === 'Couple max')
                   .cells].slice(1, 4).map(c => c.textContent) : [],
        charts: document.querySelectorAll('svg.graphe').length,
        images: [...document.images].map(i => ({alt: i.alt, loaded: i.complete && i.naturalWidth > 0})),
        paths: [...document.querySelectorAll('path.courbe')].map(p => { const b = p.getBBox();
                 return {x: b.x, right: b.x + b.width, count: (p.getAttribute('d').match(/[ML]/g) || []).length}; }),
    })""")
    check(page["charts"] == 3, "trois graphes : %r" % page["charts"])
    check(page["images"] and all(i["loaded"] and i["alt"] for i in page["images"]), "photos : %r" % page["images"])
    torques = [float(t.replace("\u202f", "").replace(" ", "").replace(",", ".") or 0) for t in page["torques"]]
    check(max(torques) > 0, "couples : %r" % page["torques"])
    check(page["paths"], "des courbes")
    for path in page["paths"]:
        check(path["x"] == 0 and path["right"] < max(torques) and path["count"] <= 21,
              "étendue d'une courbe : %r pour un couple max de %r" % (path, torques))
    return page["title"]


def curves_on_page(browser):
    return browser.evaluate("""[...document.querySelectorAll('svg.graphe')].map(svg => {
        const series = {};
        svg.querySelectorAll('path.courbe').forEach(p => {
            series[p.dataset.serie] = [...p.getAttribute('d').matchAll(/[ML]([-0-9.e+]+) ([-0-9.e+]+)/g)]
                .map(m => [parseFloat(m[1]), parseFloat(m[2])]);
        });
        return series; })""")


def same_points(site_points, program_points):
    if len(site_points) != len(program_points):
        return False
    return all(abs(a - b) <= 1e-9 * max(1.0, abs(b)) for p, q in zip(site_points, program_points) for a, b in zip(p, q))


def check_comparison(browser, site, folder, program_curves):
    browser.navigate("file://" + site + "/index.html")
    browser.evaluate("[...document.querySelectorAll('#liste tbody input[type=checkbox]')].slice(0, 3)"
                     ".forEach(b => b.click())")
    href = browser.evaluate("document.getElementById('comparer').getAttribute('href')")
    ids = href.split("servos=")[1].split("&")[0].split(",")
    check(len(ids) == 3, "trois servos cochés : %r" % href)
    browser.navigate("file://" + site + "/" + href)
    for choice in (1, 2, 3):
        if choice > 1:
            browser.evaluate("(() => { const s = document.getElementById('mesures'); s.value = '%d';"
                             " s.dispatchEvent(new Event('change')); })()" % choice)
            check(browser.evaluate("location.hash").endswith("mesures=%d" % choice), "le choix est dans l'adresse")
        expected = json.loads(subprocess.run([program_curves, folder, str(choice)] + ids, check=True,
                                             capture_output=True, text=True, timeout=60).stdout)
        shown = curves_on_page(browser)
        for chart, name in enumerate(("Vitesse", "Conso", "Fleche")):
            for k, points in enumerate(expected[name]):
                site_points = shown[chart].get(str(k), [])
                check(same_points(site_points, points),
                      "%s, mesures %d, servo %d : site %r, programme %r" % (name, choice, k + 1, site_points, points))
    legend = browser.evaluate("[...document.querySelectorAll('#legende li')].map(li => li.textContent)")
    check(len(legend) == 3, "légende : %r" % legend)
    # The shared address opens the same comparison.
    browser.navigate("about:blank")
    browser.navigate("file://" + site + "/compare.html#servos=" + ",".join(ids) + "&mesures=3")
    check(browser.evaluate("document.getElementById('mesures').value") == "3", "adresse partagée")


def check_widths(browser, site, shots):
    os.makedirs(shots, exist_ok=True)
    href = None
    for width in (1280, 375):
        browser.set_width(width)
        browser.navigate("file://" + site + "/index.html")
        if href is None:
            href = browser.evaluate("document.querySelector('#liste tbody tr td:nth-child(3) a').getAttribute('href')")
            boxes = "[...document.querySelectorAll('#liste tbody input[type=checkbox]')].slice(0, 3).forEach(b => b.click());"
            compare = browser.evaluate(boxes + "document.getElementById('comparer').getAttribute('href')")
        for name, page in (("liste", "index.html"), ("fiche", href), ("comparaison", compare)):
            browser.navigate("file://" + site + "/" + page)
            overflow = browser.evaluate("document.documentElement.scrollWidth")
            check(overflow <= width, "%s à %d pixels : %d pixels de large" % (name, width, overflow))
            browser.screenshot(os.path.join(shots, "%s-%d.png" % (name, width)))


def main():
    publish, demo, program_curves, shots = [os.path.abspath(a) for a in sys.argv[1:5]]
    command = require_browser()
    with tempfile.TemporaryDirectory(prefix="kestrova-site-") as parent:
        folder = prepare(demo, parent)
        site = os.path.join(parent, "site")
        subprocess.run([publish, site], cwd=folder, check=True, capture_output=True, timeout=300)
        browser = Browser(command)
        try:
            timings = check_list(browser, site)
            check_servo_page(browser, site)
            check_comparison(browser, site, folder, program_curves)
            check_widths(browser, site, shots)
        finally:
            browser.close()
    print("liste prête à %.1f ms, recherches : %s ms" % (timings["pret"], ", ".join("%.1f" % t for t in timings["recherches"])))
    print("captures : " + shots)


if __name__ == "__main__":
    main()
