"""Makes the DXF fixtures of the base map tests with ezdxf (R12 drawings).
Run from this folder: python3 make_map_fixtures.py. Where a case needs what
ezdxf never writes (a missing group, bare VERTEX runs, text after EOF), the
written text is changed afterwards, as marked."""
import ezdxf


def save(doc, name, edit=None):
    doc.saveas(name)
    if edit:
        with open(name, encoding="cp1252") as f:
            text = f.read()
        text = edit(text)
        with open(name, "w", encoding="cp1252", newline="\r\n") as f:
            f.write(text)


# Each entity kind once, with and without its optional groups.
doc = ezdxf.new("R12")
msp = doc.modelspace()
msp.add_point((1, 2), dxfattribs={"color": 1})
msp.add_line((0, 0), (10, 0))                      # keeps red: no group 62
msp.add_line((0, 5), (10, 5), dxfattribs={"color": 7})  # white: the slot's colour
msp.add_line((0, 9), (10, 9), dxfattribs={"layer": "NO21"})
msp.add_circle((5, 5), 2, dxfattribs={"color": 3})
msp.add_arc((5, 5), 3, -90, 90, dxfattribs={"color": 5})
msp.add_text("AB", dxfattribs={"insert": (2, 3), "height": 1.5})
msp.add_text("CD", dxfattribs={"insert": (4, 6), "height": 1, "width": 2, "oblique": 15, "rotation": 30})


def drop_group_21(text):
    # The line on layer NO21 loses its end point's y.
    head, rest = text.split("NO21", 1)
    return head + "NO21" + rest.replace("\n 21\n9.0\n", "\n", 1)


save(doc, "entities.dxf", drop_group_21)

# Polylines: a closed one of four vertices, then an open one of two.
doc = ezdxf.new("R12")
msp = doc.modelspace()
msp.add_polyline2d([(0, 0), (10, 0), (10, 10), (0, 10)], close=True, dxfattribs={"color": 2})
msp.add_polyline2d([(20, 0), (30, 0)])
msp.add_line((50, 50), (60, 60))
save(doc, "polylines.dxf")


def vertex_runs(text):
    # Two runs of bare VERTEX entities, separated by a LINE only.
    run1 = "  0\nVERTEX\n  8\n0\n 10\n0.0\n 20\n0.0\n  0\nVERTEX\n  8\n0\n 10\n1.0\n 20\n0.0\n"
    run2 = "  0\nVERTEX\n  8\n0\n 10\n2.0\n 20\n0.0\n  0\nVERTEX\n  8\n0\n 10\n3.0\n 20\n0.0\n"
    line = "  0\nLINE\n  8\n0\n 10\n9.0\n 20\n9.0\n 11\n9.5\n 21\n9.5\n"
    return text.replace("  0\nLINE\n", run1 + line + run2 + "  0\nLINE\n", 1)


doc = ezdxf.new("R12")
doc.modelspace().add_line((100, 100), (101, 101))
save(doc, "vertex_runs.dxf", vertex_runs)

# A solid whose corners follow the DXF order 1-2-4-3 along its outline.
doc = ezdxf.new("R12")
doc.modelspace().add_solid([(0, 0), (10, 0), (0, 10), (10, 10)], dxfattribs={"color": 4})
save(doc, "solid.dxf")

# Text after an end-of-file line written in lower case.
doc = ezdxf.new("R12")
doc.modelspace().add_line((0, 0), (1, 1))
save(doc, "after_eof.dxf",
     lambda t: t.replace("EOF", "  eof  ") + "  0\nLINE\n  8\n0\n 10\n5.0\n 20\n5.0\n 11\n6.0\n 21\n6.0\n  0\n")
