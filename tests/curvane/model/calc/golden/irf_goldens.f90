! Goldens of the resolution listing: the numeric lines of a
! constant-wavelength (IRESO 1) and a time-of-flight (IRESO 5) file.
program irf_goldens
  implicit none
  character(len=256) :: t
  write(t,'(3F10.5)') 1.5406, 1.54439, 0.5
  print '(a)', ' WAVE '//trim(t)
  write(t,'(2(2X,F8.4))') 0.0123, -0.0045
  print '(a)', ' ASYM '//trim(t)
  write(t,'(I4)') 1
  print '(a)', ' => The resolution function is IRESOL:'//trim(t)
  print '(6F11.5)', 0.0051, -0.0032, 0.0041, 0.0012, 0.0023, 0.0
  print '(F14.5)', 7476.91
  print '(3F14.5)', 0.0, 78.5, 0.0
  print '(3F14.5)', 0.0, 1.25, 0.0
  print '(4F14.5)', 0.0, 0.0331, 0.2976, 0.0058
  print '(F12.4,2X,F12.6,3X,F12.6)', 20.0, 0.1, 0.02
end program
