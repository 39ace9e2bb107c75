! Explicit interfaces for the two exports, CPLXSPEC (library cplxspec) and
! REALSPEC (library realspec). Compile this file with your program, `use
! spectra`, and link -lcplxspec and/or -lrealspec.
!
! Why the module is needed: without an interface gfortran calls the external
! name `cplxspec_` (lower case, trailing underscore), which neither library
! defines, so the program does not link. bind(C, name=...) names the
! undecorated exports, and the declarations below pass every argument by
! address, as the libraries expect:
!   - arrays are assumed-size (*): a plain address. An assumed-shape (:)
!     dummy would pass an array descriptor instead. A non-contiguous actual
!     argument, such as x(1:n:2), is copied in and out by the compiler.
!   - scalars are integer(c_int32_t) without VALUE: passed by reference, and a
!     caller whose default integer is 8 bytes (-fdefault-integer-8) gets a
!     compile-time error instead of a wrong length.
!
! CPLXSPEC(xr, xi, n, isign, ierr): complex transform of xr(1:n) + i*xi(1:n)
!   in place; isign = +1 uses exp(-2*pi*i*j*k/n), isign = -1 exp(+2*pi*i*j*k/n);
!   no scaling (forward then inverse returns n times the input).
! REALSPEC(x, n, isign, ierr): real samples -> packed real spectrum (isign = +1)
!   or back (isign = -1), in place; forward then inverse returns 2*n times the
!   input. Packed layout, 1-based: x(1) = a0; odd n: x(2k) = a_k,
!   x(2k+1) = b_k; even n: x(2) = a_{n/2}, x(2k+1) = a_k, x(2k+2) = b_k.
! ierr: CPLXSPEC_OK (0) success, CPLXSPEC_BAD_LENGTH (1) n < 2,
!   CPLXSPEC_BAD_DIRECTION (2) isign not +1 or -1, CPLXSPEC_NO_MEMORY (3) no
!   scratch memory; REALSPEC_* are the same values, named as in the C headers.
!   On a status other than *_OK the data arrays are not touched.
module spectra
  use, intrinsic :: iso_c_binding, only: c_double, c_int32_t
  implicit none
  private
  public :: CPLXSPEC, REALSPEC
  public :: CPLXSPEC_OK, CPLXSPEC_BAD_LENGTH, CPLXSPEC_BAD_DIRECTION, CPLXSPEC_NO_MEMORY
  public :: REALSPEC_OK, REALSPEC_BAD_LENGTH, REALSPEC_BAD_DIRECTION, REALSPEC_NO_MEMORY

  integer(c_int32_t), parameter :: CPLXSPEC_OK = 0, CPLXSPEC_BAD_LENGTH = 1, &
                                   CPLXSPEC_BAD_DIRECTION = 2, CPLXSPEC_NO_MEMORY = 3
  integer(c_int32_t), parameter :: REALSPEC_OK = 0, REALSPEC_BAD_LENGTH = 1, &
                                   REALSPEC_BAD_DIRECTION = 2, REALSPEC_NO_MEMORY = 3

  interface
    subroutine CPLXSPEC(xr, xi, n, isign, ierr) bind(C, name="CPLXSPEC")
      import :: c_double, c_int32_t
      real(c_double), intent(inout) :: xr(*), xi(*)
      integer(c_int32_t), intent(in) :: n, isign
      integer(c_int32_t), intent(out) :: ierr
    end subroutine CPLXSPEC

    subroutine REALSPEC(x, n, isign, ierr) bind(C, name="REALSPEC")
      import :: c_double, c_int32_t
      real(c_double), intent(inout) :: x(*)
      integer(c_int32_t), intent(in) :: n, isign
      integer(c_int32_t), intent(out) :: ierr
    end subroutine REALSPEC
  end interface
end module spectra
