! Golden inputs of the outside programs, of the Fourier program and of the
! drawing program for the Pnma fixture of structure_inputs_test.cpp (one
! pattern, phase 1 with four atoms, O2 anisotropic), written with the
! record layouts of the writers.
! Build and run in this folder:
!   gfortran make_structure_input_goldens.f90 -o /tmp/msig && /tmp/msig
program make_structure_input_goldens
  implicit none
  character(len=*), parameter :: title = ' check of the structure inputs'
  character(len=70) :: pname = 'Test phase of the structure inputs'
  character(len=20) :: spg = 'P n m a'
  character(len=6) :: lab(4) = (/'Ca    ', 'Ti    ', 'O1    ', 'O2    '/)
  real :: cell(6) = (/5.4423, 7.6401, 5.3811, 90.0, 90.0, 90.0/)
  real :: x(3,4), biso(4), occ(4), beta(6), u(6), rl(3)
  integer :: mult(4) = (/4, 4, 4, 8/), spc(4) = (/1, 2, 3, 3/)
  character(len=40) :: ops(8)
  integer :: rot(3,3,4), i, r
  real :: tr(3,4), sof, pi
  character(len=48) :: t
  x(:,1) = (/0.0347, 0.25, 0.9931/); x(:,2) = (/0.0, 0.0, 0.5/)
  x(:,3) = (/0.4904, 0.25, 0.0711/); x(:,4) = (/0.2882, 0.0372, 0.7113/)
  biso = (/0.55, 0.32, 0.61, 0.6/); occ = (/0.5, 0.5, 0.5, 1.0/)
  beta = (/0.0052, 0.0026, 0.0049, 0.0004, -0.0011, 0.0003/)
  ops(1) = 'x,y,z'; ops(2) = 'x+1/2,-y+1/2,-z+1/2'; ops(3) = '-x,y+1/2,-z'
  ops(4) = '-x+1/2,-y,z+1/2'; ops(5) = '-x,-y,-z'; ops(6) = '-x+1/2,y+1/2,z+1/2'
  ops(7) = 'x,-y+1/2,z'; ops(8) = 'x+1/2,y,-z+1/2'
  rot = 0
  rot(1,1,1) = 1; rot(2,2,1) = 1; rot(3,3,1) = 1
  rot(1,1,2) = 1; rot(2,2,2) = -1; rot(3,3,2) = -1
  rot(1,1,3) = -1; rot(2,2,3) = 1; rot(3,3,3) = -1
  rot(1,1,4) = -1; rot(2,2,4) = -1; rot(3,3,4) = 1
  tr(:,1) = (/0.0, 0.0, 0.0/); tr(:,2) = (/0.5, 0.5, 0.5/)
  tr(:,3) = (/0.0, 0.5, 0.0/); tr(:,4) = (/0.5, 0.0, 0.5/)
  pi = 3.14159265
  rl = 1.0 / cell(1:3)

  open(21, file='shelx_pnma.ins', status='replace', action='write')
  write(21, '(a,a)') 'TITL ', title
  write(21, '(a,f8.4,6f10.4)') 'CELL ', 1.5406, cell
  write(21, '(a,i4,6f10.4)') 'ZERR ', 1, 0.001, 0.001, 0.001, 0.0, 0.0, 0.0
  write(21, '(a,i3)') 'LATT ', 1
  do i = 2, 4
    write(21, '(a,a)') 'SYMM ', ops(i)
  end do
  write(21, '(a)') 'SFAC  CA  TI  O'
  write(21, '(a,16i4)') 'UNIT ', 4, 4, 12
  write(21, '(a)') 'OMIT  '
  write(21, '(a)') 'L.S.  3 '
  write(21, '(a)') 'WGHT  0.000 '
  write(21, '(a)') 'FMAP  2  -3  28  60  0 '
  write(21, '(a)') 'GRID -2  -2  -2   2   2   2'
  write(21, '(a)') 'FVAR  1.0'
  do i = 1, 4
    sof = 10.0 + occ(i) * mult(1) / (8.0 * occ(1))
    if (i < 4) then
      write(21, '(a,1x,i2,1x,5f12.5)') lab(i), spc(i), x(:,i), sof, biso(i) / 78.95683
    else
      u(1) = beta(1) / (2.0*pi*pi*rl(1)*rl(1)); u(2) = beta(2) / (2.0*pi*pi*rl(2)*rl(2))
      u(3) = beta(3) / (2.0*pi*pi*rl(3)*rl(3)); u(4) = beta(4) / (2.0*pi*pi*rl(1)*rl(2))
      u(5) = beta(5) / (2.0*pi*pi*rl(1)*rl(3)); u(6) = beta(6) / (2.0*pi*pi*rl(2)*rl(3))
      write(21, '(a,1x,i2,1x,6f12.5,a)') lab(i), spc(i), x(:,i), sof, u(1), u(2), ' = '
      write(21, '(a,4f12.5)') '          ', u(3), u(6), u(5), u(4)
    end if
  end do
  write(21, '(a)') 'HKLF 3'
  write(21, '(a)') 'END  '
  close(21)

  open(31, file='superflip_pnma.spf', status='replace', action='write')
  write(31, '(a)') '# Superflip input file from Tessaro'
  write(31, '(a)') ''
  write(31, '(a,a)') 'title ', title
  write(31, '(a)') 'perform CF'
  write(31, '(a)') 'terminal yes'
  write(31, '(a)') '# keywords describing the file output'
  write(31, '(a)') ''
  write(31, '(a)') 'outputfile superflip.xplor'
  write(31, '(a)') 'outputformat xplor'
  write(31, '(a)') ''
  write(31, '(a)') '# keywords describing crystallographic data'
  write(31, '(a)') ''
  write(31, '(a)') 'dimension 3'
  write(31, '(a)') 'realdimension 3'
  write(31, '(a)') 'voxel  AUTO'
  write(31, '(a,6f10.4)') 'cell ', cell
  write(31, '(a)') ''
  call symmetry(31)
  write(31, '(a)') ''
  write(31, '(a)') '# keywords influencing the algorithm'
  write(31, '(a)') ''
  write(31, '(a)') 'derivesymmetry yes'
  write(31, '(a)') 'searchsymmetry average'
  write(31, '(a)') 'delta AUTO'
  write(31, '(a)') 'weakratio   0.00'
  write(31, '(a)') 'biso        2.500'
  write(31, '(a)') 'randomseed  AUTO'
  write(31, '(a)') 'maxcycles 10000'
  write(31, '(a)') 'normalize no'
  write(31, '(a,a)') 'composition ', '  Ca4  Ti4  O12'
  write(31, '(a)') '#composition C62 H46 N14 (cell content !)'
  write(31, '(a)') 'polish yes'
  write(31, '(a)') 'coverage yes'
  write(31, '(a)') 'convergencemode normal       0.80'
  write(31, '(a)') 'expandedlog no'
  write(31, '(a)') 'bestdensities 1'
  write(31, '(a)') 'repeatmode  1'
  write(31, '(a)') ''
  write(31, '(a)') '# Reflection list, as intensities (F**2)'
  write(31, '(a)') ''
  write(31, '(a)') 'dataformat shelx'
  write(31, '(a,a)') 'fbegin  ', 'pnma.fou'
  write(31, '(a)') 'endf'
  close(31)

  open(32, file='edma_pnma.input', status='replace', action='write')
  write(32, '(a)') '# EDMA input file from Tessaro'
  write(32, '(a)') ''
  write(32, '(a,a)') 'title ', title
  write(32, '(a)') '# keywords describing the file output'
  write(32, '(a)') ''
  write(32, '(a)') 'inputfile superflip.xplor'
  write(32, '(a)') 'outputbase superflip'
  write(32, '(a)') 'export edma.ins'
  write(32, '(a)') 'centerofcharge yes'
  write(32, '(a,a)') 'composition ', '  Ca4  Ti4  O12'
  write(32, '(a)') '#composition C62 H46 N14 (cell content !)'
  write(32, '(a)') 'numberofatoms composition'
  write(32, '(a)') 'plimit 1.5 sigma'
  write(32, '(a)') ''
  write(32, '(a)') '# keywords describing crystallographic data'
  write(32, '(a,6f10.4)') 'cell ', cell
  write(32, '(a)') ''
  call symmetry(32)
  close(32)

  open(21, file='fourier_pnma.inp', status='replace', action='write')
  write(21, '(a)') '  ! Template file to be used with the program FOURIER'
  write(21, '(a)') '  ! Title of the job'
  write(21, '(a)') 'Titl  '//title
  write(21, '(a)') ''
  write(21, '(a)') '  ! Cell parameters'
  write(21, '(a,6f10.4)') 'Cell  ', cell
  write(21, '(a)') ''
  write(21, '(a)') '  ! Atoms in the asymmetric unit '
  do i = 1, 4
    write(21, '(a,a,4f10.5)') 'Atom  ', lab(i), x(:,i), (occ(i) * 8.0 / mult(i)) / (occ(1) * 8.0 / mult(1))
  end do
  write(21, '(a)') ''
  write(21, '(a)') '  ! Space group symbol'
  write(21, '(a,a)') 'Spgr ', spg
  write(21, '(a)') ''
  write(21, '(a)') '  ! Type of Fourier synthesis '
  write(21, '(a)') 'Fourier Fobs '
  write(21, '(a)') ''
  write(21, '(a)') '  ! Name of the Fourier-reflection file'
  write(21, '(a)') 'File  fou pnma.fou'
  write(21, '(a)') ''
  write(21, '(a)') '  ! Format of the Fourier-reflection file'
  write(21, '(a)') 'Form    h k l fo fc phase'
  write(21, '(a)') ''
  write(21, '(a)') '  ! List distances'
  write(21, '(a)') 'List   dist  0.6  2.6'
  write(21, '(a)') ''
  write(21, '(a)') '  ! Standard output binary file'
  write(21, '(a)') 'File   bin'
  write(21, '(a)') ''
  write(21, '(a)') '  ! Peak search '
  write(21, '(a,i3)') 'Scan ', 5
  write(21, '(a)') ''
  write(21, '(a)') '  ! End of file'
  write(21, '(a)') 'End '
  close(21)

  open(18, file='drawing_pnma_1.sch', status='replace', action='write')
  write(18, '(a,a70)') 'TITL ', pname
  write(18, '(a,20a1)') 'Remark: ', (spg(i:i), i = 1, 20)
  write(18, '(a,6f10.4)') 'CELL ', cell
  write(18, '(a,1x,a,1x,3f10.5)') ('ATOM', lab(i), x(:,i), i = 1, 4)
  do i = 1, 4
    write(18, '(a,3(f12.6,3i4))') 'SYMM ', (tr(r,i), rot(r,:,i), r = 1, 3)
  end do
  write(18, '(a)') 'DUPL  1-X,1-Y,1-Z'
  write(18, '(a)') 'BOX    0.05  0.05  0.05'
  write(18, '(a)') 'ADD'
  write(18, '(a)') 'END'
  close(18)

  open(18, file='drawing_pnma_2.sch', status='replace', action='write')
  write(18, '(a,a70,3x,a)') 'TITL ', pname, 'P'
  write(18, '(a,6f10.4)') 'CELL ', cell
  write(18, '(a,20a1)') 'SPGR ', (spg(i:i), i = 1, 20)
  write(18, '(a)') 'FORM 4'
  write(18, '(a)') 'VIEW 1 0 0'
  write(18, '(a)') 'XYZR  -0.2 1.2 -0.2 1.2 -0.20 1.20'
  write(18, '(a)') 'OCTA 90 10 2.1 0.1'
  write(18, '(a)') 'TETR 109 10 1.7 0.36'
  write(18, '(a)') 'SHAD -1 '
  write(18, '(a)') 'BZRR 3.25 !Put here the correct information'
  write(18, '(a)') 'PARA 1 1 1 1 1 1 1 3.3'
  write(18, '(a)') 'END'
  write(18, '(a,1x,a,3f10.5)') 'Ca', ' 1', x(:,1)
  write(18, '(a,1x,a,3f10.5)') 'Ti', ' 1', x(:,2)
  write(18, '(a,1x,a,3f10.5)') 'O', '1  ', x(:,3)
  write(18, '(a,1x,a,3f10.5)') 'O', '2  ', x(:,4)
  close(18)

contains

  subroutine symmetry(lun)
    integer, intent(in) :: lun
    integer :: k, j
    write(lun, '(a,a)') '# Space group  ', 'P n m a'
    write(lun, '(a)') ''
    write(lun, '(a)') 'symmetry'
    do k = 1, 8
      t = ' '
      j = 1
      do i = 1, len_trim(ops(k))
        if (ops(k)(i:i) == ',') then
          t(j:j+1) = '  '
          j = j + 2
        else
          t(j:j) = ops(k)(i:i)
          j = j + 1
        end if
      end do
      write(lun, '(a48)') t
    end do
    write(lun, '(a)') 'endsymmetry'
  end subroutine
end program
