! SrTiO3 (a = 3.905 A): three zones about a*, each plane given by a*,
! its second vector's length (1/A), their angle and the tilt about a*.
camera_constant 1.0
reciprocal_bases
0.256082 0.256082 90 0  ! zone [0 0 1]: a*, b*
0.256082 0.362156 90 45 ! zone [0 -1 1]: a*, b* + c*
0.256082 0.256082 90 90 ! zone [0 1 0]: a*, c*
end_reciprocal_bases
