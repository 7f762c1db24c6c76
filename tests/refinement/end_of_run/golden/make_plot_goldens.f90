! Golden files of the plotting-program writers: the Grace project file and
! the IGOR text file of the one-pattern fixture of end_of_run_fixture.h, the
! anomalous-difference graphics file of a two-pattern fixture, and the
! simulated anomalous-dispersion profile and graphics files of a fixture
! without matched reflections. Every record is written with the edit
! descriptors of the file layouts; clock texts are placeholders that the
! tests put in place of the clock's values.
!
!   gfortran -ffree-line-length-none -J /tmp make_plot_goldens.f90 -o /tmp/mk && /tmp/mk
!
! run inside tests/refinement/end_of_run/golden (the module files go to /tmp).
module plot_grace_template
  implicit none
contains
    subroutine grace_head(u)
      integer, intent(in) :: u
      write(u,'(a)') '# Grace project file'
      write(u,'(a)') '#'
      write(u,'(a)') '@version 50110'
      write(u,'(a)') '@page size 792, 612'
      write(u,'(a)') '@page scroll 5%'
      write(u,'(a)') '@page inout 5% '
      write(u,'(a)') '@link page off '
      write(u,'(a)') '@map font 0 to "Times-Roman", "Times-Roman"  '
      write(u,'(a)') '@map font 1 to "Times-Italic", "Times-Italic"'
      write(u,'(a)') '@map font 2 to "Times-Bold", "Times-Bold"    '
      write(u,'(a)') '@map font 3 to "Times-BoldItalic", "Times-BoldItalic" '
      write(u,'(a)') '@map font 4 to "Helvetica", "Helvetica"  '
      write(u,'(a)') '@map font 5 to "Helvetica-Oblique", "Helvetica-Oblique" '
      write(u,'(a)') '@map font 6 to "Helvetica-Bold", "Helvetica-Bold" '
      write(u,'(a)') '@map font 7 to "Helvetica-BoldOblique", "Helvetica-BoldOblique"'
      write(u,'(a)') '@map font 8 to "Courier", "Courier"  '
      write(u,'(a)') '@map font 9 to "Courier-Oblique", "Courier-Oblique" '
      write(u,'(a)') '@map font 10 to "Courier-Bold", "Courier-Bold"  '
      write(u,'(a)') '@map font 11 to "Courier-BoldOblique", "Courier-BoldOblique" '
      write(u,'(a)') '@map font 12 to "Symbol", "Symbol" '
      write(u,'(a)') '@map font 13 to "ZapfDingbats", "ZapfDingbats"  '
      write(u,'(a)') '@map color 0 to (255, 255, 255), "white"  '
      write(u,'(a)') '@map color 1 to (0, 0, 0), "black"   '
      write(u,'(a)') '@map color 2 to (255, 0, 0), "red"   '
      write(u,'(a)') '@map color 3 to (0, 255, 0), "green" '
      write(u,'(a)') '@map color 4 to (0, 0, 255), "blue"  '
      write(u,'(a)') '@map color 5 to (255, 255, 0), "yellow" '
      write(u,'(a)') '@map color 6 to (188, 143, 143), "brown"'
      write(u,'(a)') '@map color 7 to (220, 220, 220), "grey" '
      write(u,'(a)') '@map color 8 to (148, 0, 211), "violet" '
      write(u,'(a)') '@map color 9 to (0, 255, 255), "cyan"   '
      write(u,'(a)') '@map color 10 to (255, 0, 255), "magenta"'
      write(u,'(a)') '@map color 11 to (255, 165, 0), "orange" '
      write(u,'(a)') '@map color 12 to (114, 33, 188), "indigo"'
      write(u,'(a)') '@map color 13 to (103, 7, 72), "maroon"  '
      write(u,'(a)') '@map color 14 to (64, 224, 208), "turquoise"'
      write(u,'(a)') '@map color 15 to (0, 139, 0), "green4"'
      write(u,'(a)') '@reference date 0      '
      write(u,'(a)') '@date wrap off         '
      write(u,'(a)') '@date wrap year 1950   '
      write(u,'(a)') '@default linewidth 1.0 '
      write(u,'(a)') '@default linestyle 1   '
      write(u,'(a)') '@default color 1       '
      write(u,'(a)') '@default pattern 1     '
      write(u,'(a)') '@default font 0        '
      write(u,'(a)') '@default char size 1.00'
      write(u,'(a)') '@default symbol size 1.00'
      write(u,'(a)') '@default sformat "%.8g" '
      write(u,'(a)') '@background color 0     '
      write(u,'(a)') '@page background fill on'
      write(u,'(a)') '@timestamp off          '
      write(u,'(a)') '@timestamp 0.03, 0.03   '
      write(u,'(a)') '@timestamp color 1      '
      write(u,'(a)') '@timestamp rot 0        '
      write(u,'(a)') '@timestamp font 0       '
      write(u,'(a)') '@timestamp char size 1.0'
    end subroutine
    subroutine grace_regions(u)
      integer, intent(in) :: u
      write(u,'(a)') '@r0 off    '
      write(u,'(a)') '@link r0 to g0 '
      write(u,'(a)') '@r0 type above '
      write(u,'(a)') '@r0 linestyle 1'
      write(u,'(a)') '@r0 linewidth 1.0'
      write(u,'(a)') '@r0 color 1'
      write(u,'(a)') '@r0 line 0, 0, 0, 0'
      write(u,'(a)') '@r1 off'
      write(u,'(a)') '@link r1 to g0'
      write(u,'(a)') '@r1 type above'
      write(u,'(a)') '@r1 linestyle 1'
      write(u,'(a)') '@r1 linewidth 1.0'
      write(u,'(a)') '@r1 color 1 '
      write(u,'(a)') '@r1 line 0, 0, 0, 0'
      write(u,'(a)') '@r2 off'
      write(u,'(a)') '@link r2 to g0'
      write(u,'(a)') '@r2 type above'
      write(u,'(a)') '@r2 linestyle 1'
      write(u,'(a)') '@r2 linewidth 1.0'
      write(u,'(a)') '@r2 color 1'
      write(u,'(a)') '@r2 line 0, 0, 0, 0'
      write(u,'(a)') '@r3 off'
      write(u,'(a)') '@link r3 to g0'
      write(u,'(a)') '@r3 type above'
      write(u,'(a)') '@r3 linestyle 1'
      write(u,'(a)') '@r3 linewidth 1.0'
      write(u,'(a)') '@r3 color 1'
      write(u,'(a)') '@r3 line 0, 0, 0, 0'
      write(u,'(a)') '@r4 off'
      write(u,'(a)') '@link r4 to g0'
      write(u,'(a)') '@r4 type above'
      write(u,'(a)') '@r4 linestyle 1'
      write(u,'(a)') '@r4 linewidth 1.0'
      write(u,'(a)') '@r4 color 1 '
      write(u,'(a)') '@r4 line 0, 0, 0, 0'
    end subroutine
    subroutine grace_graph(u)
      integer, intent(in) :: u
      write(u,'(a)') '@g0 on             '
      write(u,'(a)') '@g0 hidden false   '
      write(u,'(a)') '@g0 type XY        '
      write(u,'(a)') '@g0 stacked false  '
      write(u,'(a)') '@g0 bar hgap 0.000000'
      write(u,'(a)') '@g0 fixedpoint off   '
      write(u,'(a)') '@g0 fixedpoint type 0'
      write(u,'(a)') '@g0 fixedpoint xy 0.000000, 0.000000 '
      write(u,'(a)') '@g0 fixedpoint format general general'
      write(u,'(a)') '@g0 fixedpoint prec 6, 6             '
      write(u,'(a)') '@with g0'
    end subroutine
    subroutine grace_view(u)
      integer, intent(in) :: u
      write(u,'(a)') '@    stack world 0, 0, 0, 0'
      write(u,'(a)') '@    znorm 1 '
      write(u,'(a)') '@    view xmin 0.1500'
      write(u,'(a)') '@    view xmax 1.1500'
      write(u,'(a)') '@    view ymin 0.1500'
      write(u,'(a)') '@    view ymax 0.8500'
    end subroutine
    subroutine grace_titles(u)
      integer, intent(in) :: u
      write(u,'(a)') '@    title font 0'
      write(u,'(a)') '@    title size 1.50000'
      write(u,'(a)') '@    title color 1'
      write(u,'(a)') '@    subtitle ""'
      write(u,'(a)') '@    subtitle font 0'
      write(u,'(a)') '@    subtitle size 1.00'
      write(u,'(a)') '@    subtitle color 1'
      write(u,'(a)') '@    xaxes scale Normal'
      write(u,'(a)') '@    yaxes scale Normal'
      write(u,'(a)') '@    xaxes invert off'
      write(u,'(a)') '@    yaxes invert off'
    end subroutine
    subroutine grace_axis(u, axis, label, spacing)
      integer, intent(in) :: u, axis, spacing
      character(len=*), intent(in) :: label
      if (axis == 0) then
      write(u,'(a)') '@    xaxis  on'
      write(u,'(a)') '@    xaxis  type zero false '
      write(u,'(a)') '@    xaxis  offset 0.000000 , 0.000000'
      write(u,'(a)') '@    xaxis  bar on '
      write(u,'(a)') '@    xaxis  bar color 1'
      write(u,'(a)') '@    xaxis  bar linestyle 1'
      write(u,'(a)') '@    xaxis  bar linewidth 1.0'
      write(u,'(a,a)') '@    xaxis  ', label
      write(u,'(a)') '@    xaxis  label layout para'
      write(u,'(a)') '@    xaxis  label place auto'
      write(u,'(a)') '@    xaxis  label char size 1.0'
      write(u,'(a)') '@    xaxis  label font 0'
      write(u,'(a)') '@    xaxis  label color 1'
      write(u,'(a)') '@    xaxis  label place normal'
      write(u,'(a)') '@    xaxis  tick on'
      write(u,'(a,a,i8)') '@    xaxis  ', 'tick major', spacing
      write(u,'(a)') '@    xaxis  tick minor ticks 1'
      write(u,'(a)') '@    xaxis  tick default 6'
      write(u,'(a)') '@    xaxis  tick place rounded true '
      write(u,'(a)') '@    xaxis  tick in'
      write(u,'(a)') '@    xaxis  tick major size 1.000000'
      write(u,'(a)') '@    xaxis  tick major color 1'
      write(u,'(a)') '@    xaxis  tick major linewidth 1.0'
      write(u,'(a)') '@    xaxis  tick major linestyle 1'
      write(u,'(a)') '@    xaxis  tick major grid off'
      write(u,'(a)') '@    xaxis  tick minor color 1 '
      write(u,'(a)') '@    xaxis  tick minor linewidth 1.0'
      write(u,'(a)') '@    xaxis  tick minor linestyle 1'
      write(u,'(a)') '@    xaxis  tick minor grid off'
      write(u,'(a)') '@    xaxis  tick minor size 0.500'
      write(u,'(a)') '@    xaxis  ticklabel on'
      write(u,'(a)') '@    xaxis  ticklabel format general'
      write(u,'(a)') '@    xaxis  ticklabel prec 5'
      write(u,'(a)') '@    xaxis  ticklabel formula ""'
      write(u,'(a)') '@    xaxis  ticklabel append "" '
      write(u,'(a)') '@    xaxis  ticklabel prepend ""'
      write(u,'(a)') '@    xaxis  ticklabel angle 0'
      write(u,'(a)') '@    xaxis  ticklabel skip 0 '
      write(u,'(a)') '@    xaxis  ticklabel stagger 0 '
      write(u,'(a)') '@    xaxis  ticklabel place normal'
      write(u,'(a)') '@    xaxis  ticklabel offset auto '
      write(u,'(a)') '@    xaxis  ticklabel offset 0.000000 , 0.010000'
      write(u,'(a)') '@    xaxis  ticklabel start type auto '
      write(u,'(a)') '@    xaxis  ticklabel start 0.000000  '
      write(u,'(a)') '@    xaxis  ticklabel stop type auto  '
      write(u,'(a)') '@    xaxis  ticklabel stop 0.000000'
      write(u,'(a)') '@    xaxis  ticklabel char size 1.000000'
      write(u,'(a)') '@    xaxis  ticklabel font 0'
      write(u,'(a)') '@    xaxis  ticklabel color 1'
      write(u,'(a)') '@    xaxis  tick place both'
      write(u,'(a)') '@    xaxis  tick spec type none'
      end if
      if (axis == 1) then
      write(u,'(a)') '@    yaxis  on'
      write(u,'(a)') '@    yaxis  type zero false '
      write(u,'(a)') '@    yaxis  offset 0.0 , 0.0'
      write(u,'(a)') '@    yaxis  bar on'
      write(u,'(a)') '@    yaxis  bar color 1'
      write(u,'(a)') '@    yaxis  bar linestyle 1'
      write(u,'(a)') '@    yaxis  bar linewidth 1.0'
      write(u,'(a)') '@    yaxis  label "Intensity (a. u.)"'
      write(u,'(a)') '@    yaxis  label layout para'
      write(u,'(a)') '@    yaxis  label place auto'
      write(u,'(a)') '@    yaxis  label char size 1.000000 '
      write(u,'(a)') '@    yaxis  label font 0 '
      write(u,'(a)') '@    yaxis  label color 1'
      write(u,'(a)') '@    yaxis  label place normal '
      write(u,'(a)') '@    yaxis  tick on'
      write(u,'(a,a,i8)') '@    yaxis  ', 'tick major', spacing
      write(u,'(a)') '@    yaxis  tick minor ticks 1'
      write(u,'(a)') '@    yaxis  tick default 6'
      write(u,'(a)') '@    yaxis  tick place rounded true'
      write(u,'(a)') '@    yaxis  tick in '
      write(u,'(a)') '@    yaxis  tick major size 1.00'
      write(u,'(a)') '@    yaxis  tick major color 1'
      write(u,'(a)') '@    yaxis  tick major linewidth 1.0'
      write(u,'(a)') '@    yaxis  tick major linestyle 1'
      write(u,'(a)') '@    yaxis  tick major grid off'
      write(u,'(a)') '@    yaxis  tick minor color 1'
      write(u,'(a)') '@    yaxis  tick minor linewidth 1.0 '
      write(u,'(a)') '@    yaxis  tick minor linestyle 1'
      write(u,'(a)') '@    yaxis  tick minor grid off'
      write(u,'(a)') '@    yaxis  tick minor size 0.500000'
      write(u,'(a)') '@    yaxis  ticklabel on'
      write(u,'(a)') '@    yaxis  ticklabel format general'
      write(u,'(a)') '@    yaxis  ticklabel prec 5'
      write(u,'(a)') '@    yaxis  ticklabel formula ""'
      write(u,'(a)') '@    yaxis  ticklabel append ""'
      write(u,'(a)') '@    yaxis  ticklabel prepend ""'
      write(u,'(a)') '@    yaxis  ticklabel angle 0'
      write(u,'(a)') '@    yaxis  ticklabel skip 0'
      write(u,'(a)') '@    yaxis  ticklabel stagger 0'
      write(u,'(a)') '@    yaxis  ticklabel place normal'
      write(u,'(a)') '@    yaxis  ticklabel offset auto'
      write(u,'(a)') '@    yaxis  ticklabel offset 0.000000 , 0.010'
      write(u,'(a)') '@    yaxis  ticklabel start type auto'
      write(u,'(a)') '@    yaxis  ticklabel start 0.000000'
      write(u,'(a)') '@    yaxis  ticklabel stop type auto'
      write(u,'(a)') '@    yaxis  ticklabel stop 0.000000'
      write(u,'(a)') '@    yaxis  ticklabel char size 1.000'
      write(u,'(a)') '@    yaxis  ticklabel font 0'
      write(u,'(a)') '@    yaxis  ticklabel color 1'
      write(u,'(a)') '@    yaxis  tick place both'
      write(u,'(a)') '@    yaxis  tick spec type none'
      end if
    end subroutine
    subroutine grace_legend(u)
      integer, intent(in) :: u
      write(u,'(a)') '@    altxaxis  off'
      write(u,'(a)') '@    altyaxis  off'
      write(u,'(a)') '@    legend on'
      write(u,'(a)') '@    legend loctype view'
      write(u,'(a)') '@    legend 0.85, 0.8'
      write(u,'(a)') '@    legend box color 1'
      write(u,'(a)') '@    legend box pattern 1'
      write(u,'(a)') '@    legend box linewidth 1.0'
      write(u,'(a)') '@    legend box linestyle 1'
      write(u,'(a)') '@    legend box fill color 0'
      write(u,'(a)') '@    legend box fill pattern 1'
      write(u,'(a)') '@    legend font 0'
      write(u,'(a)') '@    legend char size 1.000000'
      write(u,'(a)') '@    legend color 1'
      write(u,'(a)') '@    legend length 4'
      write(u,'(a)') '@    legend vgap 1'
      write(u,'(a)') '@    legend hgap 1'
      write(u,'(a)') '@    legend invert false'
      write(u,'(a)') '@    frame type 0 '
      write(u,'(a)') '@    frame linestyle 1'
      write(u,'(a)') '@    frame linewidth 1.0'
      write(u,'(a)') '@    frame color 1'
      write(u,'(a)') '@    frame pattern 1'
      write(u,'(a)') '@    frame background color 0  '
      write(u,'(a)') '@    frame background pattern 0'
    end subroutine
    subroutine grace_sets(u)
      integer, intent(in) :: u
      write(u,'(a)') '@    s0 hidden false'
      write(u,'(a)') '@    s0 type xy'
      write(u,'(a)') '@    s0 symbol 1'
      write(u,'(a)') '@    s0 symbol size 0.250000'
      write(u,'(a)') '@    s0 symbol color 1'
      write(u,'(a)') '@    s0 symbol pattern 1'
      write(u,'(a)') '@    s0 symbol fill color 1'
      write(u,'(a)') '@    s0 symbol fill pattern 0'
      write(u,'(a)') '@    s0 symbol linewidth 1.0'
      write(u,'(a)') '@    s0 symbol linestyle 1'
      write(u,'(a)') '@    s0 symbol char 65'
      write(u,'(a)') '@    s0 symbol char font 0'
      write(u,'(a)') '@    s0 symbol skip 0'
      write(u,'(a)') '@    s0 line type 0'
      write(u,'(a)') '@    s0 line linestyle 1'
      write(u,'(a)') '@    s0 line linewidth 1.0'
      write(u,'(a)') '@    s0 line color 1'
      write(u,'(a)') '@    s0 line pattern 1'
      write(u,'(a)') '@    s0 baseline type 0'
      write(u,'(a)') '@    s0 baseline off'
      write(u,'(a)') '@    s0 dropline off'
      write(u,'(a)') '@    s0 fill type 0'
      write(u,'(a)') '@    s0 fill rule 0'
      write(u,'(a)') '@    s0 fill color 1'
      write(u,'(a)') '@    s0 fill pattern 1'
      write(u,'(a)') '@    s0 avalue off'
      write(u,'(a)') '@    s0 avalue type 2'
      write(u,'(a)') '@    s0 avalue char size 1.00'
      write(u,'(a)') '@    s0 avalue font 0'
      write(u,'(a)') '@    s0 avalue color 1'
      write(u,'(a)') '@    s0 avalue rot 0'
      write(u,'(a)') '@    s0 avalue format general'
      write(u,'(a)') '@    s0 avalue prec 3'
      write(u,'(a)') '@    s0 avalue prepend ""'
      write(u,'(a)') '@    s0 avalue append "" '
      write(u,'(a)') '@    s0 avalue offset 0.00 , 0.00'
      write(u,'(a)') '@    s0 errorbar on '
      write(u,'(a)') '@    s0 errorbar place both'
      write(u,'(a)') '@    s0 errorbar color 1 '
      write(u,'(a)') '@    s0 errorbar pattern 1'
      write(u,'(a)') '@    s0 errorbar size 1.000'
      write(u,'(a)') '@    s0 errorbar linewidth 1.0'
      write(u,'(a)') '@    s0 errorbar linestyle 1'
      write(u,'(a)') '@    s0 errorbar riser linewidth 1.0'
      write(u,'(a)') '@    s0 errorbar riser linestyle 1'
      write(u,'(a)') '@    s0 errorbar riser clip off'
      write(u,'(a)') '@    s0 errorbar riser clip length 0.10'
      write(u,'(a)') '@    s0 comment "Cols 1:2"'
      write(u,'(a)') '@    s0 legend  "Yobs"'
      write(u,'(a)') '@    s1 hidden false'
      write(u,'(a)') '@    s1 type xy '
      write(u,'(a)') '@    s1 symbol 0'
      write(u,'(a)') '@    s1 symbol size 1.0000'
      write(u,'(a)') '@    s1 symbol color 2'
      write(u,'(a)') '@    s1 symbol pattern 1'
      write(u,'(a)') '@    s1 symbol fill color 2'
      write(u,'(a)') '@    s1 symbol fill pattern 0'
      write(u,'(a)') '@    s1 symbol linewidth 1.0 '
      write(u,'(a)') '@    s1 symbol linestyle 1'
      write(u,'(a)') '@    s1 symbol char 65 '
      write(u,'(a)') '@    s1 symbol char font 0'
      write(u,'(a)') '@    s1 symbol skip 0 '
      write(u,'(a)') '@    s1 line type 1'
      write(u,'(a)') '@    s1 line linestyle 1'
      write(u,'(a)') '@    s1 line linewidth 1.0'
      write(u,'(a)') '@    s1 line color 2   '
      write(u,'(a)') '@    s1 line pattern 1 '
      write(u,'(a)') '@    s1 baseline type 0'
      write(u,'(a)') '@    s1 baseline off'
      write(u,'(a)') '@    s1 dropline off'
      write(u,'(a)') '@    s1 fill type 0 '
      write(u,'(a)') '@    s1 fill rule 0 '
      write(u,'(a)') '@    s1 fill color 1'
      write(u,'(a)') '@    s1 fill pattern 1 '
      write(u,'(a)') '@    s1 avalue off'
      write(u,'(a)') '@    s1 avalue type 2'
      write(u,'(a)') '@    s1 avalue char size 1.00'
      write(u,'(a)') '@    s1 avalue font 0'
      write(u,'(a)') '@    s1 avalue color 1'
      write(u,'(a)') '@    s1 avalue rot 0'
      write(u,'(a)') '@    s1 avalue format general'
      write(u,'(a)') '@    s1 avalue prec 3'
      write(u,'(a)') '@    s1 avalue prepend ""'
      write(u,'(a)') '@    s1 avalue append ""'
      write(u,'(a)') '@    s1 avalue offset 0.00 , 0.00'
      write(u,'(a)') '@    s1 errorbar on'
      write(u,'(a)') '@    s1 errorbar place both'
      write(u,'(a)') '@    s1 errorbar color 2'
      write(u,'(a)') '@    s1 errorbar pattern 1'
      write(u,'(a)') '@    s1 errorbar size 1.000'
      write(u,'(a)') '@    s1 errorbar linewidth 1.0'
      write(u,'(a)') '@    s1 errorbar linestyle 1  '
      write(u,'(a)') '@    s1 errorbar riser linewidth 1.0'
      write(u,'(a)') '@    s1 errorbar riser linestyle 1'
      write(u,'(a)') '@    s1 errorbar riser clip off'
      write(u,'(a)') '@    s1 errorbar riser clip length 0.10'
      write(u,'(a)') '@    s1 comment "Cols 1:3"'
      write(u,'(a)') '@    s1 legend  "Ycalc"'
      write(u,'(a)') '@    s2 hidden false'
      write(u,'(a)') '@    s2 type xy '
      write(u,'(a)') '@    s2 symbol 0'
      write(u,'(a)') '@    s2 symbol size 1.0'
      write(u,'(a)') '@    s2 symbol color 4 '
      write(u,'(a)') '@    s2 symbol pattern 1'
      write(u,'(a)') '@    s2 symbol fill color 4'
      write(u,'(a)') '@    s2 symbol fill pattern 0'
      write(u,'(a)') '@    s2 symbol linewidth 1.0 '
      write(u,'(a)') '@    s2 symbol linestyle 1'
      write(u,'(a)') '@    s2 symbol char 65'
      write(u,'(a)') '@    s2 symbol char font 0'
      write(u,'(a)') '@    s2 symbol skip 0 '
      write(u,'(a)') '@    s2 line type 1'
      write(u,'(a)') '@    s2 line linestyle 1'
      write(u,'(a)') '@    s2 line linewidth 1.0'
      write(u,'(a)') '@    s2 line color 4'
      write(u,'(a)') '@    s2 line pattern 1'
      write(u,'(a)') '@    s2 baseline type 0'
      write(u,'(a)') '@    s2 baseline off'
      write(u,'(a)') '@    s2 dropline off'
      write(u,'(a)') '@    s2 fill type 0 '
      write(u,'(a)') '@    s2 fill rule 0 '
      write(u,'(a)') '@    s2 fill color 1'
      write(u,'(a)') '@    s2 fill pattern 1'
      write(u,'(a)') '@    s2 avalue off'
      write(u,'(a)') '@    s2 avalue type 2'
      write(u,'(a)') '@    s2 avalue char size 1.00'
      write(u,'(a)') '@    s2 avalue font 0'
      write(u,'(a)') '@    s2 avalue color 1'
      write(u,'(a)') '@    s2 avalue rot 0'
      write(u,'(a)') '@    s2 avalue format general'
      write(u,'(a)') '@    s2 avalue prec 3'
      write(u,'(a)') '@    s2 avalue prepend ""'
      write(u,'(a)') '@    s2 avalue append ""'
      write(u,'(a)') '@    s2 avalue offset 0.00 , 0.00'
      write(u,'(a)') '@    s2 errorbar on '
      write(u,'(a)') '@    s2 errorbar place both '
      write(u,'(a)') '@    s2 errorbar color 4'
      write(u,'(a)') '@    s2 errorbar pattern 1'
      write(u,'(a)') '@    s2 errorbar size 1.0000'
      write(u,'(a)') '@    s2 errorbar linewidth 1.0 '
      write(u,'(a)') '@    s2 errorbar linestyle 1   '
      write(u,'(a)') '@    s2 errorbar riser linewidth 1.0'
      write(u,'(a)') '@    s2 errorbar riser linestyle 1'
      write(u,'(a)') '@    s2 errorbar riser clip off'
      write(u,'(a)') '@    s2 errorbar riser clip length 0.10'
      write(u,'(a)') '@    s2 comment "Cols 1:4"  '
      write(u,'(a)') '@    s2 legend  "Yobs-Ycalc"'
      write(u,'(a)') '@    s3 hidden false'
      write(u,'(a)') '@    s3 type xy  '
      write(u,'(a)') '@    s3 symbol 11'
      write(u,'(a)') '@    s3 symbol size 1.000000'
      write(u,'(a)') '@    s3 symbol color 15 '
      write(u,'(a)') '@    s3 symbol pattern 1'
      write(u,'(a)') '@    s3 symbol fill color 15'
      write(u,'(a)') '@    s3 symbol fill pattern 0'
      write(u,'(a)') '@    s3 symbol linewidth 1.0 '
      write(u,'(a)') '@    s3 symbol linestyle 1'
      write(u,'(a)') '@    s3 symbol char 124'
      write(u,'(a)') '@    s3 symbol char font 0'
      write(u,'(a)') '@    s3 symbol skip 0'
      write(u,'(a)') '@    s3 line type 0'
      write(u,'(a)') '@    s3 line linestyle 1'
      write(u,'(a)') '@    s3 line linewidth 1.0'
      write(u,'(a)') '@    s3 line color 4'
      write(u,'(a)') '@    s3 line pattern 1'
      write(u,'(a)') '@    s3 baseline type 0'
      write(u,'(a)') '@    s3 baseline off'
      write(u,'(a)') '@    s3 dropline off'
      write(u,'(a)') '@    s3 fill type 0'
      write(u,'(a)') '@    s3 fill rule 0'
      write(u,'(a)') '@    s3 fill color 1'
      write(u,'(a)') '@    s3 fill pattern 1'
      write(u,'(a)') '@    s3 avalue off'
      write(u,'(a)') '@    s3 avalue type 2'
      write(u,'(a)') '@    s3 avalue char size 1.00'
      write(u,'(a)') '@    s3 avalue font 0'
      write(u,'(a)') '@    s3 avalue color 1'
      write(u,'(a)') '@    s3 avalue rot 0'
      write(u,'(a)') '@    s3 avalue format general'
      write(u,'(a)') '@    s3 avalue prec 3'
      write(u,'(a)') '@    s3 avalue prepend ""'
      write(u,'(a)') '@    s3 avalue append ""'
      write(u,'(a)') '@    s3 avalue offset 0.00 , 0.00'
      write(u,'(a)') '@    s3 errorbar on '
      write(u,'(a)') '@    s3 errorbar place both'
      write(u,'(a)') '@    s3 errorbar color 15'
      write(u,'(a)') '@    s3 errorbar pattern 1'
      write(u,'(a)') '@    s3 errorbar size 1.000'
      write(u,'(a)') '@    s3 errorbar linewidth 1.0'
      write(u,'(a)') '@    s3 errorbar linestyle 1'
      write(u,'(a)') '@    s3 errorbar riser linewidth 1.0'
      write(u,'(a)') '@    s3 errorbar riser linestyle 1'
      write(u,'(a)') '@    s3 errorbar riser clip off'
      write(u,'(a)') '@    s3 errorbar riser clip length 0.10'
      write(u,'(a)') '@    s3 comment "Cols 1:2"'
      write(u,'(a)') '@    s3 legend  "Bragg Pos."'
    end subroutine
