program c
  implicit none
  integer :: k
  ! commensurate: title, nobs 3, idat 1, cell 5.43 cubic, deltas
  open(1, file='cellmult_kvt0.sat', status='replace')
  write(1,'(A)') 'Silicon'
  write(1,'(A)') '! Nobser  TOL  Nsol  Idat(=1 2th,=2 1/d)  Ind(1=tri,2=mon,3=orth)   K_VT'
  write(1,'(1X,I4,1X,F7.3,1X,I3,7X,I1,22X,I1,21X,I1)') 3, 0.03, 5, 1, 1, 0
  write(1,'(A)') '!    a          b         c         alpha       beta      gamma   Wavelength'
  write(1,'(1X,F9.5,5(2X,F9.5),2X,F8.5)') 5.4309, 5.4309, 5.4309, 90., 90., 90., 1.540598
  write(1,'(A)') '! 2*theta (deg.)'
  do k = 1, 3
    write(1,'(F9.5)') 20.0 + 2.5*k
  end do
  write(1,'(A)') '!     IAmax   IBmax   ICmax'
  write(1,'(3(5X,I3))') 5, 1, -2
  write(1,'(A)') '!     NTRIALS  CSYSTEM'
  write(1,'(2(5X,I4))') 1, 7
  write(1,'(A)') '! delta_A  delta_B  delta_C  delta_ALFA  delta_BETA  delta_GAMMA'
  write(1,'(3(2X,F7.4),3(5X,F7.4))') 0.01, 0.0, 0.0, 0.0, 0.0, 0.0
  close(1)
  ! incommensurate, ICOND on, idat 0, Kx_min blank -> 1.0, R_admis 0.05
  open(1, file='cellmult_kvt1.sat', status='replace')
  write(1,'(A)') ''
  write(1,'(A)') '! Nobser  TOL  Nsol  Idat(=1 2th,=2 1/d)  Ind(1=tri,2=mon,3=orth)   K_VT'
  write(1,'(1X,I4,1X,F7.3,1X,I3,7X,I1,22X,I1,21X,I1)') 3, 0.02, 5, 0, 3, 1
  write(1,'(A)') '!    a          b         c         alpha       beta      gamma   Wavelength'
  write(1,'(1X,F9.5,5(2X,F9.5),2X,F8.5)') 5., 5., 5., 90., 90., 90., 1.0
  write(1,'(A)') '! 1/d (A-1)'
  do k = 1, 3
    write(1,'(F9.5)') 20.0 + 2.5*k
  end do
  write(1,'(A)') '!     Lattice_Type   Harmonics'
  write(1,'(2(10X,I2))') 3, 2
  write(1,'(A)') '!  axe,x=y,z=0,y=z,x=0,x=z,y=0, Conditions'
  write(1,'(2X,8I2)') 2, 0, 0, 0, 1, 0, 0, 1
  write(1,'(A)') '! Kx_min  Kx_max      Ky_min  Ky_max      Kz_min  Kz_max'
  write(1,'(2F8.2,2(4X,2F8.2))') 1.0, 0.5, 0.0, 1.0, 0.0, 1.0
  write(1,'(A)') '!    ndiv_a  ndiv_b  ndiv_c'
  write(1,'(3(4X,I4))') 10, 1, 1
  write(1,'(A)') '! R_admis (max. value)'
  write(1,'(2X,F6.3)') 0.05
  close(1)
end program
