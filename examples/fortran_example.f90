! Calling both libraries from Fortran through the module `spectra`, which
! gives the explicit interfaces (without it gfortran would call `cplxspec_`).
!
!   gfortran spectra.f90 fortran_example.f90 -lcplxspec -lrealspec
program fortran_example
  use, intrinsic :: iso_c_binding, only: c_double, c_int32_t
  use spectra, only: CPLXSPEC, REALSPEC
  implicit none
  integer(c_int32_t), parameter :: forward = 1, inverse = -1
  integer(c_int32_t) :: n, ierr, k
  real(c_double) :: xr(8), xi(8), x(6)

  ! Complex spectrum of a unit impulse at position 1 (0-based): e^{-2 pi i k/8}.
  n = 8
  xr = 0; xi = 0
  xr(2) = 1
  call CPLXSPEC(xr, xi, n, forward, ierr)
  call check(ierr, 'CPLXSPEC')
  print '(a)', 'CPLXSPEC of an impulse at t = 1, N = 8:'
  do k = 1, n
    print '(2x, i1, 2f9.4)', k - 1, xr(k), xi(k)
  end do

  ! Real samples 1..6 -> packed spectrum (a0, a3, a1, b1, a2, b2) -> back.
  n = 6
  x = [(real(k, c_double), k = 1, 6)]
  call REALSPEC(x, n, forward, ierr)
  call check(ierr, 'REALSPEC forward')
  print '(a, 6f9.4)', 'packed spectrum of 1..6:', x
  call REALSPEC(x, n, inverse, ierr)
  call check(ierr, 'REALSPEC inverse')
  print '(a, 6f9.4)', 'back, divided by 2N:    ', x / (2 * n)

  ! Statuses come back in ierr; the data are then left alone.
  call REALSPEC(x, 1_c_int32_t, forward, ierr)
  print '(a, i0)', 'N = 1 gives status ', ierr

contains

  subroutine check(status, what)
    integer(c_int32_t), intent(in) :: status
    character(*), intent(in) :: what
    if (status /= 0) then
      print '(a, a, i0)', what, ' failed with status ', status
      error stop 1
    end if
  end subroutine check

end program fortran_example