end module plot_grace_template

module plot_fixture
  implicit none
  integer, parameter :: npts = 10, nrefl = 9
  real :: txv(npts), yo(npts), yc(npts), r2(nrefl)
  integer :: phase(nrefl), hh(nrefl), kk(nrefl), ll(nrefl)
  real, parameter :: zero = 0.012, sycos = -0.003, sysin = 0.001
  ! Phase 2's own zero and cos theta term.
  real, parameter :: zero_ph2 = 0.01, sycos_ph2 = 0.002
  real, parameter :: exc_low = 13.0, exc_high = 13.6
  real, parameter :: t = 980.5
contains
  subroutine load()
    integer :: i
    yo = (/120.5, 130.25, 180.0, 420.75, 980.5, 610.0, 300.25, 200.0, 150.5, 125.0/)
    yc = (/118.0, 133.0, 175.5, 430.0, 960.25, 620.5, 290.0, 205.75, 148.0, 127.5/)
    do i = 1, npts
      txv(i) = 10.0 + 0.5 * real(i - 1)
    end do
    phase = (/1, 2, 1, 1, 2, 1, 2, 1, 2/)
    r2 = (/11.2, 11.9, 12.6, 13.3, 13.8, 14.1, 14.4, 14.7, 15.0/)
  end subroutine
  ! Where reflection j's peak is: the zero and displacement terms of the
  ! pattern and of its phase.
  real function tick(j)
    integer, intent(in) :: j
    real :: a, zp, cp
    zp = 0.0
    cp = 0.0
    if (phase(j) == 2) then
      zp = zero_ph2
      cp = sycos_ph2
    end if
    a = r2(j) / 57.2958
    tick = r2(j) + (zero + zp) + (sycos + cp) * cos(0.5 * a) + sysin * sin(a)
  end function
  logical function excluded(x)
    real, intent(in) :: x
    excluded = exc_low <= x .and. x <= exc_high
  end function
