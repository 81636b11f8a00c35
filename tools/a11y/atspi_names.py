#!/usr/bin/python3
# Walks the AT-SPI tree of the running quillmarsh window and lists every
# focusable, showing control with its role and name; exit 1 when one has none.
import sys, pyatspi
desktop = pyatspi.Registry.getDesktop(0)
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
app = next((a for a in apps if a is not None and 'quillmarsh' in (a.name or '').lower()), None)
if app is None:
    print("no quillmarsh on the bus:", [a.name for a in apps if a is not None]); sys.exit(2)
unnamed = []; seen = 0
def walk(node, depth=0):
    global seen
    try:
        states = node.getState()
    except Exception:
        return
    if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING):
        seen += 1
        name = node.name or ''
        print(f"{node.getRoleName():16s} {name!r}")
        if not name.strip():
            unnamed.append(node.getRoleName())
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)
walk(app)
print(f"focusable and showing: {seen}, without a name: {len(unnamed)} {unnamed}")
sys.exit(1 if unnamed or seen == 0 else 0)
