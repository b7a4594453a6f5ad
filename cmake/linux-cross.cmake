# Shared by the Linux cross toolchain files: the processor's name in
# CMAKE_SYSTEM_PROCESSOR names Debian's cross compiler, the target's root and
# the qemu-user emulator alike. The test executables and the loader run under
# that emulator, which finds the target's shared libraries under the root.
set(CMAKE_SYSTEM_NAME Linux)
set(HALVORN_CROSS_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)

set(CMAKE_C_COMPILER ${HALVORN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${HALVORN_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${HALVORN_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# An absolute path: the end-to-end runner starts the loader through it with
# execv, which searches no PATH.
find_program(HALVORN_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${HALVORN_QEMU};-L;/usr/${HALVORN_CROSS_TRIPLET}")
