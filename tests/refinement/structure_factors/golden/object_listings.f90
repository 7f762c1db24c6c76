! Writes object_listings.out, the golden of the set-up listing of three
! object atoms (an ellipsoid, a cylinder and a parallelepiped), each
! preceded by the form-factor banner.
! Run: gfortran object_listings.f90 -o /tmp/object_listings && /tmp/object_listings
program object_listings
  implicit none
  character(len=6) :: lab
  character(len=52) :: rule
  real :: x = 0.1, y = 0.2, z = 0.3
  rule = repeat("=", 52)
  open(unit=7, file="object_listings.out", status="replace", action="write")

  call banner()
  lab = "Ell1"
  write(7, "(/' ==> ',A,'    ',3F8.5,/,'       R1=',F6.3,'   R2=',F6.3,'   R3=',F6.3,'   Exc.=',F7.3,/," // &
           "'       Th.=',F6.3,'   Phi=',F6.3,'   Chi=',F6.3,/,'       D.sh1.=',F8.3,'   D.sh2=',F8.3," // &
           "'   D.sh3=',F8.3)") lab, x, y, z, 1.5, 0.9, 0.6, 1.4, 0.7, 0.3, 0.2, 2.0, -1.0, 0.5

  call banner()
  lab = "Cyl1"
  write(7, "(/' ==> ',A,'    ',3F8.5,/,'         Rint.=',F7.3,'   Rext.=',F7.3,'   Height=',F7.3,/," // &
           "'         Th.=',F6.3,'   Phi=',F6.3,'   Chi=',F6.3,/,'         D.Sh1=',F8.3,'   D.sh2=',F8.3)") &
           lab, x, y, z, 0.8, 1.5, 1.4, 0.7, 0.3, 0.2, 0.5, 2.0

  call banner()
  lab = "Box1"
  write(7, "(/' ==> ',A,'    ',3F8.5,/,'         XL1=',F6.3,'   YL1=',F6.3,'   ZL1=',F6.3,/," // &
           "'         XL2=',F6.3,'   YL2=',F6.3,'   ZL2=',F6.3,/,'         Th.=',F6.3,'   Phi=',F6.3," // &
           "'   Chi=',F6.3,/,'         D.Sh1=',F8.3,'   D.sh2=',F8.3)") &
           lab, x, y, z, 1.5, 1.4, 0.9, 0.6, 0.5, 0.4, 0.7, 0.3, 0.2, 12345.0, -1.0
  close(7)
contains
  subroutine banner()
    write(7, "(/,33X,A,/,/,15X,A,/,15X,A,/)") "Form factor option", &
         "Scattering of small objects of finite size and orientation", rule
  end subroutine banner
end program object_listings
