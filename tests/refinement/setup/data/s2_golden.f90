! Writes s2_golden.txt: the lines of the phase, profile-block, reflection
! and closing stages for the fixtures of the tests beside it, made from the
! stages' edit descriptors. Build and run (Debian gfortran):
!   gfortran -o s2_golden s2_golden.f90 && ./s2_golden > s2_golden.txt
program s2_golden
  implicit none
  real :: occ, s, atz, vol, dens
  character(len=62) :: dashes
  integer :: i
  occ = 1.0 / 48.0
  dashes = repeat('-', 62)

  write(*,'(a)') '[phase]'
  write(*,'(1x,a,1x,a,12x,5f10.5,7x,4i5)') 'Na1   ', 'NA  ', 0.0, 0.0, 0.0, 0.6, occ, 0, 0, 0, 4
  write(*,'(17x,a,5f10.5)') 'Codes: ', 0.0, 0.0, 0.0, 0.0, 0.0
  write(*,'(1x,a,1x,a,12x,5f10.5,7x,4i5)') 'Cl1   ', 'CL  ', 0.5, 0.5, 0.5, 0.8, occ, 0, 0, 0, 4
  write(*,'(17x,a,5f10.5)') 'Codes: ', 0.0, 0.0, 0.0, 41.0, 0.0
  s = 1.0
  write(*,'(a,f8.4)') '    The given occupation factors have been obtained mutiplying m/M by ', s
  write(*,'(a,a,a,a,a,f10.4)') '      -> Atom: ', 'NA  ', ',  Chemical element: ', 'NA', '  Atomic Mass: ', 22.9898
  write(*,'(a,a,a,a,a,f10.4)') '      -> Atom: ', 'CL  ', ',  Chemical element: ', 'CL', '  Atomic Mass: ', 35.453
  atz = 4.0 * 22.9898 + 4.0 * 35.453
  write(*,'(a,f10.2)') ' => The suggested value of ATZ is', atz
  write(*,'(5x,f8.4,1x,a,a,f8.4,1x,a,a)') 4.0, 'NA  ', ' + ', 4.0, 'CL  ', '   '
  write(*,'(5x,f8.4,1x,a,a,5x,f8.4,1x,a,a)') 100.0, 'Na1   ', ' : ', 100.0, 'Cl1   ', '   '
  vol = 5.64 * 5.64 * 5.64
  dens = atz * 1.66058 / vol
  write(*,'(a,f8.3,a)') ' => The density (volumic mass) of the compound is: ', dens, ' g/cm3'
  write(*,'(a,i2,a,f8.3,a)') ' => The density (volumic mass) of phase', 1, ' is: ', dens, ' g/cm3'
  write(*,'(a,f14.2,a,f14.2)') ' => The given value of ATZ is', 2.0, ' the program has calculated: ', atz

  write(*,'(a)') '[profile]'
  write(*,'(a,i3)') ' =>-------> PROFILE PARAMETERS FOR PATTERN:', 1
  write(*,'(a,e14.6)') ' => Overall scale factor: ', 0.25
  write(*,'(a,f8.4)') ' => ETA (p-Voigt) OR M (Pearson VII): ', 0.5
  write(*,'(a,f12.5)') ' => Overall temperature factor: ', 0.0
  write(*,'(a,3f12.5)') ' => Halfwidth U,V,W: ', 0.02, -0.01, 0.005
  write(*,'(a,2f12.4)') ' => X and Y parameters: ', 0.0123, -0.0456
  write(*,'(a,6f9.4)') ' => Direct cell parameters: ', 5.64, 5.64, 5.64, 90.0, 90.0, 90.0
  write(*,'(a,2f8.4)') ' => Preferred orientation parameters: ', 0.0, 0.0
  write(*,'(a,4f12.5)') ' => Asymmetry parameters     : ', 0.0, 0.0, 0.0, 0.0
  write(*,'(a,3f12.5)') ' => Strain parameters        : ', 0.0, 0.0, 0.0
  write(*,'(a,2f12.5)') ' => Size   parameters        : ', 0.1, 0.0
  write(*,'(a,i4,a)') ' => The ', 7, 'th default profile function was selected'
  write(*,'(a,i4,a,i2)') ' => The ', 7, 'th profile function was selected for phase no. ', 1
  write(*,'(a,3f8.4)') ' => Preferred orientation vector: ', 0.0, 0.0, 1.0
  write(*,'(3f12.4)') 0.0, 1.0, 0.0

  write(*,'(a)') '[reflections]'
  ! Reflection 1 of the tests: h k l = 1 1 1, code 1, multiplicity 6.
  write(*,'(1x,2i4,3x,3i4,i6,2f12.3,4f14.4)') 1, 1, 1, 1, 1, 6, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5
  write(*,'(1x,2i4,3x,3i4,i6,i5,2f12.3,4f14.4)') 1, 1, 1, 1, 1, 2, 6, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5
  write(*,'(1x,2i4,3x,3i4,i6,2f12.3,f14.4,3f8.3)') 1, 1, 1, 1, 1, 6, 1.5, 2.5, 3.5, 0.1, 0.2, 0.3
  write(*,'(1x,2i4,3x,3i4,i5,i6,2f12.3,f14.4,3f8.3)') 1, 1, 1, 1, 1, 2, 6, 1.5, 2.5, 3.5, 0.1, 0.2, 0.3
  ! The number 10000 does not fit I4: it is written with I5.
  write(*,'(1x,i4,i4,3x,3i4,i6,2f12.3,4f14.4)') 10000, 1, mod(10000,7), mod(10000,5), mod(10000,3), 6, &
      1.5, 2.5, 3.5, 4.5, 5.5, 6.5
  write(*,'(1x,i5,i4,3x,3i4,i6,2f12.3,4f14.4)') 10000, 1, mod(10000,7), mod(10000,5), mod(10000,3), 6, &
      1.5, 2.5, 3.5, 4.5, 5.5, 6.5

  write(*,'(a)') '[closing]'
  write(*,'(/,5x,a)') dashes
  write(*,'(5x,a)') ' SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:'
  write(*,'(5x,a,/)') dashes
  write(*,'(5x,a,i4,a,a,e18.8)') ' ->  Parameter number ', 1, '   -> Symbolic Name: ', '      Scale_ph1_pat1', 0.25
  write(*,'(5x,a,i4,a,a,e18.8)') ' ->  Parameter number ', 2, '   -> Symbolic Name: ', '           Zero_pat1', -0.01
  write(*,'(5x,a,i4,a,a,e18.8)') ' ->  Parameter number ', 3, '   -> Symbolic Name: ', '     Cell_A_ph1_pat1', 5.6402
  write(*,'(a,i3,a)') ' => Hole in the matrix!, element ', 2, 'in the Normal matrix is missing'
  write(*,'(a,i3,a)') ' => Hole in the matrix!, element ', 4, 'in the Normal matrix is missing'
  do i = 1, 2
    write(*,'(a,i7,a,f14.4,a)') ' => Zero counts at step no.', i, ' at 2theta/TOF/E(KeV): ', 10.0 + real(i), &
        '  Intensity fixed to 1.0 and variance to 1E6'
  end do
  write(*,'(a,i3,2x,a)') ' => Calculation mode for patter#: ', 1, 'CM_NEUTRONS_N  '
  write(*,'(a,i3,2x,a)') ' => Calculation mode for patter#: ', 1, 'PV_XRAYS       '
end program s2_golden
