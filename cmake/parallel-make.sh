#!/bin/sh
# The make that the presets' build folders run: GNU make with one job for each processor this
# process may use (nproc follows taskset and the like), as a plain `cmake --build --preset NAME`
# would otherwise build on one. A -j given to cmake --build comes after this one, and make takes
# the last.
exec make -j"$(nproc)" "$@"
