"""What the two libraries promise, in one place for the package's modules."""

# Status values of both routines, named as in cplxspec.h and realspec.h
# (CPLXSPEC_OK ... CPLXSPEC_NO_MEMORY; REALSPEC_* have the same values).
OK, BAD_LENGTH, BAD_DIRECTION, NO_MEMORY = 0, 1, 2, 3

# N is a 32-bit signed integer.
MAX_LENGTH = 2**31 - 1

# Scratch of one call at most, as the headers state it, by library: 20*N
# bytes for CPLXSPEC, 28*N for REALSPEC.
SCRATCH_BYTES_PER_VALUE = {"cplxspec": 20, "realspec": 28}
