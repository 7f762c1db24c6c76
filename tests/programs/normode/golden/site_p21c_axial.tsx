   -------------------------------
   Output of NorMODE for Tessaro
   -------------------------------
   The group of lines starting with the symbol of space groups and 
   finishing with the last keyword BASI, may be pasted into the PCR file
  
                 X       Y       Z           for site:  1
 -> Co1_1   :   0.1000  0.2000  0.3000  : (x,y,z)
 -> Co1_2   :  -0.1000  0.7000  0.2000  : (-x,y+1/2,-z+1/2)
 -> Co1_3   :  -0.1000 -0.2000 -0.3000  : (-x,-y,-z)
 -> Co1_4   :   0.1000  0.3000  0.8000  : (x,-y+1/2,z+1/2)

 => Basis functions of Representation IRrep( 1) of dimension  2 contained 6 times in GAMMA
    Representation number    :  1 for Site:  1
    Number of basis functions: 12

 ----- Block-of-lines for PCR start just below this line
P -1                           <--Space group symbol for hkl generation
! Nsym   Cen  Laue Ireps N_Bas 
     4     1     1    -1    12
! Real(0)-Imaginary(1) indicator for Ci
  0  0  0  0  0  0  0  0  0
  0  0  0
SYMM x,y,z                                                       
BASR   1  0  0   0  1  0   0  0  1   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   1  0  0   0  1  0   0  0  1
BASI   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0
SYMM -x,y+1/2,-z+1/2                                             
BASR  -1  0  0   0  1  0   0  0 -1   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   1  0  0   0 -1  0   0  0  1
BASI   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0
SYMM -x,-y,-z                                                    
BASR   0  0  0   0  0  0   0  0  0   1  0  0   0  1  0   0  0  1   1  0  0   0  1  0   0  0  1   0  0  0   0  0  0   0  0  0
BASI   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0
SYMM x,-y+1/2,z+1/2                                              
BASR   0  0  0   0  0  0   0  0  0  -1  0  0   0  1  0   0  0 -1   1  0  0   0 -1  0   0  0  1   0  0  0   0  0  0   0  0  0
BASI   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0   0  0  0
 ----- End-of-block of lines for PCR 
