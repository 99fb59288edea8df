"""What a check driven from Python does when a tool it needs is missing: skipped with a message
(ctest's SKIP_RETURN_CODE), or failed under KESTROVA_REQUIRE_FIXTURES=1 (CI)."""
import os
import sys

SKIP = 77


def stop_if_missing(missing):
    """Returns when nothing is missing; else exits skipped, or failed when the fixtures are required."""
    if not missing:
        return
    message = "outils absents : " + ", ".join(missing) + " (scripts/install-deps.sh les installe)"
    if os.environ.get("KESTROVA_REQUIRE_FIXTURES") == "1":
        print("ÉCHEC : " + message, file=sys.stderr)
        sys.exit(1)
    print("IGNORÉ : " + message, file=sys.stderr)
    sys.exit(SKIP)
