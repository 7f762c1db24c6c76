   -------------------------------
   Output of NorMODE for Tessaro
   -------------------------------
   The group of lines starting with the symbol of space groups and 
   finishing with the last keyword BASI, may be pasted into the PCR file
  
                 X       Y       Z           for site:  1
 -> Fe_1    :   0.3333  0.6667  0.2500  : (x,y,z)
 -> Fe_2    :   0.6667  0.3333 -0.2500  : (y,x,-z)

 => Basis functions of Representation IRrep( 1) of dimension  1 contained 1 times in GAMMA
    Representation number    :  1 for Site:  1
    Number of basis functions:  1

 ----- Block-of-lines for PCR start just below this line
P -1                           <--Space group symbol for hkl generation
! Nsym   Cen  Laue Ireps N_Bas 
     2     1     1    -1     1
! Real(0)-Imaginary(1) indicator for Ci
  0
SYMM x,y,z                                                       
BASR   1  0  0
BASI   0.5774  1.1547  0.0000
SYMM y,x,-z                                                      
BASR   0  1  0
BASI   1.1547  0.5774  0.0000
 ----- End-of-block of lines for PCR 

 => Basis functions of Representation IRrep( 3) of dimension  1 contained 1 times in GAMMA
    Representation number    :  3 for Site:  1
    Number of basis functions:  1

 ----- Block-of-lines for PCR start just below this line
P -1                           <--Space group symbol for hkl generation
! Nsym   Cen  Laue Ireps N_Bas 
     2     1     1    -1     1
! Real(0)-Imaginary(1) indicator for Ci
  0
SYMM x,y,z                                                       
BASR   1  0  0
BASI   0.5774  1.1547  0.0000
SYMM y,x,-z                                                      
BASR   0 -1  0
BASI  -1.1547 -0.5774  0.0000
 ----- End-of-block of lines for PCR 

 => Basis functions of Representation IRrep( 5) of dimension  2 contained 1 times in GAMMA
    Representation number    :  5 for Site:  1
    Number of basis functions:  2

 ----- Block-of-lines for PCR start just below this line
P -1                           <--Space group symbol for hkl generation
! Nsym   Cen  Laue Ireps N_Bas 
     2     1     1    -1     2
! Real(0)-Imaginary(1) indicator for Ci
  0  0
SYMM x,y,z                                                       
BASR   0  0  1   0  0  0
BASI   0  0  0   0  0  0
SYMM y,x,-z                                                      
BASR   0  0  0   0  0 -1
BASI   0  0  0   0  0  0
 ----- End-of-block of lines for PCR 

 => Basis functions of Representation IRrep( 6) of dimension  2 contained 1 times in GAMMA
    Representation number    :  6 for Site:  1
    Number of basis functions:  2

 ----- Block-of-lines for PCR start just below this line
P -1                           <--Space group symbol for hkl generation
! Nsym   Cen  Laue Ireps N_Bas 
     2     1     1    -1     2
! Real(0)-Imaginary(1) indicator for Ci
  0  0
SYMM x,y,z                                                       
BASR   0  0  0   1  0  0
BASI   0  0  0  -0.5773 -1.1547  0.0000
SYMM y,x,-z                                                      
BASR   0  1  0   0  0  0
BASI  -1.1547 -0.5773  0.0000   0  0  0
 ----- End-of-block of lines for PCR 
