! Golden dimensions report of a run with the standard limits and no
! dynamic array allocated (only the static arrays counted).
! Build and run in this folder:
!   gfortran make_dimension_golden.f90 -o /tmp/mdg && /tmp/mdg
program make_dimension_golden
  implicit none
  character(len=67) :: r1 = ' ------------------------------------------------------------------'
  character(len=59) :: r2 = ' ----------------------------------------------------------'
  open(7, file='dimensions.out', status='replace', action='write')
  write(7, '(/,a)') r1
  write(7, '(a,i2)') ' => Number of bytes for floating point variables:', 4
  write(7, '(a)') ' => Dimensions of dynamic allocated arrays in this run of Tessaro:'
  write(7, '(a,/)') r1
  write(7, '(a,i9,a,/)') ' => Total approximate array memory (dynamic + static): ', 19038868, ' bytes'
  write(7, '(a,i8,a)') '    MaxPOINT= ', 70000, ' Max.num. of points(+int. Inten.)/diffraction pattern       '
  write(7, '(a,i8,a)') '    MaxREFLT= ', 20000, ' Max.num. of reflections/diffraction pattern               '
  write(7, '(a,i8,a)') '    MaxPARAM= ', 500, ' Max.num. of refinable parameters                          '
  write(7, '(a,i8,a)') '    MaxOVERL= ', 2024, ' Max.num. of overlapping reflections                       '
  write(7, '(/,a)') r2
  write(7, '(a,i2)') ' => Number of bytes for floating point arrays:', 4
  write(7, '(a)') ' => Dimensions of fixed arrays in this release of Tessaro:'
  write(7, '(a,/)') r2
  write(7, '(a,i8,a)') '    NPATT   = ', 50, ' Max.num. of powder diffraction patterns                    '
  write(7, '(a,i8,a)') '    NATS    = ', 830, ' Max.num. of atoms (all kind) in asymmetric unit            '
  write(7, '(a,i8,a)') '    MPAR    = ', 800, ' Max.num. of non atomic parameters/phase                    '
  write(7, '(a,i8,a)') '    IEXCL   = ', 30, ' Max.num. of excluded regions                               '
  write(7, '(a,i8,a)') '    IBACP   = ', 277, ' Max.num. of background points for interpolation            '
  write(7, '(a,i8,a)') '    NPHT    = ', 16, ' Max.num. of phases                                         '
  write(7, '(a,i8,a)') '    NMAGM   = ', 8, ' Max.num. of rotation-matrices sets for magnetic structure  '
  write(7, '(a,i8,a)') '    NBASIS  = ', 12, ' Max.num. of basis functions associated to a single atom    '
  write(7, '(a,i8,a)') '    NIREPS  = ', 9, ' Max.num. of irreducible representations to be combined     '
  write(7, '(a,i8,a)') '    N_EQ    = ', 48, ' Max.num. of user-supplied symmetry operators/propagation vectors'
  write(7, '(a,i8,a)') '    NGL     = ', 300, ' Max.num. of global parameters/diffraction pattern          '
  write(7, '(a,i8,a)') '    N_LINC  = ', 30, ' Max.num. of global linear restraints                        '
  write(7, '(a,i8,a)') '    NAT_P   = ', 64, ' Max.num. of atomic parameters per atom                     '
  write(7, '(a,i8,a)') '    NCONST  = ', 500, ' Max.num. of slack constraints per phase                    '
  write(7, '(a,i8,a)') '    N_SPE   = ', 16, ' Max.num. of different chemical species                     '
  write(7, '(a,i8,a)') '    N_FORM  = ', 60, ' Max.num. of scattering factor values in a table            '
  write(7, '(a,i8,a)') '    NPR     = ', 150, ' Max.num. of points defining a numerical profile            '
  write(7, '(a,i8,a)') '    INPR    = ', 25, ' Max.num. of different numerical peak shapes                '
  write(7, '(a,i8,a)') '    NPRC    = ', 150, ' Max.num. of terms in the table for correcting intensities  '
  write(7, '(a,i8,a)') '    NSOL    = ', 10, ' Max.num. of solutions to be stored in Montecarlo searchs   '
  close(7)
end program
