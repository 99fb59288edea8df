"""kestrova on a real X server with a window manager (Xvfb and openbox), driven by xdotool.

Usage: x11_checks.py KESTROVA KESTROVA_DEMO CHECK
Each CHECK starts its own X server and program and reads the outcome from the program's state
report and from the X server. Exit status 77: a tool is missing (skipped).
"""
import os
import sys

from xsession import Rect, Session, demo_folder, require_tools, wait_for

SCALED = (1366, 768)   # the window is drawn scaled in its host
LARGE = (1920, 1080)   # room for the design size and more


def near(a, b, tolerance=1):
    return abs(a - b) <= tolerance


def misaligned_columns(state):
    """The filter cells not exactly over their list column (cell k over list column k + 1)."""
    shown_list = [c for c in state.columns.get("JvDBgrdData", [])][1:]
    shown_filter = state.columns.get("JvDBgrdFilter", [])
    grid = state.rect("JvDBgrdFilter")
    wrong = []
    if len(shown_list) != len(shown_filter):
        return ["%d colonnes de filtre pour %d colonnes de la liste" % (len(shown_filter), len(shown_list))]
    for (title, column, _), (_, cell, _) in zip(shown_list, shown_filter):
        if column.w == 0 or column.x < grid.x or column.right > grid.right:
            continue  # out of sight, or under the manufacturer box
        if not (near(column.x, cell.x) and near(column.w, cell.w)):
            wrong.append("%s : liste %s, filtre %s" % (title, column, cell))
    return wrong


