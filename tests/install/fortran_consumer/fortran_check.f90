! Both libraries called from Fortran through the module's explicit interfaces
! and nothing else: known spectra, round trips, statuses, and an array section
! that the compiler must copy in and out around the call.
program fortran_check
  use, intrinsic :: iso_c_binding, only: c_double, c_int32_t
  use spectra, only: CPLXSPEC, REALSPEC, CPLXSPEC_BAD_LENGTH, CPLXSPEC_BAD_DIRECTION, &
                     REALSPEC_BAD_LENGTH, REALSPEC_BAD_DIRECTION
  implicit none
  integer(c_int32_t), parameter :: forward = 1, inverse = -1
  integer :: failures = 0

  call known_complex_spectrum()
  call complex_round_trip()
  call known_real_spectrum()
  call real_round_trip()
  call bad_arguments()
  call strided_section()

  if (failures > 0) then
    print '(i0, a)', failures, ' check(s) failed'
    error stop 1
  end if
  print '(a)', 'all Fortran checks passed'

contains

  subroutine expect(ok, what)
    logical, intent(in) :: ok
    character(*), intent(in) :: what
    if (ok) then
      print '(2a)', 'ok    ', what
    else
      print '(2a)', 'FAIL  ', what
      failures = failures + 1
    end if
  end subroutine expect

  logical function near(got, want, tol)
    real(c_double), intent(in) :: got(:), want(:), tol
    near = maxval(abs(got - want)) <= tol
  end function near

  logical function same(got, want)
    real(c_double), intent(in) :: got(:), want(:)
    same = near(got, want, 0d0)
  end function same

  subroutine known_complex_spectrum()
    real(c_double) :: xr(4), xi(4)
    integer(c_int32_t) :: ierr
    xr = [1, 2, 3, 4]; xi = 0; ierr = 99
    call CPLXSPEC(xr, xi, 4_c_int32_t, forward, ierr)
    call expect(ierr == 0 .and. near(xr, [10d0, -2d0, -2d0, -2d0], 1d-14) &
                .and. near(xi, [0d0, 2d0, 0d0, -2d0], 1d-14), &
                'CPLXSPEC forward of (1,2,3,4) is (10, -2+2i, -2, -2-2i)')
    xr = [1, 2, 3, 4]; xi = 0
    call CPLXSPEC(xr, xi, 4_c_int32_t, inverse, ierr)
    call expect(ierr == 0 .and. near(xi, [0d0, -2d0, 0d0, 2d0], 1d-14), &
                'CPLXSPEC inverse uses the positive exponent')
  end subroutine known_complex_spectrum

  subroutine complex_round_trip()
    integer(c_int32_t), parameter :: n = 30
    real(c_double) :: xr(n), xi(n), xr0(n), xi0(n)
    integer(c_int32_t) :: ierr, i
    xr0 = [(sin(0.7d0 * i), i = 1, n)]
    xi0 = [(1d0 / i, i = 1, n)]
    xr = xr0; xi = xi0
    call CPLXSPEC(xr, xi, n, forward, ierr)
    call CPLXSPEC(xr, xi, n, inverse, ierr)
    call expect(ierr == 0 .and. near(xr, n * xr0, 1d-12) .and. near(xi, n * xi0, 1d-12), &
                'CPLXSPEC forward then inverse gives N times the input')
  end subroutine complex_round_trip

  subroutine known_real_spectrum()
    real(c_double) :: x(4)
    integer(c_int32_t) :: ierr
    x = [1, 2, 0, 0]
    call REALSPEC(x, 4_c_int32_t, forward, ierr)
    call expect(ierr == 0 .and. near(x, [6d0, -2d0, 2d0, 4d0], 1d-14), &
                'REALSPEC forward of (1,2,0,0) packs to (a0, a2, a1, b1) = (6, -2, 2, 4)')
    call REALSPEC(x, 4_c_int32_t, inverse, ierr)
    call expect(ierr == 0 .and. near(x, [8d0, 16d0, 0d0, 0d0], 1d-14), &
                'REALSPEC inverse of it gives 2N times the samples')
  end subroutine known_real_spectrum

  subroutine real_round_trip()
    integer(c_int32_t), parameter :: n = 45
    real(c_double) :: x(n), x0(n)
    integer(c_int32_t) :: ierr, i
    x0 = [(cos(0.2d0 * i * i), i = 1, n)]
    x = x0
    call REALSPEC(x, n, forward, ierr)
    call REALSPEC(x, n, inverse, ierr)
    call expect(ierr == 0 .and. near(x, 2 * n * x0, 1d-12), &
                'REALSPEC forward then inverse gives 2N times the input')
  end subroutine real_round_trip

  subroutine bad_arguments()
    real(c_double) :: xr(3), xi(3), x(3)
    integer(c_int32_t) :: ierr
    xr = [1, 2, 3]; xi = [4, 5, 6]; x = [7, 8, 9]
    call expect(CPLXSPEC_BAD_LENGTH == 1 .and. CPLXSPEC_BAD_DIRECTION == 2 .and. &
                REALSPEC_BAD_LENGTH == 1 .and. REALSPEC_BAD_DIRECTION == 2, &
                'the module names the C headers'' status values')
    call CPLXSPEC(xr, xi, 1_c_int32_t, forward, ierr)
    call expect(ierr == CPLXSPEC_BAD_LENGTH .and. same(xr, [1d0, 2d0, 3d0]) .and. same(xi, [4d0, 5d0, 6d0]), &
                'CPLXSPEC N=1 gives status 1 and leaves the data alone')
    call CPLXSPEC(xr, xi, 3_c_int32_t, 0_c_int32_t, ierr)
    call expect(ierr == CPLXSPEC_BAD_DIRECTION .and. same(xr, [1d0, 2d0, 3d0]), &
                'CPLXSPEC ISIGN=0 gives status 2')
    call REALSPEC(x, -4_c_int32_t, 5_c_int32_t, ierr)
    call expect(ierr == REALSPEC_BAD_LENGTH .and. same(x, [7d0, 8d0, 9d0]), &
                'REALSPEC N<2 wins over a bad ISIGN')
    call REALSPEC(x, 3_c_int32_t, -2_c_int32_t, ierr)
    call expect(ierr == REALSPEC_BAD_DIRECTION .and. same(x, [7d0, 8d0, 9d0]), &
                'REALSPEC ISIGN=-2 gives status 2')
  end subroutine bad_arguments

  ! Every other element of a(:) is the signal; the elements between must
  ! come back untouched.
  subroutine strided_section()
    real(c_double) :: a(8), b(8)
    integer(c_int32_t) :: ierr
    a = [1, -1, 2, -1, 3, -1, 4, -1]
    b = 0
    call CPLXSPEC(a(1:8:2), b(1:8:2), 4_c_int32_t, forward, ierr)
    call expect(ierr == 0 .and. near(a(1:8:2), [10d0, -2d0, -2d0, -2d0], 1d-14) &
                .and. same(a(2:8:2), [-1d0, -1d0, -1d0, -1d0]) .and. same(b(2:8:2), [0d0, 0d0, 0d0, 0d0]), &
                'a strided array section is transformed in place')
  end subroutine strided_section

end program fortran_check
