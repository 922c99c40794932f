"""Prints the entities of a DXF file as ezdxf reads them, one a line:
TYPE colour x y ... (colour 256 when the entity names none)."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "LINE":
        points = [e.dxf.start, e.dxf.end]
        extra = []
    elif kind == "SOLID":
        points = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]
        extra = []
    elif kind == "CIRCLE":
        points = [e.dxf.center]
        extra = [e.dxf.radius]
    else:
        points, extra = [], []
    numbers = [c for p in points for c in (p[0], p[1])] + extra
    print(kind, e.dxf.color, e.dxf.layer, *[repr(float(n)) for n in numbers])
