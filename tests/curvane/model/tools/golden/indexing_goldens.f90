program g
  implicit none
  integer :: k
  real :: pos, inten
  ! DICVOL: mouse selection of 25 points, N 30 -> 25, mode 3, no symmetry, empty title
  open(1, file='dicvol_selection.dic', status='replace')
  write(1,'(A)') '# Input file for Quenor06 (created by Curvane)'
  write(1,'(A,A2,A,A2,A,A4,A,A2,A,A2,A,A2)') '# created by Curvane: ','05','-','03','-','2026','  at ','09',':','07',':','02'
  write(1,'(A,A)') '! DATA FILE: ','quartz.dat'
  write(1,'(A,I3)') '! INSTRM:', 10
  write(1,'(A,2(1X,F8.5),A)') '! WAVE: ', 0.709260, 0.713540, '   0.5'
  write(1,'(A,A)') ' ', ' DICVOL input parameters:'
  write(1,'(8(1X,I3),22X,A)') 25,2,1,0,0,0,0,0,'! N,ITYPE,JC,JT,JH,JO,JM,JTR '
  write(1,'(3(1X,F5.1),2(1X,F8.1),2(1X,F5.1),6X,A)') 25.,25.,25.,0.,2500.,90.,125.,'! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX'
  write(1,'(1X,F8.5,3(1X,F8.3),18X,A)') 1.540598,0.,0.,0.,'! WAVE,POIMOL,DENS,DELDEN'
  write(1,'(2(1X,F8.3),5(1X,I3),16X,A)') 0.03,10.,0,0,1,0,1,'! EPS, FOM, N_IMP, ZERO_search, ZERO_refinement, DV06_option, ISUP'
  do k = 1, 25
    pos = 10.0 + 2.5*k; inten = 100.0*k + 0.25
    write(1,'(2(2X,F12.5))') pos, inten
  end do
  close(1)
  ! TREOR: defaults, automatic list of 25 peaks, mode 1, wavelength 0 typed
  open(1, file='treor_defaults.inp', status='replace')
  write(1,'(A,A)') '! DATA FILE: ','quartz.dat'
  write(1,'(A,I3)') '! INSTRM:', 10
  write(1,'(A,2(1X,F8.5),A)') '! WAVE: ', 1.540598, 1.540598, '  1.0'
  write(1,'(A,A)') ' ', 'Quartz'
  do k = 1, 25
    pos = 10.0 + 2.5*k; inten = 100.0*k + 0.25
    write(1,'(3(2X,F12.5))') pos, inten, 50.5
  end do
  write(1,'(A)') ' '
  write(1,'(2X,A,I1,A)') 'CHOICE=',3,','
  write(1,'(2X,A,F8.5,A)') 'WAVE=',1.540598,','
  write(1,'(2X,A,F6.2,A)') 'MONO=',125.,','
  write(1,'(2X,A,F7.0,A)') 'VOL=',1500.,','
  write(1,'(2X,A,F5.0,A)') 'CEM=',20.,','
  write(1,'(2X,A,F5.0,A)') 'MERIT=',10.,','
  write(1,'(2X,A)') 'END*'
  close(1)
  ! ITO: wavelength 0 -> "9" line, zero shift 0.02, automatic list, empty title
  open(1, file='ito_no_wave.ito', status='replace')
  write(1,'(A,A)') 'NAME= ', ' ITO input parameters:'
  write(1,'(A)') '9'
  write(1,'(4F10.5)') 0.02, 4.0, 14.0, 0.0
  do k = 1, 25
    pos = 10.0 + 2.5*k
    write(1,'(F10.5)') pos
  end do
  write(1,'(A)') '0.0 '
  write(1,'(A)') 'END'
  close(1)
  open(1, file='ito_control.txt', status='replace')
  write(1,'(I1,2A1,I1,3I2,2F5.2,F10.5,I2,2I1,8I2)') 0,'0',' ',4,0,0,0,3.0,4.5,1.5406,0,0,0,3,6,6,6,0
  close(1)
  ! McMaille: display cancelled, 25 positions, wavelength 0
  open(1, file='mcmaille_cancelled.dat', status='replace')
  write(1,'(A)') 'Quartz'
  write(1,'(A)') '! Wavelength, zeropoint and NGRID (NGRID=3: black box mode)'
  write(1,'(F10.6,2X,F6.3,2X,A)') 1.540598, 0.0, '3'
  write(1,'(A)') '! List of 2theta positions, intensity (min.=20)'
  do k = 1, 25
    pos = 10.0 + 2.5*k
    write(1,'(F10.5,2X,A)') pos, ' 100.0'
  end do
  close(1)
end program