def header_point(state, title, edge=False):
    column = state.column("JvDBgrdData", title)
    header_y = state.rect("JvDBgrdData").y + 6
    return (column.right - 1 if edge else column.x + column.w // 2), header_y


def filter_cell_point(state, title):
    column = state.column("JvDBgrdData", title)
    grid = state.rect("JvDBgrdFilter")
    return column.x + column.w // 2, grid.y + grid.h // 2


def no_message_box(state):
    boxes = [w for w in state.windows if w[0] == "QMessageBox"]
    assert not boxes, "message inattendu : %s" % (boxes,)


def type_condition(session, state, title, condition):
    x, y = filter_cell_point(state, title)
    session.click(x, y, repeat=2)  # the cell's editor opens on a double click
    session.xdo("key", "ctrl+a")
    session.xdo("type", "--delay", 30, condition)


def check_filter_row(session, kestrova, folder):
    """Through a column's resizing and the list's horizontal scrolling, each filter cell stays
    over its column, and a condition applies to the column it sits under."""
    session.start(kestrova, folder)
    state = session.wait_state(lambda s: not misaligned_columns(s) or True, "la liste")
    before = state.column("JvDBgrdData", "Prix")
    session.drag(*header_point(state, "Prix", edge=True), *[v + d for v, d in zip(header_point(state, "Prix", True), (150, 0))])
    state = session.wait_state(lambda s: s.column("JvDBgrdData", "Prix").w > before.w + 40, "« Prix » élargie")
    state = session.wait_state(lambda s: not misaligned_columns(s), "filtre aligné après l'élargissement : "
                               + "; ".join(misaligned_columns(session.state())), 10)

    type_condition(session, state, "Poids", "<20")
    session.xdo("key", "Return")
    state = session.wait_state(lambda s: s.text("StaticText1") and "servos trouvés" in s.text("StaticText1")
                               and s.text("StaticText1") != state.text("StaticText1")
                               or any(w[0] == "QMessageBox" for w in s.windows), "le filtre appliqué")
    no_message_box(state)
    first_weight = [first for title, _, first in state.columns["JvDBgrdData"] if title == "Poids"][0]
    assert float(first_weight.replace(",", ".")) < 20, "« Poids » du premier servo : " + first_weight

    # The list scrolled sideways (End goes to its last column): the cells go with their columns.
    session.xdo("key", "End")
    state = session.wait_state(lambda s: s.column("JvDBgrdData", "Prix").x < before.x - 20, "la liste défilée")
    session.wait_state(lambda s: not misaligned_columns(s), "filtre aligné après le défilement : "
                       + "; ".join(misaligned_columns(session.state())), 10)


def check_enter_in_filter(session, kestrova, folder):
    """Enter in a filter cell applies the filter and puts nothing in the basket."""
    session.start(kestrova, folder)
    state = session.wait_state(lambda s: s.text("CompteurPanier") == "Panier : 0/10", "le panier vide")
    type_condition(session, state, "Poids", "<60")
    session.xdo("key", "Return")
    state = session.wait_state(lambda s: s.focus == "JvDBgrdData" and s.text("StaticText1") != state.text("StaticText1"),
                               "le filtre appliqué")
    assert state.text("CompteurPanier") == "Panier : 0/10", "Entrée dans le filtre : " + state.text("CompteurPanier")
    # A key that goes down and up in the list itself still adds: once it has, the first did not.
    session.xdo("key", "Down")
    session.xdo("key", "Return")
    state = session.wait_state(lambda s: s.text("CompteurPanier") != "Panier : 0/10", "un servo au panier")
    assert state.text("CompteurPanier") == "Panier : 1/10", state.text("CompteurPanier")


def check_scaled_mouse(session, kestrova, folder):
    """Ctrl+click on a chart, the wheel, a tooltip and a double click work on the scaled window."""
    session.start(kestrova, folder, "M")
    state = session.wait_state(lambda s: s.rect("ChartVitesse") is not None, "les courbes")
    assert "FenetreReduite" in state.widgets, "la fenêtre n'est pas réduite à cette taille d'écran"
    chart = state.rect("ChartVitesse")
    session.click(chart.x + chart.w // 2, chart.y + chart.h // 2, modifiers="ctrl")
    state = session.wait_state(lambda s: s.text("CurseurCouple"), "le curseur et sa lecture (Ctrl+clic)", 20)

    list_rect = state.rect("JvDBgrdData")
    session.xdo("mousemove", "--sync", list_rect.x + list_rect.w // 2, list_rect.y + list_rect.h // 2)
    session.xdo("click", "--repeat", 3, "--delay", 50, 5)
    session.wait_state(lambda s: int(s.values.get("JvDBgrdData.premiere", "0")) > 0, "la molette", 20)

    # A tooltip comes after the pointer rests; a program still busy with the wheel's scrolling
    # (a slow build, a loaded machine) may let the first rest pass, as a user would hover again.
    x, y = filter_cell_point(state, "Poids")
    for attempt in range(4):
        session.xdo("mousemove", "--sync", x - 3, y)
        session.xdo("mousemove", "--sync", x, y)
        try:
            session.wait_state(lambda s: any(p[0] == "QTipLabel" for p in s.popups), "la bulle d'aide", 8)
            break
        except AssertionError:
            if attempt == 3:
                raise
            session.xdo("mousemove", "--sync", x, y + 120)

    row_y = list_rect.y + 17 + 17 // 2
    session.click(list_rect.x + 150, row_y, repeat=2)
    session.wait_state(lambda s: s.text("PageControl") == "Création / Mise à jour", "le double clic", 20)


def popup_rect(state, name):
    for _, popup_name, rect in state.popups:
        if popup_name == name:
            return rect
    return None


def check_menus_inside(session, kestrova, folder):
    """PolynomesMenu1 and a combo box list open inside the screen's available area, wherever
    the click, on the scaled window."""
    session.start(kestrova, folder, "M")
    state = session.wait_state(lambda s: s.rect("PageControl") is not None, "la fenêtre")
    session.click(*Rect.parse(state.values["PageControl.onglet1"]).center())
    state = session.wait_state(lambda s: s.rect("GroupV1") is not None, "la page de mise à jour", 20)
    # The menu opens on the groups while the servo is edited.
    edit = min(state.every["Edit"], key=lambda r: r.y)
    session.click(*edit.center())
    state = session.wait_state(lambda s: min(r.y for r in s.every["Edit"]) > edit.y, "la saisie ouverte", 20)
    for group in ("GroupV1", "GroupV3"):
        box = state.rect(group)
        # On the group's margin, near its top, its middle and its bottom.
        for x, y in ((box.x + 5, box.y + 20), (box.right - 5, box.y + box.h // 2), (box.x + 5, box.bottom - 10)):
            session.click(x, y, button=3)
            state = session.wait_state(lambda s: popup_rect(s, "PolynomesMenu1"), "PolynomesMenu1", 20)
            shown = lambda s: s.screen.contains(popup_rect(s, "PolynomesMenu1") or Rect(-1, -1, 0, 0)) \
                and s.rect("TMainForm").contains(popup_rect(s, "PolynomesMenu1"))
            try:
                session.wait_state(shown, "PolynomesMenu1 dans la fenêtre", 3)
            except AssertionError:
                state = session.state()
                raise AssertionError("PolynomesMenu1 %s hors de %s (clic en %d, %d)" % (
                    popup_rect(state, "PolynomesMenu1"), state.rect("TMainForm"), x, y))
            session.xdo("key", "Escape")
            session.wait_state(lambda s: not popup_rect(s, "PolynomesMenu1"), "le menu fermé", 20)
    # The combo box lists of the page, the lowest first.
    combos = sorted([(w[1], n) for n, w in state.widgets.items() if w[0].endswith("ComboBox")], key=lambda c: -c[0].y)
    for combo, name in combos[:2]:
        session.click(*combo.center())
        state = session.wait_state(lambda s: any("ComboBox" in p[0] for p in s.popups), "la liste de " + name, 10)
        shown = lambda s: all(s.screen.contains(p[2]) and s.rect("TMainForm").contains(p[2])
                              for p in s.popups if "ComboBox" in p[0])
        try:
            session.wait_state(shown, "la liste de %s dans la fenêtre" % name, 3)
        except AssertionError:
            raise AssertionError("liste de %s hors de la fenêtre : %s" % (name, session.state().popups))
        session.xdo("key", "Escape")
        session.wait_state(lambda s: not any("ComboBox" in p[0] for p in s.popups), "la liste fermée", 20)


def check_frame_placement(session, kestrova, folder):
    """The window's frame, title bar included, is inside the available area."""
    window = session.start(kestrova, folder)
    state = session.wait_state(lambda s: s.screen, "l'écran")
    # The window is first shown where the window system put it, then placed by its frame once the
    # frame's size is known: what is checked is where it stays.
    seen = []

    def inside():
        seen[:] = [session.frame(window)[1]]
        return state.screen.contains(seen[0])

    try:
        wait_for(inside, "le cadre", 20)
    except AssertionError:
        raise AssertionError("cadre %s hors de %s" % (seen[0] if seen else None, state.screen))


def check_large_screen(session, kestrova, folder):
    """On a screen larger than the design, the window can be maximised: the list shows more rows,
    the charts are wider, the filter row stays aligned."""
    window = session.start(kestrova, folder)
    state = session.wait_state(lambda s: s.rect("ChartVitesse") is not None, "la fenêtre")
    rows, chart = int(state.values["JvDBgrdData.lignes"]), state.rect("ChartVitesse")
    client, frame = session.frame(window)
    assert (client.w, client.h) == (1200, 800), "taille de départ %s" % client
    # openbox maximises on a double click on the title bar.
    session.click(frame.x + frame.w // 2, frame.y + (client.y - frame.y) // 2, repeat=2)
    state = session.wait_state(lambda s: s.rect("TMainForm").h > 900, "la fenêtre agrandie", 20)
    client, frame = session.frame(window)
    assert state.screen.contains(frame), "cadre %s hors de %s" % (frame, state.screen)
    state = session.wait_state(lambda s: int(s.values["JvDBgrdData.lignes"]) > rows + 5, "plus de lignes", 20)
    assert state.rect("ChartVitesse").w > chart.w + 100, "courbe %s (avant %s)" % (state.rect("ChartVitesse"), chart)
    assert state.rect("BarreActions").bottom <= client.bottom
    assert not misaligned_columns(state), misaligned_columns(state)


def check_advisor_escape(session, kestrova, folder):
    """Escape closes the open "Type de modèle" list, not the advisor window."""
    session.start(kestrova, folder)
    state = session.wait_state(lambda s: s.rect("BoutonServosAdaptes") is not None, "le bouton")
    session.click(*state.rect("BoutonServosAdaptes").center())
    state = session.wait_state(lambda s: any(w[1] == "ServosAdaptes" for w in s.windows), "« Servos adaptés »", 20)
    # Where the window manager put it: the same place in reports half a second apart.
    combo = session.wait_stable("TypeModele")
    session.click(combo.right - 8, combo.y + combo.h // 2)  # its arrow: the box is editable
    session.wait_state(lambda s: any("ComboBox" in p[0] for p in s.popups), "la liste ouverte", 20)
    session.xdo("key", "Escape")
    state = session.wait_state(lambda s: not any("ComboBox" in p[0] for p in s.popups), "la liste fermée", 20)
    # Later reports say the same: the advisor stays.
    for _ in range(5):
        state = session.wait_state(lambda s: True, "")
        assert any(w[1] == "ServosAdaptes" for w in state.windows), "« Servos adaptés » fermée avec la liste"
    session.xdo("key", "Escape")
    session.wait_state(lambda s: not any(w[1] == "ServosAdaptes" for w in s.windows), "« Servos adaptés » fermée", 20)
    assert session.program.poll() is None, "le programme s'est arrêté"


CHECKS = {
    "filter_row_scaled": (check_filter_row, SCALED),
    "filter_row_large": (check_filter_row, LARGE),
    "enter_in_filter": (check_enter_in_filter, LARGE),
    "scaled_mouse": (check_scaled_mouse, SCALED),
    "menus_inside": (check_menus_inside, SCALED),
    "frame_placement": (check_frame_placement, LARGE),
    "large_screen": (check_large_screen, LARGE),
    "advisor_escape": (check_advisor_escape, LARGE),
}


def run_once(check, name, size, kestrova, kestrova_demo):
    """One run in a new X server; the failure's text, or None."""
    session = Session(*size)
    try:
        folder = demo_folder(kestrova_demo, session.temp)
        check(session, kestrova, folder)
    except AssertionError as failure:
        text = "ÉCHEC (%s, écran %dx%d) : %s" % (name, size[0], size[1], failure)
        if session.program is not None:
            text += "\n" + session.logged() + "\n" + session.diagnosis()
        return text
    finally:
        session.close()
    return None


def main():
    kestrova, kestrova_demo, name = [os.path.abspath(a) for a in sys.argv[1:3]] + [sys.argv[3]]
    require_tools()
    check, size = CHECKS[name]
    # Input goes through a real window manager whose timing the program does not own: a check
    # that fails is run once more in a new server, and both failures are printed.
    failure = run_once(check, name, size, kestrova, kestrova_demo)
    if failure is not None:
        print(failure + "\n-- nouvel essai dans un nouveau serveur X --", file=sys.stderr)
        failure = run_once(check, name, size, kestrova, kestrova_demo)
    if failure is not None:
        print(failure, file=sys.stderr)
        return 1
    print("OK : " + name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
