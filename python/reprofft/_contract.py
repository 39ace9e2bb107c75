"""What the two libraries promise, in one place for the package's modules."""

# Status values of both routines, named as in cplxspec.h and realspec.h
# (CPLXSPEC_OK ... CPLXSPEC_NO_MEMORY; REALSPEC_* have the same values).
OK, BAD_LENGTH, BAD_DIRECTION, NO_MEMORY = 0, 1, 2, 3

# N is a 32-bit signed integer.
MAX_LENGTH = 2**31 - 1

# Scratch of one call, as the headers state it: 32*N bytes.
SCRATCH_BYTES_PER_VALUE = 32