end module plot_fixture

program make_plot_goldens
  use plot_grace_template
  use plot_fixture
  implicit none
  call load()
  call grace()
  call igor()
  call anomalous()
  call simulated()
contains

  subroutine grace()
    integer, parameter :: u = 20
    real :: d(npts), dmin, x, s, a
    integer :: i, j, ysp, xsp, e16, k
    open(u, file='plot_grace.agr', status='replace', action='write')
    dmin = huge(1.0)
    do i = 1, npts
      if (excluded(txv(i))) then
        d(i) = 0.0
      else
        d(i) = yo(i) - yc(i)
      end if
      d(i) = real(dble(d(i)) - dble(t / 4.0), 4)
      dmin = min(dmin, d(i))
    end do
    xsp = 10
    ysp = 100
    do while (nint((t - dmin) / real(ysp)) >= 10)
      ysp = ysp * 2
    end do
    call grace_head(u)
    write(u, '(a)') '@timestamp def  "    Date: DD/MM/YYYY  Time: hh:mm:ss.sss" '
    call grace_regions(u)
    call grace_graph(u)
    write(u, '(a,f14.5)') '@    world xmin ', txv(1)
    write(u, '(a,f14.5)') '@    world xmax ', txv(npts)
    write(u, '(a,f14.2)') '@    world ymin ', dmin
    write(u, '(a,f14.2)') '@    world ymax ', t
    call grace_view(u)
    write(u, '(a)') '@    title " NaCl end-of-run fixture " '
    call grace_titles(u)
    call grace_axis(u, 0, 'label "2Theta (degrees)"', xsp)
    call grace_axis(u, 1, '', ysp)
    call grace_legend(u)
    call grace_sets(u)
    do k = 0, 2
      write(u, '(a,i1)') '@target G0.S', k
      write(u, '(a)') '@type xy'
      do i = 1, npts
        if (excluded(txv(i))) cycle
        if (k == 0) write(u, '(f12.5,f12.4)') txv(i), yo(i)
        if (k == 1) write(u, '(f12.5,f12.4)') txv(i), yc(i)
        if (k == 2) write(u, '(f12.5,f12.4)') txv(i), d(i)
      end do
    end do
    write(u, '(a)') '@target G0.S3'
    write(u, '(a)') '@type xy'
    e16 = int(t / 16.0)
    do j = 1, nrefl
      x = tick(j)
      if (excluded(x)) cycle
      write(u, '(f12.5,i10)') x, e16 * (1 - phase(j))
    end do
    close(u)
  end subroutine

  subroutine igor()
    integer, parameter :: u = 21, nph = 2
    real :: ymax, dmax
    integer :: i, j, k, h, q, offset
    character(len=*), parameter :: dt = 'DD/MM/YYYY', tm = 'hh:mm:ss.s'
    open(u, file='plot_igor.itx', status='replace', action='write')
    ymax = 0.0
    dmax = -99999.0
    do i = 1, npts
      if (txv(i) < 10.0 .or. txv(i) > 14.5) cycle
      ymax = max(ymax, yc(i), yo(i))
      dmax = max(dmax, yo(i) - yc(i))
    end do
    h = int(ymax / 30.0)
    q = h / 4
    offset = -int(dmax + real(nph) * real(h + q))
    write(u, '(a)') 'IGOR'
    write(u, '(a)') 'WAVES     TwoTheta,       Iobs,   Icalc,  Diff'
    write(u, '(a)') 'BEGIN'
    do i = 1, npts
      write(u, '(f12.3,3f12.2)') txv(i), yo(i), yc(i), yo(i) - yc(i)
    end do
    write(u, '(a)') 'END'
    do k = 1, nph
      write(u, '(a,i1,a,i1)') 'WAVES     Phase', k, ', tik', k
      write(u, '(a)') 'BEGIN'
      do j = 1, nrefl
        if (phase(j) == k) write(u, '(f12.3,1x,i10)') tick(j), -h
      end do
      write(u, '(a)') 'END'
    end do
    write(u, '(a)') 'WAVES Excrg1, excl1'
    write(u, '(a)') 'BEGIN'
    write(u, '(f12.2,1x,i10)') max(10.0, exc_low), -(nph * h + (nph - 1) * q)
    write(u, '(f12.2,1x,i10)') min(14.5, exc_high), -(nph * h + (nph - 1) * q)
    write(u, '(a)') 'END'
    write(u, '(a)') 'X Silent 1'
    write(u, '(a)') 'X DefaultFont Times'
    write(u, '(a)') 'X Display Iobs, Icalc, Diff vs TwoTheta'
    write(u, '(a)') 'X Modify mode(Iobs)=2, rgb(Iobs)=(0,0,0), rgb(Diff)=(3800,44400,4000)'
    write(u, '(a,f8.2,a,f8.2)') 'X SetAxis bottom ', 10.0, ', ', 14.5
    write(u, '(a)') 'X Modify lsize(Iobs)=2'
    write(u, '(a,i7,a)') 'X Modify offset(Diff)={0,', offset, '}'
    write(u, '(a)') 'X Modify wbRGB=(48483,64909,65535), gbRGB=(64612,65535,49415)'
    write(u, '(a)') 'X Modify mirror(left)=2, mirror(bottom)=2'
    write(u, '(a)') 'X Modify gfSize=12'
    write(u, '(a)') 'X Append excl1 vs Excrg1'
    write(u, '(a)') 'X Modify mode(excl1)=7, hbFill(excl1)=4'
    write(u, '(a)') 'X Modify rgb(excl1)=(6421,62320,64794)'
    do k = 1, nph
      write(u, '(a,i1,a,i1)') 'X Append tik', k, ' vs Phase', k
      write(u, '(a,i1,a)') 'X Modify mode(tik', k, ')=1'
    end do
    write(u, '(a,i1,a,i6,a)') 'X Modify offset(tik', 2, ')={0,', (2 - 1) * (-h - q), '}'
    write(u, '(6a,f7.2,a)') 'X TextBox /F=2/S=3/A=RT "Files: fixt\rDate of fit: \Z09 ', dt, '/ ', tm, &
      '\Z12\rNaCl\rMagnetic phase of the fixture', '\rChi2 = ', 1.234, '"'
    write(u, '(a)') 'X Label left "\Z14Intensity"'
    write(u, '(a)') 'X Label bottom "\Z142-Theta (in degrees)"'
    write(u, '(a)') 'X TileWindows/O=1/C'
    write(u, '(a)') 'X ShowInfo'
    write(u, '(a)') 'X | Title of data set: NaCl end-of-run fixture'
    write(u, '(4a)') 'X | Date of run: ', dt, ' / ', tm
    write(u, '(a)') 'X Beep'
    write(u, '(a)') 'X Beep'
    close(u)
  end subroutine

  ! Graphics-file header up to the pattern count.
  subroutine pgf_head(u, title, xlegend, xmin, xmax, ymin, ymax, count)
    integer, intent(in) :: u
    character(len=*), intent(in) :: title, xlegend, count
    real, intent(in) :: xmin, xmax, ymin, ymax
    write(u, '(a)') ''
    write(u, '(a)') '# .PGF (Curvane Graphics file) created by Tessaro:'
    write(u, '(a)') '# DD-MM-YYYY  at hh:mm:ss'
    write(u, '(a)') '#'
    write(u, '(a)') '# X SPACE:           1  0'
    write(u, '(2a)') '# MAIN LEGEND TEXT:  ', title
    write(u, '(a)') xlegend
    write(u, '(a)') '# Y LEGEND TEXT   : Dif-Intensity (a.u.)'
    write(u, '(a,4f14.6,2i4)') '# XMIN XMAX: ', xmin, xmax, xmin, xmax, 1, 1
    write(u, '(a,4f14.6,2i4)') '# YMIN YMAX: ', ymin, ymax, ymin, ymax, 1, 1
    write(u, '(a)') '# X AND Y GRADUATIONS:   6  8  5  5'
    write(u, '(a)') '# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name):   1  1  1  1'
    write(u, '(a)') '# GRID (X and Y):            0  0'
    write(u, '(a)') '# FRAME FEATURES:           0.70    3    3    1    4    3'
    write(u, '(a)') '# DRAW ERROR BARRS       :  N'
    write(u, '(a)') '# MAIN TITLE COLOR       :  RGB(  0,  0,  0)'
    write(u, '(a)') '# X LEGEND COLOR         :  RGB(  0,  0,  0)'
    write(u, '(a)') '# Y LEGEND COLOR         :  RGB(  0,  0,  0)'
    write(u, '(a)') '# X GRADUATIONS COLOR    :  RGB(  0,  0,  0)'
    write(u, '(a)') '# Y GRADUATIONS COLOR    :  RGB(  0,  0,  0)'
    write(u, '(a)') '# BACKGROUND SCREEN COLOR:  RGB(240,202,166)'
    write(u, '(a)') '# BACKGROUND TEXT COLOR  :  RGB(255,  0,  0)'
    write(u, '(a)') '# BACKGROUND PLOT COLOR  :  RGB(255,255,255)'
    write(u, '(a)') '# PLOT FRAME COLOR       :  RGB(  0,  0,  0)'
    write(u, '(3a)') '# NUMBER OF PATTERNS:            ', count, '          '
  end subroutine

  subroutine pgf_block(u, n, file_text, title, size, colour, style, m, x, v)
    integer, intent(in) :: u, n, m
    character(len=*), intent(in) :: file_text, title, size, colour, style
    real, intent(in) :: x(m), v(m)
    integer :: j
    write(u, '(a,128a1)') '#', ('-', j = 1, 128)
    write(u, '(a,i6)') '# >>>>>>>> PATTERN #: ', n
    write(u, '(2a)') '#        FILE NAME  : ', file_text
    write(u, '(2a)') '#            TITLE  : ', title
    write(u, '(a,i10)') '#  NUMBER OF POINTS : ', m
    write(u, '(a)') '#            MARKER : 4'
    write(u, '(a)') size
    write(u, '(a)') colour
    write(u, '(a)') style
    write(u, '(a)') '#         PEN WIDTH : 1'
    write(u, '(a)') '#        DATA: X Y  '
    do j = 1, m
      write(u, '(f10.6,f14.6)') x(j), v(j)
    end do
  end subroutine

  real function cosd1(x)
    real, intent(in) :: x
    cosd1 = real(cos(dble(x) * (acos(-1.0d0) / 180.0d0)), 4)
  end function
  real function sind1(x)
    real, intent(in) :: x
    sind1 = real(sin(dble(x) * (acos(-1.0d0) / 180.0d0)), 4)
  end function

  subroutine to_grid(n, x, y, x0, dx, m)
    integer, intent(in) :: n, m
    real, intent(in) :: x(:), x0, dx
    real, intent(inout) :: y(:)
    real :: out(m), h
    integer :: i, j
    logical :: found
    out = 0.0
    i = 1
    do j = 1, m
      h = x0 + real(j - 1) * dx
      found = .false.
      do while (i <= n - 1)
        if (x(i) <= h .and. h <= x(i + 1)) then
          found = .true.
          exit
        end if
        i = i + 1
      end do
      if (found) out(j) = y(i) + (h - x(i)) * (y(i + 1) - y(i)) / (x(i + 1) - x(i))
    end do
    y = 0.0
    y(1:m) = out
  end subroutine

  ! Resonant pattern 2 (seven points), reference pattern 1 (five points).
  subroutine anomalous()
    integer, parameter :: u = 22, m = 7, n1 = 5, n2 = 7
    real :: x1(m), x2(m), o1(m), o2(m), c1(m), c2(m), tx1(n1), tx2(n2)
    real :: y1(n1), yc1(n1), b1(n1), y2(n2), yc2(n2), b2(n2)
    real :: gx(m), dobs(m), dcal(m), ddif(m)
    real :: s1, s2, f, xmin, xmax, dx, dd, ymin, ymax
    integer :: j
    tx1 = (/20.0, 22.5, 25.0, 27.5, 30.0/)
    y1 = (/150.0, 320.0, 210.0, 480.0, 260.0/)
    yc1 = (/40.0, 210.0, 100.0, 370.0, 150.0/)
    b1 = (/100.0, 102.0, 104.0, 106.0, 108.0/)
    tx2 = (/20.0, 21.5, 23.0, 24.5, 26.0, 27.5, 29.5/)
    y2 = (/140.0, 260.0, 330.0, 205.0, 250.0, 470.0, 240.0/)
    yc2 = (/35.0, 150.0, 230.0, 95.0, 140.0, 360.0, 130.0/)
    b2 = (/95.0, 96.0, 97.0, 98.0, 99.0, 100.0, 101.0/)
    x1 = 0.0; x2 = 0.0; o1 = 0.0; o2 = 0.0; c1 = 0.0; c2 = 0.0
    call reduce(n2, tx2, y2, yc2, b2, -0.02, 0.5, x2, o2, c2, s2)
    call reduce(n1, tx1, y1, yc1, b1, 0.01, 0.0, x1, o1, c1, s1)
    f = s1 / s2
    o2(1:n2) = o2(1:n2) * f
    c2(1:n2) = c2(1:n2) * f
    xmin = max(x2(1), x1(1))
    xmax = min(x2(n2), x1(n1))
    dx = (xmax - xmin) / real(m - 1)
    call to_grid(n2, x2, o2, xmin, dx, m)
    call to_grid(n1, x1, o1, xmin, dx, m)
    call to_grid(n2, x2, c2, xmin, dx, m)
    call to_grid(n1, x1, c1, xmin, dx, m)
    do j = 1, m
      gx(j) = xmin + real(j - 1) * dx
      dobs(j) = o2(j) - o1(j)
      dcal(j) = c2(j) - c1(j)
    end do
    dd = 1.2 * minval(dobs)
    ddif = dobs - dcal + dd
    ymin = minval(dobs - dcal) + dd
    ymax = maxval(dobs)
    open(u, file='plot_anomalous.pgf', status='replace', action='write')
    call pgf_head(u, 'Anomalous test run', '# X LEGEND TEXT   : SinTheta/Lambda (1/Angtr.)', xmin, xmax, ymin, ymax, '3')
    call pgf_block(u, 1, ' Observed: resfile minus reffile', ' Delta{Yobs(res)-Yobs(nres)} ', &
      '#              SIZE : 1.0', '#          RGBCOLOR : RGB(  0,  0,255)', '#             STYLE : 0', m, gx, dobs)
    call pgf_block(u, 2, ' Calculated: resfile minus reffile', ' Delta{Ycal(res)-Ycal(nres)}', &
      '#              SIZE : 0.0', '#          RGBCOLOR : RGB(  0,  0,  0) ', '#             STYLE : 1', m, gx, dcal)
    call pgf_block(u, 3, ' Difference: resfile minus reffile', ' Difference {Delta(obs)-Delta(cal)}', &
      '#              SIZE : 0.0', '#          RGBCOLOR : RGB(255,  0,  0) ', '#             STYLE : 1', m, gx, ddif)
    write(u, '(a)') '# END OF FILE '
    close(u)
  end subroutine

  subroutine reduce(n, tx, y, yc, b, zero_p, k, x, o, c, sc)
    integer, intent(in) :: n
    real, intent(in) :: tx(n), y(n), yc(n), b(n), zero_p, k
    real, intent(inout) :: x(:), o(:), c(:)
    real, intent(out) :: sc
    real :: th, cs, sn, q, lp
    integer :: i
    sc = 0.0
    do i = 1, n
      th = (tx(i) - zero_p) * 0.5
      cs = cosd1(th)
      sn = sind1(th)
      q = 1.0 - 2.0 * sn * sn
      lp = 0.5 / (cs * sn * sn) * (1.0 - k + k * q * q)
      x(i) = sn / 1.5406
      o(i) = (y(i) - b(i)) / lp
      c(i) = yc(i) / lp
      sc = sc + c(i)
    end do
  end subroutine

  integer function pack(ph, h, k, l)
    integer, intent(in) :: ph, h, k, l
    pack = ph * 134217728 + (h + 128) * 65536 + (k + 128) * 256 + (l + 128)
  end function

  ! Resonant pattern 2 of six points whose three reflections have no equal
  ! in the reference pattern: the non-resonant profile and its counts are 0.
  subroutine simulated()
    integer, parameter :: u = 23, n = 6, nres = 3
    real :: tx(n), y(n), yc(n), yo(n), ycw(n), zeros(n), last(n), w, l
    integer :: words(nres), i
    real :: pos(nres)
    tx = (/30.0, 30.5, 31.0, 31.5, 32.0, 32.5/)
    y = (/12.0, 35.0, 80.0, 41.0, 18.0, 9.0/)
    yc = (/10.0, 30.0, 85.0, 40.0, 20.0, 8.0/)
    words = (/pack(1, 1, 1, 1), pack(1, 2, 0, 0), pack(2, 1, 0, 0)/)
    pos = (/30.6, 31.4, 32.1/)
    w = 100.0 / maxval(y)
    yo = y * w
    ycw = yc * w
    zeros = 0.0
    open(u, file='plot_simulated.prf', status='replace', action='write')
    write(u, '(a)') 'Anomalous-Difference patterns for :  Anomalous sim'
    write(u, '(a,f9.4)') '3111   1.0000', 0.015
    write(u, '(2f8.3,f8.5,2i8)') 32.5, 30.0, 0.5, 8, 0
    write(u, '(i3,i7,5f10.5)') 2, n, 1.5406, 1.5444, 0.015, -0.002, 0.003
    write(u, '(16i5)') 2, 1, 0, 1
    write(u, '(8(f7.3,1x))') (yo(i) - zeros(i), i = 1, n)
    write(u, '(8(f7.3,1x))') (ycw(i) - zeros(i), i = 1, n)
    write(u, '(8i10)') words
    write(u, '(10f8.3)') pos
    write(u, '(i8)') 1
    write(u, '(2f8.2)') 31.8, 32.0
    write(u, '(3f10.5)') 0.5, 0.0, 0.25
    write(u, '(24i3)') 0, 0, 1
    close(u)
    l = 1.2 * minval(yo - zeros)
    last = ycw - zeros + l
    open(u, file='plot_simulated.pgf', status='replace', action='write')
    call pgf_head(u, 'COMM Anomalous sim', '# X LEGEND TEXT   : 2Theta (degrees)', 30.0, 32.5, &
      minval((yo - zeros) - (ycw - zeros)) + l, maxval(yo - zeros), '4')
    call pgf_block(u, 1, ' Observed: res_sim minus ref_sim', ' Yobs(res) ', '#              SIZE : 1.5', &
      '#          RGBCOLOR : RGB(  0,  0,255)', '#             STYLE : 0', n, tx, yo)
    call pgf_block(u, 2, ' Observed: res_sim minus ref_sim', ' Ycal(res) ', '#              SIZE : 0.0', &
      '#          RGBCOLOR : RGB(  0,  0,255)', '#             STYLE : 1', n, tx, ycw)
    call pgf_block(u, 3, ' Observed: res_sim minus ref_sim', ' Ycal(non-res) ', '#              SIZE : 0.0', &
      '#          RGBCOLOR : RGB(  255,  0,0)', '#             STYLE : 1', n, tx, zeros)
    call pgf_block(u, 4, ' Calculated: res_sim minus ref_sim', '  Ycal(res)-Ycal(non-res)', '#              SIZE : 0.0', &
      '#          RGBCOLOR : RGB(  0,  0,  0) ', '#             STYLE : 1', n, tx, last)
    write(u, '(a)') '# END OF FILE '
    close(u)
  end subroutine

end program make_plot_goldens
