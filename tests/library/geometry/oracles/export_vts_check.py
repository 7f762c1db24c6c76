"""Reads a .vts file back with VTK and checks its byte layout with struct.

Usage: export_vts_check.py FILE a b c alpha beta gamma na nb nc xmin xmax ymin ymax zmin zmax

The grid values are expected to be i + 10 j + 100 k (1-based indices).
Checks, printing "ok" or the first failure (status 1):
- the VTK reader: dimensions, the number of points, the "density" array;
- the points are the box points in Cartesian coordinates: the matrix M with
  P = F M^T (least squares over all points) has M^T M equal to gemmi's
  metric tensor of the cell (the frame itself is free) and no residual;
- the bytes: the header lines, "_", the length words 12 n and 4 n, the
  floats, the closing lines, and the density offset 12 n + 4.
"""
import struct
import sys

import gemmi
import numpy as np
import vtk
from vtk.util.numpy_support import vtk_to_numpy


def fail(msg):
    print(msg)
    sys.exit(1)


def main():
    path = sys.argv[1]
    a, b, c, al, be, ga = map(float, sys.argv[2:8])
    na, nb, nc = map(int, sys.argv[8:11])
    x0, x1, y0, y1, z0, z1 = map(float, sys.argv[11:17])
    n = na * nb * nc
    frac = np.array([[x0 + i * (x1 - x0) / na, y0 + j * (y1 - y0) / nb, z0 + k * (z1 - z0) / nc]
                     for k in range(nc) for j in range(nb) for i in range(na)]).reshape(-1, 3)
    values = np.array([(i + 1) + 10 * (j + 1) + 100 * (k + 1)
                       for k in range(nc) for j in range(nb) for i in range(na)], dtype=np.float32)

    r = vtk.vtkXMLStructuredGridReader()
    r.SetFileName(path)
    r.Update()
    g = r.GetOutput()
    dims = [0, 0, 0]
    g.GetDimensions(dims)
    if n > 0 and dims != [na, nb, nc]:
        fail("dimensions %s" % dims)
    if g.GetNumberOfPoints() != n:
        fail("%d points" % g.GetNumberOfPoints())
    if n > 0:
        pts = vtk_to_numpy(g.GetPoints().GetData()).astype(float)
        dens = g.GetPointData().GetArray("density")
        if dens is None:
            fail("no density scalars")
        if not np.array_equal(vtk_to_numpy(dens), values):
            fail("density values differ")
        m, res, rank, _ = np.linalg.lstsq(frac, pts, rcond=None)
        if np.max(np.abs(frac @ m - pts)) > 1e-4 * max(a, b, c):
            fail("points are not the box points")
        if rank == 3:
            metric = np.array(gemmi.UnitCell(a, b, c, al, be, ga).metric_tensor().as_mat33().tolist())
            if np.max(np.abs(m @ m.T - metric)) > 1e-3 * max(a, b, c) ** 2:
                fail("metric %s, expected %s" % (m @ m.T, metric))

    data = open(path, "rb").read()
    ext = "0 %d 0 %d 0 %d" % (na - 1, nb - 1, nc - 1)
    head = ("<?xml version=\"1.0\"?>\n"
            "<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">\n"
            "<StructuredGrid WholeExtent=\"%s\">\n<Piece Extent=\"%s\">\n<Points>\n"
            "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"Float32\" Name=\"points\" format=\"appended\"/>\n"
            "</Points>\n<PointData scalars=\"density\">\n"
            "<DataArray NumberOfComponents=\"1\" offset=\"%d\" type=\"Float32\" Name=\"density\" format=\"appended\"/>\n"
            "</PointData>\n</Piece>\n</StructuredGrid>\n<AppendedData encoding=\"raw\">\n_"
            % (ext, ext, 12 * n + 4)).encode()
    if not data.startswith(head):
        fail("header differs")
    p = len(head)
    (lp,) = struct.unpack_from("<I", data, p)
    if lp != 12 * n:
        fail("points length word %d" % lp)
    pts_b = struct.unpack_from("<%df" % (3 * n), data, p + 4)
    (lv,) = struct.unpack_from("<I", data, p + 4 + 12 * n)
    if lv != 4 * n:
        fail("values length word %d" % lv)
    if p + 4 + 12 * n != p + (12 * n + 4):
        fail("offset")
    vals_b = struct.unpack_from("<%df" % n, data, p + 8 + 12 * n)
    if not np.array_equal(np.array(vals_b, dtype=np.float32), values):
        fail("raw values differ")
    if n > 0 and not np.array_equal(np.array(pts_b, dtype=np.float32).reshape(-1, 3),
                                    vtk_to_numpy(g.GetPoints().GetData())):
        fail("raw points differ from what VTK read")
    tail = b"\n</AppendedData>\n</VTKFile>\n"
    if data[p + 8 + 16 * n:] != tail:
        fail("tail differs: %r" % data[p + 8 + 16 * n:])
    print("ok")


main()
