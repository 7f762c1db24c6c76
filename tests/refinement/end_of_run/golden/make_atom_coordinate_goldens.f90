! Golden atom-coordinate files of atom_coordinate_test.cpp, one per record
! kind, for phases of group P -1 (Cen 2, one operator) in a cell
! 5 x 6 x 7: the images worked out by hand from the expansion rules and
! written with the record layouts of the writer.
! Build and run in this folder:
!   gfortran make_atom_coordinate_goldens.f90 -o /tmp/macg && /tmp/macg
program make_atom_coordinate_goldens
  implicit none
  real :: cell(6) = (/5.0, 6.0, 7.0, 90.0, 90.0, 90.0/)
  character(len=20) :: spg = 'P -1'
  real :: zero8(8) = 0.0, zero7(7) = 0.0

  ! Plain records (Jdi = 2): Fe1 and its inverted image; O1 on the centre.
  open(22, file='atm_plain.atm', status='replace', action='write')
  call head(0)
  write(22, '(a8,1x,3f8.5)') 'Fe1_1     ', 0.1, 0.2, 0.3
  write(22, '(a8,1x,3f8.5)') 'Fe1_2     ', 0.9, 0.8, 0.7
  write(22, '(a8,1x,3f8.5)') 'O1_1      ', 0.5, 0.0, 0.5
  close(22)

  ! Magnetic records (Jbt = 1, Jdi = 2): Mn1 with moment (1, 2, 3),
  ! MagPh 0.125, k = (1/2, 0, 0); the inverted operator carries the code of
  ! the identity and moves the image by one cell along each axis.
  open(22, file='atm_magnetic.atm', status='replace', action='write')
  call head(1)
  write(22, '(a,1x,a,i3,1x,i2,1x,5f8.5,3f8.3,/16x,8f8.2,/,6f8.3,f8.5,/,7f8.2)') &
      'Mn1   ', 'MN  ', 1, 1, 0.1, 0.2, 0.3, 0.5, 1.0, 1.0, 2.0, 3.0, zero8, &
      0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.125, zero7
  write(22, '(a,1x,a,i3,1x,i2,1x,5f8.5,3f8.3,/16x,8f8.2,/,6f8.3,f8.5,/,7f8.2)') &
      'Mn1   ', 'MN  ', 1, 1, 0.9, 0.8, 0.7, 0.5, 1.0, 1.0, 2.0, 3.0, zero8, &
      0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.625, zero7
  close(22)

  ! The same magnetic phase with Jdi = -1: ATOM and MK_P records.
  open(22, file='atm_moments.atm', status='replace', action='write')
  call head(1)
  write(22, '(a,a,1x,5f9.5,5x,a,/a,i3,1x,6f9.3,f9.5)') 'ATOM ', 'Mn1   ', 0.1, 0.2, 0.3, 0.5, 1.0, 'MN  ', &
      'MK_P ', 1, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.125
  write(22, '(a,a,1x,5f9.5,5x,a,/a,i3,1x,6f9.3,f9.5)') 'ATOM ', 'Mn1   ', 0.9, 0.8, 0.7, 0.5, 1.0, 'MN  ', &
      'MK_P ', 1, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.625
  close(22)

  ! Modulated records (Jbt = 15, Jdi = 2, no displacement wave): k = (1/2,
  ! 0, 0) doubles a, the cell transformation is (2a, b, c); then the
  ! inverted images of the doubled cell as plain records.
  open(22, file='atm_modulated.atm', status='replace', action='write')
  call head(2)
  write(22, '(a,3i4)') 'M_CEL', 2, 1, 1
  write(22, '(a,3f6.1,f8.3)') 'CELL_T', 2.0, 0.0, 0.0, 0.0
  write(22, '(a,3f6.1,f8.3)') 'CELL_T', 0.0, 1.0, 0.0, 0.0
  write(22, '(a,3f6.1,f8.3)') 'CELL_T', 0.0, 0.0, 1.0, 0.0
  write(22, '(a,1x,a,i3,1x,i2,1x,5f8.5,2i5,3x,3f10.5,3f4.1,/16x,5f8.2,13x,3f10.5)') &
      'Fe1   ', 'FE  ', 0, 0, 0.05, 0.2, 0.3, 0.5, 1.0, 0, 0, 0.1, 0.2, 0.3, 0.0, 0.0, 0.0, &
      0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
  write(22, '(a,1x,a,i3,1x,i2,1x,5f8.5,2i5,3x,3f10.5,3f4.1,/16x,5f8.2,13x,3f10.5)') &
      'Fe1   ', 'FE  ', 0, 0, 0.55, 0.2, 0.3, 0.5, 1.0, 0, 0, 0.1, 0.2, 0.3, 1.0, 0.0, 0.0, &
      0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
  write(22, '(a8,1x,3f8.5)') 'Fe1_3     ', 0.95, 0.8, 0.7
  write(22, '(a8,1x,3f8.5)') 'Fe1_4     ', 0.45, 0.8, 0.7
  close(22)

contains

  ! kind 0: plain; 1: magnetic (tag "  MAG"); 2: modulated (tag " MAG").
  subroutine head(kind)
    integer, intent(in) :: kind
    character(len=16) :: tag
    write(22, '(a,i3)') 'TITLE  Atom coordinates of phase no:', 1
    write(22, '(a,6f11.6)') 'CELL ', cell
    write(22, '(a,a)') 'SPGR ', spg
    if (kind == 0) return
    tag = '  MAG'
    if (kind == 2) tag = ' MAG'
    write(22, '(a,i3)') 'JBTV ', 1
    write(22, '(a,i3)') 'VECK ', 1
    write(22, '(a,i1,a,3f9.5,3x,a)') 'Vk_', 1, ' ', 0.5, 0.0, 0.0, tag
  end subroutine
end program
