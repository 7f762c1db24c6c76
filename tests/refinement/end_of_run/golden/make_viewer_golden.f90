! Golden structure view file of a nuclear phase (mode 0): a name with a
! view, a background colour, a cell comment with a box, and two atoms with
! colours and drawing instructions, written with the record layouts.
! Build and run in this folder:
!   gfortran make_viewer_golden.f90 -o /tmp/mvg && /tmp/mvg
program make_viewer_golden
  implicit none
  character(len=164) :: name = 'NaCl rocksalt VIEW 0 0 1 BKG WHITE'
  character(len=80) :: comment = '# Na-Cl cell BOX -0.1 1.1 -0.1 1.1 -0.1 1.1'
  character(len=80) :: w1 = '# COLOR RED BOND Na Cl 2.0 3.0 POLY Na Cl'
  character(len=80) :: w2 = '# COLOR DEEPPINK'
  character(len=20) :: spg = 'F m -3 m'
  open(30, file='viewer_mode0.qvx', status='replace', action='write')
  write(30, '(a)') '!   FILE for Vistel: generated automatically by Tessaro '
  write(30, '(a)') '!Title: '//name
  write(30, '(a)') 'SPACEG '//spg
  write(30, '(a,3f12.6,3f9.4,a)') 'CELL ', 5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0, '  '//trim(comment(2:13))
  write(30, '(a)') trim(comment(14:80))
  write(30, '(a)') 'VIEW 0 0 1'
  write(30, '(a,4f5.2)') 'BKG ', 1.0, 1.0, 1.0, 1.0
  write(30, '(a,3f9.5,a,4f5.2)') 'ATOM Na      Na    ', 0.0, 0.0, 0.0, '  '//' COLOR ', 1.0, 0.0, 0.0, 1.0
  write(30, '(a,3f9.5,a,4f5.2)') 'ATOM Cl      Cl    ', 0.5, 0.5, 0.5, '  '//' COLOR ', 1.0, 0.08, 0.57, 1.0
  write(30, '(a)') w1(13:80)
  write(30, '(a)') w1(32:80)
  close(30)
end program
